// Printing a design.  The used part of the design (what it draws, its
// parts and the labels and headings beside them, with a margin, or the
// whole page when it is empty) is drawn as the screen draws
// it and scaled to fit the paper: across its width, and also its height
// unless the design has a page size of its own, never larger than a little
// over screen size (16 twips a pixel) nor smaller than a fifteenth of it.
// A design with a page size is cut into slices as high as the paper holds
// at that scale, one printed page each.  Each page carries the caption
// below the picture: the path, or the design's title in quotation marks
// and the path, and for a paged design " : Page n.".  The graph pane, when
// the design's window shows it, prints below the last slice (on a page of
// its own when it does not fit there).  Nothing selected is printed.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class CCircuit;
class QPainter;
class QPrinter;

// The design area that is printed: the bounds of the drawing with a
// 12-pixel margin.
QRect PrintArea(CCircuit* design);
// A design has a page size of its own when Publish/Set Page Size gave it
// a width between 1 and 640 pixels; it is then printed in slices.
bool HasPageSize(CCircuit* design);

// Where the pages go, in the paper's units (twips, 1440 to the inch).
struct CPrintPlan {
    // Twips per design pixel.
    double scale = 1;
    // Design pixels printed on each page (the whole area when not paged).
    int sliceHeight = 0;
    int pages = 1;
    bool paged = false;
};
// The plan for an area (design pixels) on paper whose printable part is
// paperTwips: the picture has the width less 1100 twips and the height
// less 2880 twips (the space above it, the caption and the margins).
CPrintPlan PlanPrint(QSize area, bool paged, QSize paperTwips);

// The caption of a page: path, or "title" and path; " : Page n." when paged.
QString PrintCaption(const QString& title, const QString& path, bool paged, int page);

// What a print needs besides the design: its title and path for the
// caption, the graph pane's printing (given a painter and the room left on
// the page in screen pixels; false when it does not fit), and the dots per
// inch at which the page will be looked at when that is coarser than the
// printer's own (a preview on the screen; 0: the printer's resolution).
struct CPrintExtras {
    QString path;
    std::function<bool(QPainter&, const QRect&)> printGraph;
    double shownDpi = 0;
};

// The font of every text a printout draws: Arial at 10 points on paper,
// whatever the painter's scale stands at when it is asked.
QFont PrintFont(const QPainter& painter);

// Prints the design; false (after nothing was printed) when the printer
// cannot be started.  *pages receives the page count.
bool PrintDesign(CCircuit* design, QPrinter& printer, const CPrintExtras& extras = {}, int* pages = nullptr);
