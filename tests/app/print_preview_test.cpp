// Print Preview shows the page that File/Print prints: the design's
// window opens a locked activity (a circuit out to the right edge of its
// page, an answer box), File/Print Preview is chosen from the menu, and the
// page the preview paints is compared with the same page printed to a PDF.
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/frame/main_frame.h"
#include "components/battery.h"
#include "components/resistor.h"
#include "model/circuit/circuit.h"
#include "model/components/terminal.h"
#include "model/components/wire.h"
#include "model/text/textlabel.h"
#include "platform/messagebox.h"

#include "print_support.h"
#include "shell_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <vector>

using namespace shelltest;
using namespace printtest;

namespace {

// A locked activity on a page 800 pixels wide: a cell and a resistor whose
// loop runs out to the page's right edge, and an answer box below.
void BuildActivity(CCircuit* d)
{
    d->SetPageRect(0, 0, 800, 600);
    auto* cell = Place<CBattery>(d, 60, 120);
    auto* load = Place<CResistor>(d, 400, 120);
    const CPoint c0 = cell->GetTerminal(0)->GetOuterEnd(), c1 = cell->GetTerminal(1)->GetOuterEnd();
    const CPoint r0 = load->GetTerminal(0)->GetOuterEnd(), r1 = load->GetTerminal(1)->GetOuterEnd();
    const int right = 796;
    Wire(d, c0, CPoint(c0.x, 60));
    Wire(d, CPoint(c0.x, 60), CPoint(r0.x, 60));
    Wire(d, CPoint(r0.x, 60), r0);
    Wire(d, c1, CPoint(c1.x, 300));
    Wire(d, CPoint(c1.x, 300), CPoint(right, 300));
    Wire(d, CPoint(right, 300), CPoint(right, 200));
    Wire(d, CPoint(right, 200), CPoint(r1.x, 200));
    Wire(d, CPoint(r1.x, 200), r1);
    auto* question = new CTextLabel(d, CPoint(40, 380), nullptr);
    question->SetRect(CRect(40, 380, 400, 402));
    question->rtf.SetText("What current flows, in mA?");
    question->SetText(question->rtf.text.c_str());
    d->AddChild(question);
    question->AttachToCircuit(d);
    auto* answer = new CTextLabel(d, CPoint(500, 393), nullptr);
    answer->SetRect(CRect(500, 393, 620, 415));
    d->AddChild(answer);
    answer->AttachToCircuit(d);
    answer->ApplyQuestionSettings(1, "6", 2, CResponseMap(), true);
    d->m_dwPermissions &= ~CCircuit::kPermitEdit;
    d->SetOptionBits(0x4000, true);
}

// The strokes of a (grey below 200), and those of them that find no ink
// of b (grey below 235) within one pixel: a line the preview dropped, or
// one it made up.
struct CStrokes {
    int all = 0;
    int missing = 0;
};

CStrokes Missing(const QImage& a, const QImage& b)
{
    CStrokes strokes;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (qGray(a.pixel(x, y)) >= 200) continue;
            ++strokes.all;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = b.valid(x + dx, y + dy) && qGray(b.pixel(x + dx, y + dy)) < 235;
            if (!found) ++strokes.missing;
        }
    return strokes;
}

// The ink bounds of a picture.
QRect InkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 235) bounds = bounds.united(QRect(x, y, 1, 1));
    return bounds;
}

// What the preview window shows of its first page: the part of the paper
// inside its view, grabbed from the screen, and where that part lies on
// the paper, and the dots per inch at which the paper is shown.
struct CShownPage {
    QImage pixels;
    QRect onPaper;
    double dpi = 0;
    QPageLayout layout;
};

CShownPage GrabPreview(QPrintPreviewDialog* dialog)
{
    CShownPage shown;
    auto* widget = dialog->findChild<QPrintPreviewWidget*>();
    auto* view = widget ? widget->findChild<QGraphicsView*>() : nullptr;
    if (!view || !view->scene()) return shown;
    QCoreApplication::processEvents();
    shown.layout = dialog->printer()->pageLayout();
    const int resolution = dialog->printer()->resolution();
    // The pages stand one below the other; the paper of the first is its
    // full page size in the printer's dots.
    QGraphicsItem* first = nullptr;
    for (QGraphicsItem* item : view->scene()->items())
        if (!item->parentItem() && (!first || item->pos().y() < first->pos().y())) first = item;
    if (!first) return shown;
    const QRectF paper(first->pos(), QSizeF(shown.layout.fullRectPixels(resolution).size()));
    view->ensureVisible(QRectF(paper.topLeft(), QSizeF(1, 1)), 0, 0);
    QCoreApplication::processEvents();
    const QRect onView = view->mapFromScene(paper).boundingRect();
    shown.dpi = onView.width() / shown.layout.fullRect(QPageLayout::Inch).width();
    // The paper's own edge (the preview's frame round the page) is left out.
    const QRect visible = onView.adjusted(2, 2, -2, -2).intersected(view->viewport()->rect());
    shown.pixels = view->viewport()->grab(visible).toImage().convertToFormat(QImage::Format_RGB32);
    shown.onPaper = visible.translated(-onView.topLeft());
    return shown;
}

QImage PdfPage(const QString& pdf, double dpi, const QString& folder)
{
    const QString stem = QDir(folder).filePath(QStringLiteral("printed"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi, 'f', 3), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(PrintPreview, ThePreviewShowsThePrintedPage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils (pdftoppm) is not installed";
    EnsureShellApp();
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("activity.zrn"));
    {
        CTeskDoc doc;
        doc.OnNewDocument();
        BuildActivity(doc.GetDesign());
        ASSERT_TRUE(doc.OnSaveDocument(file));
    }
    // The activity is kept with the pictures, to be opened in the program.
    if (qEnvironmentVariableIsSet("WB_PRINT_SHOTS"))
        QFile::copy(file, qEnvironmentVariable("WB_PRINT_SHOTS") + QStringLiteral("/activity.zrn"));
    CTeskApp app;
    ASSERT_TRUE(app.InitInstance({file}));
    app.GetMainFrame()->resize(1280, 900);
    QCoreApplication::processEvents();
    CTeskDoc* doc = app.GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->GetDesign()->IsLocked());

    // The preview as it opens (the page at its real size), then after the
    // zoom buttons: three times out, then six times in.
    const struct {
        const char* step;
        const char* button;
        int presses;
    } steps[] = {{"as opened", nullptr, 0}, {"zoomed out", "Zoom out", 3}, {"zoomed in", "Zoom in", 6}};
    std::vector<CShownPage> shown;
    WhenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* d) {
        int made = 0;
        QObject::connect(d, &QPrintPreviewDialog::paintRequested, d, [&made] { ++made; });
        for (const auto& step : steps) {
            if (step.button) {
                // The toolbar's button (the zoom buttons act on a click, so
                // that they repeat while held).
                QToolButton* button = nullptr;
                for (QToolButton* b : d->findChildren<QToolButton*>())
                    if (b->defaultAction() && b->defaultAction()->text() == QLatin1String(step.button)) button = b;
                if (!button) {
                    ADD_FAILURE() << "no button " << step.button;
                    break;
                }
                const int before = made;
                for (int i = 0; i < step.presses; ++i) QTest::mouseClick(button, Qt::LeftButton);
                // The pages are made again for the new zoom.
                EXPECT_TRUE(QTest::qWaitFor([&] { return made > before; }, 5000));
            }
            shown.push_back(GrabPreview(d));
        }
        d->reject();
    });
    CMainFrame* frame = app.GetMainFrame();
    // View/Animation off: the current's marks stand still, so the preview
    // and the page printed after it show them at the same place however
    // many passes a busy machine fits between the two.
    frame->UpdateCommands();
    ASSERT_TRUE(frame->Action(35011)->isEnabled());
    frame->Action(35011)->trigger();
    ASSERT_FALSE(doc->GetDesign()->GetOptions() & 0x4) << "the design still runs";
    frame->UpdateCommands();
    ASSERT_TRUE(frame->Action(57609)->isEnabled());
    frame->Action(57609)->trigger();
    ASSERT_EQ(shown.size(), std::size(steps));
    EXPECT_NEAR(shown[0].dpi, 96, 1) << "the page at its real size";
    EXPECT_LT(shown[1].dpi, shown[0].dpi);
    EXPECT_GT(shown[2].dpi, shown[0].dpi);

    // The same page through File/Print's path, into a PDF on paper of the
    // preview's layout, drawn at the dots per inch the preview shows.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(shown[0].layout);
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(app.PrintDocument(doc, printer));
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(steps[i].step);
        const CShownPage& preview = shown[i];
        ASSERT_FALSE(preview.pixels.isNull());
        const QImage page = PdfPage(pdf, preview.dpi, dir.path());
        ASSERT_FALSE(page.isNull());
        const QImage printed = page.copy(preview.onPaper);
        if (qEnvironmentVariableIsSet("WB_PRINT_SHOTS")) {
            const QString folder = qEnvironmentVariable("WB_PRINT_SHOTS");
            preview.pixels.save(QStringLiteral("%1/previewed%2.png").arg(folder).arg(i));
            printed.save(QStringLiteral("%1/printed%2.png").arg(folder).arg(i));
        }
        ASSERT_EQ(preview.pixels.size(), printed.size());
        const QRect ink = InkBounds(printed);
        ASSERT_GT(ink.height(), 250) << "the circuit and the question are in view";
        // The same drawing in the same place: the circuit out to its right
        // edge, every wire and the answer box's four edges, as on paper.
        const QRect previewInk = InkBounds(preview.pixels);
        EXPECT_NEAR(previewInk.left(), ink.left(), 1);
        EXPECT_NEAR(previewInk.top(), ink.top(), 1);
        EXPECT_NEAR(previewInk.right(), ink.right(), 1);
        EXPECT_NEAR(previewInk.bottom(), ink.bottom(), 1);
        // Within the letters' anti-aliasing (the caption's glyphs come out
        // of two rasterisers): one stroke pixel in 200.
        const CStrokes lost = Missing(printed, preview.pixels), extra = Missing(preview.pixels, printed);
        EXPECT_LE(lost.missing, lost.all / 200) << "strokes on paper that the preview lost";
        EXPECT_LE(extra.missing, extra.all / 200) << "strokes in the preview that are not on paper";
    }
    doc->SetModifiedFlag(false);
    app.CloseAllDocuments();
    app.ExitInstance();
    EXPECT_TRUE(messages.shown.empty());
}
