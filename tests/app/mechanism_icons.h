// The mechanism toolbar buttons' pictures as a toolbar shows them, and the
// parts they add as drawn, for the icon tests and the icon sheet.
#pragma once

#include "app/frame/part_icons.h"
#include "app/frame/toolbar_layouts.h"
#include "tests/app/shell_support.h"

#include "model/circuit/circuit.h"
#include "model/display/display.h"
#include "model/display/view.h"
#include "model/parts/catalogue.h"

#include <QPainter>

#include <memory>
#include <vector>

namespace mechicons {

constexpr int kIcon = 24;
constexpr int kMechanismLayouts[] = {569, 570, 571};
constexpr int kPulley = 33923;
constexpr int kRackPin = 33901;

// The Add buttons of the mechanism layouts (not the shared edit and back
// buttons at the ends, not the separators).
inline std::vector<int> MechanismButtons()
{
    shelltest::EnsureShellApp();
    std::vector<int> ids;
    for (int layout : kMechanismLayouts)
        for (int id : ToolBarLayouts().Buttons(layout))
            if (id != 0 && id != 35007 && id != 35003) ids.push_back(id);
    return ids;
}

// The icon over a white mat, as a toolbar shows it.
inline QImage IconOnWhite(int id)
{
    QImage out(kIcon, kIcon, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawPixmap(0, 0, CommandIcon(id).pixmap(kIcon, kIcon));
    return out;
}

// Pixels of strong ink: darker than mid grey.  A picture of thin light
// lines scaled down to a button has few of them, whatever its size.
inline int StrongInk(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++n;
    return n;
}

// The part added at (20, 20) with its children (labels, grips), drawn at
// its own size into an image w x h.
inline QImage DesignWithPart(int addCommandId, int w, int h)
{
    CCircuit design;
    std::unique_ptr<CObject> object(PartCatalogue::Get().CreateById(addCommandId, nullptr, nullptr));
    auto* part = dynamic_cast<CPart*>(object.get());
    if (!part) return {};
    part->ResetVisual();
    if (!part->Initialise()) return {};
    part->Offset(20 - part->GetRect().left, 20 - part->GetRect().top);
    design.AddChild(static_cast<CPart*>(object.release()));
    CImageView image(w, h);
    {
        CDisplay display(&image);
        design.DrawTree(design.GetRedrawFlags());
    }
    return image.Image().copy();
}

} // namespace mechicons
