#include "app/document/print_preview.h"

#include <QEvent>
#include <QGraphicsView>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

#include <cmath>

namespace {

// Watches the preview's view: a paint at another zoom than the pages were
// made for (the zoom buttons, the zoom box, a fit mode after a resize; the
// preview tells none of them by a signal) has the pages made again once
// the paint is over.
class CZoomWatch : public QObject {
public:
    CZoomWatch(QPrintPreviewWidget* preview, QObject* parent) : QObject(parent), m_preview(preview) {}
    // The dots per inch at which the preview shows a page now.
    double ShownDpi() const
    {
        return m_preview->logicalDpiX() * m_preview->zoomFactor() * m_preview->devicePixelRatioF();
    }
    void PagesMade(double dpi) { m_madeFor = dpi; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_pending && m_madeFor > 0 &&
            std::abs(ShownDpi() - m_madeFor) > 0.5) {
            m_pending = true;
            QPointer<QPrintPreviewWidget> preview(m_preview);
            QTimer::singleShot(0, this, [this, preview] {
                m_pending = false;
                if (preview) preview->updatePreview();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPrintPreviewWidget* m_preview;
    double m_madeFor = 0;
    bool m_pending = false;
};

} // namespace

void RunPrintPreview(QPrinter* printer, QWidget* parent, const std::function<void(QPrinter*, double)>& paint)
{
    QPrintPreviewDialog dialog(printer, parent);
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    CZoomWatch* watch = nullptr;
    if (preview) {
        watch = new CZoomWatch(preview, &dialog);
        if (auto* view = preview->findChild<QGraphicsView*>()) view->viewport()->installEventFilter(watch);
    }
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [watch, paint](QPrinter* target) {
        const double dpi = watch ? watch->ShownDpi() : 0;
        if (watch) watch->PagesMade(dpi);
        paint(target, dpi);
    });
    // The page at its real size, as large as the main window allows.
    if (parent) dialog.resize(parent->size() * 9 / 10);
    if (preview) {
        preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview->setZoomFactor(1.0);
    }
    dialog.exec();
}
