// The real main window (offscreen) with one empty design, for the canvas
// tests that drive it with synthetic mouse events.
#pragma once

#include "app/canvas/tesk_view.h"
#include "app/examples/example_activities.h"
#include "app/frame/control_toolbar.h"
#include "app/frame/main_frame.h"
#include "flowchart/panel_buttons.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/components/terminal.h"
#include "model/parts/catalogue.h"
#include "model/text/value.h"
#include "platform/messagebox.h"

#include "shell_support.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <cstdlib>
#include <memory>

class CanvasWindowTest : public ::testing::Test {
protected:
    // The design saved under a name and opened again as File/Open opens
    // it, in its own window, which becomes the one the test works in.
    void SaveAndOpen(const char* name)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        m_view->UpdateView();
        ASSERT_TRUE(m_app->GetActiveDocument()->OnSaveDocument(path));
        ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
        m_view = m_app->GetActiveView();
        ASSERT_NE(m_view, nullptr);
        ASSERT_EQ(m_view->GetDocument()->GetPathName(), QFileInfo(path).absoluteFilePath());
    }
    void SetUp() override
    {
        shelltest::EnsureShellApp();
        m_app = std::make_unique<CTeskApp>();
        ASSERT_TRUE(m_app->InitInstance({}));
        m_app->GetMainFrame()->resize(1280, 900);
        QCoreApplication::processEvents();
        m_view = m_app->GetActiveView();
        ASSERT_NE(m_view, nullptr);
    }
    void TearDown() override
    {
        for (auto& d : m_app->Documents()) d->SetModifiedFlag(false);
        m_app->CloseAllDocuments();
        m_app->ExitInstance();
        m_app.reset();
    }
    CCircuit* Design() const { return m_view->GetDesign(); }
    // A part of a catalogue command added to the design at once.
    template <class T = CComponent>
    T* Add(int command)
    {
        int extra = 0;
        auto* part = dynamic_cast<T*>(PartCatalogue::Get().CreateById(command, nullptr, &extra));
        EXPECT_NE(part, nullptr) << command;
        if (!part || !m_view->Controller().AddPartAtOnce(part, extra)) return nullptr;
        return part;
    }
    // A wire dragged from one pin's end to another's; both must be joined.
    void Wire(CComponent* a, int i, CComponent* b, int j)
    {
        Drag(a->GetTerminal(i)->GetOuterEnd(), b->GetTerminal(j)->GetOuterEnd());
        ASSERT_TRUE(a->GetTerminal(i)->IsJoined() && b->GetTerminal(j)->IsJoined());
    }
    // A part of a catalogue command added to the design at once, its
    // properties on the property toolbar.
    template <class T>
    T* PlaceShowingProperties(int command)
    {
        T* part = Add<T>(command);
        if (!part) return nullptr;
        static_cast<CCanvasHost*>(m_view)->ShowPartProperties(part);
        m_app->GetMainFrame()->show();
        QCoreApplication::processEvents();
        return part;
    }
    CControlToolBar* Bar() { return m_app->GetMainFrame()->ControlBar(); }
    // The design stepped as its timer steps it.
    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i) m_view->Controller().OnTimer(TIMER_STEP);
    }
    // A flowchart start's run button pressed with the mouse.
    void PressRun(CPart* start)
    {
        CPart* button = nullptr;
        for (CPart* c = start->GetFirstChild(); c; c = c->GetNextSibling())
            if (dynamic_cast<CFlowStartButton*>(c)) button = c;
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(button->GetRect().CenterPoint()));
    }
    // The outer end of a part's terminal (logical), where a wire starts.
    static CPoint End(CPart* part, int terminal)
    {
        auto* c = dynamic_cast<CComponent*>(part);
        CTerminal* t = c ? c->GetTerminal(terminal) : nullptr;
        return t ? t->GetOuterEnd() : CPoint(-1, -1);
    }
    // The wires the design holds.
    static int WireCount(CCircuit* d)
    {
        int n = 0;
        CPart* g = d->GetGroup(GROUP_WIRES);
        for (CPart* p = g ? g->GetFirstChild() : nullptr; p; p = p->GetNextSibling()) n += p->IsWire() ? 1 : 0;
        return n;
    }
    // Drags from one logical point to another with the left button, by way
    // of the middle, as a hand does.
    void Drag(CPoint from, CPoint to)
    {
        const QPoint a = Client(from), b = Client(to);
        QTest::mousePress(Port(), Qt::LeftButton, {}, a);
        QTest::mouseMove(Port(), (a + b) / 2);
        QTest::mouseMove(Port(), b);
        QTest::mouseRelease(Port(), Qt::LeftButton, {}, b);
    }

    QWidget* Port() const { return m_view->viewport(); }
    QPoint Client(CPoint logical) const
    {
        const CPoint c = m_view->Controller().ToClient(logical);
        return QPoint(c.x, c.y);
    }
    // The button of a part command on a toolbar layout.
    QWidget* PartButton(int layout, int command)
    {
        CMainFrame* frame = m_app->GetMainFrame();
        frame->SwitchToolBar(layout, 0, true);
        QAction* action = frame->Action(command);
        EXPECT_NE(action, nullptr) << command;
        if (!action) return nullptr;
        frame->UpdateCommands();
        // The toolbar lays its new buttons out.
        QCoreApplication::processEvents();
        QWidget* button = frame->MainToolBar()->widgetForAction(action);
        EXPECT_NE(button, nullptr) << command;
        return button;
    }
    static void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // Presses a part button and drags it off the toolbar to a point of the
    // canvas (client pixels); the press ends there and the new part rides
    // with the pointer.  Returns the floating part.
    CPart* DragFromToolbar(int layout, int command, QPoint at)
    {
        QWidget* button = PartButton(layout, command);
        if (!button) return nullptr;
        const QPoint press(button->width() / 2, button->height() / 2);
        SendMouse(button, QEvent::MouseButtonPress, press, Qt::LeftButton);
        SendMouse(button, QEvent::MouseMove, button->mapFromGlobal(Port()->mapToGlobal(at)), Qt::LeftButton);
        QCoreApplication::processEvents();
        CCircuit* floating = m_view->Controller().GetFloating();
        EXPECT_NE(floating, nullptr) << "the new part rides with the pointer";
        return floating ? floating->GetFirstPart() : nullptr;
    }
    // Drags the part button of a toolbar layout onto the canvas, then
    // carries the new part to a point of the canvas and drops it there
    // with a click.
    CPart* AddFromToolbar(int layout, int command, QPoint at)
    {
        CPart* part = DragFromToolbar(layout, command, at - QPoint(60, 40));
        QTest::mouseMove(Port(), at - QPoint(30, 20));
        QTest::mouseMove(Port(), at);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, at);
        EXPECT_EQ(m_view->Controller().GetFloating(), nullptr);
        return part;
    }

    // A flowchart that counts, built from the toolbars as a pupil builds it:
    // x = 0, one added to x, x displayed and half a second waited on each
    // pass, the wait's exit led back onto the wire into the adding (out to
    // the left of the elements, up, and across), with a monitor and a
    // display box beside it.  The five elements stand at the heights given.
    struct CountingFlowchart {
        CPart *start, *zero, *add, *show, *wait, *monitor, *box;
    };
    CountingFlowchart AddCountingFlowchart(const int (&heights)[5])
    {
        constexpr int kFlowchartBar = 476, kVariableBar = 599, kDisplayBar = 588, kViewerBar = 593;
        CountingFlowchart c{};
        c.start = AddFromToolbar(kFlowchartBar, 33851, QPoint(200, heights[0]));
        c.zero = AddFromToolbar(kVariableBar, 33860, QPoint(200, heights[1]));
        c.add = AddFromToolbar(kVariableBar, 33861, QPoint(200, heights[2]));
        c.show = AddFromToolbar(kDisplayBar, 33869, QPoint(200, heights[3]));
        c.wait = AddFromToolbar(kFlowchartBar, 33853, QPoint(200, heights[4]));
        c.monitor = AddFromToolbar(kViewerBar, 33892, QPoint(600, 150));
        c.box = AddFromToolbar(kDisplayBar, 33899, QPoint(600, 420));
        if (!(c.start && c.zero && c.add && c.show && c.wait && c.monitor && c.box)) {
            ADD_FAILURE() << "a counting flowchart's part could not be added";
            return c;
        }
        Drag(End(c.start, 0), End(c.zero, 0));
        Drag(End(c.zero, 1), End(c.add, 0));
        Drag(End(c.add, 1), End(c.show, 0));
        Drag(End(c.show, 1), End(c.wait, 0));
        const CPoint out = End(c.wait, 1), into = End(c.add, 0), from = End(c.zero, 1);
        const CPoint below(out.x - 150, out.y + 20), beside(out.x - 150, (from.y + into.y) / 2);
        Drag(out, below);
        Drag(below, beside);
        Drag(beside, CPoint(from.x, beside.y));
        // Half a second, typed as on the wait's property toolbar.
        EXPECT_EQ(c.wait->OnPropertyCommand(36053, "0.5"), 65);
        return c;
    }

    // The example activity of that file name, written out and opened as
    // File/Open opens it; its window becomes the one the test works in.
    void OpenExample(const char* name)
    {
        const QStringList written = WriteExampleActivities(m_dir.filePath("Books"), m_dir.filePath("Blocks"));
        QString path;
        for (const QString& f : written)
            if (QFileInfo(f).fileName() == QString::fromUtf8(name)) path = f;
        ASSERT_FALSE(path.isEmpty()) << name;
        ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
        m_view = m_app->GetActiveView();
        ASSERT_NE(m_view, nullptr);
    }
    // A part's value, set on its value label.
    static void SetValue(CComponent* part, double value)
    {
        CValue* label = part->GetValueLabelAsValue();
        ASSERT_NE(label, nullptr);
        label->SetBaseValue(value);
    }
    // The control a part carries (a knob, a slider, a lever, a
    // thermometer), or null.
    static CPart* ControlOf(CPart* part)
    {
        for (CPart* c = part->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->IsControl()) return c;
        return nullptr;
    }
    // The bubble over a point of the canvas, the mouse moved there.
    CString BubbleAt(CPoint logical)
    {
        Design()->SetOptionBits(0x10000, true);
        QTest::mouseMove(Port(), Client(logical));
        m_view->Controller().CheckHover(m_view->Controller().ToClient(logical));
        return m_view->Controller().GetBubble().GetText();
    }
    // Inked (not white) pixels of a grab of the viewport inside a logical
    // rectangle.
    int Ink(const QImage& shot, const CRect& logical) const
    {
        const QPoint a = Client(logical.TopLeft()), b = Client(logical.BottomRight());
        int n = 0;
        for (int y = std::max(a.y(), 0); y < std::min(b.y(), shot.height()); ++y)
            for (int x = std::max(a.x(), 0); x < std::min(b.x(), shot.width()); ++x)
                n += (shot.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        return n;
    }
    // With WB_SHOTS_DIR set, the main window as it stands now, saved there
    // under a name.
    void Shot(const char* name)
    {
        const char* shots = std::getenv("WB_SHOTS_DIR");
        if (!shots) return;
        m_app->GetMainFrame()->show();
        m_view->UpdateView();
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_app->GetMainFrame()->grab().save(QString::fromLocal8Bit(shots) + QLatin1Char('/') +
                                                       QString::fromLatin1(name)));
    }

    // With WB_SHOTS_DIR set, the whole screen as it stands now (the bubble
    // is a window of its own), saved there under a name.
    void ScreenShot(const char* name)
    {
        const char* shots = std::getenv("WB_SHOTS_DIR");
        if (!shots) return;
        m_view->UpdateView();
        QCoreApplication::processEvents();
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) +
                                                                          QLatin1Char('/') + QString::fromLatin1(name)));
    }

    // With WB_SHOTS_DIR set, saves the window's design there under a name,
    // to be opened in the workbench and looked at.
    void SaveForShots(const char* name)
    {
        const char* shots = std::getenv("WB_SHOTS_DIR");
        if (!shots) return;
        CTeskDoc* doc = m_view && m_view->GetDocument() ? m_view->GetDocument() : m_app->Documents().front().get();
        EXPECT_TRUE(doc->DoSave(QString::fromLocal8Bit(shots) + QLatin1Char('/') + QString::fromLatin1(name)));
    }

    CRecordingMessageBox m_messages;
    CMessageBoxScope m_scope{&m_messages};
    std::unique_ptr<CTeskApp> m_app;
    CTeskView* m_view = nullptr;
    QTemporaryDir m_dir;
};
