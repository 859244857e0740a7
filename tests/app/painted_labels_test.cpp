// The numbers a pupil reads on the canvas are painted as the labels hold
// them: the phototransistor's photocurrent as its slider sets it, and the
// value labels of parts set to numbers with a decimal point.  The label's
// ink in a grab of the real canvas is compared, column by column, with the
// same text drawn in the canvas's label font, so a dropped or joined
// character (a '.' run into the '1' before it) shows as a different run of
// columns.
#include "components/photoq.h"
#include "components/slider.h"
#include "model/display/display.h"
#include "model/display/gdi.h"
#include "model/text/value.h"
#include "platform/text1252.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <string>

namespace {

constexpr int kLightBar = 220;
constexpr int kPhotoQ = 33805;
constexpr int kResistor = 32769;
constexpr int kVelSource = 33914;
constexpr int kMass = 33915;

// The inked rows of each column of an image area, '.' for none, from the
// first inked column to the last.
std::string ColumnInk(const QImage& image, const QRect& area)
{
    std::string cols;
    for (int x = area.left(); x <= area.right(); ++x) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
                n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        cols += n ? static_cast<char>('0' + std::min(n, 9)) : '.';
    }
    const auto first = cols.find_first_not_of('.');
    if (first == std::string::npos) return {};
    return cols.substr(first, cols.find_last_not_of('.') - first + 1);
}

// The text drawn alone in the font the canvas draws labels in.
std::string ReferenceInk(const CString& text)
{
    CFont* font = GetDefaultFont();
    if (!font) return "(no label font)";
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font->QtFont(1));
    p.setPen(Qt::black);
    p.drawText(QPoint(10, 28), FromWindows1252(text));
    p.end();
    return ColumnInk(image, image.rect());
}

class PaintedLabels : public CanvasWindowTest {
protected:
    // The canvas's pixels of a label: its rectangle, or (a label placed by
    // its anchor alone) from the anchor as far as its text reaches and a
    // little more, one line high.
    std::string PaintedInk(CValue* label, int textWidth)
    {
        m_view->UpdateView();
        QCoreApplication::processEvents();
        const QImage shot = Port()->grab().toImage();
        const QPoint at = Client(label->m_rect.TopLeft());
        const int width = label->m_rect.Width() > 0 ? label->m_rect.Width() : textWidth + 4;
        return ColumnInk(shot, QRect(at.x(), at.y(), width, 16));
    }
};

struct LabelCase {
    const char* name;
    int command;
    // For the phototransistor the slider position (0 full light, 20 dark),
    // for the others the value set in the label's base unit (grams for the
    // mass).
    double setting;
    const char* text;
};

} // namespace

TEST_F(PaintedLabels, TheCanvasPaintsTheTextTheLabelHolds)
{
    m_app->GetMainFrame()->show();
    // The photocurrent is (20 - position) x 0.1 mA.
    const LabelCase cases[] = {
        {"photocurrent 0.7 mA", kPhotoQ, 13, "0.7mA"},
        {"photocurrent 1.2 mA", kPhotoQ, 8, "1.2mA"},
        {"photocurrent 1.3 mA", kPhotoQ, 7, "1.3mA"},
        {"photocurrent 0.1 uA", kPhotoQ, 20, "0.1\xB5" "A"},
        {"resistor 1.2k", kResistor, 1200, "1.2k"},
        {"resistor 1.3k", kResistor, 1300, "1.3k"},
        {"resistor 12.5k", kResistor, 12500, "12.5k"},
        {"resistor 1.25M", kResistor, 1.25e6, "1.25M"},
        {"resistor 2.15M", kResistor, 2.15e6, "2.15M"},
        {"resistor 12.5M", kResistor, 12.5e6, "12.5M"},
        {"resistor 1.25k", kResistor, 1250, "1.25k"},
        {"mass 1.25kg", kMass, 1250, "1.25kg"},
        {"speed source 12.5 rpm", kVelSource, 12.5, "12.5rpm"},
        {"speed source 1.2 rpm", kVelSource, 1.2, "1.2rpm"},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_app->OnFileNew();
        m_view = m_app->GetActiveView();
        CValue* label = nullptr;
        if (c.command == kPhotoQ) {
            auto* q = dynamic_cast<CPhotoQ*>(AddFromToolbar(kLightBar, kPhotoQ, QPoint(300, 200)));
            ASSERT_NE(q, nullptr);
            label = q->GetValueLabelAsValue();
            auto* slider = dynamic_cast<CSlider*>(ControlOf(q));
            ASSERT_TRUE(label && slider);
            // The knob dragged up by the positions wanted, one pixel each.
            const CPoint grip = slider->KnobOrigin() + CPoint(7, 7);
            const int up = slider->GetReported() - static_cast<int>(c.setting);
            if (up) Drag(grip, grip - CPoint(0, up));
            ASSERT_EQ(slider->GetReported(), static_cast<int>(c.setting));
            EXPECT_NEAR(q->GetPhotocurrent(), c.setting < 20 ? (20 - c.setting) * 1e-4 : 1e-7, 1e-12);
        } else {
            CComponent* part = Add(c.command);
            ASSERT_NE(part, nullptr);
            SetValue(part, c.setting);
            label = part->GetValueLabelAsValue();
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->rtf.text, CString(c.text)) << "the text the label holds";
        const std::string reference = ReferenceInk(label->rtf.text);
        EXPECT_EQ(PaintedInk(label, static_cast<int>(reference.size())), reference) << "painted ink columns";
        if (std::string(c.name) == "photocurrent 1.2 mA") Shot("photocurrent_1_2mA.png");
        if (std::string(c.name) == "photocurrent 0.1 uA") SaveForShots("photocurrent_0_1uA.zrn");
    }
}
