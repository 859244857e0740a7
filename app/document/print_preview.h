// File/Print Preview: the pages as File/Print makes them, at their real
// size on the screen and sharp at every zoom.  A design is printed as a
// picture of the canvas's drawing, which the preview would shrink on the
// screen dot by dot; so the pages are made for the dots per inch the
// preview shows (CPrintExtras::shownDpi) and made again when its zoom
// changes.
#pragma once

#include <functional>

class QPrinter;
class QWidget;

// Runs the preview dialog for printer over parent; paint prints the pages
// on the printer it is given for a page shown at the given dots per inch.
void RunPrintPreview(QPrinter* printer, QWidget* parent, const std::function<void(QPrinter*, double)>& paint);
