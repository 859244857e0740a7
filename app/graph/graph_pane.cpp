/*
 * Adapts the CScope controller to a Qt widget. CQtScopePainter turns the controller's line, fill,
 * invert and text calls into QPainter calls, converting COLORREF colours on the way. CScopeWidget
 * feeds the controller its size, mouse, wheel and key events and answers its host requests. It
 * shares the document item's graph settings with the controller and follows the document when its
 * design is replaced. It puts those settings on the main frame's property toolbar when asked, and
 * takes them off again when the widget is destroyed.
 */
#include "app/graph/graph_pane.h"

#include "app/canvas/tesk_view.h"
#include "app/frame/control_toolbar.h"
#include "app/frame/tesk_frame.h"
#include "app/graph/graph_dialog.h"
#include "app/frame/main_frame.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/document/tesk_item.h"
#include "model/designfile/scope_settings.h"
#include "platform/text1252.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

namespace {

// COLORREF keeps red in the low byte, then green, then blue; for example 0x0000FF becomes pure
// red.
QColor ToQColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Truncates toward zero, so a press at 12.7 maps to pixel 12.
CPoint ToPoint(const QPointF& p) { return CPoint(static_cast<int>(p.x()), static_cast<int>(p.y())); }

} // namespace

void CQtScopePainter::Line(int x1, int y1, int x2, int y2, COLORREF colour, int width)
{
    QPen pen(ToQColor(colour));
    pen.setWidth(width);
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
    // A zero-length segment is drawn as a point rather than as a flat-capped line of no length.
    if (x1 == x2 && y1 == y2)
        m_painter.drawPoint(x1, y1);
    else
        m_painter.drawLine(x1, y1, x2, y2);
}

void CQtScopePainter::FillRect(const CRect& r, COLORREF colour)
{
    m_painter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(colour));
}

void CQtScopePainter::InvertRect(const CRect& r)
{
    // White XOR the pixel: every colour turns into its complement.
    m_painter.save();
    m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    m_painter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), Qt::white);
    // Restoring returns the painter to the composition mode it had before, so the XOR mode does
    // not leak into later drawing.
    m_painter.restore();
}

void CQtScopePainter::Text(const CRect& r, const CString& text, Align align, bool bold, COLORREF colour)
{
    // The bold choice is written into the painter's own font, so it stays in force for later
    // drawing on this painter until the next Text call sets it again.
    QFont font = m_painter.font();
    font.setBold(bold);
    m_painter.setFont(font);
    m_painter.setPen(ToQColor(colour));
    // Every alignment but kCentredBelow centres vertically; none of them clips, so text wider than
    // r still shows in full.
    int flags = Qt::AlignVCenter | Qt::TextDontClip;
    switch (align) {
    // kCentredBelow replaces the flags rather than adding to them: the text is centred across r
    // and hung from its top.
    case kCentredBelow: flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip; break;
    case kRightAligned: flags |= Qt::AlignRight; break;
    case kLeftCaption: flags |= Qt::AlignLeft; break;
    }
    // The controller's text is Windows-1252 bytes and is decoded to a QString here.
    m_painter.drawText(QRect(r.left, r.top, r.Width(), r.Height()), flags, FromWindows1252(text));
}

// The document must have an item; the settings object is shared with that item, so changes made
// through the controller act on the item's own settings.
CScopeWidget::CScopeWidget(CTeskDoc* document, QWidget* parent)
    : QWidget(parent), m_document(document), m_settings(document->GetItem()->ShareGraphSettings()),
      m_scope(*this, *m_settings)
{
    setObjectName(QStringLiteral("graphPane"));
    setMinimumHeight(kMinimumHeight);
    // Click focus lets the arrow, Home, End and Escape keys reach keyPressEvent after a press in
    // the pane.
    setFocusPolicy(Qt::ClickFocus);
    // Opaque painting is allowed because paintEvent fills the whole rectangle before the
    // controller draws.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scope.SetDesign(document->GetDesign());
    // Whenever the document replaces its design, the controller is pointed at the new one.
    connect(document, &CTeskDoc::designReplaced, this, [this] { m_scope.SetDesign(m_document->GetDesign()); });
}

CScopeWidget::~CScopeWidget()
{
    // The property toolbar must not keep the graph part of a closed pane.
    CTeskApp* app = CTeskApp::Get();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    // The toolbar is cleared and the main toolbar released only while it still shows this pane's
    // settings; a toolbar showing another part is left alone.
    if (CControlToolBar* bar = frame ? frame->ControlBar() : nullptr; bar && bar->Part() == &m_scope.Settings()) {
        bar->ShowPart(nullptr, nullptr);
        frame->KeepMainToolBarFor(nullptr);
    }
}

void CScopeWidget::ShowGraphPart()
{
    CTeskApp* app = CTeskApp::Get();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    CControlToolBar* bar = frame ? frame->ControlBar() : nullptr;
    if (!bar) return;
    // The toolbar may call back after this widget is gone; the QPointer turns such a call into a
    // no-op.
    QPointer<CScopeWidget> self(this);
    bar->ShowOutsidePart(&m_scope.Settings(), [self] {
        if (self) self->m_scope.Relayout();
    });
    // Commands are evaluated again so their enabled state matches the part now shown.
    frame->UpdateCommands();
}

void CScopeWidget::ShowGraphToolBar()
{
    // Walks up the parents to the nearest design window and asks its view for the graph toolbar;
    // the search stops at the first CTeskFrame found.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* window = qobject_cast<CTeskFrame*>(w)) {
            if (CTeskView* view = window->GetView()) view->ShowGraphToolBar();
            break;
        }
    // The press put the graph's settings on the property toolbar, in the
    // main toolbar's place: the sound buttons that act on the selection
    // show above them instead of hidden behind them.
    CTeskApp* app = CTeskApp::Get();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    CControlToolBar* bar = frame ? frame->ControlBar() : nullptr;
    if (bar && bar->Part() == &m_scope.Settings()) frame->KeepMainToolBarFor(&m_scope.Settings());
}

bool CScopeWidget::EditAdvanced(CAdvancedScopeForm& form)
{
    // The dialog edits a copy, so cancelling leaves form untouched; only on acceptance is the copy
    // written back and true returned.
    CAdvancedScopeForm edited = form;
    CAdvancedScopeDialog dialog(edited, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    form = edited;
    return true;
}

void CScopeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The window colour is filled first because, with WA_OpaquePaintEvent, no background is erased
    // beforehand.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    CQtScopePainter p(painter);
    m_scope.Draw(p);
}

bool CScopeWidget::PrintOn(QPainter& painter, const QRect& room)
{
    painter.save();
    // The translation lets the controller draw from room's top-left in its own coordinates; save
    // and restore undo it, so the caller's painter state is unchanged whatever Print returns.
    painter.translate(room.topLeft());
    CQtScopePainter p(painter);
    const bool fits = m_scope.Print(p, room.width(), room.height());
    painter.restore();
    return fits;
}

void CScopeWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The controller learns the new size only after Qt has applied it.
    m_scope.OnSize(width(), height());
}

void CScopeWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) m_scope.OnButtonDown(ToPoint(event->position()));
}

// Moves go to the controller whatever button is held.
void CScopeWidget::mouseMoveEvent(QMouseEvent* event) { m_scope.OnMouseMove(ToPoint(event->position())); }

void CScopeWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) m_scope.OnButtonUp(ToPoint(event->position()));
}

void CScopeWidget::wheelEvent(QWheelEvent* event)
{
    const QPoint d = event->angleDelta();
    // Angle deltas come in eighths of a degree, 120 per standard notch, and horizontal motion wins
    // over vertical; a vertical delta of 240 gives 2 notches and ScrollSteps(-2). A delta under
    // one notch gives zero and nothing scrolls, yet the event is still accepted so it does not
    // reach a parent.
    const int notches = (d.x() != 0 ? d.x() : d.y()) / 120;
    if (notches != 0) m_scope.ScrollSteps(-notches);
    event->accept();
}

void CScopeWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left: m_scope.ScrollSteps(-1); break;
    case Qt::Key_Right: m_scope.ScrollSteps(1); break;
    // Home and End scroll a million units back or forward.
    case Qt::Key_Home: m_scope.ScrollBy(-1000000); break;
    case Qt::Key_End: m_scope.ScrollBy(1000000); break;
    case Qt::Key_Escape:
        // The graph's settings shown by a press in it go away, as with the
        // property toolbar's back arrow (36076).
        if (CTeskApp* app = CTeskApp::Get()) app->RouteCommand(36076);
        break;
    // Any other key goes to QWidget and is not accepted by this handler.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}
