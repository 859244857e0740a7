// The display checker's bubble checks: the pointer rests on a part's body,
// on each of its mechanical pins and on its wheels or moving ends as a
// pupil rests it, and the bubble on the screen (its window's text, not the
// text the canvas meant to show) is read against the model; the bubble
// follows a running design under the still pointer at the design's own
// 20 ticks a second; a press where the bubble lies goes to what lies under
// it; a dialog opened with a key ends it.
#pragma once

#include "display_checker_window.h"

#include "app/canvas/bubble_widget.h"
#include "app/document/sim_host.h"
#include "components/knob.h"
#include "components/resize.h"
#include "components/toggle.h"

#include <QPointer>
#include <QWindow>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace displaycheck {

// Ticks of the design's 20-a-second timer between two readings of a
// bubble over a running design.
constexpr int kFollowTicks = 4;

class CBubbleChecks : public CDisplayChecker {
protected:
    CBubbleWidget* Window() const { return CBubbleWidget::SharedWidget(); }
    bool BubbleUp() const { return Window() && Window()->isVisible(); }
    // The text the bubble's window shows, in the model's code page.
    CString ShownText() const
    {
        return BubbleUp() ? CString(ToWindows1252(Window()->text()).c_str()) : CString();
    }
    // The pointer comes to rest at a point of the canvas: moved there, the
    // idle step its move starts looks under it, and the bubble's 200 ms
    // delay runs out (its timer fired here rather than waited for).  The
    // text the bubble's window shows, empty when no bubble came up.
    CString RestOn(CPoint logical)
    {
        m_view->Controller().EndHover();
        Design()->SetOptionBits(0x10000, true);
        const QPoint at = Client(logical);
        QTest::mouseMove(Port(), at - QPoint(3, 3));
        QTest::mouseMove(Port(), at);
        QCoreApplication::processEvents();
        CBubble& bubble = CBubbleWidget::Shared();
        if (bubble.IsWaiting()) bubble.OnTimer(CBubble::kDelayTimer);
        QCoreApplication::processEvents();
        return ShownText();
    }

    // What the model holds of a unit at a point of a part: the quantities
    // a probe takes there, each pin's voltage, current or speed and
    // position, and across a two-pin part the voltage and the power.  A
    // bubble's number of that unit must be one of them.
    static std::vector<double> ModelValues(CPart* part, CPoint p, const std::string& unit)
    {
        std::vector<double> out;
        const DWORD offered = part->GetProbeQuantities(p.x, p.y);
        auto quantity = [&](DWORD bit) {
            if (offered & bit) out.push_back(part->GetQuantity(p.x, p.y, int(bit)));
        };
        const double turn = 2.0 * std::numbers::pi;
        auto angle = [&](double a, bool degrees) {
            double w = std::fmod(-a, turn);
            if (w < 0.0) w += turn;
            out.push_back(degrees ? w * 360.0 / turn : w);
        };
        std::vector<CTerminal*> pins;
        if (auto* t = dynamic_cast<CTerminal*>(part)) pins.push_back(t);
        if (auto* comp = dynamic_cast<CComponent*>(part))
            for (int i = 0; i < comp->GetTerminalCount(); ++i) pins.push_back(comp->GetTerminal(i));
        std::vector<CMechTerm*> shafts;
        for (CTerminal* t : pins)
            if (auto* m = dynamic_cast<CMechTerm*>(t)) shafts.push_back(m);
        const bool rotational = unit == "rpm" || unit == "rad/s" || unit == "deg" || unit == "\xB0" || unit == "rad";
        if (unit == "V") {
            quantity(1);
            for (CTerminal* t : pins)
                if (!dynamic_cast<CMechTerm*>(t)) out.push_back(t->GetVoltage());
            if (pins.size() == 2) out.push_back(pins[0]->GetVoltage() - pins[1]->GetVoltage());
        } else if (unit == "A") {
            quantity(2);
            for (CTerminal* t : pins)
                if (!dynamic_cast<CMechTerm*>(t)) out.push_back(t->GetCurrent());
        } else if (unit == "W") {
            quantity(1024);
            if (pins.size() == 2)
                out.push_back((pins[0]->GetVoltage() - pins[1]->GetVoltage()) * pins[0]->GetCurrent());
        } else if (unit == "rpm" || unit == "rad/s") {
            const double scale = unit == "rpm" ? 60.0 / turn : 1.0;
            if (offered & 64) out.push_back(part->GetQuantity(p.x, p.y, 64) * scale);
            for (CMechTerm* m : shafts)
                if (m->GetKind() == WIRE_ROTATIONAL) out.push_back(m->GetVelocity() * scale);
        } else if (unit == "m/s") {
            quantity(8);
            quantity(8192);
            quantity(0x8000);
            for (CMechTerm* m : shafts)
                if (m->GetKind() == WIRE_LINEAR) out.push_back(m->GetVelocity());
        } else if (unit == "m") {
            quantity(4);
            quantity(4096);
            for (CMechTerm* m : shafts)
                if (m->GetKind() == WIRE_LINEAR) out.push_back(m->GetPosition());
        } else if (rotational) {
            const bool degrees = unit != "rad";
            if (offered & 32) angle(part->GetQuantity(p.x, p.y, 32), degrees);
            for (CMechTerm* m : shafts)
                if (m->GetKind() == WIRE_ROTATIONAL) angle(m->GetPosition(), degrees);
        }
        return out;
    }
    // Each number the bubble shows in a unit the model has values of is one
    // of them (to the bubble's three or four figures); "" when so.
    static std::string NumbersAgree(CPart* part, CPoint p, const CString& text, int* compared = nullptr)
    {
        for (const bubbletext::Quantity& q : bubbletext::Quantities(text)) {
            const std::vector<double> model = ModelValues(part, p, q.unit);
            if (model.empty()) continue;
            const bool angle = q.unit == "deg" || q.unit == "\xB0" || q.unit == "rad";
            const double least = q.unit == "A" ? 1e-9 : q.unit == "W" ? 1e-9 : 1e-6;
            bool found = false;
            for (double m : model) {
                const double tolerance = 0.006 * std::fabs(m) + least + (angle ? 0.06 : 0.0);
                if (std::fabs(std::fabs(q.value) - std::fabs(m)) <= tolerance) found = true;
            }
            if (compared) ++*compared;
            if (!found) {
                std::string held;
                for (double m : model) held += (held.empty() ? "" : ", ") + std::to_string(m);
                return "\"" + std::string(text.c_str()) + "\" shows " + std::to_string(q.value) + " " + q.unit +
                       " where the model holds " + held;
            }
        }
        return "";
    }
    // The bubble over a point of a part: up, and its numbers the model's.
    std::string BubbleOver(CPart* part, CPoint p, const std::string& spot)
    {
        CPart* under = Design()->FindPartAt(p, 288, 0, 0);
        if (!under || !under->HasInfo(p.x, p.y)) return "";
        const CString text = RestOn(p);
        if (text.IsEmpty()) return spot + ": no bubble came up";
        const std::string why =
            NumbersAgree(under == part || dynamic_cast<CTerminal*>(under) ? under : part, p, text, &m_numbersCompared);
        return why.empty() ? "" : spot + ": " + why;
    }

    // ---- the bubble over the body, each mechanical pin and each wheel ----
    void CheckBodyBubbles(const CatalogueClass& c, ClassResult& r)
    {
        CPart* part = PartOf(c.name);
        if (!part) return;
        Click(EmptyPoint());
        r.Check("bubble on the body", BubbleOver(part, Body(part), "body"));
        if (auto* comp = dynamic_cast<CComponent*>(part))
            for (int i = 0; i < comp->GetTerminalCount(); ++i) {
                CTerminal* t = comp->GetTerminal(i);
                if (!IsMechanical(t)) continue;
                const CPoint at = OnPin(t);
                if (!editcheck::WireThrough(Design(), CRect(at.x, at.y, at.x, at.y)).empty()) continue;
                r.Check("bubble on a mechanical pin", BubbleOver(t, at, "pin " + std::to_string(i)));
            }
        if (c.subsystem == Subsystem::kMechanical)
            for (const CPoint p : WheelPoints(part))
                r.Check("bubble on a wheel or moving end",
                        BubbleOver(part, p, p.x < part->GetRect().CenterPoint().x ? "left end" : "right end"));
        m_view->Controller().EndHover();
    }

    // ---- the bubble follows a running design under a still pointer ------
    // The model's values behind the bubble's numbers, to see whether the
    // run changed them.
    static std::vector<double> Behind(CPart* part, CPoint p, const CString& text)
    {
        std::vector<double> out;
        for (const bubbletext::Quantity& q : bubbletext::Quantities(text))
            for (double v : ModelValues(part, p, q.unit)) out.push_back(v);
        return out;
    }
    static bool Changed(const std::vector<double>& a, const std::vector<double>& b)
    {
        if (a.size() != b.size()) return true;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::fabs(a[i] - b[i]) > 0.01 * std::max(std::fabs(a[i]), std::fabs(b[i])) + 1e-6) return true;
        return false;
    }
    void CheckBubbleFollows(const CatalogueClass& c, ClassResult& r)
    {
        CPart* part = PartOf(c.name);
        if (!part) return;
        Click(EmptyPoint());
        const CPoint at = Body(part);
        CPart* under = Design()->FindPartAt(at, 288, 0, 0);
        if (!under || !under->HasInfo(at.x, at.y)) return r.Note("bubble follows the run: no bubble on its body");
        CPart* held = under == part || dynamic_cast<CTerminal*>(under) ? under : part;
        // The design runs on its step timer, started as a window's design
        // starts when its window comes to the front; the checker sends the
        // timer's ticks itself.
        Design()->SetOptionBits(OPT_SIMULATE, true);
        Design()->ControlSimulation(SIM_ACTIVATE);
        const CString first = RestOn(at);
        if (first.IsEmpty()) {
            Still();
            return r.Check("bubble follows the run", "no bubble came up over the running design");
        }
        if (bubbletext::Quantities(first).empty()) {
            m_view->SimulationHost().KillStepTimer();
            Still();
            m_view->Controller().EndHover();
            return r.Note("bubble follows the run: skipped, its bubble shows no quantity");
        }
        const std::vector<double> before = Behind(held, at, first);
        const int samples = Design()->GetSampleCount();
        for (int n = 0; n < kFollowTicks; ++n) {
            m_view->SimulationHost().tick();
            QCoreApplication::processEvents();
            if (std::getenv("WB_DISPLAY_TRACE"))
                std::fprintf(stderr, "tick: interrupted %d timer %d samples %d\n", int(Design()->WasLastPassInterrupted()),
                             int(m_view->SimulationHost().IsTimerRunning()), Design()->GetSampleCount());
        }
        m_view->SimulationHost().KillStepTimer();
        if (std::getenv("WB_DISPLAY_TRACE"))
            std::fprintf(stderr, "follow: rate %g paused %d wants idle %d samples %d -> %d\n", Design()->GetUpdateRate(),
                         int(Design()->IsPaused()), int(Design()->WantsIdle()), samples, Design()->GetSampleCount());
        const CString later = ShownText();
        if (std::getenv("WB_DISPLAY_TRACE"))
            std::fprintf(stderr, "follow: \"%s\" then \"%s\"\n", first.c_str(), later.c_str());
        const std::vector<double> after = Behind(held, at, later.IsEmpty() ? first : later);
        Still();
        if (Design()->GetSampleCount() == samples) {
            m_view->Controller().EndHover();
            return r.Check("bubble follows the run", "the timer's ticks ran no step");
        }
        if (later.IsEmpty()) {
            m_view->Controller().EndHover();
            return r.Check("bubble follows the run", "the bubble went while the pointer stayed still");
        }
        if (!Changed(before, after) && later == first) {
            m_view->Controller().EndHover();
            return r.Note("bubble follows the run: skipped, nothing it shows changes in its standard circuit");
        }
        std::string why = NumbersAgree(held, at, later);
        if (why.empty() && later == first) why = "kept \"" + std::string(first.c_str()) + "\" while the model changed";
        r.Check("bubble follows the run", why);
        m_view->Controller().EndHover();
    }

    // ---- a press on the bubble goes to what lies under it ----------------
    // What a press on the part or its control changes: the part's state
    // word, its lever's and its selection.
    static long StateOf(CPart* part, CPart* control)
    {
        long s = 0;
        if (auto* comp = dynamic_cast<CComponent*>(part)) s = comp->m_wStateWord;
        if (auto* lever = dynamic_cast<CToggle*>(control)) s = s * 65536 + lever->GetState();
        return s;
    }
    // The pointer rests above one of the targets (points of the part or
    // of its control, lowest first) until the bubble it brings covers it:
    // the target, or (-1, -1) when no resting place brings one there.
    // The bubble comes up below the pointer, so the pointer rests a bubble's
    // drop above the target, on whatever part has something to say there.
    CPoint BubbleOverPoint(const std::vector<CPoint>& targets, QPoint& onScreen)
    {
        // The bubble keeps to the screen, which here is narrower than the
        // main window: the window moves left until the part stands on it.
        if (targets.empty()) return {-1, -1};
        QWidget* frame = m_app->GetMainFrame();
        const int screen = QGuiApplication::primaryScreen()->availableGeometry().right() + 1;
        const int over = Port()->mapToGlobal(Client(targets.front())).x() + 160 - screen;
        if (over > 0) frame->move(frame->x() - over, frame->y());
        QCoreApplication::processEvents();
        int tries = 0;
        for (const CPoint target : targets)
            for (int dy = 24; dy <= 44; dy += 4)
                for (int dx : {0, -20, 20, -40, 40}) {
                    const CPoint rest(target.x + dx, target.y - dy);
                    CPart* under = Design()->FindPartAt(rest, 288, 0, 0);
                    if (!under || !under->HasInfo(rest.x, rest.y)) continue;
                    if (++tries > 60) {
                        m_view->Controller().EndHover();
                        return {-1, -1};
                    }
                    if (RestOn(rest).IsEmpty()) continue;
                    onScreen = Port()->mapToGlobal(Client(target));
                    if (Window()->frameGeometry().adjusted(2, 2, -2, -2).contains(onScreen)) return target;
                }
        m_view->Controller().EndHover();
        return {-1, -1};
    }
    // Points of a rectangle that a press finds the part at, in its middle
    // column from the bottom up.
    std::vector<CPoint> PressPoints(const CRect& rect, CPart* part) const
    {
        std::vector<CPoint> out;
        const int x = rect.CenterPoint().x;
        for (int y = rect.bottom - 3; y > rect.top && out.size() < 4; y -= 6)
            if (Design()->FindPartAt(CPoint(x, y), 64, 1, 0) == part) out.push_back(CPoint(x, y));
        return out;
    }
    void CheckBubblePress(const CatalogueClass& c, ClassResult& r)
    {
        CPart* part = PartOf(c.name);
        if (!part) return;
        Click(EmptyPoint());
        // A lever or a push switch is worked by the press; a slider, a knob
        // or a wheel's handle wants a drag, so there the press selects the
        // part.
        CPart* control = ControlOf(part);
        if (dynamic_cast<CSlider*>(control) || dynamic_cast<CKnob*>(control) || dynamic_cast<CResize*>(control))
            control = nullptr;
        std::vector<CPoint> targets;
        if (control) {
            targets.push_back(control->GetRect().CenterPoint());
            for (CPoint p : PressPoints(control->GetRect(), control)) targets.push_back(p);
        } else {
            // Points where a press with no bubble up selects the part (a
            // press on a pin's end starts a wire instead).
            for (CPoint p : PressPoints(part->GetRect(), part)) {
                Click(EmptyPoint());
                Click(p);
                if (SettingsShown(part)) targets.push_back(p);
                part = PartOf(c.name);
                if (!part) return;
            }
            Click(EmptyPoint());
        }
        const std::string check = control ? "press on the bubble works the control under it"
                                          : "press on the bubble selects the part under it";
        Design()->SetOptionBits(OPT_SIMULATE, true);
        m_framePlace = m_app->GetMainFrame()->pos();
        QPoint onScreen;
        const CPoint target = BubbleOverPoint(targets, onScreen);
        if (target.x < 0) {
            m_app->GetMainFrame()->move(m_framePlace);
            Still();
            if (!control) return PressOnEmptyCanvas(c, r);
            return r.Note(check + ": skipped, no resting place brings a bubble over it");
        }
        const long before = StateOf(part, control);
        QWindow* bubble = Window()->windowHandle();
        const QPoint at = bubble->mapFromGlobal(onScreen);
        QTest::mousePress(bubble, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        const bool up = BubbleUp();
        const long pressed = StateOf(part, control);
        QTest::mouseRelease(bubble, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        if (std::getenv("WB_DISPLAY_TRACE")) {
            CPart* hit = Design()->FindPartAt(target, 64, 1, 0);
            std::fprintf(stderr, "press at %ld,%ld screen %d,%d finds %s selected %d bar %p floating %p\n", long(target.x),
                         long(target.y), onScreen.x(), onScreen.y(), hit ? hit->GetRuntimeClass()->m_lpszClassName : "-",
                         int(part->IsSelected()), (void*)Bar()->Part(), (void*)m_view->Controller().GetFloating());
        }
        m_view->SimulationHost().KillStepTimer();
        part = PartOf(c.name);
        std::string why;
        m_app->GetMainFrame()->move(m_framePlace);
        if (up) why = "the bubble stayed up after the press";
        else if (!part) why = "the part is gone after the press";
        else if (control && pressed == before && StateOf(part, ControlOf(part)) == before)
            why = "the press went to the bubble, not to the control under it";
        else if (!control && !SettingsShown(part)) why = "the press went to the bubble, not to the part under it";
        r.Check(check, why);
        Still();
        Click(EmptyPoint());
    }

    // Where no resting place brings the bubble over the part (a small part
    // with nothing above it), the part is selected and the pointer rests on
    // it: the bubble below the pointer lies over empty canvas, and a press
    // there puts the part's settings away as a press on empty canvas does.
    void PressOnEmptyCanvas(const CatalogueClass& c, ClassResult& r)
    {
        const std::string check = "press on the bubble reaches the empty canvas under it";
        CPart* part = PartOf(c.name);
        if (!part || !Select(part)) return r.Note(check + ": skipped, a click does not select it");
        m_framePlace = m_app->GetMainFrame()->pos();
        QWidget* frame = m_app->GetMainFrame();
        const CPoint body = Body(part);
        const int screen = QGuiApplication::primaryScreen()->availableGeometry().right() + 1;
        const int over = Port()->mapToGlobal(Client(body)).x() + 160 - screen;
        if (over > 0) frame->move(frame->x() - over, frame->y());
        QCoreApplication::processEvents();
        QPoint onScreen(-1, -1);
        if (!RestOn(body).IsEmpty()) {
            // A point of the bubble's middle row over nothing on the canvas.
            const QRect g = Window()->frameGeometry().adjusted(3, 3, -3, -3);
            for (int x = g.left(); x <= g.right() && onScreen.x() < 0; x += 4) {
                const QPoint global(x, g.center().y());
                const CPoint logical = m_view->Controller().ToLogical(CPoint(Port()->mapFromGlobal(global).x(),
                                                                             Port()->mapFromGlobal(global).y()));
                if (!Design()->FindPartAt(logical, 0xFFFF, 0, 0) && !Design()->FindPartAt(logical, 64, 1, 0))
                    onScreen = global;
            }
        }
        if (onScreen.x() < 0) {
            frame->move(m_framePlace);
            m_view->Controller().EndHover();
            return r.Note(check + ": skipped, its bubble lies over no empty canvas");
        }
        QWindow* bubble = Window()->windowHandle();
        const QPoint at = bubble->mapFromGlobal(onScreen);
        QTest::mousePress(bubble, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        const bool up = BubbleUp();
        QTest::mouseRelease(bubble, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        frame->move(m_framePlace);
        part = PartOf(c.name);
        std::string why;
        if (up) why = "the bubble stayed up after the press";
        else if (part && SettingsShown(part)) why = "the press went to the bubble: the part's settings stayed";
        r.Check(check, why);
        Click(EmptyPoint());
    }

    // ---- a dialog opened with a key ends the bubble ---------------------
    void CheckBubbleUnderDialog(const CatalogueClass& c, ClassResult& r)
    {
        CPart* part = PartOf(c.name);
        if (!part) return;
        Click(EmptyPoint());
        const CPoint at = Body(part);
        CPart* under = Design()->FindPartAt(at, 288, 0, 0);
        if (!under || !under->HasInfo(at.x, at.y) || RestOn(at).IsEmpty()) return;
        m_dialogSeen.clear();
        m_bubbleOverDialog = false;
        QPointer<QWidget> focus = QApplication::focusWidget();
        QTest::keyClick(Port(), Qt::Key_P, Qt::ControlModifier);
        QCoreApplication::processEvents();
        // The offscreen platform gives the activation back to no window when
        // the dialog closes, as a desktop gives it back to the main window.
        m_app->GetMainFrame()->activateWindow();
        (void)QTest::qWaitForWindowActive(m_app->GetMainFrame(), 2000);
        if (focus) focus->setFocus();
        if (m_dialogSeen.empty()) return r.Check("bubble gone under a dialog", "Ctrl+P opened no dialog");
        r.Check("bubble gone under a dialog", m_bubbleOverDialog ? "the bubble stood over the \"" + m_dialogSeen + "\" dialog" : "");
        r.Check("bubble gone under a dialog", BubbleUp() ? "the bubble is up after the dialog" : "");
        m_view->Controller().EndHover();
    }

    void ThenPlaced(const CatalogueClass& c, ClassResult& r) override
    {
        // The pins hold the values of a run again (a probe's Undo gave back
        // the design as it stood before the run).
        RunPasses(2);
        CheckBodyBubbles(c, r);
        CheckBubbleFollows(c, r);
        CheckBubblePress(c, r);
        CheckBubbleUnderDialog(c, r);
    }

    QPoint m_framePlace;
    // Numbers of bubbles held to the model, over the classes checked.
    int m_numbersCompared = 0;
};

} // namespace displaycheck
