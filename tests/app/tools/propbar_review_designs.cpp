// Designs for the property toolbar screenshots (scripts/propbar_screenshots.sh
// and a person looking at them): written into the folder WB_PROPBAR_DESIGNS
// names, with the parts' places in the main window printed for the clicks.
#include "app/frame/control_toolbar.h"
#include "app/publish/picture.h"
#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/parts/catalogue.h"
#include "model/text/groupbox.h"
#include "model/text/textlabel.h"

#include "tests/app/canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

class PropertyToolbarReview : public CanvasWindowTest {};

// A catalogue part added to the design, turned as its toolbar button turns
// it (a new resistor stands across, code 1; code 0 stands it upright).
CPart* FromCatalogue(CCircuit& design, int command, int orientation)
{
    CPart* part = dynamic_cast<CPart*>(PartCatalogue::Get().CreateById(command, nullptr, nullptr));
    if (!part) return nullptr;
    part->Initialise();
    design.AddChild(part);
    if (orientation != part->GetOrientation()) {
        EXPECT_EQ(part->OnPropertyCommand(36043 + orientation, CString()), 8);
        part->ApplySettingsText();
    }
    return part;
}

} // namespace

// scripts/propbar_screenshots.sh: a design with a group box, a picture, a
// text box and a turned resistor, saved into the directory
// WB_PROPBAR_DESIGNS names, for the screenshots of their toolbars.
TEST_F(PropertyToolbarReview, PartsDesign)
{
    const char* dir = std::getenv("WB_PROPBAR_DESIGNS");
    ASSERT_TRUE(dir && *dir) << "WB_PROPBAR_DESIGNS names the folder to write into";
    CCircuit* design = Design();
    auto* box = new CGroupBox(design, nullptr);
    design->AddChild(box);
    box->SetRectRecursive(CRect(40, 40, 260, 170));
    box->AttachToCircuit(design);
    // Grouping: a click inside it selects it.
    box->SetGrouping(1);
    auto* picture = new CPicture;
    picture->m_rect = CRect(340, 60, 340, 60);
    design->AddChild(picture);
    picture->AttachToCircuit(design);
    picture->document.OpenByName("<LOCAL>=ICONS\\BUTTON:BOOKS", CString());
    picture->FitToPicture();
    auto* label = new CTextLabel(design, CPoint(60, 240), nullptr);
    design->AddChild(label);
    label->AttachToCircuit(design);
    CPart* resistor = FromCatalogue(*design, 32769, 0);
    ASSERT_NE(resistor, nullptr);
    resistor->Offset(420 - resistor->GetRect().left, 240 - resistor->GetRect().top);
    resistor->AttachToCircuit(design);
    m_view->UpdateView();
    const QString out = QString::fromLocal8Bit(dir);
    ASSERT_TRUE(m_app->GetActiveDocument()->OnSaveDocument(out + "/propbar_parts.dsn"));
    // Where the parts stand in the window, for the clicks of the script.
    for (CPart* p : {static_cast<CPart*>(box), static_cast<CPart*>(picture), static_cast<CPart*>(label), resistor}) {
        const CRect r = p->GetRect();
        const QPoint at = Port()->mapTo(m_app->GetMainFrame(), Client(r.CenterPoint()));
        std::printf("part %s rect %d %d %d %d centre-in-frame %d %d\n", p->GetRuntimeClass()->m_lpszClassName, r.left,
                    r.top, r.right, r.bottom, at.x(), at.y());
    }
}

// The mechanism parts that show one picture (gear pair, chain, rack and
// pinion, pulley, flywheel, coupling), saved into WB_PROPBAR_DESIGNS as
// mech_parts.dsn for screenshots of their toolbars; their places in the
// main window are printed for the clicks.
TEST_F(PropertyToolbarReview, MechanismDesign)
{
    const char* dir = std::getenv("WB_PROPBAR_DESIGNS");
    ASSERT_TRUE(dir && *dir) << "WB_PROPBAR_DESIGNS names the folder to write into";
    const struct {
        int command;
        CPoint at;
    } rows[] = {{33921, {40, 60}}, {33910, {260, 40}}, {33901, {40, 260}},
                {33923, {500, 40}}, {33916, {300, 300}}, {33920, {440, 320}}};
    std::vector<CPart*> parts;
    for (const auto& r : rows) {
        int extra = 0;
        auto* part = dynamic_cast<CPart*>(PartCatalogue::Get().CreateById(r.command, nullptr, &extra));
        ASSERT_NE(part, nullptr);
        ASSERT_TRUE(m_view->Controller().AddPartAtOnce(part, extra));
        part->Offset(r.at.x - part->GetRect().left, r.at.y - part->GetRect().top);
        parts.push_back(part);
    }
    m_view->UpdateView();
    ASSERT_TRUE(m_app->GetActiveDocument()->OnSaveDocument(QString::fromLocal8Bit(dir) + "/mech_parts.dsn"));
    for (CPart* p : parts) {
        const CRect r = p->GetRect();
        const QPoint at = Port()->mapTo(m_app->GetMainFrame(), Client(r.CenterPoint()));
        std::printf("part %s rect %d %d %d %d centre-in-frame %d %d\n", p->GetRuntimeClass()->m_lpszClassName, r.left,
                    r.top, r.right, r.bottom, at.x(), at.y());
    }
}
