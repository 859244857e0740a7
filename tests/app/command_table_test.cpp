// Every row of the command table on the real main window: some target
// knows it, its update rule greys it when it should, and choosing an
// enabled row does something (its dialog opens, a setting flips, a
// message or a toolbar appears).  Dialogs are closed with Cancel as they
// show.
#include "app/dialogs/global_settings_dialog.h"
#include "app/document/file_types.h"
#include "app/frame/commands.h"
#include "app/frame/part_icons.h"
#include "app/frame/view_commands.h"
#include "model/display/part_resize.h"
#include "model/display/picture_source.h"
#include "model/parts/parttree.h"
#include "platform/strings.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QDialog>
#include <QTimer>

#include <cstdlib>
#include <map>
#include <set>
#include <utility>

using namespace shelltest;

namespace {

// Fixture over the real main window with a design open; Update asks which target handles a command
// and how it would show, without running it.
class CommandTable : public CanvasWindowTest {
protected:
    // Routes an update request for one id and returns the filled CCmdUI; handled tells whether any
    // target answered, while enabled and checked carry that target's verdict.
    CCmdUI Update(int id)
    {
        CCmdUI ui;
        ui.id = id;
        m_app->RouteUpdate(ui);
        return ui;
    }
    // The command rows (no separators, no places of generated rows).
    static std::vector<CCommandRow> Rows()
    {
        // Keeps only rows with a nonzero id that are neither separators nor the places where
        // recent files or part groups are generated, since those have no fixed command to route.
        std::vector<CCommandRow> rows;
        for (const CCommandRow& row : ::CommandTable())
            if (row.id && !row.separator && !row.recentFiles && !row.partGroups) rows.push_back(row);
        return rows;
    }
};

// Closes every modal dialog as it shows and counts them.
class CDialogCloser {
public:
    // Polls every 5 ms on the event loop; a modal dialog runs its own loop, which keeps the timer
    // firing, so reject ends that loop and the command that opened it returns.
    CDialogCloser()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                // Counted before reject, so shown tells how many dialogs appeared while the closer
                // lived; the timer stops when the closer and its QTimer member are destroyed.
                ++shown;
                d->reject();
            }
        });
        m_timer.start();
    }
    int shown = 0;

private:
    QTimer m_timer;
};

} // namespace

TEST_F(CommandTable, EveryRowIsKnownAndEnabledByItsRuleOnAnOpenDesign)
{
    for (const CCommandRow& row : Rows()) {
        const CCmdUI ui = Update(row.id);
        EXPECT_TRUE(ui.handled) << row.id << " " << row.menuPath.toStdString() << ": no target knows it";
        // Rows with the handler rule decide enablement in code and may be greyed on this design,
        // so only rows with a fixed rule must be enabled here.
        if (row.rule != UpdateRule::kHandler) {
            EXPECT_TRUE(ui.enabled) << row.id << " " << row.menuPath.toStdString();
        }
    }
}

TEST_F(CommandTable, RowsThatChangeTheDesignAreGreyedWhileItIsLocked)
{
    // Sets the locked bit straight on the design's option word; the assertion confirms IsLocked
    // reads that same bit before any rule is tested.
    Design()->m_dwOptions |= VOPT_LOCKED;
    ASSERT_TRUE(Design()->IsLocked());
    for (const CCommandRow& row : Rows()) {
        if (row.rule == UpdateRule::kUnlocked) {
            EXPECT_FALSE(Update(row.id).enabled) << row.id << " " << row.menuPath.toStdString();
        }
    }
    // The Options and Publish rows that change the design have rules of
    // their own; each is greyed too.
    for (int id : {36040, 35018, 35000, 34190, 34268, 34212, 34218, 34210, 34196, 34202, 37004, 34193})
        EXPECT_FALSE(Update(id).enabled) << id;
    // Lock and Unlock stay offered.
    EXPECT_TRUE(Update(34208).enabled);
}

TEST_F(CommandTable, EveryEnabledRowActsWhenChosen)
{
    // Rows that end the program or close the design are tried elsewhere.
    const std::set<int> closing = {57665, 57602, 34222};
    // Lives for the whole loop, so any dialog a row opens is cancelled and RouteCommand returns
    // instead of waiting for a user.
    CDialogCloser closer;
    for (const CCommandRow& row : Rows()) {
        if (closing.count(row.id)) continue;
        // Refreshed each round because the previous command may have changed what is enabled, such
        // as a flipped setting or a new selection.
        m_app->GetMainFrame()->UpdateCommands();
        if (!Update(row.id).enabled) continue;
        // A floating part from an Add row is put back.
        EXPECT_TRUE(m_app->RouteCommand(row.id)) << row.id << " " << row.menuPath.toStdString();
        QCoreApplication::processEvents();
        // Dropping the floating part keeps the next Add row from starting with one already in
        // hand.
        if (m_view->Controller().GetFloating()) m_view->Controller().DiscardFloating(true);
        ASSERT_NE(m_app->GetActiveView(), nullptr) << row.id;
        // A command may replace the active view, so the fixture's pointer is taken afresh before
        // the next row routes through it.
        m_view = m_app->GetActiveView();
    }
}

namespace {
int CountParts(CCircuit* design)
{
    int n = 0;
    // Counts each part the iterator visits until GetCurrent returns null, so an empty design gives
    // 0.
    for (CPartIterator it(design, 0); it.GetCurrent(); it.Next()) ++n;
    return n;
}
} // namespace

TEST_F(CommandTable, ReloadReadsTheDesignsFileAgain)
{
    // An untitled design has no file to read.
    EXPECT_FALSE(Update(34206).enabled);
    const QString path = m_dir.filePath(QStringLiteral("reload.zrn"));
    // Saving gives the design a path, which the reload row needs; the file written here holds no
    // parts.
    ASSERT_TRUE(m_app->GetActiveDocument()->DoSave(path));
    ASSERT_TRUE(Update(34206).enabled);
    // The part is added after the save, so memory holds 1 part and the file 0; the reload shows
    // only as a drop from 1 to 0.
    ASSERT_NE(PlaceShowingProperties<CPart>(32769), nullptr);
    ASSERT_EQ(CountParts(Design()), 1);
    m_app->GetMainFrame()->Action(34206)->trigger();
    QCoreApplication::processEvents();
    // Read through m_view->GetDesign() after the reload rather than from a pointer kept from
    // before it.
    EXPECT_EQ(CountParts(m_view->GetDesign()), 0) << "the file holds an empty design";
    // The reload itself raises no message.
    EXPECT_TRUE(m_messages.shown.empty());
    // A file gone since: the row is greyed and the design stays.
    QFile::remove(path);
    // The row's enablement follows the file's existence: with the file removed it is greyed.
    EXPECT_FALSE(Update(34206).enabled);
}

TEST_F(CommandTable, SnapToGridDecidesWhetherAResizedPartSnaps)
{
    EXPECT_TRUE(Update(34218).checked);
    // With the row checked by default the resize host allows the query for this design; after one
    // toggle the same query is refused.
    EXPECT_TRUE(CResizeHost::Current().IsAllowed(Design(), 4));
    m_app->GetMainFrame()->Action(34218)->trigger();
    EXPECT_FALSE(Update(34218).checked);
    // The resize frame asks the design's permission word whether to snap.
    EXPECT_FALSE(CResizeHost::Current().IsAllowed(Design(), 4));
    // Edit permission survives the toggle, so the snap setting is a separate bit of the same
    // permission word.
    EXPECT_TRUE(Design()->IsAllowed(PERMIT_EDIT)) << "the publish bit is another";
}

TEST_F(CommandTable, CopyWithGreenFillGivesTheCopiedPictureAGreenBackground)
{
    CPart* part = PlaceShowingProperties<CPart>(32769);
    ASSERT_NE(part, nullptr);
    CMainFrame* frame = m_app->GetMainFrame();
    const QRgb green = qRgb(126, 255, 126);
    // Round 0 uses the fill setting as found and round 1 flips it first, so both states are
    // checked whatever the default is.
    for (int round = 0; round < 2; ++round) {
        if (round) frame->Action(35000)->trigger();
        const bool fill = Update(35000).checked;
        // Selected before the commands are refreshed, so the copy row's rule sees a selection and
        // is enabled.
        part->Select(0x80000);
        frame->UpdateCommands();
        ASSERT_TRUE(Update(36007).enabled);
        frame->Action(36007)->trigger();
        const QImage picture = QGuiApplication::clipboard()->image();
        ASSERT_FALSE(picture.isNull());
        // The top-left pixel is background: it must be exactly (126, 255, 126) when the fill row
        // is checked and plain white when it is not.
        EXPECT_EQ(picture.pixel(0, 0) == green, fill) << round;
        EXPECT_EQ(picture.pixel(0, 0) == qRgb(255, 255, 255), !fill) << round;
    }
}

TEST_F(CommandTable, QuickAddPartsFloatInTheirPictorialLook)
{
    CMainFrame* frame = m_app->GetMainFrame();
    frame->UpdateCommands();
    // Each id must leave a floating circuit whose first part uses its alternate look; discarding
    // it before the next id keeps a single floating design at a time.
    for (int id : {33952, 33953, 33951}) {
        ASSERT_TRUE(Update(id).enabled) << id;
        EXPECT_TRUE(m_app->RouteCommand(id)) << id;
        CCircuit* floating = m_view->Controller().GetFloating();
        ASSERT_NE(floating, nullptr) << id << " floats";
        EXPECT_TRUE(floating->GetFirstPart()->HasAlternateLook()) << id;
        m_view->Controller().DiscardFloating(true);
    }
}

TEST_F(CommandTable, CommandsWithoutAMenuOfTheirOwnHaveARow)
{
    // Each id needs a table row with a non-empty menu path and a target that answers its update,
    // though no menu of its own shows it.
    for (int id : {34268, 34190, 34182, 34189, 35002, 36010, 34266, 37004, 34205, 34223, 34259, 34206}) {
        const CCommandRow* row = FindCommand(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_FALSE(row->menuPath.isEmpty()) << id;
        EXPECT_TRUE(Update(id).handled) << id;
    }
    // 34266: the property toolbar's leading delete button.
    PlaceShowingProperties<CPart>(32769);
    // Off before the first toggle; the two triggers check that the row flips the bar model's flag
    // both ways and that its checked state follows.
    EXPECT_FALSE(Bar()->Model().GetLeadingDelete());
    m_app->GetMainFrame()->Action(34266)->trigger();
    EXPECT_TRUE(Update(34266).checked);
    EXPECT_TRUE(Bar()->Model().GetLeadingDelete());
    m_app->GetMainFrame()->Action(34266)->trigger();
    EXPECT_FALSE(Bar()->Model().GetLeadingDelete());
}

TEST_F(CommandTable, TheGlobalSchemeChoosesTheSetTheStandardPictureDialogOpensOn)
{
    // The expected scheme names are read from resource strings 36542 and 36543 rather than written
    // out.
    const QString controls = QString::fromLatin1(LoadResString(36542).c_str());
    QStringList schemes;
    // Runs once the settings dialog is modal: it records every scheme offered, picks the controls
    // scheme and accepts, so the choice is stored before trigger returns.
    WhenModal<QDialog>([&](QDialog* d) {
        auto* scheme = d->findChild<QComboBox*>(QStringLiteral("Scheme"));
        ASSERT_NE(scheme, nullptr);
        for (int i = 0; i < scheme->count(); ++i) schemes << scheme->itemText(i);
        scheme->setCurrentText(controls);
        d->accept();
    });
    m_app->GetMainFrame()->UpdateCommands();
    ASSERT_TRUE(Update(359).enabled);
    m_app->GetMainFrame()->Action(359)->trigger();
    EXPECT_EQ(ReadGlobalScheme(), controls);
    EXPECT_EQ(schemes, QStringList({QString::fromLatin1(LoadResString(36543).c_str()), controls}))
        << "the icons, then the controls";

    // Each set lists its own pictures, and the chosen one shows.
    QStringList shown[2], setNames;
    bool previewed = false;
    WhenModal<QDialog>([&](QDialog* d) {
        auto* sets = d->findChild<QListWidget*>(QStringLiteral("Group"));
        auto* names = d->findChild<QListWidget*>(QStringLiteral("Picture"));
        auto* preview = d->findChild<QLabel*>(QStringLiteral("Preview"));
        ASSERT_TRUE(sets && names && preview);
        // The scheme chosen above must be the preselected set in the picture dialog.
        EXPECT_EQ(sets->currentItem()->text(), controls) << "the scheme's set comes first";
        for (int s = 0; s < sets->count(); ++s) setNames << sets->item(s)->text();
        for (int s = 0; s < 2; ++s) {
            // Switching the current set refills the names list, so the names are read right after
            // each switch.
            sets->setCurrentRow(s);
            for (int i = 0; i < names->count(); ++i) shown[s] << names->item(i)->text();
        }
        names->setCurrentRow(0);
        // A name row is made current first; a null pixmap would mean the preview label was never
        // filled.
        previewed = !preview->pixmap().isNull();
        d->reject();
    });
    m_app->RouteCommand(33525);
    EXPECT_TRUE(previewed);
    EXPECT_EQ(setNames, schemes) << "the picture dialog lists the sets the scheme offers";
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Copyright")));
    EXPECT_FALSE(shown[0].contains(QStringLiteral("Button: Up")));
    EXPECT_TRUE(shown[1].contains(QStringLiteral("Button: Up")));
    EXPECT_TRUE(shown[1].contains(QStringLiteral("Answer A")));
    EXPECT_FALSE(shown[1].contains(QStringLiteral("Line: Side")));
    // The two sets together list 24 pictures.
    EXPECT_EQ(shown[0].size() + shown[1].size(), 24);
    // Rejecting the picture dialog leaves nothing floating.
    EXPECT_EQ(m_view->Controller().GetFloating(), nullptr) << "Cancel adds nothing";
}

TEST_F(CommandTable, PasteFloatsTheCopyAtThePointerAndKeepsProbesTheDesignHasNoChannelFor)
{
    CMainFrame* frame = m_app->GetMainFrame();
    CPart* resistor = PlaceShowingProperties<CPart>(32769);
    ASSERT_NE(resistor, nullptr);
    // The resistor is selected and copied so the clipboard holds one part and the paste row
    // becomes enabled.
    resistor->Select(0x80000);
    frame->UpdateCommands();
    frame->Action(36007)->trigger();
    frame->UpdateCommands();
    ASSERT_TRUE(Update(36006).enabled);
    // The pointer over the canvas: the copy's top-left corner comes there,
    // on the grid.
    QCursor::setPos(Port()->mapToGlobal(QPoint(203, 157)));
    frame->Action(36006)->trigger();
    CCircuit* floating = m_view->Controller().GetFloating();
    ASSERT_NE(floating, nullptr) << "the pasted parts follow the pointer";
    EXPECT_EQ(CountParts(Design()), 1) << "nothing lands before the click";
    CPart* pasted = floating->GetFirstPart();
    ASSERT_NE(pasted, nullptr);
    // The expected corner is rebuilt from the host's pointer position in logical coordinates,
    // snapped to the grid, so it holds whatever zoom or scroll the view has.
    const CPoint cursor = m_view->Controller().ToLogical(static_cast<CCanvasHost*>(m_view)->GetCursorPos());
    const CPoint expected = Design()->SnapToGrid(cursor);
    EXPECT_EQ(pasted->GetRect().TopLeft(), expected);
    EXPECT_TRUE(m_messages.shown.empty());
    // Discards the floating copy, so the design keeps only the resistor before the probes are
    // placed.
    m_view->Controller().DiscardFloating(true);

    // Four probes take every channel: a pasted probe stays behind, and the
    // pupil is told so.
    std::vector<CPart*> probes;
    for (int i = 0; i < 4; ++i) {
        // Four probes take every channel, so a pasted copy of one has no channel left to get.
        CPart* probe = PlaceShowingProperties<CPart>(32793);
        ASSERT_NE(probe, nullptr) << i;
        probes.push_back(probe);
    }
    // Clears the selection so only the first probe is copied.
    m_view->Controller().DeselectAll(true, false);
    probes[0]->Select(0x80000);
    frame->UpdateCommands();
    frame->Action(36007)->trigger();
    frame->UpdateCommands();
    frame->Action(36006)->trigger();
    // Exactly one message, with resource string 36538, and nothing floating: the probe stays
    // behind rather than being pasted.
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, LoadResString(36538));
    EXPECT_EQ(m_view->Controller().GetFloating(), nullptr) << "nothing else was pasted";
}

namespace {
// Recurses depth first into submenus, then adds the submenu's own title after its rows; separators
// and hidden actions are left out, while submenu titles are added whether visible or not.
void CollectRows(QMenu* menu, QStringList& out)
{
    for (QAction* a : menu->actions()) {
        if (a->menu()) CollectRows(a->menu(), out);
        else if (!a->isSeparator() && a->isVisible()) out << a->text();
        if (a->menu()) out << a->text();
    }
}
} // namespace

TEST_F(CommandTable, EveryMenuRowStartsWithACapital)
{
    QStringList rows;
    for (QAction* a : m_app->GetMainFrame()->menuBar()->actions())
        if (a->menu()) CollectRows(a->menu(), rows);
    // More than 100 rows guards against an unbuilt menu bar, where the loop below would pass with
    // nothing to check.
    ASSERT_GT(rows.size(), 100);
    for (QString text : rows) {
        // Ampersands mark mnemonics, so "&Open" is tested as "Open".
        text.remove(QLatin1Char('&'));
        // Recent files start with their number.
        if (text.isEmpty() || text[0].isDigit()) continue;
        EXPECT_TRUE(text[0].isUpper()) << text.toStdString();
    }
}

TEST_F(CommandTable, OpenStartsInTheBooksFolderThenWhereTheLastDesignCameFrom)
{
    QDir root(m_dir.path());
    // books becomes the activities folder while the design is saved under elsewhere, so the two
    // possible start folders differ.
    ASSERT_TRUE(root.mkpath(QStringLiteral("books")) && root.mkpath(QStringLiteral("elsewhere")));
    const QString books = root.filePath(QStringLiteral("books"));
    ASSERT_TRUE(SetActivitiesFolder(books + QLatin1Char('/')));
    const QString design = root.filePath(QStringLiteral("elsewhere/saved.zrn"));
    ASSERT_TRUE(m_app->GetActiveDocument()->DoSave(design));
    auto startFolder = [&](const QString& choose) {
        QString seen;
        WhenModal<QFileDialog>([&, choose](QFileDialog* d) {
            // Canonical paths on both sides keep symbolic links in the temporary folder from
            // making equal folders compare unequal.
            seen = QFileInfo(d->directory().absolutePath()).canonicalFilePath();
            if (choose.isEmpty()) {
                d->reject();
                return;
            }
            // Accepting with the chosen path opens that design, whose folder the next Open is
            // expected to start in.
            SelectPath(d, choose);
            QMetaObject::invokeMethod(d, "accept");
        });
        m_app->GetMainFrame()->Action(57601)->trigger();
        return seen;
    };
    // The first Open starts in books although the design was saved elsewhere; it opens that
    // design, and the second Open starts where it came from.
    EXPECT_EQ(startFolder(design), QFileInfo(books).canonicalFilePath());
    EXPECT_EQ(startFolder(QString()), QFileInfo(root.filePath(QStringLiteral("elsewhere"))).canonicalFilePath());
}

TEST_F(CommandTable, TheCanvasStaysDrawnBehindTheExportDialog)
{
    CPart* part = PlaceShowingProperties<CPart>(32769);
    ASSERT_NE(part, nullptr);
    m_view->Controller().DeselectAll(true, false);
    QCoreApplication::processEvents();
    // Counts pixels with blue above 100 and red below 60 as the placed part's ink.
    auto inked = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += qBlue(img.pixel(x, y)) > 100 && qRed(img.pixel(x, y)) < 60;
        return n;
    };
    const int before = inked(Port()->grab().toImage());
    // More than 10 such pixels shows the part is drawn before any dialog opens.
    ASSERT_GT(before, 10);
    // Export Netlist and Export Flowchart.
    for (int id : {34219, 34260}) {
        int behind = -1;
        WhenModal<QDialog>([&](QDialog* d) {
            // Forces a paint while the dialog is up, so the count reflects drawing done with the
            // dialog open.
            Port()->repaint();
            behind = inked(Port()->grab().toImage());
            d->reject();
        });
        m_app->GetMainFrame()->UpdateCommands();
        m_app->GetMainFrame()->Action(id)->trigger();
        // Equal counts before and behind mean the dialog neither blanked nor changed the canvas.
        EXPECT_EQ(behind, before) << id;
    }
}

TEST_F(CommandTable, TheMetersOrientationButtonsShowTheMeterTurned)
{
    // The voltmeter and the ammeter have no picture strip of their own:
    // their buttons show their own symbols, V and A, in each orientation.
    std::map<int, std::vector<QImage>> cells;
    // Each meter is placed in turn, and the bar's button pictures for 36043 plus each of four
    // codes are taken.
    for (int id : {32798, 32871}) {
        ASSERT_NE(PlaceShowingProperties<CPart>(id), nullptr) << id;
        for (int code : {0, 1, 3, 6}) {
            const QImage cell = Bar()->Model().ButtonPicture(36043 + code);
            ASSERT_FALSE(cell.isNull()) << id << " " << code;
            int ink = 0;
            for (int y = 0; y < cell.height(); ++y)
                for (int x = 0; x < cell.width(); ++x) ink += qRed(cell.pixel(x, y)) < 100 && qBlue(cell.pixel(x, y)) > 80;
            EXPECT_GT(ink, 40) << id << " " << code << ": the symbol is drawn";
            cells[id].push_back(cell);
        }
        // Clears the selection before the next meter is placed.
        m_view->Controller().DeselectAll(true, false);
    }
    // Only when the variable names a file: the eight cells go side by side 32 pixels apart in a
    // 256 by 32 strip, scaled to 768 by 96 and saved there for viewing.
    if (const char* out = std::getenv("WB_METER_BUTTONS")) {
        QImage strip(8 * 32, 32, QImage::Format_RGB32);
        QPainter p(&strip);
        int x = 0;
        for (auto& [id, row] : cells)
            for (const QImage& cell : row) p.drawImage(32 * x++, 0, cell);
        p.end();
        strip.scaled(strip.size() * 3).save(QString::fromLocal8Bit(out));
    }
    // Index i holds the same orientation code for both meters.
    for (size_t i = 0; i < 4; ++i) EXPECT_NE(cells[32798][i], cells[32871][i]) << i << ": V and A differ";
    // Indexes 0 and 2 hold codes 0 and 3, whose pictures must differ.
    EXPECT_NE(cells[32798][0], cells[32798][2]) << "lying and upright differ";
}

TEST_F(CommandTable, AMeterLyingAcrossShowsItsUnitLetterUpright)
{
    // The meters are added lying across: the picture turns, its letter does
    // not.  The rendered part holds the upright letter block of the symbol
    // as drawn (frame 0, (5, 6)-(20, 20)).
    for (auto [command, picture] : {std::pair{32798, 158}, std::pair{32871, 159}}) {
        const QImage part = RenderPartPicture(command);
        const PictureSource* pic = FindPicture(picture);
        ASSERT_TRUE(!part.isNull() && pic) << command;
        // Cuts frame 0's letter block at (5, 6), 15 by 14 pixels, which is the (5, 6)-(20, 20)
        // rectangle.
        const QImage letter = pic->image.copy(pic->frameOffset.x + 5, pic->frameOffset.y + 6, 15, 14);
        // Only ink versus white is compared, with the alpha byte masked off, so colour shifts from
        // rendering do not break the match.
        auto ink = [](QRgb c) { return (c & 0xFFFFFF) != 0xFFFFFF; };
        bool found = false;
        // Slides the letter over every position where it fits whole inside the rendered part,
        // stopping at the first exact ink match.
        for (int oy = 0; oy + letter.height() <= part.height() && !found; ++oy)
            for (int ox = 0; ox + letter.width() <= part.width() && !found; ++ox) {
                bool same = true;
                for (int y = 0; y < letter.height() && same; ++y)
                    for (int x = 0; x < letter.width() && same; ++x)
                        same = ink(letter.pixel(x, y)) == ink(part.pixel(ox + x, oy + y));
                found = same;
            }
        EXPECT_TRUE(found) << command << ": the unit letter stands upright";
    }
}
