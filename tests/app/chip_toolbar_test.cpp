// The microcontroller's property toolbar in the real main window: every
// label shows its whole text ("Running", "Microcontroller Class:"), however
// narrow a width the part asks for.
#include "app/frame/control_toolbar.h"
#include "model/parts/catalogue.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

// Catalogue id that CreateById turns into the part whose toolbar is checked; the cast to CPart
// must succeed or the test stops.
constexpr int kAddChip = 33865;

class ChipToolbar : public CanvasWindowTest {};

} // namespace

TEST_F(ChipToolbar, LabelsShowTheirWholeText)
{
    int extra = 0;
    // CreateById fills extra alongside the part, and AddPartAtOnce takes both back, so the value
    // flows from creation straight to placement.
    auto* chip = dynamic_cast<CPart*>(PartCatalogue::Get().CreateById(kAddChip, nullptr, &extra));
    ASSERT_NE(chip, nullptr);
    ASSERT_TRUE(m_view->Controller().AddPartAtOnce(chip, extra));
    static_cast<CCanvasHost*>(m_view)->ShowPartProperties(chip);
    m_app->GetMainFrame()->show();
    QCoreApplication::processEvents();
    CControlToolBar* bar = m_app->GetMainFrame()->ControlBar();
    ASSERT_EQ(bar->Part(), chip);
    QStringList texts;
    for (QLabel* label : bar->findChildren<QLabel*>()) {
        // Labels with no object name or only blank text are skipped, so only named labels that
        // show words are measured and collected.
        if (label->objectName().isEmpty() || label->text().trimmed().isEmpty()) continue;
        texts << label->text().trimmed();
        // Measured on the untrimmed text in the label's own font; the contents rect excludes
        // margins and frame, so the check fails if any glyph is clipped even when the outer width
        // looks wide enough.
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_GE(label->contentsRect().width(), needed) << label->text().toStdString();
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Running"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Microcontroller Class:"))) << texts.join(QLatin1Char('|')).toStdString();
    SaveForShots("chip.zrn");
}
