// The application object: start-up, the documents and their windows,
// File/New and File/Open, the recent-file list, command routing (active
// view, its document, the main frame, the application) and idle work.
#pragma once

#include "app/dialogs/about_box.h"
#include "app/frame/commands.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

class CClipboardDesignWatch;
class CSoundSystem;
class CIdleDriver;
class QApplication;
class QEvent;
class QPrinter;
class CMainFrame;
class CTeskDoc;
class CTeskFrame;
class CTeskView;
class CResizeHost;
class CViewResizeHost;
class CHelpWindow;

class CTeskApp : public QObject, public CCommandTarget {
    Q_OBJECT
public:
    CTeskApp();
    ~CTeskApp() override;

    // The one application object (null before it is made).
    static CTeskApp* Get();

    // Start-up: main frame, file types, then the file named by the command
    // line (one path; surrounding quotes removed) or an empty design.
    // When no file was opened, the About box shows for a moment (see
    // SetStartupAbout).
    bool InitInstance(const QStringList& arguments);
    // Whether start-up shows the About box when it opened no file (off
    // until the program turns it on, so tests and other hosts see none).
    void SetStartupAbout(bool show) { m_startupAbout = show; }
    // The start-up About box while it shows, else null.
    CAboutBox* StartupAbout() const { return m_splash.data(); }
    void ExitInstance();

    CMainFrame* GetMainFrame() const { return m_frame.get(); }
    // The one sound output of the run: the default audio output, or the
    // silent device when there is none.
    CSoundSystem& Sound() { return *m_sound; }
    // Whether the clipboard holds a design, kept between clipboard changes.
    CClipboardDesignWatch& ClipboardWatch() { return *m_clipboardWatch; }
    CTeskView* GetActiveView() const;
    CTeskDoc* GetActiveDocument() const;
    const std::vector<std::unique_ptr<CTeskDoc>>& Documents() const { return m_documents; }
    std::vector<CTeskFrame*> FramesOf(const CTeskDoc* document) const;

    // File/New: an empty design in a new window.
    CTeskDoc* OnFileNew();
    // File/Open with the dialog.
    void OnFileOpen();
    // Opens a file (or shows its window when it is open already); null
    // after the message when it cannot be read.
    CTeskDoc* OpenDocumentFile(const QString& path);
    // The open document of the file at this absolute path; null when the
    // file is not open.
    CTeskDoc* FindDocument(const QString& absolutePath) const;
    // A later start handed this path over: it opens here and the main
    // window comes to the front.
    void OpenFromAnotherStart(const QString& path);
    // Asks to save and closes every window of the document.
    bool CloseDocument(CTeskDoc* document);
    bool CloseAllDocuments();
    // Another window on the document.
    CTeskFrame* NewWindow(CTeskDoc* document);

    // The print switches of the command line: "/p file" prints to the
    // default printer, "/pt file printer" to the named one (a name ending
    // in ".pdf" is a PDF file).  -1 when the arguments are no print switch,
    // else the exit code.
    static int PrintFromCommandLine(const QStringList& arguments);
    // Prints a document through the printer (the print dialog's choice);
    // shownDpi: the dots per inch of a preview that shows the pages (0:
    // paper).
    bool PrintDocument(CTeskDoc* document, QPrinter& printer, double shownDpi = 0);
    // The printer that File/Print, Print Preview and Page Setup set up.
    QPrinter& Printer() const { return *m_printer; }

    // Runs a command along the route; true when someone handled it.  An
    // exception that escapes the handler is reported (ReportException) and
    // the command counts as handled.
    bool RouteCommand(int id);
    // Reports the exception being handled (call it inside a catch block):
    // the active design stops, then a message box says what went wrong
    // (out of memory, out of drawing resources, or the exception's text).
    void ReportException();
    // A command of the application itself (the route's last target).
    void AddCommand(int id, CHandlerMap::Handler handler, CHandlerMap::Updater update = {});
    // Help/About and the movie player's About box.
    void OnAppAbout();
    void OnHelpContents();
    void OnAboutMoviePlayer();
    void RouteUpdate(CCmdUI& ui);

    QStringList RecentFiles() const { return m_recent; }
    void AddToRecentFiles(const QString& path);

    // Idle work: the frame's update pass, then the active view's idle step.
    // True while more idle time is wanted.
    bool OnIdle(long count);
    // Starts the idle timer (it stops itself when no more is wanted).  Its
    // first step runs the frame's update pass: at once, or, after input
    // that changes no command by itself (commandsMayChange false: a pointer
    // moving over the canvas, a modifier key let go), at most once a
    // display frame.
    void KickIdle(bool commandsMayChange = true);
    // The active design owes a pass in idle time: the idle timer starts
    // when it is not running (a running one goes on as it was).
    void RequestIdleTime();
    // The idle timer runs (idle work is wanted).
    bool IdleTimeWanted() const;

    // CCommandTarget
    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

    // Input ends: idle work (the update pass first) gets its turn.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void MakeDeferredStrips();

signals:
    void documentOpened(CTeskDoc* document);

private:
    // File/Print and File/Print Preview: the design stopped (true) while
    // their dialog is open, and started again (false) after it.
    void StopForPrinting(CTeskDoc* document, bool stop);
    // After a design window closed: the one that comes forward is
    // maximised when the closed one was.
    void KeepMaximised(bool maximised);
    CTeskDoc* AddDocument(std::unique_ptr<CTeskDoc> document);
    void OnFrameCloseRequested(CTeskFrame* frame);
    void RenumberFrames(const CTeskDoc* document);
    void LoadRecentFiles();
    void SaveRecentFiles() const;
    void ShowOpenDocumentsWarning() const;

    // Made first and gone last: windows and designs stop it as they go.
    std::unique_ptr<CSoundSystem> m_sound;
    std::unique_ptr<CMainFrame> m_frame;
    // The resize frames' host while the application runs, and the one it
    // replaced.
    std::unique_ptr<CViewResizeHost> m_resizeHost;
    CResizeHost* m_oldResizeHost = nullptr;
    std::vector<std::unique_ptr<CTeskDoc>> m_documents;
    std::unique_ptr<CIdleDriver> m_idle;
    std::unique_ptr<CClipboardDesignWatch> m_clipboardWatch;
    // The update pass the next idle step owes: none, within the frame, now.
    enum class CommandUpdate { kNone, kWithinFrame, kNow };
    CommandUpdate m_commandUpdate = CommandUpdate::kNone;
    std::unique_ptr<QPrinter> m_printer;
    QStringList m_recent;
    // The folder File/Open last opened a design from (this run).
    QString m_lastOpenFolder;
    CHandlerMap m_handlers;
    bool m_startupAbout = false;
    // File/Print or File/Print Preview holds the design stopped: printing
    // leaves it so.
    bool m_printStopped = false;
    // The toolbar strips are made once the first design window has painted.
    bool m_stripsPending = false;
    QPointer<CAboutBox> m_splash;
    QPointer<CHelpWindow> m_help;
};

// Delivers an event through the application's own delivery; an exception
// that escapes an event handler (a canvas press, a paint, a timer step) is
// reported like one from a command (CTeskApp::ReportException) instead of
// ending the program.  The program's QApplication delivers every event
// through it.
bool DeliverReportingExceptions(QApplication& app, QObject* receiver, QEvent* event);
