// Printing a design into a PDF, checked page by page with poppler's own
// tools (pdftoppm draws each page, pdftotext reads its words, pdfinfo
// counts them): a design
// with a page size prints in slices, each with its caption and number, and
// each slice looks as the canvas draws that part of the design.  The graph
// pane prints below the design; nothing selected is printed.
#include "app/canvas/tesk_view.h"
#include "app/document/print.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/frame/main_frame.h"
#include "app/frame/tesk_frame.h"
#include "app/graph/graph_pane.h"
#include "components/battery.h"
#include "components/resistor.h"
#include "components/voltmeter.h"
#include "model/circuit/circuit.h"
#include "model/circuit/circuit_render.h"
#include "model/parts/catalogue.h"
#include "model/components/terminal.h"
#include "model/components/wire.h"
#include "model/display/display.h"
#include "model/display/view.h"
#include "model/text/textlabel.h"
#include "platform/messagebox.h"
#include "platform/strings.h"

#include "print_support.h"
#include "shell_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace shelltest;
using namespace printtest;

namespace {

// The PDF pages drawn at 90 pixels to the inch: one pixel is 16 twips,
// one design pixel at the largest print scale.
constexpr int kDpi = 90;

QImage PdfPage(const QString& pdf, int page, const QString& folder)
{
    const QString stem = QDir(folder).filePath(QStringLiteral("page%1").arg(page));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-f"),
                                         QString::number(page), QStringLiteral("-l"), QString::number(page),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QImage(stem + QStringLiteral(".png"));
}

QString PdfText(const QString& pdf, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

int PdfPageCount(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return -1;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

// A stroke of a drawing, and any ink at all: the print is the drawing at
// twice the screen's size brought down to 90 dots to the inch, so its
// one-pixel lines come out grey.
bool Dark(QRgb c) { return qGray(c) < 160; }
bool Ink(QRgb c) { return qGray(c) < 235; }

// The share of the strokes of a that have ink of b within one pixel (b
// placed at offset in a's coordinates).
double Covered(const QImage& a, const QImage& b, QPoint offset)
{
    int dark = 0, found = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!Dark(a.pixel(x, y))) continue;
            ++dark;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const QPoint q(x + dx - offset.x(), y + dy - offset.y());
                    near = b.valid(q) && Ink(b.pixel(q));
                }
            if (near) ++found;
        }
    return dark ? double(found) / dark : 0.0;
}

// The canvas's drawing of a part of the design.
QImage ScreenRender(CCircuit* design, const QRect& area)
{
    CImageView image(area.width(), area.height());
    image.m_scroll = CPoint(area.left(), area.top());
    {
        CDisplay display(&image);
        design->DrawTree(design->GetRedrawFlags());
    }
    return image.Image().copy();
}

// A one-line text label 280 x 22 pixels at (20, top).
void AddLabel(CCircuit* d, int top, const char* text)
{
    auto* label = new CTextLabel(d, CPoint(20, top), nullptr);
    label->SetRect(CRect(20, top, 300, top + 22));
    label->rtf.SetText(text);
    label->SetText(label->rtf.text.c_str());
    d->AddChild(label);
    label->AttachToCircuit(d);
}

// A design 300 pixels wide with a page size: a label at its very top, a
// cell and a voltmeter wired together, and far below a resistor with its
// own label, so that it takes two A4 pages.
void BuildTwoPages(CCircuit* d)
{
    d->SetOffset(CSize(400, 300));
    AddLabel(d, 2, "Top of the page");
    auto* cell = Place<CBattery>(d, 40, 80);
    auto* meter = Place<CVoltmeter>(d, 200, 80);
    const CPoint c0 = cell->GetTerminal(0)->GetOuterEnd(), c1 = cell->GetTerminal(1)->GetOuterEnd();
    const CPoint m0 = meter->GetTerminal(0)->GetOuterEnd(), m1 = meter->GetTerminal(1)->GetOuterEnd();
    Wire(d, c0, CPoint(c0.x, 50));
    Wire(d, CPoint(c0.x, 50), CPoint(m0.x, 50));
    Wire(d, CPoint(m0.x, 50), m0);
    Wire(d, c1, CPoint(c1.x, 200));
    Wire(d, CPoint(c1.x, 200), CPoint(m1.x, 200));
    Wire(d, CPoint(m1.x, 200), m1);
    auto* low = Place<CResistor>(d, 120, 1300);
    (void)low;
    AddLabel(d, 1400, "Bottom of the design");
}

// A saved design of one resistor, for the tests that open it in the program.
QString SavedResistorDesign(const QTemporaryDir& dir, const char* name)
{
    const QString file = dir.filePath(QString::fromLatin1(name));
    CTeskDoc doc;
    doc.OnNewDocument();
    Place<CResistor>(doc.GetDesign(), 100, 100);
    return doc.OnSaveDocument(file) ? file : QString();
}

} // namespace

TEST(PrintPdf, ATwoPageDesignHasCaptionsAndPageNumbersAndMatchesTheScreen)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils (pdftoppm, pdftotext, pdfinfo) are not installed";
    EnsureShellApp();
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    QTemporaryDir dir;
    CTeskDoc doc;
    doc.OnNewDocument();
    CCircuit* d = doc.GetDesign();
    BuildTwoPages(d);
    d->m_strName = "Two pages";
    ASSERT_TRUE(HasPageSize(d));
    const QString file = dir.filePath(QStringLiteral("two pages.zrn"));
    ASSERT_TRUE(doc.OnSaveDocument(file));

    const QRect area = PrintArea(d);
    const QImage screen = ScreenRender(d, area);
    // A selected part is not printed: its handles are not on paper.
    CPart* selected = nullptr;
    for (CPart* p = d->GetGroup(GROUP_COMPONENTS)->GetFirstChild(); p; p = p->GetNextSibling())
        if (dynamic_cast<CVoltmeter*>(p)) selected = p;
    ASSERT_NE(selected, nullptr);
    selected->Select(0);
    ASSERT_TRUE(selected->IsSelected());
    ASSERT_NE(ScreenRender(d, area), screen) << "the selection shows on the canvas";

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    const QString pdf = dir.filePath(QStringLiteral("two.pdf"));
    printer.setOutputFileName(pdf);
    CPrintExtras extras;
    extras.path = file;
    int pages = 0;
    ASSERT_TRUE(PrintDesign(d, printer, extras, &pages));
    EXPECT_FALSE(selected->IsSelected());
    ASSERT_EQ(pages, 2);
    ASSERT_EQ(PdfPageCount(pdf), 2);

    // Where the slices stand: centred across the paper, 90 twips below the
    // top of the printable part; one design pixel is one page pixel.
    const QRect paint = printer.pageLayout().paintRectPixels(kDpi);
    const QSize paper(paint.width() * 16, paint.height() * 16);
    const CPrintPlan plan = PlanPrint(area.size(), true, paper);
    ASSERT_DOUBLE_EQ(plan.scale, 16.0);
    const int left = paint.left() + (paint.width() - area.width()) / 2;
    const int top = paint.top() + 90 / 16;
    for (int page = 1; page <= 2; ++page) {
        const QString words = PdfText(pdf, page);
        EXPECT_TRUE(words.contains(QStringLiteral("\"Two pages\" ") + file)) << words.toStdString();
        EXPECT_TRUE(words.contains(QStringLiteral(": Page %1.").arg(page))) << words.toStdString();
        const QImage printed = PdfPage(pdf, page, dir.path());
        ASSERT_FALSE(printed.isNull());
        const int from = (page - 1) * plan.sliceHeight;
        const QImage slice = screen.copy(0, from, area.width(), std::min(plan.sliceHeight, area.height() - from));
        // Every stroke of the screen's drawing is on paper (the voltmeter's
        // wires and the labels' letters, the top label unclipped), and
        // nothing else is.
        EXPECT_GT(Covered(slice, printed, QPoint(-left, -top)), 0.97) << page;
        const QImage printedSlice = printed.copy(left, top, slice.width(), slice.height());
        if (qEnvironmentVariableIsSet("WB_PRINT_SHOTS")) {
            slice.save(QStringLiteral("%1/screen%2.png").arg(qEnvironmentVariable("WB_PRINT_SHOTS")).arg(page));
            printedSlice.save(QStringLiteral("%1/printed%2.png").arg(qEnvironmentVariable("WB_PRINT_SHOTS")).arg(page));
            printed.save(QStringLiteral("%1/page%2.png").arg(qEnvironmentVariable("WB_PRINT_SHOTS")).arg(page));
        }
        EXPECT_GT(Covered(printedSlice, slice, QPoint(0, 0)), 0.97) << page;
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST(PrintPdf, TheGraphPanePrintsBelowTheDesign)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils (pdftotext) is not installed";
    EnsureShellApp();
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    QTemporaryDir dir;
    const QString file = SavedResistorDesign(dir, "graph.zrn");
    ASSERT_FALSE(file.isEmpty());
    CTeskApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CTeskDoc* doc = app.OpenDocumentFile(file);
    ASSERT_NE(doc, nullptr);
    auto print = [&](const char* name) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const QString pdf = dir.filePath(QString::fromLatin1(name));
        printer.setOutputFileName(pdf);
        EXPECT_TRUE(app.PrintDocument(doc, printer));
        return PdfText(pdf, 1);
    };
    const QString time = QString::fromLatin1(LoadResString(36527).c_str());
    EXPECT_FALSE(print("without.pdf").contains(time));
    CMainFrame* frame = app.GetMainFrame();
    frame->UpdateCommands();
    ASSERT_TRUE(frame->Action(35004)->isEnabled());
    frame->Action(35004)->trigger();
    ASSERT_TRUE(frame->ActiveFrame()->IsGraphShown());
    const QString with = print("with.pdf");
    // Print Preview shows the page at its real size, so that the design's
    // one-pixel wires and its labels' letters are not lost.
    double zoom = 0;
    int previewPages = 0;
    WhenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* d) {
        if (auto* w = d->findChild<QPrintPreviewWidget*>()) {
            w->updatePreview();
            zoom = w->zoomFactor();
            previewPages = w->pageCount();
        }
        d->reject();
    });
    frame->UpdateCommands();
    ASSERT_TRUE(frame->Action(57609)->isEnabled());
    frame->Action(57609)->trigger();
    EXPECT_DOUBLE_EQ(zoom, 1.0);
    EXPECT_EQ(previewPages, 1);
    EXPECT_TRUE(with.contains(time)) << with.toStdString();
    EXPECT_TRUE(with.contains(QDir::toNativeSeparators(file))) << "the caption";
    doc->SetModifiedFlag(false);
    app.CloseAllDocuments();
    app.ExitInstance();
    EXPECT_TRUE(messages.shown.empty());
}

namespace {

// The bounds of the ink of a picture (empty when blank).
QRect InkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Ink(image.pixel(x, y))) bounds = bounds.united(QRect(x, y, 1, 1));
    return bounds;
}

} // namespace

TEST(PrintPdf, TheWholeDrawingIsPrintedLabelsAndHeadingsIncluded)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils (pdftoppm) are not installed";
    EnsureShellApp();
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    CTeskApp app;
    ASSERT_TRUE(app.InitInstance({}));
    // A battery, whose value stands left of its symbol, and a flowchart's
    // start, whose heading ("Flowchart 1") stands above it: each the only
    // part of its design, added from the Add menu's command.
    const struct {
        const char* name;
        int command;
    } cases[] = {{"battery", 32772}, {"flowchart start", 33851}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(app.OnFileNew(), nullptr);
        app.GetMainFrame()->UpdateCommands();
        CTeskView* view = app.GetActiveView();
        int extra = 0;
        CPart* part = dynamic_cast<CPart*>(PartCatalogue::Get().CreateById(c.command, nullptr, &extra));
        ASSERT_NE(part, nullptr);
        ASSERT_TRUE(view->Controller().AddPartAtOnce(part, extra));
        CCircuit* d = view->GetDesign();
        d->Deselect(0x80000);
        // What the canvas draws, over a wide area round the part.
        CRect extent = DesignExtent(*d);
        const QRect wide(extent.left - 200, extent.top - 200, extent.Width() + 400, extent.Height() + 400);
        const QRect drawn = InkBounds(ScreenRender(d, wide));
        ASSERT_FALSE(drawn.isEmpty());
        const CRect own = part->GetRect();
        const QRect ownArea(own.left - wide.left(), own.top - wide.top(), own.Width(), own.Height());
        ASSERT_FALSE(ownArea.contains(drawn)) << "the case draws nothing outside its part's rectangle";

        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const QString pdf = dir.filePath(QStringLiteral("part.pdf"));
        printer.setOutputFileName(pdf);
        // An untitled design: no caption, so the page's ink is the design's.
        ASSERT_TRUE(app.PrintDocument(app.GetActiveDocument(), printer));
        const QImage page = PdfPage(pdf, 1, dir.path());
        ASSERT_FALSE(page.isNull());
        const QRect printed = InkBounds(page);
        // A small design prints at one page pixel a design pixel: the ink on
        // paper is as large as the ink on the canvas.
        EXPECT_NEAR(printed.width(), drawn.width(), 2);
        EXPECT_NEAR(printed.height(), drawn.height(), 2);
        const QImage screen = ScreenRender(d, wide);
        EXPECT_GT(Covered(screen, page, drawn.topLeft() - printed.topLeft()), 0.97);
        if (qEnvironmentVariableIsSet("WB_PRINT_SHOTS"))
            page.save(QStringLiteral("%1/%2.png").arg(qEnvironmentVariable("WB_PRINT_SHOTS"), QLatin1String(c.name)));
        app.GetActiveDocument()->SetModifiedFlag(false);
    }
    EXPECT_TRUE(messages.shown.empty());
    app.CloseAllDocuments();
    app.ExitInstance();
}

namespace {

// A word of a PDF page and its box in points, as pdftotext -bbox reads it.
struct PdfWord {
    QString text;
    QRectF box;
};

std::vector<PdfWord> PdfWords(const QString& pdf, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    std::vector<PdfWord> words;
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return words;
    static const char* const kWord =
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re";
    static const QRegularExpression word(QString::fromLatin1(kWord));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back({m.captured(5), QRectF(from, to)});
    }
    return words;
}

} // namespace

// A design opened as a document, its graph pane opened from the Measure
// menu and printed through File/Print: every word on the page, the
// caption's and the graph's (its quantity, "Time (s)", the axis numbers),
// stands in the print font at the caption's size, and the graph is no
// wider on paper than on the screen.
TEST(PrintPdf, EveryTextOfAPrintoutWithTheGraphIsInThePrintFont)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) are not installed";
    EnsureShellApp();
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    QTemporaryDir dir;
    const QString file = SavedResistorDesign(dir, "timing.zrn");
    ASSERT_FALSE(file.isEmpty());
    CTeskApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainFrame();
    ChooseFile(file);
    frame->UpdateCommands();
    frame->Action(57601)->trigger();
    ASSERT_EQ(app.GetActiveDocument()->GetPathName(), QFileInfo(file).absoluteFilePath());
    frame->UpdateCommands();
    ASSERT_TRUE(frame->Action(35004)->isEnabled());
    frame->Action(35004)->trigger();
    ASSERT_TRUE(frame->ActiveFrame()->IsGraphShown());
    QCoreApplication::processEvents();
    const int graphWidth = frame->ActiveFrame()->GetGraphPane()->width();

    const QString pdf = dir.filePath(QStringLiteral("timing.pdf"));
    QPrinter& printer = app.Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(pdf);
    WhenModal<QPrintDialog>([](QPrintDialog* d) { d->accept(); });
    frame->UpdateCommands();
    ASSERT_TRUE(frame->Action(57607)->isEnabled());
    frame->Action(57607)->trigger();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    ASSERT_EQ(PdfPageCount(pdf), 1);

    const std::vector<PdfWord> words = PdfWords(pdf, 1);
    const QString time = QString::fromLatin1(LoadResString(36527).c_str());
    double caption = 0;
    QRectF graph;
    bool timeFound = false, numberFound = false;
    for (const PdfWord& w : words) {
        if (file.endsWith(w.text)) caption = w.box.height();
        else graph = graph.united(w.box);
        timeFound = timeFound || w.text == time;
        bool number = false;
        w.text.toDouble(&number);
        numberFound = numberFound || number;
    }
    ASSERT_GT(caption, 0) << "the caption holds the file's path";
    ASSERT_TRUE(timeFound && numberFound) << "the graph's caption and axis numbers are printed";
    // 10-point text: a line of it is a little over 10 points high.
    EXPECT_GT(caption, 10.0);
    EXPECT_LT(caption, 12.5);
    for (const PdfWord& w : words)
        EXPECT_NEAR(w.box.height(), caption, 0.5) << w.text.toStdString();
    // One screen pixel is three quarters of a point.
    EXPECT_LE(graph.width() / 0.75, graphWidth) << "the graph is no wider than on the screen";
    if (qEnvironmentVariableIsSet("WB_PRINT_SHOTS")) {
        const QImage page = PdfPage(pdf, 1, dir.path());
        page.save(QDir(qEnvironmentVariable("WB_PRINT_SHOTS")).filePath(QStringLiteral("graph_printout.png")));
    }
    app.GetActiveDocument()->SetModifiedFlag(false);
    app.CloseAllDocuments();
    app.ExitInstance();
    EXPECT_TRUE(messages.shown.empty());
}
