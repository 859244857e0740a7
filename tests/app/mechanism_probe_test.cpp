// Probes on mechanism parts, dropped from Measure/Add Probe onto the real
// canvas: a probe on the right wheel of a gear pair or of a chain drive
// records that wheel, through a stop and a new run and through a save and
// a reopen, also dropped on the wheel's near half (and a probe on a
// switch's contact records that contact); a probe on any mechanism part
// shows in its channel's colour, standing and running, and a press on what
// shows picks it.
#include "app/frame/main_frame.h"
#include "components/voltrail.h"
#include "mechanics/mech_term.h"
#include "mechanics/trolleys.h"
#include "mechanics/two_wheels.h"
#include "measure/probe.h"
#include "model/components/terminal.h"

#include "canvas_window_fixture.h"
#include "edit_checker.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr int kRotationalBar = 571;
constexpr int kSpeedSource = 33914;
constexpr int kGears = 33921;
constexpr int kChain = 33910;
constexpr int kLinearBar = 570;
constexpr int kFlywheel = 33916;
constexpr int kMass = 33915;
constexpr int kRackPin = 33901;
constexpr int kTrolleys = 33919;
constexpr int kElectroBar = 569;
constexpr int kMotor = 33907;
constexpr int kSolenoid = 33911;
constexpr int kMicroSwitch = 33912;
constexpr int kSwitchBar = 142;
constexpr int kSPDT = 32838;
constexpr int kAddProbe = 32793;
constexpr int kAnimation = 35011;
// Angular velocity, the probe's quantity bit.
constexpr DWORD kVelocity = 64;
constexpr int kPasses = 40;

struct WheelCase {
    const char* name;
    int command;
    // Teeth chosen for the right wheel on the property toolbar (0: none).
    const char* rightTeeth;
    // Right wheel's speed over the left's, by the teeth: a gear pair turns
    // its wheels in opposite senses, a chain in the same sense; 8 teeth
    // against 24 turn the right wheel a third as fast.
    double ratio;
};

class MechanismProbe : public CanvasWindowTest {
protected:
    // Measure/Add Probe, and the probe carried to a logical point and
    // dropped there with a click.
    CProbe* DropProbe(CPoint at)
    {
        CMainFrame* frame = m_app->GetMainFrame();
        frame->UpdateCommands();
        QAction* add = frame->Action(kAddProbe);
        if (!add || !add->isEnabled()) {
            ADD_FAILURE() << "Measure/Add Probe is not offered";
            return nullptr;
        }
        add->trigger();
        CCircuit* floating = m_view->Controller().GetFloating();
        if (!floating) {
            ADD_FAILURE() << "no probe follows the pointer";
            return nullptr;
        }
        auto* probe = dynamic_cast<CProbe*>(floating->GetFirstPart());
        const QPoint to = Client(at);
        QTest::mouseMove(Port(), to - QPoint(40, 30));
        QTest::mouseMove(Port(), to);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, to);
        EXPECT_EQ(m_view->Controller().GetFloating(), nullptr);
        return probe;
    }
    // The first shaft pin of a part.
    static CMechTerm* Shaft(CComponent* c, int skip = 0)
    {
        for (int i = 0; i < c->GetTerminalCount(); ++i)
            if (auto* m = dynamic_cast<CMechTerm*>(c->GetTerminal(i)); m && skip-- == 0) return m;
        return nullptr;
    }
    // A click on the part brings its settings; a drop list's entry chosen.
    void Choose(CPart* part, CPoint at, int id, const QString& text)
    {
        // A press selects the part; a press on the selected part shows its
        // settings.
        for (int i = 0; i < 2 && Bar()->Part() != part; ++i) {
            QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(at));
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(Bar()->Part(), part);
        auto* combo = qobject_cast<QComboBox*>(Bar()->Control(id));
        ASSERT_NE(combo, nullptr);
        const int k = combo->findText(text);
        ASSERT_GE(k, 0);
        combo->setCurrentIndex(k);
        emit combo->activated(k);
        QCoreApplication::processEvents();
    }
    // The last value the probe recorded of a quantity.
    double LastSample(CProbe* probe, DWORD bit)
    {
        const int n = Design()->GetSampleCount();
        EXPECT_GT(n, 0);
        return probe->GetSample(probe->GetFirstSampleNumber() + n - 1, bit);
    }
    void Passes(int n)
    {
        for (int i = 0; i < n; ++i) editcheck::RunPass(Design());
    }
    // The design saved and opened again as File/Open opens it.
    void SaveAndOpen(const char* name)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(m_app->GetActiveDocument()->OnSaveDocument(path));
        ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
        m_view = m_app->GetActiveView();
        ASSERT_NE(m_view, nullptr);
    }
    // A point on a wheel beside its shaft's pins, which stand at its centre.
    static CPoint OnWheel(CTwoWheels* w, int wheel)
    {
        return w->m_rect.TopLeft() + w->GetCog(wheel).GetCentre() + CPoint(6, 0);
    }
    // A new design: the wheels of the case, their right wheel's teeth set
    // on the property toolbar, the left wheel's shaft turned at 60 rpm by a
    // speed source.  Null where a step failed (the test fails there).
    CTwoWheels* DrivenWheels(const WheelCase& c)
    {
        m_app->OnFileNew();
        m_view = m_app->GetActiveView();
        auto* wheels = dynamic_cast<CTwoWheels*>(AddFromToolbar(kRotationalBar, c.command, QPoint(400, 200)));
        EXPECT_NE(wheels, nullptr);
        if (!wheels) return nullptr;
        if (c.rightTeeth) {
            Choose(wheels, OnWheel(wheels, 1), 36059, QString::fromLatin1(c.rightTeeth));
            EXPECT_EQ(wheels->GetCog(1).GetTeeth(), 24);
            EXPECT_EQ(wheels->GetCog(0).GetTeeth(), 8);
        }
        auto* source = dynamic_cast<CComponent*>(AddFromToolbar(kRotationalBar, kSpeedSource, QPoint(150, 420)));
        EXPECT_NE(source, nullptr);
        if (!source) return nullptr;
        SetValue(source, 60.0);
        CMechTerm* drive = Shaft(source);
        EXPECT_NE(drive, nullptr);
        if (!drive) return nullptr;
        // Terminal 1 is the left wheel's shaft.
        Drag(drive->GetOuterEnd(), wheels->GetTerminal(1)->GetOuterEnd());
        EXPECT_TRUE(drive->IsJoined() && wheels->GetTerminal(1)->IsJoined());
        return drive->IsJoined() ? wheels : nullptr;
    }
    template <class T>
    T* First()
    {
        for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next())
            if (auto* p = dynamic_cast<T*>(it.GetCurrent())) return p;
        return nullptr;
    }
};

} // namespace

// A speed source turns the left wheel at 60 rpm (2 pi rad/s); the probe
// dropped on the right wheel's middle records 60 / 3 = 20 rpm, in the
// gear pair's opposite sense or the chain's same sense.
TEST_F(MechanismProbe, AProbeOnTheRightWheelRecordsTheRightWheel)
{
    const WheelCase cases[] = {{"gear pair 8:24", kGears, "24", -1.0 / 3.0}, {"chain drive", kChain, nullptr, 1.0 / 3.0}};
    m_app->GetMainFrame()->show();
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTwoWheels* wheels = DrivenWheels(c);
        ASSERT_NE(wheels, nullptr);

        const CPoint rightMiddle = OnWheel(wheels, 1);
        CProbe* probe = DropProbe(rightMiddle);
        ASSERT_NE(probe, nullptr);
        ASSERT_EQ(probe->GetProbedPart(), wheels);
        const CRect placed = probe->GetRect();
        EXPECT_TRUE(placed.PtInRect(rightMiddle)) << "the probe stands round the right wheel";
        const double left = 2.0 * std::numbers::pi;
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            auto* w = dynamic_cast<CTwoWheels*>(probe->GetProbedPart());
            ASSERT_NE(w, nullptr);
            const double w1 = w->GetInertia(0).GetVelocity(), w2 = w->GetInertia(1).GetVelocity();
            ASSERT_NEAR(std::fabs(w1), left, 0.01 * left) << "the source turns the left wheel at 60 rpm";
            EXPECT_NEAR(w2, c.ratio * w1, 1e-6 * left) << "the right wheel by the teeth";
            EXPECT_NEAR(LastSample(probe, kVelocity), w2, 1e-9) << "the probe records the right wheel";
            EXPECT_NEAR(std::fabs(LastSample(probe, kVelocity)), left / 3.0, 0.01 * left);
            EXPECT_TRUE(probe->GetRect().PtInRect(OnWheel(w, 1)))
                << "the probe stands round the right wheel";
        };
        // Measure/Graph shows the probe's trace.
        m_app->GetMainFrame()->Action(35004)->trigger();
        QCoreApplication::processEvents();
        Passes(kPasses);
        check("first run");
        // The probe's bubble, the pointer resting on its band, reads the
        // right wheel's 20 rpm, in the sense the teeth give it from the
        // left wheel's 60.
        const CString bubble = BubbleAt(CPoint(probe->GetRect().left + 1, probe->GetRect().CenterPoint().y));
        const bool leftForwards = wheels->GetInertia(0).GetVelocity() > 0;
        const CString rpm = (c.ratio < 0) == leftForwards ? ", -20rpm," : ", 20rpm,";
        EXPECT_NE(bubble.find(rpm), CString::npos) << bubble;
        ScreenShot(c.command == kGears ? "gears_probe_right_wheel.png" : "chain_probe_right_wheel.png");
        // The run stopped (View/Animation off) and started again.
        m_app->GetMainFrame()->Action(kAnimation)->trigger();
        m_app->GetMainFrame()->Action(kAnimation)->trigger();
        Design()->OnSimulationStopped();
        Design()->ResetRun(0);
        Passes(kPasses);
        check("a stop and a new run");
        SaveAndOpen(c.command == kGears ? "gears.zrn" : "chain.zrn");
        probe = First<CProbe>();
        ASSERT_NE(probe, nullptr);
        Passes(kPasses);
        check("saved and opened again");
    }
}

// The probe records what lies under its tip, the point the pointer let it
// go at, through a stop and a new run and through a save and a reopen: its
// tip dropped a few pixels right of the middle between the wheels, on the
// right wheel's near half, though the picture's top-left corner lies over
// the left wheel.
// Gear pair 8:24 and chain drive: the left wheel turned at 60 rpm by a
// speed source, the right wheel turns at 60 x 8/24 = 20 rpm, in the
// opposite sense for gears and the same for a chain.
TEST_F(MechanismProbe, AProbeRecordsTheWheelUnderItsTip)
{
    const WheelCase cases[] = {
        {"gear pair, right wheel's near half", kGears, "24", -1.0 / 3.0},
        {"chain drive, right wheel's near half", kChain, nullptr, 1.0 / 3.0},
    };
    m_app->GetMainFrame()->show();
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTwoWheels* wheels = DrivenWheels(c);
        ASSERT_NE(wheels, nullptr);
        // Three pixels into the right wheel's half, at its centre's height:
        // the picture's top-left corner lies 7 pixels up and left, over the
        // left wheel's half.
        const CPoint tip(wheels->m_rect.left + wheels->Middle() + 3, wheels->m_rect.top + wheels->GetCog(1).GetCentre().y);
        ASSERT_EQ(wheels->WheelAt(tip), 1);
        ASSERT_EQ(wheels->WheelAt(tip - CPoint(7, 7)), 0);
        CProbe* probe = DropProbe(tip);
        ASSERT_NE(probe, nullptr);
        ASSERT_EQ(probe->GetProbedPart(), wheels);
        const double left = 2.0 * std::numbers::pi;
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            auto* w = dynamic_cast<CTwoWheels*>(probe->GetProbedPart());
            ASSERT_NE(w, nullptr);
            const double w1 = w->GetInertia(0).GetVelocity(), w2 = w->GetInertia(1).GetVelocity();
            ASSERT_NEAR(std::fabs(w1), left, 0.01 * left) << "the source turns the left wheel at 60 rpm";
            EXPECT_NEAR(w2, c.ratio * w1, 1e-6 * left) << "the right wheel by the teeth";
            EXPECT_NEAR(LastSample(probe, kVelocity), c.ratio * w1, 1e-6 * left) << "the probe records the right wheel";
            EXPECT_NEAR(std::fabs(LastSample(probe, kVelocity)), left / 3.0, 0.01 * left);
            EXPECT_EQ(w->WheelAt(probe->GetTip()), 1) << "the probe stands round the right wheel";
        };
        Passes(kPasses);
        check("first run");
        Design()->OnSimulationStopped();
        Design()->ResetRun(0);
        Passes(kPasses);
        check("a stop and a new run");
        SaveAndOpen(c.command == kGears ? "gears_tip.zrn" : "chain_tip.zrn");
        probe = First<CProbe>();
        ASSERT_NE(probe, nullptr);
        Passes(kPasses);
        check("saved and opened again");
    }
}

// A probe dropped with its tip on a switch's contact records that contact,
// through a stop and a new run and through a save and a reopen.  The rail
// (9 V) feeds the common pin; each contact is earthed through 10 kOhm.
// The lever rests on the lower contact, which stands at the rail's 9 V;
// the open upper contact is held at 0 V by its resistor.
TEST_F(MechanismProbe, AProbeOnASwitchContactRecordsThatContact)
{
    struct ContactCase {
        const char* name;
        int pin;
        double volts;
    };
    const ContactCase cases[] = {{"upper contact, open", 1, 0.0}, {"lower contact, closed", 2, 9.0}};
    m_app->GetMainFrame()->show();
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_app->OnFileNew();
        m_view = m_app->GetActiveView();
        auto* rail = dynamic_cast<CComponent*>(AddFromToolbar(145, 33531, QPoint(120, 140)));
        auto* sw = dynamic_cast<CComponent*>(AddFromToolbar(kSwitchBar, kSPDT, QPoint(360, 300)));
        auto* r1 = dynamic_cast<CComponent*>(AddFromToolbar(221, 32769, QPoint(600, 180)));
        auto* e1 = dynamic_cast<CComponent*>(AddFromToolbar(145, 32921, QPoint(700, 200)));
        auto* r2 = dynamic_cast<CComponent*>(AddFromToolbar(221, 32769, QPoint(760, 420)));
        auto* e2 = dynamic_cast<CComponent*>(AddFromToolbar(145, 32921, QPoint(760, 540)));
        ASSERT_TRUE(rail && sw && r1 && e1 && r2 && e2);
        ASSERT_EQ(sw->GetTerminalCount(), 3);
        ASSERT_NEAR(dynamic_cast<CVoltRail*>(rail)->GetRailVoltage(), 9.0, 1e-9);
        Wire(r1, 0, e1, 0);
        Wire(r2, 1, e2, 0);
        Wire(rail, 0, sw, 0);
        Wire(sw, 1, r1, 1);
        Wire(sw, 2, r2, 0);
        ASSERT_FALSE(HasFailure());
        // The middle of the contact's stub.
        CTerminal* contact = sw->GetTerminal(c.pin);
        const CPoint tip((contact->GetPinPoint().x + contact->GetOuterEnd().x) / 2,
                         (contact->GetPinPoint().y + contact->GetOuterEnd().y) / 2);
        CProbe* probe = DropProbe(tip);
        ASSERT_NE(probe, nullptr);
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            CComponent* now = nullptr;
            for (CPartIterator it(Design(), 0); it.GetCurrent() && !now; it.Next())
                if (std::string(it.GetCurrent()->GetRuntimeClass()->m_lpszClassName) == "CSPDT")
                    now = dynamic_cast<CComponent*>(it.GetCurrent());
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(probe->GetProbedPart(), now->GetTerminal(c.pin))
                << "the probe stands on the contact; it stands on "
                << (probe->GetProbedPart() ? probe->GetProbedPart()->GetRuntimeClass()->m_lpszClassName : "nothing")
                << " with its tip at " << probe->GetTip().x << "," << probe->GetTip().y << ", dropped at " << tip.x << ","
                << tip.y;
            EXPECT_NEAR(now->GetTerminal(c.pin)->GetVoltage(), c.volts, 1e-3) << "the contact, by hand";
            EXPECT_NEAR(LastSample(probe, 1), c.volts, 1e-3) << "the probe records the contact";
        };
        Passes(kPasses);
        check("first run");
        Design()->OnSimulationStopped();
        Design()->ResetRun(0);
        Passes(kPasses);
        check("a stop and a new run");
        SaveAndOpen(c.pin == 1 ? "switch_upper_contact.zrn" : "switch_lower_contact.zrn");
        probe = First<CProbe>();
        ASSERT_NE(probe, nullptr);
        Passes(kPasses);
        check("saved and opened again");
    }
}

namespace {

struct ShowCase {
    const char* name;
    int bar;
    int command;
    // Where the probe's tip is dropped, from the part's top-left (for the
    // trolleys, from the left trolley's).
    CPoint tip;
};

// Pixels of a colour in a logical rectangle of a grab.
int PixelsOf(const QImage& shot, const QRect& area, QRgb colour)
{
    int n = 0;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), shot.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), shot.width() - 1); ++x)
            n += (shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

} // namespace

// Channel 0's colour is red: round the part the probe stands on, a band of
// it two pixels wide shows where the probe is, before the run, after
// passes of it, and a press on the band takes hold of the probe.  Every
// mechanism part that can be probed is here; those with a handle linked to
// the probe (flywheel, wheels, rack, mass, trolleys) drew no band at all,
// and every one lost it to the redraw of its moving picture after a pass.
TEST_F(MechanismProbe, AProbeOnAMechanismShowsInItsColourAndIsPicked)
{
    const ShowCase cases[] = {
        {"flywheel", kRotationalBar, kFlywheel, {36, 36}},
        {"gear pair", kRotationalBar, kGears, {-1, -1}},
        {"chain drive", kRotationalBar, kChain, {-1, -1}},
        {"rack's pinion", kRotationalBar, kRackPin, {120, 12}},
        {"rack", kRotationalBar, kRackPin, {112, 44}},
        {"mass on a track", kLinearBar, kMass, {-1, -1}},
        {"trolley", kLinearBar, kTrolleys, {-1, -1}},
        {"motor", kElectroBar, kMotor, {-2, -2}},
        {"solenoid", kElectroBar, kSolenoid, {-2, -2}},
        {"micro switch", kElectroBar, kMicroSwitch, {-2, -2}},
    };
    const QRgb red = qRgb(255, 0, 0);
    m_app->GetMainFrame()->show();
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_app->OnFileNew();
        m_view = m_app->GetActiveView();
        auto* part = dynamic_cast<CComponent*>(AddFromToolbar(c.bar, c.command, QPoint(300, 200)));
        ASSERT_NE(part, nullptr);
        // Nothing selected: the part's own frame does not hide the band.
        QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(900, 450));
        CPoint tip = part->m_rect.TopLeft() + c.tip;
        if (auto* w = dynamic_cast<CTwoWheels*>(part)) tip = OnWheel(w, 1);
        if (auto* t = dynamic_cast<CTrolleys*>(part)) tip = t->GetLeftRect().CenterPoint();
        if (c.command == kMass) tip = part->m_rect.CenterPoint() + CPoint(3, 0);
        // Beside the middle, where the shaft's pins often stand.
        if (c.tip == CPoint(-2, -2)) tip = part->m_rect.CenterPoint() + CPoint(3, 3);
        CProbe* probe = DropProbe(tip);
        ASSERT_NE(probe, nullptr);
        ASSERT_EQ(probe->GetProbedPart(), part)
            << (probe->GetProbedPart() ? probe->GetProbedPart()->GetRuntimeClass()->m_lpszClassName : "nothing") << " at "
            << tip.x - part->m_rect.left << "," << tip.y - part->m_rect.top << " of " << part->m_rect.Width() << "x"
            << part->m_rect.Height() << " probe centre " << probe->GetRect().CenterPoint().x - part->m_rect.left << ","
            << probe->GetRect().CenterPoint().y - part->m_rect.top << " size " << probe->GetRect().Width();
        ASSERT_EQ(probe->GetChannel(), 0);
        const CRect at = probe->GetRect();
        const QRect area(Client(at.TopLeft()), Client(at.BottomRight()) - QPoint(1, 1));
        // The band's length round the rectangle, less its corners.
        const int band = 2 * (at.Width() + at.Height()) - 8;
        // Standing, the canvas is drawn afresh; running, what each pass
        // draws of the moving part is what the pupil sees.
        auto shown = [&](const char* when, bool afresh) {
            SCOPED_TRACE(when);
            if (afresh) m_view->UpdateView();
            QCoreApplication::processEvents();
            const QImage shot = Port()->grab().toImage();
            EXPECT_GE(PixelsOf(shot, area, red), band) << "the probe's colour round the part";
        };
        shown("standing", true);
        // The view's own ticks run passes and draw what moved.
        for (int i = 0; i < 5; ++i) {
            m_view->SimulationHost().tick();
            QCoreApplication::processEvents();
        }
        shown("running", false);
        if (std::string(c.name) == "gear pair") Shot("gears_probe_shown.png");
        // A press on the middle of the band's left side takes the probe.
        const CPoint press(at.left + 1, (at.top + at.bottom) / 2);
        QTest::mousePress(Port(), Qt::LeftButton, {}, Client(press));
        EXPECT_TRUE(probe->IsSelected()) << "the press picks the probe";
        QTest::mouseRelease(Port(), Qt::LeftButton, {}, Client(press));
        QCoreApplication::processEvents();
        EXPECT_EQ(Bar()->Part(), probe) << "the probe's settings show";
        EXPECT_EQ(probe->GetProbedPart(), part) << "let go where it was, it measures the part again";
    }
}
