// The display checker's driver: the real main window (offscreen) driven
// with synthetic mouse and key events, as a pupil drives it, for one
// catalogue class at a time.  Each check gives "" when the screen agrees
// with the model, else what it saw.
#pragma once

#include "bubble_readings.h"
#include "display_checker.h"
#include "display_checker_faults.h"
#include "display_checker_ink.h"

#include "app/canvas/bubble_widget.h"
#include "app/document/tesk_item.h"
#include "app/frame/control_bar.h"
#include "components/slider.h"
#include "measure/probe.h"
#include "mechanics/mech_term.h"
#include "model/display/display.h"
#include "model/display/gdi.h"
#include "model/display/fonts.h"
#include "model/parts/parttree.h"
#include "model/text/richtext.h"
#include "model/text/text.h"
#include "model/text/value.h"
#include "model/text/valuevariants.h"
#include "platform/text1252.h"

#include "canvas_window_fixture.h"
#include "edit_design.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace displaycheck {

// Commands on the application's route and property toolbar items.
constexpr int kUndo = 57643;
constexpr int kRedo = 57644;
constexpr int kFirstTurn = 36043;
constexpr int kBack = 36076;
// Parts of the standard circuits.
constexpr int kAnalogBar = 145, kRail = 33531, kEarth = 32921;
constexpr int kPassiveBar = 221, kResistor = 32769;
constexpr int kMechanismBar = 571, kVelocitySource = 33914, kFlywheel = 33916;
constexpr int kFlowchartBar = 476, kStart = 33851, kStop = 33852;
// Passes of a run before the screen is read.
constexpr int kPasses = 8;

// The catalogue class checker over a running application.
class CDisplayChecker : public CanvasWindowTest {
protected:
    void SetUp() override
    {
        CanvasWindowTest::SetUp();
        m_app->GetMainFrame()->show();
        QCoreApplication::processEvents();
        // A dialog the part opens is answered with Cancel and noted (no
        // step of a check waits for a pupil).
        m_dialogs = new QTimer;
        m_dialogs->setInterval(20);
        QObject::connect(m_dialogs, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                m_dialogSeen = d->windowTitle().toStdString();
                if (auto* bubble = CBubbleWidget::SharedWidget(); bubble && bubble->isVisible()) m_bubbleOverDialog = true;
                d->reject();
            }
        });
        m_dialogs->start();
    }
    void TearDown() override
    {
        delete m_dialogs;
        CanvasWindowTest::TearDown();
    }

    // A new empty design in its own window, the one the checks work in.
    void NewDesign()
    {
        for (auto& d : m_app->Documents()) d->SetModifiedFlag(false);
        m_app->CloseAllDocuments();
        ASSERT_NE(m_app->OnFileNew(), nullptr);
        m_view = m_app->GetActiveView();
        ASSERT_NE(m_view, nullptr);
        // The design stands still: only the checker's own passes run it, so
        // no pass of the step timer lands between an edit and its Undo.
        Design()->SetOptionBits(OPT_SIMULATE, false);
        m_app->GetMainFrame()->show();
        QCoreApplication::processEvents();
    }
    // The design through the file writer.  The run switch is written as a
    // design opened fresh has it: the checker keeps its designs still, and
    // an Undo to the first step gives back the switch as the window opened.
    std::vector<uint8_t> Bytes() const
    {
        const bool running = Design()->GetOptions() & OPT_SIMULATE;
        Design()->SetOptionBits(OPT_SIMULATE, true);
        std::vector<uint8_t> bytes = CTeskItem::WriteDesign(Design(), true);
        Design()->SetOptionBits(OPT_SIMULATE, running);
        return bytes;
    }
    void Still() { Design()->SetOptionBits(OPT_SIMULATE, false); }
    std::vector<CPart*> TopParts() const
    {
        std::vector<CPart*> out;
        for (int g : {GROUP_COMPONENTS, GROUP_OTHERS})
            for (CPart* p = Design()->GetGroup(g) ? Design()->GetGroup(g)->GetFirstChild() : nullptr; p;
                 p = p->GetNextSibling())
                out.push_back(p);
        return out;
    }
    // The one top-level part of the class in the design (the newest).
    CPart* PartOf(const std::string& cls) const
    {
        CPart* found = nullptr;
        for (CPart* p : TopParts())
            if (cls == p->GetRuntimeClass()->m_lpszClassName) found = p;
        return found;
    }
    void Click(CPoint logical)
    {
        const QPoint at = Client(logical);
        QTest::mouseMove(Port(), at);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    // A point of the visible canvas far from every part.
    CPoint EmptyPoint() const
    {
        return m_view->Controller().ToLogical(CPoint(Port()->width() - 30, Port()->height() - 30));
    }
    bool SettingsShown(CPart* part)
    {
        QCoreApplication::processEvents();
        if (std::getenv("WB_DISPLAY_TRACE"))
            std::fprintf(stderr, "settings? part %p bar part %p visible %d main %d\n", static_cast<void*>(part),
                         static_cast<void*>(Bar()->Part()), int(Bar()->isVisible()),
                         int(m_app->GetMainFrame()->MainToolBar()->isVisible()));
        return part && Bar()->Part() == part && Bar()->isVisible();
    }
    bool MainToolBarBack()
    {
        QCoreApplication::processEvents();
        return m_app->GetMainFrame()->MainToolBar()->isVisible() && !Bar()->isVisible();
    }
    QToolButton* PropertyButton(int id)
    {
        return Bar()->findChild<QToolButton*>(QStringLiteral("prop%1").arg(id));
    }
    // A point of the body to press: its middle, or where the body is inked
    // nearest to it (a part drawn as an outline).
    // Points on a control (a lever, a knob, a slider) or on a label are
    // left out: a press there works the control or edits the label.
    CPoint Body(CPart* part) const
    {
        const CRect r = part->GetRect();
        std::vector<CRect> avoid;
        for (CPart* c = part->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->IsControl() || dynamic_cast<CText*>(c)) {
                CRect a = c->GetRect();
                a.InflateRect(2, 2);
                avoid.push_back(a);
            }
        // Nearest the middle first, a press there must find the part itself.
        const CPoint centre = r.CenterPoint();
        for (int ring = 0; ring <= std::max(r.Width(), r.Height()) / 2; ++ring)
            for (int fy = -ring; fy <= ring; ++fy)
                for (int fx = -ring; fx <= ring; ++fx) {
                    if (std::max(std::abs(fx), std::abs(fy)) != ring) continue;
                    const CPoint p(centre.x + fx, centre.y + fy);
                    if (!r.PtInRect(p)) continue;
                    if (std::any_of(avoid.begin(), avoid.end(), [&](const CRect& a) { return a.PtInRect(p); }))
                        continue;
                    if (Design()->FindPartAt(p, 64, 1, 0) == part) return p;
                }
        return centre;
    }
    // Selects a part with a click on it; true when its settings show.
    bool Select(CPart* part)
    {
        Click(EmptyPoint());
        Click(Body(part));
        if (std::getenv("WB_DISPLAY_TRACE")) {
            const CRect r = part->GetRect();
            const CPoint b = Body(part);
            std::fprintf(stderr, "select %s rect %ld,%ld,%ld,%ld body %ld,%ld found %p selected %d\n",
                         part->GetRuntimeClass()->m_lpszClassName, long(r.left), long(r.top), long(r.right),
                         long(r.bottom), long(b.x), long(b.y), static_cast<void*>(Design()->FindPartAt(b, 64, 1, 0)),
                         int(part->IsSelected()));
            if (auto* comp = dynamic_cast<CComponent*>(part))
                for (int i = 0; i < comp->GetTerminalCount(); ++i) {
                    CTerminal* t = comp->GetTerminal(i);
                    std::fprintf(stderr, "  pin %d ends %ld,%ld %ld,%ld outer %ld,%ld\n", i, long(t->GetEndA().x),
                                 long(t->GetEndA().y), long(t->GetEndB().x), long(t->GetEndB().y),
                                 long(t->GetOuterEnd().x), long(t->GetOuterEnd().y));
                }
        }
        return SettingsShown(part);
    }

    // Further checks of the part as it stands in its standard circuit.
    virtual void ThenPlaced(const CatalogueClass&, ClassResult&) {}

    // ---- (f) the property toolbar however the part is added ----------
    void CheckPropertyToolBar(const CatalogueClass& c, ClassResult& r)
    {
        NewDesign();
        QWidget* button = PartButton(c.layout, c.command);
        if (!button) return r.Check("toolbar button", "no button on its part toolbar");
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        CPart* part = PartOf(c.name);
        if (!part) return r.Check("plain click adds", "a plain click on its button added nothing");
        r.Check("plain click shows settings", SettingsShown(part) ? "" : "no settings after a plain click");
        // The three ways back to the main toolbar, each from the part
        // selected by a click.
        struct Way {
            const char* check;
            std::function<void()> act;
        };
        const Way ways[] = {
            {"back arrow",
             [&] {
                 if (QToolButton* b = PropertyButton(kBack)) QTest::mouseClick(b, Qt::LeftButton);
             }},
            {"escape", [&] { QTest::keyClick(Port(), Qt::Key_Escape); }},
            {"click on empty canvas", [&] { Click(EmptyPoint()); }},
        };
        for (const Way& w : ways) {
            if (!Select(part)) {
                r.Check("click shows settings", "a click on its body did not show its settings");
                break;
            }
            if (std::string(w.check) == "back arrow" && !PropertyButton(kBack)) {
                r.Check(w.check, "no back arrow on its property toolbar");
                continue;
            }
            w.act();
            r.Check(w.check, MainToolBarBack() ? "" : "the property toolbar stayed");
        }
        // Dragged off its button: its settings show while it rides with
        // the pointer (a drop deselects it unless "Select components when
        // adding" is on).
        NewDesign();
        const QPoint at(400, 300);
        CPart* dragged = DragFromToolbar(c.layout, c.command, at - QPoint(60, 40));
        QTest::mouseMove(Port(), at);
        r.Check("drag shows settings", SettingsShown(dragged) ? "" : "no settings while it rides from its button");
        QTest::mouseClick(Port(), Qt::LeftButton, {}, at);
        // The Add menu's command: the part rides with the pointer to a click.
        NewDesign();
        QAction* action = m_app->GetMainFrame()->Action(c.command);
        if (!action) return r.Check("add menu", "no command in the Add menu");
        action->trigger();
        QCoreApplication::processEvents();
        QTest::mouseMove(Port(), at - QPoint(20, 10));
        QTest::mouseMove(Port(), at);
        CCircuit* floating = m_view->Controller().GetFloating();
        r.Check("add menu shows settings", floating && SettingsShown(floating->GetFirstPart())
                                                ? ""
                                                : "no settings while it rides from the Add menu");
        QTest::mouseClick(Port(), Qt::LeftButton, {}, at);
    }

    // ---- (e) one edit, one Undo, one Redo -----------------------------
    // Runs an edit; Undo must give the bytes before it and Redo the bytes
    // after it.
    std::string UndoRedo(const std::function<void()>& edit)
    {
        const std::vector<uint8_t> before = Bytes();
        edit();
        QCoreApplication::processEvents();
        const std::vector<uint8_t> after = Bytes();
        if (after == before) return "the edit changed nothing";
        m_app->RouteCommand(kUndo);
        Still();
        QCoreApplication::processEvents();
        if (Bytes() != before) return "Undo did not give back the design before the edit" + Apart(before, Bytes());
        m_app->RouteCommand(kRedo);
        Still();
        QCoreApplication::processEvents();
        if (Bytes() != after) return "Redo did not give the design after the edit" + Apart(after, Bytes());
        return "";
    }
    // Where two saves part: " (from byte N of M, then K)".
    static std::string Apart(const std::vector<uint8_t>& one, const std::vector<uint8_t>& two)
    {
        size_t at = 0;
        while (at < one.size() && at < two.size() && one[at] == two[at]) ++at;
        if (std::getenv("WB_DISPLAY_TRACE"))
            for (const auto* b : {&one, &two}) {
                for (size_t i = at >= 24 ? at - 24 : 0; i < std::min(b->size(), at + 24); ++i)
                    std::fprintf(stderr, "%02x%s", (*b)[i], i == at - 1 ? "|" : " ");
                std::fputc('\n', stderr);
            }
        return " (from byte " + std::to_string(at) + " of " + std::to_string(one.size()) + ", then " +
               std::to_string(two.size()) + ")";
    }
    // A turned part that no longer fits where it stood (over the page's
    // edge) rides with the pointer until the next click, and the turn is
    // an edit only once that click drops it: the pupil carries it to the
    // middle of the visible canvas, clear of the page's edges, and clicks.
    void DropWhereItFits(const std::string& cls)
    {
        CCircuit* floating = m_view->Controller().GetFloating();
        if (PartOf(cls) || !floating || !floating->GetFirstPart()) return;
        const QPoint middle = Port()->rect().center();
        QTest::mouseMove(Port(), middle - QPoint(10, 10));
        QTest::mouseMove(Port(), middle);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, middle);
        QCoreApplication::processEvents();
    }
    void CheckUndo(const CatalogueClass& c, ClassResult& r)
    {
        NewDesign();
        r.Check("undo add", UndoRedo([&] {
                    if (QWidget* b = PartButton(c.layout, c.command)) QTest::mouseClick(b, Qt::LeftButton);
                }));
        CPart* part = PartOf(c.name);
        if (!part) return;
        // Each orientation button its property toolbar offers.
        Select(part);
        std::vector<int> turns;
        for (int id = kFirstTurn; id < kFirstTurn + 8; ++id)
            if (PropertyButton(id) && PropertyButton(id)->isEnabled() && PropertyButton(id)->isVisible())
                turns.push_back(id);
        for (int id : turns) {
            if (!Select(part)) break;
            QToolButton* b = PropertyButton(id);
            if (!b || !b->isEnabled()) continue;
            // A turned part riding with the pointer is an edit not yet made:
            // Undo then gives back the design before the turn.
            const std::vector<uint8_t> start = Bytes();
            QTest::mouseClick(b, Qt::LeftButton);
            QCoreApplication::processEvents();
            if (!PartOf(c.name) && m_view->Controller().GetFloating()) {
                m_app->RouteCommand(kUndo);
                Still();
                QCoreApplication::processEvents();
                r.Check("undo turn while it rides",
                        Bytes() == start ? ""
                                         : std::to_string(id) + ": Undo did not give back the design before the turn" +
                                               Apart(start, Bytes()));
            } else if (Bytes() != start) {
                m_app->RouteCommand(kUndo);
                Still();
                QCoreApplication::processEvents();
            }
            part = PartOf(c.name);
            if (!part) return;
            if (!Select(part)) break;
            b = PropertyButton(id);
            if (!b || !b->isEnabled()) continue;
            const std::string why = UndoRedo([&] {
                QTest::mouseClick(b, Qt::LeftButton);
                QCoreApplication::processEvents();
                DropWhereItFits(c.name);
            });
            // A button that gives the orientation the part has changes nothing.
            if (why != "the edit changed nothing") r.Check("undo turn", why.empty() ? "" : std::to_string(id) + ": " + why);
            part = PartOf(c.name);
            if (!part) return;
        }
        // Moved by a drag of its body.
        Click(EmptyPoint());
        r.Check("undo move", UndoRedo([&] {
                    const CPoint at = Body(part);
                    Drag(at, at + CPoint(48, 32));
                }));
        part = PartOf(c.name);
        // A new value typed into the property toolbar's first box.
        if (part && Select(part)) {
            QLineEdit* box = nullptr;
            const CControlItemList& items = Bar()->Model().Items();
            for (int i = 0; i < items.GetCount() && !box; ++i)
                if (items[i].type == CI_EDIT) box = qobject_cast<QLineEdit*>(Bar()->Control(items[i].id));
            if (box && box->isEnabled()) {
                const std::string why = UndoRedo([&] {
                    const QString now = box->text();
                    box->setFocus();
                    box->selectAll();
                    QTest::keyClicks(box, now == QLatin1String("2") ? QStringLiteral("3") : QStringLiteral("2"));
                    QTest::keyClick(box, Qt::Key_Return);
                });
                if (why != "the edit changed nothing") r.Check("undo value on property toolbar", why);
            }
        }
        // A new value typed in place: a click on the selected part's value
        // label opens its editor, the number typed over, a click on the
        // empty canvas ends it.
        part = PartOf(c.name);
        auto* comp = dynamic_cast<CComponent*>(part);
        CValue* value = comp ? comp->GetValueLabelAsValue() : nullptr;
        // A fixed value label (a light-dependent resistor's with its lamp)
        // is never edited in place: its click opens nothing.
        if (dynamic_cast<CFixedValue*>(value) && !value->GetRect().IsRectEmpty() && Select(part)) {
            Click(value->GetRect().CenterPoint());
            QTextEdit* edit = Port()->findChild<QTextEdit*>();
            r.Check("fixed value stays shut",
                    value->IsBeingEdited() || (edit && edit->isVisible()) ? "a click on its fixed value label opened an editor" : "");
            Click(EmptyPoint());
        } else if (value && !value->GetRect().IsRectEmpty() && Select(part)) {
            const std::string why = UndoRedo([&] {
                Click(value->GetRect().CenterPoint());
                QTextEdit* edit = Port()->findChild<QTextEdit*>();
                if (std::getenv("WB_DISPLAY_TRACE")) {
                    const CRect vr = value->GetRect();
                    std::fprintf(stderr, "value rect %ld,%ld,%ld,%ld text \"%s\" editing %d edit %p visible %d\n",
                                 long(vr.left), long(vr.top), long(vr.right), long(vr.bottom), value->rtf.text.c_str(),
                                 int(value->IsBeingEdited()), static_cast<void*>(edit), edit ? int(edit->isVisible()) : 0);
                }
                if (!value->IsBeingEdited() || !edit || !edit->isVisible()) return;
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(edit, edit->toPlainText() == QLatin1String("3") ? "4" : "3");
                if (std::getenv("WB_DISPLAY_TRACE"))
                    std::fprintf(stderr, "typed \"%s\"\n", edit->toPlainText().toUtf8().constData());
                Click(EmptyPoint());
                if (std::getenv("WB_DISPLAY_TRACE"))
                    std::fprintf(stderr, "value now \"%s\" %g\n", value->rtf.text.c_str(), value->GetValue());
            });
            r.Check("undo value in place", why == "the edit changed nothing" ? "a click on its value label opened no editor" : why);
        }
        part = PartOf(c.name);
        if (part && Select(part))
            r.Check("undo delete", UndoRedo([&] {
                        QTest::keyClick(Port(), Qt::Key_Delete);
                    }));
    }

    // ---- (a) placed from its toolbar into a small standard circuit ----
    // One whole pass; an interrupted one is redone (no pass depends on the
    // machine's speed).
    void RunPasses(int n)
    {
        for (int i = 0; i < n; ++i)
            for (int tries = 0; tries < 64; ++tries) {
                Design()->RunSolverPass();
                if (!Design()->WasLastPassInterrupted()) break;
            }
    }
    static bool IsMechanical(CTerminal* t) { return dynamic_cast<CMechTerm*>(t) != nullptr; }
    // The part from its toolbar, with a supply, a load and an earth wired
    // to its pins (a supply rail through 1 kOhm into its first pin, its
    // last pin through 1 kOhm to earth); a mechanism's first shaft or slider driven by
    // a velocity source and its last carrying a flywheel; a flowchart
    // element between a start and a stop.  The design stands still until
    // the checker steps it.  Returns the part, dropped at `at` (client
    // pixels) and run for `passes` (the fuzz target chooses both).
    CPart* PlaceInCircuit(const CatalogueClass& c, QPoint at = QPoint(560, 330), int passes = kPasses)
    {
        NewDesign();
        Design()->SetOptionBits(OPT_SIMULATE, false);
        CPart* part = AddFromToolbar(c.layout, c.command, at);
        auto* comp = dynamic_cast<CComponent*>(part);
        if (!comp) return part;
        std::vector<int> electric, mechanical;
        for (int i = 0; i < comp->GetTerminalCount(); ++i)
            (IsMechanical(comp->GetTerminal(i)) ? mechanical : electric).push_back(i);
        if (c.subsystem == Subsystem::kFlowchart) {
            if (c.name != "CFlowStart" && !electric.empty()) {
                CPart* start = AddFromToolbar(kFlowchartBar, kStart, QPoint(560, 150));
                if (start) Drag(End(start, 0), End(part, electric.front()));
            }
            if (electric.size() >= 2 && c.name != "CFlowStop") {
                CPart* stop = AddFromToolbar(kFlowchartBar, kStop, QPoint(560, 560));
                if (stop) Drag(End(part, electric.back()), End(stop, 0));
            }
        } else if (!electric.empty()) {
            CPart* rail = AddFromToolbar(kAnalogBar, kRail, QPoint(140, 120));
            CPart* load = AddFromToolbar(kPassiveBar, kResistor, QPoint(300, 200));
            CPart* earth = AddFromToolbar(kAnalogBar, kEarth, QPoint(300, 620));
            // Logic parts work from the logic supply; a current source
            // drives 1 mA (its 1 A would burn the loads).
            if (rail && c.category == "Digital") {
                auto* v = dynamic_cast<CComponent*>(rail)->GetValueLabelAsValue();
                if (v) v->SetBaseValue(Design()->GetLogicSupplyVoltage());
            }
            if (c.name == "CCurrent")
                if (CValue* v = comp->GetValueLabelAsValue()) v->SetBaseValue(1e-3);
            CPart* back = electric.size() >= 2 ? AddFromToolbar(kPassiveBar, kResistor, QPoint(820, 480)) : nullptr;
            if (rail && load && earth) {
                Drag(End(rail, 0), End(load, 0));
                Drag(End(load, 1), End(part, electric.front()));
                // The last pin back to earth through a load of its own (a
                // logic output straight to earth would burn out); the pins
                // between are left open.
                if (back) {
                    Drag(End(part, electric.back()), End(back, 0));
                    Drag(End(back, 1), End(earth, 0));
                }
            }
        }
        if (!mechanical.empty()) {
            CPart* source = AddFromToolbar(kMechanismBar, kVelocitySource, QPoint(200, 420));
            if (source) Drag(End(source, 0), End(part, mechanical.front()));
            if (mechanical.size() >= 2) {
                CPart* wheel = AddFromToolbar(kMechanismBar, kFlywheel, QPoint(900, 420));
                if (wheel) Drag(End(part, mechanical.back()), End(wheel, 0));
            }
        }
        Click(EmptyPoint());
        Design()->ResetRun(0);
        RunPasses(passes);
        return PartOf(c.name);
    }

    // ---- (b) every text the part paints shows the text it holds ------
    QImage Screen()
    {
        m_view->UpdateView();
        QCoreApplication::processEvents();
        return Port()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static void Texts(CPart* p, std::vector<CText*>& out)
    {
        for (CPart* c = p->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (auto* t = dynamic_cast<CText*>(c)) out.push_back(t);
            Texts(c, out);
        }
    }
    // The font a plain label is drawn in on the canvas.
    static QFont CanvasFontOf(CText* t)
    {
        const CCharFormat& cf = t->charFormat;
        if ((cf.mask & kCfmSize) && cf.height > 0) {
            const RtfCharFormat f = BaseFormatOf(cf);
            const int em = f.halfPoints * kScreenPixelsPerInch / 144;
            return MakeDrawingFont(cf.Face(), std::max(1, em * 2288 / 2048), f.bold ? 700 : 400, f.italic,
                                   f.underline);
        }
        CFont* font = GetDefaultFont();
        return font ? font->QtFont(1) : MakeDrawingFont("Arial", 14, 400, false, false);
    }
    // The ink each plain single-line label of the part puts on the canvas
    // against its own text drawn alone in its font; a dropped or an extra
    // character differs by a whole glyph.
    // With `asLeft`, the canvas as the pupil's last action left it (a
    // control moved redraws its part's labels on the spot); else drawn
    // whole first.
    QImage AsLeft()
    {
        QCoreApplication::processEvents();
        return Port()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    std::string CheckLabels(CPart* part, const QImage* asLeft = nullptr)
    {
        std::vector<CText*> texts;
        Texts(part, texts);
        std::string why;
        for (CText* t : texts) {
            if (t->rtf.text.IsEmpty() || t->rtf.buffer.size() || (t->flags & TF_MULTILINE)) continue;
            // The canvas as left is read once, for the first label; the
            // others after a whole redraw.
            const QImage shown = asLeft ? *asLeft : Screen();
            asLeft = nullptr;
            const CRect kept = t->m_rect;
            const QPoint a = Client(kept.TopLeft()), b = Client(kept.BottomRight());
            const QString text = FromWindows1252(t->rtf.text);
            const QFont font = CanvasFontOf(t);
            // A label placed by its anchor alone (an empty rectangle, the
            // photocurrent's) reaches as far as its text on either side of
            // the anchor, whatever its alignment.
            const int reach = QFontMetrics(font).horizontalAdvance(text);
            const QRect region = QRect(a, b).normalized().adjusted(-24 - reach, -16, 24 + reach, 16);
            t->m_rect.OffsetRect(0, 20000);
            const QImage without = Screen();
            t->m_rect = kept;
            const InkMask ink = LabelInk(shown, without, region);
            if (std::getenv("WB_DISPLAY_TRACE"))
                std::fprintf(stderr, "label \"%s\": %d px of ink\n", t->rtf.text.c_str(), ink.Count());
            if (!ink.Count()) continue; // not drawn (values hidden, off screen)
            const int diff = std::min(InkDifference(ink, DrawnAlone(text, font, 0)),
                                      InkDifference(ink, DrawnAlone(text, font, -1)));
            if (diff > 2 && std::getenv("WB_SHOTS_DIR")) {
                const QString base = QString::fromLocal8Bit(std::getenv("WB_SHOTS_DIR")) + QStringLiteral("/label_") +
                                     QString::fromLatin1(part->GetRuntimeClass()->m_lpszClassName) +
                                     QStringLiteral("_%1").arg(++m_shots);
                shown.copy(region).scaled(region.size() * 4).save(base + QStringLiteral("_shown.png"));
                without.copy(region).scaled(region.size() * 4).save(base + QStringLiteral("_without.png"));
                Screen().copy(region).scaled(region.size() * 4).save(base + QStringLiteral("_redrawn.png"));
            }
            if (diff > 2 && std::getenv("WB_DISPLAY_TRACE")) {
                const InkMask alone = DrawnAlone(text, font, 0);
                for (const InkMask* m : {&ink, &alone}) {
                    for (int y = 0; y < m->height; ++y, std::fputc('\n', stderr))
                        for (int x = 0; x < m->width; ++x) std::fputc(m->At(x, y) ? '#' : '.', stderr);
                    std::fputc('\n', stderr);
                }
            }
            if (diff > 2)
                why += std::string(why.empty() ? "" : "; ") + "\"" + std::string(t->rtf.text.c_str()) +
                       "\" painted " + std::to_string(ink.width) + "x" + std::to_string(ink.height) + ", " +
                       std::to_string(ink.Count()) + " px of ink, " + std::to_string(diff) +
                       " px off the text drawn alone";
        }
        Screen();
        return why;
    }
    // A value label holds its number's text, and that text reads back as
    // the value the model holds (to the three figures shown).
    static std::string CheckHeldText(CPart* part)
    {
        std::vector<CText*> texts;
        Texts(part, texts);
        for (CText* t : texts) {
            auto* v = dynamic_cast<CValue*>(t);
            if (!v || t->rtf.text.IsEmpty()) continue;
            const CString full = v->number.GetFullText();
            if (t->rtf.text != full)
                return "holds \"" + std::string(t->rtf.text.c_str()) + "\", its number reads \"" +
                       std::string(full.c_str()) + "\"";
            const char* s = full.c_str();
            char* rest = nullptr;
            double shown = std::strtod(s, &rest);
            if (rest == s) continue;
            static const std::string prefixes = "pn\xB5mkMG";
            static const double factors[] = {1e-12, 1e-9, 1e-6, 1e-3, 1e3, 1e6, 1e9};
            if (*rest && prefixes.find(*rest) != std::string::npos) shown *= factors[prefixes.find(*rest)];
            const double model = v->GetValue() * v->number.scale;
            if (!(std::fabs(shown - model) <= 0.006 * std::fabs(model) + 1e-15))
                return "shows \"" + std::string(full.c_str()) + "\" for a value of " + std::to_string(model) +
                       " (scale " + std::to_string(v->number.scale) + ")";
        }
        return "";
    }
    // Types a number into the first box of the part's property toolbar.
    bool TypeValue(CPart* part, const QString& text)
    {
        if (!Select(part)) return false;
        const CControlItemList& items = Bar()->Model().Items();
        for (int i = 0; i < items.GetCount(); ++i)
            if (items[i].type == CI_EDIT)
                if (auto* box = qobject_cast<QLineEdit*>(Bar()->Control(items[i].id)); box && box->isEnabled()) {
                    box->setFocus();
                    box->selectAll();
                    QTest::keyClicks(box, text);
                    QTest::keyClick(box, Qt::Key_Return);
                    Click(EmptyPoint());
                    return true;
                }
        return false;
    }
    void CheckPlacedAndShown(const CatalogueClass& c, ClassResult& r)
    {
        m_dialogSeen.clear();
        const size_t messages = m_messages.shown.size();
        CPart* part = PlaceInCircuit(c);
        if (!part) return r.Check("placed in a circuit", "not in the design after its drop");
        r.Check("placed in a circuit", m_dialogSeen.empty() ? "" : "a dialog opened: " + m_dialogSeen);
        r.Check("run", m_messages.shown.size() == messages ? "" : "a message box during the run");
        std::string burnt;
        for (CComponent* x : editcheck::Components(Design()))
            if (x->IsBroken()) burnt += std::string(burnt.empty() ? "" : ", ") + x->GetRuntimeClass()->m_lpszClassName;
        r.Check("run", burnt.empty() ? "" : "burnt out in its standard circuit: " + burnt);
        r.Check("labels", CheckLabels(part));
        r.Check("held text", CheckHeldText(part));
        r.Check("bubble", CheckBubbles(part));
        CheckProbes(c, r);
        ThenPlaced(c, r);
        part = PartOf(c.name);
        if (!part) return;
        // Values with a decimal point, typed as a pupil types them: each
        // label's ink must keep the point.
        // Its control (a slider, a knob, a lever) worked by drags: the
        // labels it redraws on the spot.
        if (CPart* k = ControlOf(part)) {
            // A slider's knob a few positions at a time along its track (a
            // pixel a position) and back; a lever or a button clicked.
            const int steps[] = {8, 3, 4, -12};
            for (int by : steps) {
                // Controls answer a running design; it stands still again
                // before the screen is read.
                Design()->SetOptionBits(OPT_SIMULATE, true);
                if (auto* slider = dynamic_cast<CSlider*>(k)) {
                    const CPoint grip = slider->KnobOrigin() + CPoint(7, 7);
                    const CPoint along = slider->IsVertical() ? CPoint(0, by) : CPoint(-by, 0);
                    Drag(grip, grip + along);
                } else {
                    Click(k->GetRect().CenterPoint());
                }
                // Read running (a running design shows its controls), its
                // step timer stopped so that no pass lands in the reading.
                m_view->SimulationHost().KillStepTimer();
                part = PartOf(c.name);
                if (!part || !(k = ControlOf(part))) break;
                // Around the control the canvas as the drag left it is what
                // a whole redraw draws (no frame left behind, no knob twice).
                const QImage left = AsLeft();
                // (A wire of the standard circuit across the control is drawn
                // over it by a redraw and under it by the control's own
                // drawing: such a place is not compared.)
                CRect around = k->GetRect();
                around.InflateRect(4, 4);
                if (editcheck::WireThrough(Design(), around).empty()) {
                    const QImage redrawn = Screen();
                    const QPoint a = Client(around.TopLeft()), b = Client(around.BottomRight());
                    int stale = 0;
                    for (int y = std::max(0, a.y()); y <= std::min(b.y(), left.height() - 1); ++y)
                        for (int x = std::max(0, a.x()); x <= std::min(b.x(), left.width() - 1); ++x)
                            stale += left.pixel(x, y) != redrawn.pixel(x, y);
                    if (stale && std::getenv("WB_SHOTS_DIR")) {
                        const QString base = QString::fromLocal8Bit(std::getenv("WB_SHOTS_DIR")) +
                                             QStringLiteral("/control_") + QString::fromStdString(c.name) +
                                             QStringLiteral("_%1").arg(++m_shots);
                        const QRect box = QRect(a, b).adjusted(-20, -20, 20, 20);
                        left.copy(box).scaled(box.size() * 4).save(base + QStringLiteral("_left.png"));
                        redrawn.copy(box).scaled(box.size() * 4).save(base + QStringLiteral("_redrawn.png"));
                    }
                    r.Check("control as a drag left it", stale ? std::to_string(stale) +
                                                                     " pixels round the control differ from a redraw"
                                                               : "");
                }
                r.Check("labels as a control left them", CheckLabels(part, &left));
                r.Check("held text", CheckHeldText(part));
                Still();
            }
            Still();
            if (!part) return;
        }
        for (const char* typed : {"1.2", "0.7"}) {
            if (!TypeValue(part, QString::fromLatin1(typed))) break;
            part = PartOf(c.name);
            if (!part) return;
            Still();
            RunPasses(2);
            r.Check("labels", CheckLabels(part));
            r.Check("held text", CheckHeldText(part));
        }
    }

    // ---- (c) the bubble over the body and each pin ---------------------
    // The middle of a pin's stub, where the pointer rests on the pin.
    static CPoint OnPin(CTerminal* t)
    {
        const CPoint a = t->GetPinPoint(), b = t->GetOuterEnd();
        return CPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
    }
    // The component whose part (itself, a pin, a label) the bubble's search
    // finds first at a point, or null.
    CComponent* ComponentAt(CPoint at) const
    {
        CPart* p = Design()->FindPartAt(at, 288, 0, 0);
        while (p && !dynamic_cast<CComponent*>(p)) p = CPart::FindParentOf(Design()->GetFirstChild(), p);
        return dynamic_cast<CComponent*>(p);
    }
    static bool Agrees(double shown, double model, char unit)
    {
        // A bubble shows three or four figures; a reading near nothing as 0.
        const double floor = unit == 'A' ? 1e-9 : 1e-6;
        return std::fabs(std::fabs(shown) - std::fabs(model)) <= 0.006 * std::fabs(model) + floor;
    }
    // The pointer rests on each electric pin: the bubble's volts are the
    // pin's and its amps the current the pin carries.
    std::string CheckBubbles(CPart* part)
    {
        auto* comp = dynamic_cast<CComponent*>(part);
        if (!comp) return "";
        for (int i = 0; i < comp->GetTerminalCount(); ++i) {
            CTerminal* t = comp->GetTerminal(i);
            if (IsMechanical(t) || !(t->GetProbeQuantities(t->GetOuterEnd().x, t->GetOuterEnd().y) & 2)) continue;
            const CPoint at = OnPin(t);
            // A wire of the standard circuit drawn across the stub: the
            // pointer rests on the wire, not on the pin.
            if (!editcheck::WireThrough(Design(), CRect(at.x, at.y, at.x, at.y)).empty()) continue;
            // Another part dropped over the stub: the pointer rests on that
            // part, and the bubble is its own.
            if (CComponent* over = ComponentAt(at); over && over != comp) continue;
            const CString text = BubbleAt(at);
            const std::vector<bubbletext::Reading> r = bubbletext::Readings(text);
            const double volts = t->GetVoltage(), amps = t->GetCurrent();
            const std::vector<double> v = bubbletext::Of(r, 'V'), a = bubbletext::Of(r, 'A');
            const std::string where = "pin " + std::to_string(i) + " bubble \"" + std::string(text.c_str()) + "\"";
            if (text.IsEmpty()) return where + ": no bubble";
            if (v.empty() || a.empty()) continue; // a shaft's or a signal's own quantities
            if (!Agrees(v.front(), volts, 'V')) return where + ", the pin at " + std::to_string(volts) + " V";
            if (!Agrees(a.front(), amps, 'A')) return where + ", the pin carrying " + std::to_string(amps) + " A";
        }
        return "";
    }

    // ---- (d) a probe dropped from the Measure menu ---------------------
    static constexpr int kAddProbe = 32793;
    // The probe the Measure menu adds, carried to a point and dropped.
    CProbe* DropProbe(CPoint logical)
    {
        QAction* action = m_app->GetMainFrame()->Action(kAddProbe);
        if (!action) return nullptr;
        std::set<CPart*> before;
        for (int k = 0; k < 16; ++k) before.insert(Design()->FindProbe(k));
        m_app->GetMainFrame()->UpdateCommands();
        action->trigger();
        QCoreApplication::processEvents();
        const QPoint at = Client(logical);
        QTest::mouseMove(Port(), at - QPoint(20, 10));
        QTest::mouseMove(Port(), at);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        CProbe* newest = nullptr;
        for (int k = 0; k < 16; ++k)
            if (auto* p = dynamic_cast<CProbe*>(Design()->FindProbe(k)); p && !before.count(p)) newest = p;
        return newest;
    }
    // What the probe records of each quantity it takes against what the
    // part under its tip holds there now.
    std::string ProbeRecords(CProbe* probe, CPart* under, CPoint tip)
    {
        const int n = Design()->GetSampleCount();
        if (n <= 0) return "nothing recorded";
        for (int b = 0; b < 32; ++b) {
            const DWORD bit = DWORD(1) << b;
            if (!(probe->GetQuantityMask() & bit)) continue;
            const double recorded = probe->GetSample(n - 1, bit), model = under->GetQuantity(tip.x, tip.y, int(bit));
            if (!(std::fabs(recorded - model) <= 1e-6 * std::max(1.0, std::fabs(model))))
                return "quantity " + std::to_string(bit) + " recorded " + std::to_string(recorded) + ", " +
                       std::string(under->GetRuntimeClass()->m_lpszClassName) + " holds " + std::to_string(model);
        }
        return "";
    }
    // A probe on a point where the part takes no probe (the body of a part
    // of three or more pins, the track between two trolleys) stands on
    // nothing there, recording nothing, or its tip has come onto a wire or
    // pin it just missed and it records what lies under its tip there.
    std::string ProbeRecordsNothing(CProbe* probe)
    {
        const int n = Design()->GetSampleCount();
        if (n <= 0) return "nothing recorded";
        if (CPart* on = probe->GetProbedPart()) {
            const CPoint tip = probe->GetTip();
            if (on->IsWire() && Design()->FindPartAt(tip, 1, 1, 2) == on) return ProbeRecords(probe, on, tip);
            return std::string("it stands on a ") + on->GetRuntimeClass()->m_lpszClassName +
                   ", where the part takes no probe";
        }
        if (probe->GetSample(n - 1, 1) != 0.0) return "it records " + std::to_string(probe->GetSample(n - 1, 1)) + " on nothing";
        return "";
    }
    // A probe dropped on a point of the part: seen, picked by a press at its
    // place, recording what is under its tip, also after a stop and a new
    // run.  The design is given back by Undo afterwards.
    void CheckProbeAt(ClassResult& r, const std::string& spot, CPart* under, CPoint tip)
    {
        const std::string kind = spot.rfind("pin", 0) == 0 ? "pin" : spot.find("wheel") != std::string::npos ? "wheel" : "body";
        const DWORD quantities = under->GetProbeQuantities(tip.x, tip.y);
        if (!quantities) return;
        CProbe* probe = DropProbe(tip);
        if (!probe) return r.Check("probe dropped", spot + ": no probe after the Measure menu's command and a click");
        const CRect box = probe->GetRect();
        const std::string at = spot + " (tip at " + std::to_string(tip.x) + "," + std::to_string(tip.y) +
                               ", probe at " + std::to_string(box.left) + "," + std::to_string(box.top) + "): ";
        // Seen: its picture inks the canvas where it stands.
        const QImage with = Screen();
        probe->m_rect.OffsetRect(0, 20000);
        const QImage without = Screen();
        probe->m_rect = box;
        const QPoint a = Client(box.TopLeft()), b = Client(box.BottomRight());
        int seen = 0;
        for (int y = std::max(0, a.y()); y <= std::min(b.y(), with.height() - 1); ++y)
            for (int x = std::max(0, a.x()); x <= std::min(b.x(), with.width() - 1); ++x)
                seen += with.pixel(x, y) != without.pixel(x, y);
        Screen();
        r.Check("probe seen", seen >= 6 ? "" : at + std::to_string(seen) + " pixels of its own on the canvas");
        // Picked by a press on its picture.
        Click(EmptyPoint());
        Click(box.TopLeft() + CPoint(3, 3));
        r.Check("probe picked", probe->IsSelected() || Bar()->Part() == probe ? "" : at + "a press on it does not pick it");
        Click(EmptyPoint());
        // Records what is under its tip, in a run and in the next.
        const bool takesProbe = under->CanProbeAt(tip.x, tip.y) != 0;
        Design()->ResetRun(0);
        RunPasses(3);
        std::string why = takesProbe ? ProbeRecords(probe, under, tip) : ProbeRecordsNothing(probe);
        r.Check("probe records on a " + kind, why.empty() ? "" : at + why);
        Design()->OnSimulationStopped();
        Design()->ResetRun(0);
        RunPasses(3);
        why = takesProbe ? ProbeRecords(probe, under, tip) : ProbeRecordsNothing(probe);
        r.Check("probe records on a " + kind + " after a new run", why.empty() ? "" : at + why);
        m_app->RouteCommand(kUndo);
        Still();
    }
    void CheckProbes(const CatalogueClass& c, ClassResult& r)
    {
        CPart* part = PartOf(c.name);
        if (!part) return;
        const CPoint body = Body(part);
        CheckProbeAt(r, "body", part, body);
        auto* comp = dynamic_cast<CComponent*>(PartOf(c.name));
        // The first three pins and the last (a chip's pins are alike).
        for (int i = 0; comp && i < comp->GetTerminalCount(); ++i) {
            if (i >= 3 && i != comp->GetTerminalCount() - 1) continue;
            CTerminal* t = comp->GetTerminal(i);
            CheckProbeAt(r, "pin " + std::to_string(i), t, OnPin(t));
            comp = dynamic_cast<CComponent*>(PartOf(c.name));
        }
        // Wheels and moving ends.
        part = PartOf(c.name);
        if (part && c.subsystem == Subsystem::kMechanical) {
            const int middle = part->GetRect().CenterPoint().x;
            for (const CPoint p : WheelPoints(part)) {
                part = PartOf(c.name);
                if (part) CheckProbeAt(r, p.x < middle ? "left wheel" : "right wheel", part, p);
            }
        }
    }

    // The leftmost and the rightmost points of the middle row of a
    // mechanism part that a press finds it at, a few pixels in (none on a
    // part too narrow for two).
    std::vector<CPoint> WheelPoints(CPart* part) const
    {
        const CRect rr = part->GetRect();
        const int y = rr.CenterPoint().y;
        int left = -1, right = -1;
        for (int x = rr.left; x < rr.right; ++x)
            if (Design()->FindPartAt(CPoint(x, y), 64, 1, 0) == part) {
                if (left < 0) left = x;
                right = x;
            }
        if (left < 0 || right - left <= 24) return {};
        return {CPoint(left + 8, y), CPoint(right - 8, y)};
    }

    QTimer* m_dialogs = nullptr;
    int m_shots = 0;
    std::string m_dialogSeen;
    // The bubble was up when a dialog was seen.
    bool m_bubbleOverDialog = false;
};

} // namespace displaycheck
