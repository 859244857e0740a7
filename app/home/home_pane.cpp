/*
 * Holds the two file-browse trees in one wrapper widget that all home panes share. Whichever pane
 * is shown takes the wrapper into its area. The pane it leaves shows a grabbed picture of the
 * trees in their place. Destroying a pane parks the wrapper as a hidden top-level widget, and the
 * last pane to go deletes it. FillTrees roots each tree at its folder setting. The Books tree's
 * context menu and open requests pass through the application's command route and through the pane
 * that holds the trees.
 */
#include "app/home/home_pane.h"

#include "app/document/file_types.h"
#include "app/document/tesk_app.h"
#include "app/frame/commands.h"
#include "app/home/file_browse_ctrl.h"
#include "platform/messagebox.h"
#include "platform/strings.h"
#include "platform/text1252.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kStrBooks = 14010;
constexpr int kStrBlocks = 14011;
constexpr int kStrBooksTip = 14019;
constexpr int kStrBlocksTip = 14020;
constexpr int kStrFolderIsDefault = 36607;

// Resource strings are converted from Windows-1252 before Qt shows them.
QString Text(int id) { return FromWindows1252(LoadResString(id)); }

// Compares absolute paths without their trailing slashes and ignores case. For example,
// "C:/Books/" and "c:/books" match. The size check keeps a bare "/" intact.
bool SameFolder(const QString& a, const QString& b)
{
    auto clean = [](QString s) {
        s = QFileInfo(s).absoluteFilePath();
        while (s.size() > 1 && s.endsWith(QLatin1Char('/'))) s.chop(1);
        return s;
    };
    return clean(a).compare(clean(b), Qt::CaseInsensitive) == 0;
}
} // namespace

CTreeCtrlWrapper::CTreeCtrlWrapper(QWidget* parent)
    : QWidget(parent), m_books(new CFileBrowseCtrl(false, this)), m_blocks(new CFileBrowseCtrl(true, this))
{
    // Find and the pane destructor rely on this object name and on the type to locate the wrapper.
    setObjectName(QStringLiteral("Wrapper"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_books);
    layout->addWidget(m_blocks);
    m_books->setObjectName(QStringLiteral("Books"));
    m_blocks->setObjectName(QStringLiteral("Blocks"));
    m_books->setToolTip(Text(kStrBooksTip));
    m_blocks->setToolTip(Text(kStrBlocksTip));
    // A new wrapper starts with the Books tree shown. The holding pane's choice overrides this in
    // TakeTrees.
    m_blocks->hide();
    // The Books tree's context menu offers its selected folder as the
    // default folder of the Books list (the command runs along the
    // application's route like a menu row).
    m_books->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_books, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu;
        QAction* row = menu.addAction(CommandTip(CHomeScreenPane::kMakeDefaultCommand));
        CCmdUI ui;
        ui.id = CHomeScreenPane::kMakeDefaultCommand;
        // The row is enabled only if some handler on the route claimed the update and enabled it.
        // With no application or no handler, the row stays disabled.
        if (CTeskApp* app = CTeskApp::Get()) app->RouteUpdate(ui);
        row->setEnabled(ui.handled && ui.enabled);
        // exec blocks until the menu closes, and the command runs only when this row was picked.
        if (menu.exec(m_books->viewport()->mapToGlobal(at)) == row)
            if (CTeskApp* app = CTeskApp::Get()) app->RouteCommand(CHomeScreenPane::kMakeDefaultCommand);
    });
    // A file dropped from one tree into the other: each re-reads the folders
    // that changed, if it lists them.
    const struct {
        CFileBrowseCtrl* from;
        CFileBrowseCtrl* to;
    } kPairs[] = {{m_books, m_blocks}, {m_blocks, m_books}};
    for (const auto& p : kPairs)
        connect(p.from, &CFileBrowseCtrl::foldersChanged, p.to, [to = p.to](const QStringList& folders) {
            // The receiving tree re-reads each folder the sender reports as changed.
            for (const QString& f : folders) to->Model()->RefreshFolder(f);
        });
}

CTreeCtrlWrapper* CTreeCtrlWrapper::Find(QWidget* w)
{
    // A parked wrapper has no parent, so it appears among the top-level widgets and takes
    // precedence over a search of w's window.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* parked = qobject_cast<CTreeCtrlWrapper*>(top)) return parked;
    return w ? w->window()->findChild<CTreeCtrlWrapper*>(QStringLiteral("Wrapper")) : nullptr;
}

int CHomeScreenPane::s_paneCount = 0;

CHomeScreenPane::CHomeScreenPane(QWidget* parent)
    : QWidget(parent), m_title(new QLabel(this)), m_close(new QToolButton(this)), m_area(new QWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 0, 0);
    layout->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_close->setText(QStringLiteral("x"));
    m_close->setAutoRaise(true);
    head->addWidget(m_title, 1);
    head->addWidget(m_close);
    layout->addLayout(head);
    auto* areaLayout = new QVBoxLayout(m_area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    m_still = new QLabel(m_area);
    m_still->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_still->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_still->hide();
    areaLayout->addWidget(m_still, 1);
    layout->addWidget(m_area, 1);
    // Counted so that the destructor can tell when the last pane goes.
    ++s_paneCount;
    connect(m_close, &QToolButton::clicked, this, &CHomeScreenPane::closeRequested);
    UpdateTitle();
}

CHomeScreenPane::~CHomeScreenPane()
{
    --s_paneCount;
    // The window around the pane is being taken down: only the trees' own
    // place is looked at, never the rest of the window.
    auto* here = m_area->findChild<CTreeCtrlWrapper*>(QString(), Qt::FindDirectChildrenOnly);
    // With the last pane gone, trees still held here are deleted along with their Qt parent. Only
    // parked ones need an explicit delete.
    if (s_paneCount == 0) {
        // The last pane: the trees go with it, wherever they are parked.
        if (!here)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* parked = qobject_cast<CTreeCtrlWrapper*>(w)) delete parked;
        return;
    }
    if (here) {
        // Parked, hidden and on their own, until another pane takes them.
        here->hide();
        // Without a parent the wrapper becomes top-level, which is how Find and TakeTrees in other
        // panes locate it.
        here->setParent(nullptr);
    }
}

CTreeCtrlWrapper* CHomeScreenPane::Trees() const
{
    // The trees returned may belong to another pane. Callers that must act only on trees held here
    // compare the parent with m_area.
    if (auto* here = m_area->findChild<CTreeCtrlWrapper*>(QString(), Qt::FindDirectChildrenOnly)) return here;
    return CTreeCtrlWrapper::Find(const_cast<CHomeScreenPane*>(this));
}

int CHomeScreenPane::TakeTrees()
{
    CTreeCtrlWrapper* trees = Trees();
    int result = 0;
    if (!trees) {
        // No wrapper exists anywhere yet, so this pane creates it.
        trees = new CTreeCtrlWrapper(m_area);
        result = 1;
    } else if (trees->parentWidget() != m_area) {
        // The pane the trees leave keeps their picture, so an inactive
        // window beside this one (tiled) does not show an empty column.
        if (QWidget* area = trees->parentWidget())
            if (auto* from = qobject_cast<CHomeScreenPane*>(area->parentWidget())) {
                // The grab happens before the reparent, while the trees still show the leaving
                // pane's state.
                from->KeepStill(trees->grab());
                // A window that was covered (the others maximised) had
                // nothing to grab: once the trees show here, their picture
                // is taken again for it.
                QTimer::singleShot(0, from, [from, trees = QPointer<CTreeCtrlWrapper>(trees)] {
                    // The QPointer guards against the trees being deleted before the timer fires.
                    // The regrab is skipped if the trees have moved back into the leaving pane.
                    if (trees && trees->isVisible() && !from->isAncestorOf(trees)) from->KeepStill(trees->grab());
                });
            }
        trees->setParent(m_area);
        result = 2;
    }
    // This pane now shows the trees themselves, so any picture it held is hidden.
    m_still->hide();
    if (result) {
        m_area->layout()->addWidget(trees);
        trees->show();
        // Only the pane that shows the trees opens what is clicked in them.
        disconnect(trees->Books(), &CFileBrowseCtrl::openFileRequested, nullptr, nullptr);
        connect(trees->Books(), &CFileBrowseCtrl::openFileRequested, this, &CHomeScreenPane::openFileRequested);
    }
    // The pane's own Books/Blocks choice is applied, so each window keeps its choice as the trees
    // move between windows.
    trees->Books()->setVisible(m_showBooks);
    trees->Blocks()->setVisible(!m_showBooks);
    UpdateTitle();
    return result;
}

void CHomeScreenPane::KeepStill(const QPixmap& picture)
{
    m_still->setPixmap(picture);
    m_still->show();
}

// Visibility is judged relative to the pane, so the result holds even while the window itself is
// hidden.
bool CHomeScreenPane::ShowsStill() const { return m_still->isVisibleTo(this); }

void CHomeScreenPane::FillTrees()
{
    CTreeCtrlWrapper* trees = Trees();
    if (!trees) return;
    const struct {
        CFileBrowseCtrl* tree;
        QString folder;
    } kTrees[] = {{trees->Blocks(), GetLibraryFolder()}, {trees->Books(), GetActivitiesFolder()}};
    for (const auto& t : kTrees) {
        // A tree that is already initialised and rooted at its setting keeps its expansion and
        // selection.
        if (t.tree->IsInitialised() && SameFolder(t.tree->Model()->Root(), t.folder)) continue;
        t.tree->SetRoot(t.folder, true);
        t.tree->Initialise();
    }
}

void CHomeScreenPane::RefreshTrees()
{
    if (CTreeCtrlWrapper* trees = Trees()) {
        trees->Books()->Refresh();
        trees->Blocks()->Refresh();
    }
}

void CHomeScreenPane::ShowBooks()
{
    m_showBooks = true;
    // When another pane holds the trees, only the flag changes. TakeTrees applies it once the
    // trees arrive here.
    if (CTreeCtrlWrapper* trees = Trees(); trees && trees->parentWidget() == m_area) {
        trees->Books()->show();
        trees->Blocks()->hide();
    }
    UpdateTitle();
}

void CHomeScreenPane::ShowBlocks()
{
    m_showBooks = false;
    if (CTreeCtrlWrapper* trees = Trees(); trees && trees->parentWidget() == m_area) {
        trees->Blocks()->show();
        trees->Books()->hide();
    }
    UpdateTitle();
}

// These report the pane's flag, not whether the tree widgets are visible.
bool CHomeScreenPane::IsBooksVisible() const { return m_showBooks; }
bool CHomeScreenPane::IsBlocksVisible() const { return !m_showBooks; }

QString CHomeScreenPane::Title() const { return m_title->text(); }

void CHomeScreenPane::UpdateTitle() { m_title->setText(Text(m_showBooks ? kStrBooks : kStrBlocks)); }

void CHomeScreenPane::MakeSelectionDefault()
{
    CTreeCtrlWrapper* trees = Trees();
    if (!trees) return;
    QString path = trees->Books()->SelectedPath();
    if (path.isEmpty()) return;
    // A path IsDesignFile rejects is treated as a folder and given a slash. For example, "D:/A/B"
    // becomes "D:/A/B/", and absolutePath then yields "D:/A/B". A design file such as "D:/A/x"
    // yields its folder "D:/A".
    if (!IsDesignFile(path) && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    SetActivitiesFolder(QFileInfo(path).absolutePath() + QLatin1Char('/'));
    WbMessageBox(LoadResString(kStrFolderIsDefault), MB_OK);
}

void CHomeScreenPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Taking comes first. On the first show no trees exist yet, and FillTrees would return without
    // filling.
    TakeTrees();
    FillTrees();
}
