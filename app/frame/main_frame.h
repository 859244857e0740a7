// The main frame: the MDI area holding the design windows, the menus and
// shortcuts of the command table, the main toolbar (switched between its
// layouts), the status bar with the message pane and the sample-rate pane.
// Commands go to the application, which routes them; the update pass asks
// the same route and greys what nobody handles.
#pragma once

#include "app/frame/commands.h"
#include "app/frame/rate_pane.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <map>
#include <memory>

class CCircuit;
class CControlToolBar;
class CPart;
class CFrameViewCommandHost;
class CPropertyCommands;
class CTeskApp;
class CViewCommands;
class CTeskFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

class CMainFrame : public QMainWindow, public CCommandTarget {
    Q_OBJECT
public:
    explicit CMainFrame(CTeskApp* app);
    ~CMainFrame() override;

    QMdiArea* MdiArea() const { return m_mdi; }
    CTeskFrame* ActiveFrame() const;
    QToolBar* MainToolBar() const { return m_toolbar; }

    // The action of a command (menus, toolbar, shortcuts), or null.
    QAction* Action(int id) const;
    // Asks the route about every command and sets enabled and checked.
    void UpdateCommands();
    // The same after input that changes no command by itself (a pointer
    // moving over the canvas, a modifier key let go): at most once a display
    // frame.  Within a frame of the last update it waits for the frame's
    // end; an update meanwhile makes it needless.
    void UpdateCommandsWithinFrame();
    static constexpr int kCommandFrameMs = 20;
    // How many update passes have run (UpdateCommands).
    long CommandUpdates() const { return m_commandUpdates; }
    // The frame's length for the coalesced updates (tests lengthen it).
    void SetCommandFrameMs(int ms) { m_commandFrameMs = ms; }

    // Shows a toolbar layout; 999 means the one shown.  Nothing happens when
    // it is shown already (except 479) or, unless forced, when the toolbar is
    // hidden.  Returns true when it switched.
    bool SwitchToolBar(int layout, unsigned flags = 0, bool force = false);
    int ToolBarLayout() const { return m_layout; }
    // The main toolbar, with the way back through the part toolbars
    // forgotten: another design window became active, or one closed.
    void BackToMainToolBar();

    // The product name ("Kestrane"), " - " and the active window's title.
    void UpdateTitle();

    void SetStatusTextId(int id);
    void SetStatusText(const QString& text);
    // Shows the active design's sample rate; the pane's text is set only
    // when it changes.
    void UpdateRatePane();

    // Tiles or cascades the design windows.
    void ArrangeWindows(bool tile);

    // The recent-file entries of the File menu.
    void SetRecentFiles(const QStringList& files);

    // The Window menu's list of the open design windows (made again each
    // time the menu opens), and the menu.
    void UpdateWindowList();
    QMenu* WindowMenu() const { return m_windowMenu; }
    const QList<QAction*>& WindowListActions() const { return m_windowList; }

    // The property toolbar and the design commands (main_frame_view.cpp).
    CControlToolBar* ControlBar() const { return m_controlBar; }
    CViewCommands& ViewCommands() const { return *m_viewCommands; }
    // The main toolbar stays shown while the property toolbar shows this
    // part (which then stands in a row below it); null ends that (the bars
    // move at the next update pass), and so does another part on the
    // property toolbar.  A selection in the
    // graph's recorded sound keeps the sound buttons beside the graph's
    // settings so.
    void KeepMainToolBarFor(const CPart* part);

    // CCommandTarget
    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

    // How far (pixels) a part button must be dragged beyond the toolbar's
    // edges before its part follows the mouse instead of going in at once.
    static constexpr int kPartDragOff = 4;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The part buttons of the main toolbar: a plain click adds the part at
    // once; a button dragged off the toolbar is clicked at its press point
    // with the part following the mouse.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildMenus();
    QAction* MakeAction(int id);
    QIcon IconFor(int id) const;
    void InstallViewCommands();
    bool RouteViewCommand(int id);
    bool RouteViewUpdate(CCmdUI& ui);
    void PlaceToolBars();

    CTeskApp* m_app;
    QMdiArea* m_mdi;
    QToolBar* m_toolbar;
    QLabel* m_ratePane;
    CRatePane m_rateText;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentSeparator = nullptr;
    QMenu* m_windowMenu = nullptr;
    QList<QAction*> m_windowList;
    std::map<int, QAction*> m_actions;
    int m_layout = 0;
    unsigned m_layoutFlags = 0;
    bool m_toolbarShown = true;
    // The part button pressed on the main toolbar, and where (its own
    // coordinates), until it is released or dragged off.
    QPointer<QWidget> m_partButton;
    // The design window that was active last (null: none left).
    QPointer<QMdiSubWindow> m_lastActive;
    // The title UpdateTitle made.
    QString m_title;
    QPoint m_partPress;
    CHandlerMap m_handlers;
    CControlToolBar* m_controlBar = nullptr;
    const CPart* m_mainKeptFor = nullptr;
    std::unique_ptr<CFrameViewCommandHost> m_viewHost;
    std::unique_ptr<CViewCommands> m_viewCommands;
    std::unique_ptr<CPropertyCommands> m_propertyCommands;
    // The coalesced update pass: when the last pass ran, the wait for the
    // frame's end, and the count.
    QElapsedTimer m_commandsUpdated;
    QTimer m_commandsTimer;
    int m_commandFrameMs = kCommandFrameMs;
    long m_commandUpdates = 0;
};
