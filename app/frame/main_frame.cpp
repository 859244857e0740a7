#include "app/frame/main_frame.h"

#include "app/frame/add_menu.h"
#include "app/flowchart/chip_programming.h"
#include "app/flowchart/flowchart_dialogs.h"
#include "app/flowchart/flow_send_dialog.h"
#include "app/canvas/tesk_view.h"
#include "app/home/home_commands.h"
#include "app/frame/part_icons.h"
#include "app/dialogs/sine_dialog.h"
#include "app/document/tesk_app.h"
#include "measure/sound_system.h"
#include "app/document/tesk_doc.h"
#include "app/frame/tesk_frame.h"
#include "app/frame/toolbar_layouts.h"
#include "app/frame/view_command_host.h"
#include "app/frame/control_bar.h"
#include "app/frame/control_toolbar.h"
#include "model/circuit/circuit.h"
#include "model/parts/catalogue.h"
#include "platform/shared_functions.h"
#include "platform/strings.h"
#include "platform/text1252.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

constexpr int kMainToolBar = 479;
constexpr int kToolBarShown = 59392;
constexpr int kControlToolBarBelow = 34182;
constexpr int kFirstRecentFile = 57616;
constexpr int kRecentFileCount = 4;
// The product name, which the window's title leads with.
constexpr UINT kStrProductName = 128;

} // namespace

CMainFrame::CMainFrame(CTeskApp* app)
    : m_app(app),
      m_mdi(new QMdiArea(this)),
      m_toolbar(new QToolBar(this)),
      m_ratePane(new QLabel(this)),
      m_handlers([app] {
          CTeskDoc* doc = app->GetActiveDocument();
          CCircuit* d = doc ? doc->GetDesign() : nullptr;
          return CHandlerMap::DesignState{d != nullptr, d && d->IsLocked()};
      })
{
    setWindowTitle(FromWindows1252(LoadResString(kStrProductName)));
    setObjectName(QStringLiteral("MainFrame"));
    m_commandsTimer.setSingleShot(true);
    connect(&m_commandsTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommands);
    m_mdi->setViewMode(QMdiArea::SubWindowView);
    // A closed window gives way to the one used before it, as a desktop
    // program with several document windows does (not to the next one
    // opened).
    m_mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    m_toolbar->setObjectName(QStringLiteral("MainToolBar"));
    m_toolbar->setMovable(false);
    m_toolbar->setIconSize(QSize(24, 24));
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    // The message pane and the sample-rate pane.
    m_ratePane->setObjectName(QStringLiteral("RatePane"));
    m_ratePane->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Sample rate  100.0kHz")));
    statusBar()->addPermanentWidget(m_ratePane);
    // A message cleared (a menu's or a button's tip taken away, the
    // canvas's idle prompt) gives way to the idle prompt, or to the message
    // the canvas keeps (a refused wire's reason, a probe dropped on
    // nothing) until the pupil presses again.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) return;
        // The current design window, also while the main window is not the
        // active one (a tip shown over another window, a test's offscreen
        // window): QMdiArea reports no active sub-window then.
        auto* current = qobject_cast<CTeskFrame*>(m_mdi->currentSubWindow());
        CTeskView* view = current ? current->GetView() : nullptr;
        const int kept = view ? view->Controller().GetKeptPrompt() : 0;
        const CString keptText = view ? view->Controller().GetKeptText() : CString();
        statusBar()->showMessage(!kept && !keptText.empty() ? FromWindows1252(keptText)
                                                            : CommandPrompt(kept ? kept : 57345));
    });
    statusBar()->showMessage(CommandPrompt(57345));

    m_handlers.Add(
        59392, [this] { m_toolbarShown = !m_toolbarShown; m_toolbar->setVisible(m_toolbarShown); },
        [this](CCmdUI& ui) { ui.Enable(); ui.SetCheck(m_toolbarShown); });
    m_handlers.Add(
        59393, [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
        [this](CCmdUI& ui) { ui.Enable(); ui.SetCheck(statusBar()->isVisible()); });
    m_handlers.Add(57650, [this] { ArrangeWindows(false); });
    m_handlers.Add(57651, [this] { ArrangeWindows(true); });
    m_handlers.Add(57649, [this] { ArrangeWindows(true); });
    m_handlers.Add(57665, [this] { close(); });
    RegisterHomeCommands(m_handlers, this);
    InstallSineDialogs(this, app);
    InstallChipDialogs(this);
    InstallFlowSendDialog(this);
    InstallChipProgramming(this);

    BuildMenus();
    // The standard actions, with the desktop's icons (ours where it has none).
    auto* standard = new QToolBar(this);
    standard->setObjectName(QStringLiteral("StandardToolBar"));
    standard->setMovable(false);
    standard->setIconSize(QSize(24, 24));
    for (int id : {57600, 57601, 57603, 0, 36005, 36007, 36006, 0, 57643, 57644, 0, 57607}) {
        if (id == 0) standard->addSeparator();
        else standard->addAction(MakeAction(id));
    }
    insertToolBar(m_toolbar, standard);
    InstallViewCommands();
    SwitchToolBar(kMainToolBar, 0, true);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        // Every design window starts on the main toolbar: a part toolbar
        // chosen in one does not follow the pupil into another design or
        // onto a locked activity page.  The area reports no window while
        // the main window is inactive (a dialog over it); that is no change
        // of design unless no window is left.
        if (window != m_lastActive && (window || m_mdi->subWindowList().isEmpty())) {
            m_lastActive = window;
            BackToMainToolBar();
        }
        UpdateTitle();
        UpdateCommands();
    });
}

CMainFrame::~CMainFrame() = default;

CTeskFrame* CMainFrame::ActiveFrame() const
{
    return qobject_cast<CTeskFrame*>(m_mdi->activeSubWindow());
}

QAction* CMainFrame::Action(int id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QIcon CMainFrame::IconFor(int id) const { return CommandIcon(id); }

QAction* CMainFrame::MakeAction(int id)
{
    if (QAction* a = Action(id)) return a;
    auto* a = new QAction(this);
    a->setData(id);
    const QString tip = CommandTip(id);
    const QString prompt = CommandPrompt(id);
    a->setStatusTip(prompt);
    a->setToolTip(tip.isEmpty() ? prompt : tip);
    // A button without a picture shows its short name.
    a->setText(tip.isEmpty() ? prompt : tip);
    a->setIcon(IconFor(id));
    a->setIconVisibleInMenu(false);
    a->setEnabled(false);
    connect(a, &QAction::triggered, this, [this, id] {
        m_app->RouteCommand(id);
        UpdateCommands();
    });
    m_actions[id] = a;
    return a;
}

void CMainFrame::BuildMenus()
{
    std::map<QString, QMenu*> menus;
    auto menuOf = [&](const QStringList& levels) -> QMenu* {
        QMenu* parent = nullptr;
        QString key;
        for (const QString& level : levels) {
            key += level + QLatin1Char('/');
            auto it = menus.find(key);
            if (it == menus.end()) {
                QMenu* m = parent ? parent->addMenu(level) : menuBar()->addMenu(level);
                connect(m, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
                it = menus.emplace(key, m).first;
            }
            parent = it->second;
        }
        return parent;
    };
    // A row of the Add menu: the part's short name, with its picture.
    auto addPartRow = [&](QMenu* menu, int id, const QString& text) {
        QAction* a = MakeAction(id);
        a->setText(text);
        a->setIconVisibleInMenu(true);
        menu->addAction(a);
    };
    for (const CCommandRow& row : CommandTable()) {
        // A part this program cannot make has no row.
        if (IsAddPartCommand(row.id) && !row.menuPath.isEmpty() && !CanCreatePart(row.id)) continue;
        if (row.partGroups) {
            QStringList levels = row.menuPath.split(QLatin1Char('/'));
            levels.removeLast();
            for (const CAddMenuEntry& e : AddMenuEntries(DefaultAddMenuSource()))
                addPartRow(menuOf(levels + e.path), e.id, CommandTip(e.id));
            continue;
        }
        if (row.menuPath.isEmpty()) {
            // Accelerator only: the action lives on the frame.
            if (row.id && !row.key.isEmpty()) {
                QAction* a = MakeAction(row.id);
                a->setShortcut(row.key);
                addAction(a);
            } else if (row.id) {
                MakeAction(row.id);
            }
            continue;
        }
        QStringList levels = row.menuPath.split(QLatin1Char('/'));
        const QString item = levels.takeLast();
        QMenu* menu = menuOf(levels);
        if (levels.value(0) == QLatin1String("&File")) m_fileMenu = menuOf({levels.value(0)});
        if (row.separator) {
            menu->addSeparator();
            continue;
        }
        if (row.recentFiles) {
            for (int i = 0; i < kRecentFileCount; ++i) {
                const int id = kFirstRecentFile + i;
                auto* a = new QAction(this);
                a->setVisible(false);
                connect(a, &QAction::triggered, this, [this, i] {
                    const QStringList files = m_app->RecentFiles();
                    if (i < files.size()) m_app->OpenDocumentFile(files[i]);
                });
                m_actions[id] = a;
                menu->addAction(a);
            }
            continue;
        }
        if (IsAddPartCommand(row.id)) {
            addPartRow(menu, row.id, item);
            continue;
        }
        QAction* a = MakeAction(row.id);
        a->setText(item);
        if (!row.key.isEmpty()) a->setShortcut(row.key);
        menu->addAction(a);
    }
    if (auto it = menus.find(QStringLiteral("&Window/")); it != menus.end()) {
        m_windowMenu = it->second;
        connect(m_windowMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateWindowList);
    }
}

void CMainFrame::UpdateWindowList()
{
    if (!m_windowMenu) return;
    for (QAction* a : m_windowList) {
        m_windowMenu->removeAction(a);
        a->deleteLater();
    }
    m_windowList.clear();
    // Below the Window commands, one row per open design window in the
    // order they were opened, numbered as a desktop MDI program numbers
    // them; the active one is checked.
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty()) return;
    m_windowList << m_windowMenu->addSeparator();
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        ++n;
        QString title = w->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const QString text = n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title) : QStringLiteral("%1 %2").arg(n).arg(title);
        QAction* a = m_windowMenu->addAction(text);
        a->setCheckable(true);
        a->setChecked(w == active);
        connect(a, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(w)] {
            if (!window) return;
            if (window->isMinimized()) window->showNormal();
            m_mdi->setActiveSubWindow(window);
        });
        m_windowList << a;
    }
}

void CMainFrame::ArrangeWindows(bool tile)
{
    // Design windows open maximised: they take their normal size first.
    for (QMdiSubWindow* w : m_mdi->subWindowList()) w->showNormal();
    if (tile) m_mdi->tileSubWindows();
    else m_mdi->cascadeSubWindows();
}

void CMainFrame::SetRecentFiles(const QStringList& files)
{
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* a = Action(kFirstRecentFile + i);
        if (!a) continue;
        a->setVisible(i < files.size());
        a->setEnabled(i < files.size());
        if (i < files.size())
            a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(files[i])));
    }
}

void CMainFrame::UpdateCommandsWithinFrame()
{
    if (!m_commandsUpdated.isValid() || m_commandsUpdated.elapsed() >= m_commandFrameMs) {
        UpdateCommands();
        return;
    }
    if (!m_commandsTimer.isActive())
        m_commandsTimer.start(int(std::max<qint64>(0, m_commandFrameMs - m_commandsUpdated.elapsed())));
}

void CMainFrame::UpdateCommands()
{
    // Each pass asks the route about every command (about 1 ms with a design
    // open): after every pointer move over a running design it took 3 % of
    // the running program's time.
    ++m_commandUpdates;
    m_commandsUpdated.start();
    m_commandsTimer.stop();
    for (auto& [id, action] : m_actions) {
        if (id >= kFirstRecentFile && id < kFirstRecentFile + kRecentFileCount) continue;
        CCmdUI ui;
        ui.id = id;
        m_app->RouteUpdate(ui);
        action->setEnabled(ui.handled && ui.enabled);
        if (ui.checkable) {
            action->setCheckable(true);
            action->setChecked(ui.checked);
        }
    }
    UpdateRatePane();
    PlaceToolBars();
}

void CMainFrame::KeepMainToolBarFor(const CPart* part)
{
    m_mainKeptFor = part;
    // Ending the stay leaves the bars to the next update pass (a graph pane
    // ends it as it closes, with its window going).
    if (part) PlaceToolBars();
}

// The property toolbar shows while it holds a part: in the main toolbar's
// place (which hides), or in a row of its own below it, with Options/Control
// Toolbar Below Main Toolbar or while the part is one the main toolbar stays
// for.  The options are read from the commands' checks, which the update
// pass has just set.
void CMainFrame::PlaceToolBars()
{
    CControlToolBar* bar = m_controlBar;
    if (!bar) return;
    auto checked = [this](int id) {
        QAction* a = Action(id);
        return a && a->isChecked();
    };
    const CPart* part = bar->Part();
    // Another part (or none) on the property toolbar ends the stay.
    if (part != m_mainKeptFor) m_mainKeptFor = nullptr;
    const bool below = checked(kControlToolBarBelow) || (part && part == m_mainKeptFor);
    QAction* toolbar = Action(kToolBarShown);
    const bool shown = !toolbar || !toolbar->isCheckable() || toolbar->isChecked();
    const bool mainShown = shown && (!part || below);
    if (toolBarBreak(bar) == below && m_toolbar->isHidden() != mainShown && bar->isHidden() != bool(part)) return;
    // The canvases of the design windows move when bars come or go above
    // them: where each stood on the screen, to keep its design there.
    std::vector<std::pair<QPointer<CTeskView>, int>> canvases;
    if (isVisible())
        for (QMdiSubWindow* w : m_mdi->subWindowList())
            if (auto* window = qobject_cast<CTeskFrame*>(w); window && window->GetView())
                canvases.emplace_back(window->GetView(), window->GetView()->viewport()->mapToGlobal(QPoint(0, 0)).y());
    if (toolBarBreak(bar) != below) {
        if (below) insertToolBarBreak(bar);
        else removeToolBarBreak(bar);
    }
    m_toolbar->setVisible(mainShown);
    bar->setVisible(part != nullptr);
    if (canvases.empty()) return;
    // The window is laid out at once (not at the next event loop pass), so
    // that the canvases have their new places and sizes before they are
    // drawn there.
    layout()->activate();
    for (const auto& [view, before] : canvases)
        if (view) view->KeepPlaceOnScreen(view->viewport()->mapToGlobal(QPoint(0, 0)).y() - before);
}

bool CMainFrame::SwitchToolBar(int layout, unsigned flags, bool force)
{
    if (layout == 999) layout = m_layout;
    else if (layout != kMainToolBar && ((layout == m_layout && flags == m_layoutFlags) || (!m_toolbarShown && !force)))
        return false;
    m_toolbar->clear();
    for (int id : ToolBarLayouts().Buttons(layout)) {
        if (id == 0) m_toolbar->addSeparator();
        else m_toolbar->addAction(MakeAction(id));
        if (id != 0 && PartCatalogue::Get().FindCommand(id) >= 0)
            if (QWidget* button = m_toolbar->widgetForAction(Action(id))) button->installEventFilter(this);
    }
    m_partButton = nullptr;
    m_layout = layout;
    m_layoutFlags = flags;
    UpdateCommands();
    return true;
}

void CMainFrame::BackToMainToolBar()
{
    if (m_viewCommands) m_viewCommands->BackToMain();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QWidget*>(watched);
    if (!button || button->parentWidget() != m_toolbar) return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            m_partButton = button;
            m_partPress = e->position().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (m_partButton != button || !(e->buttons() & Qt::LeftButton)) break;
        // The button does not see the moves of its press, so it stays down
        // and its release at the press point counts as a click.
        const QPoint p = button->mapTo(m_toolbar, e->position().toPoint());
        const QRect near = m_toolbar->rect().adjusted(-kPartDragOff, -kPartDragOff, kPartDragOff, kPartDragOff);
        if (near.contains(p)) return true;
        m_partButton = nullptr;
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(m_partPress),
                                                            QPointF(button->mapToGlobal(m_partPress)), Qt::LeftButton,
                                                            Qt::NoButton, e->modifiers()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (m_partButton != button || e->button() != Qt::LeftButton) break;
        m_partButton = nullptr;
        // A plain click: the command the button runs now puts its part
        // into the design at once.  The mark lasts only for this release.
        QPointer<CTeskView> view = m_app->GetActiveView();
        if (!view) break;
        view->SetNextAddAtOnce(true);
        static_cast<QObject*>(button)->event(event);
        if (view) view->SetNextAddAtOnce(false);
        return true;
    }
    default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::UpdateTitle()
{
    const QString app = FromWindows1252(LoadResString(kStrProductName));
    CTeskFrame* f = ActiveFrame();
    m_title = f ? app + QStringLiteral(" - ") + f->windowTitle() : app;
    setWindowTitle(m_title);
}

void CMainFrame::SetStatusTextId(int id)
{
    SetStatusText(FromWindows1252(LoadResString(static_cast<uint32_t>(id))));
}

void CMainFrame::SetStatusText(const QString& text)
{
    statusBar()->showMessage(text);
}

void CMainFrame::UpdateRatePane()
{
    CTeskDoc* doc = m_app->GetActiveDocument();
    const QString text = m_rateText.Text(doc ? doc->GetDesign() : nullptr);
    if (m_ratePane->text() != text) m_ratePane->setText(text);
}

bool CMainFrame::OnCommand(int id) { return m_handlers.OnCommand(id) || RouteViewCommand(id); }
bool CMainFrame::OnUpdateCommand(CCmdUI& ui) { return m_handlers.OnUpdateCommand(ui) || RouteViewUpdate(ui); }

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!m_app->CloseAllDocuments()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool CMainFrame::event(QEvent* event)
{
    // A maximised design window writes its own title into the main
    // window's ("... - [name]", after the title the main window had when
    // it was maximised, which may be another design's): the title stays
    // the product name and the active window's title.
    if (event->type() == QEvent::WindowTitleChange && !m_title.isEmpty() && windowTitle() != m_title)
        setWindowTitle(m_title);
    // The application loses or gains the user: the active design stops or
    // runs again.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        if (CTeskDoc* doc = m_app->GetActiveDocument(); doc && doc->GetDesign())
            doc->GetDesign()->ControlSimulation(event->type() == QEvent::WindowActivate ? SIM_ACTIVATE
                                                                                          : SIM_DEACTIVATE);
        // Either way the sound output stops: a sound left looping would
        // play on behind another program, or on over the design met again.
        m_app->Sound().Stop(true, true);
    }
    return QMainWindow::event(event);
}
