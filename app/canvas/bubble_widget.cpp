/*
 * Implements the help bubble's window: a tool-tip label that never takes the focus, shared by
 * every canvas view and counted through Acquire and Release. Shared() builds the widget and its
 * CBubble on first use. The widget's single-shot timers report back to the shared bubble by id.
 * Mouse events that reach it end the bubble on a press and are re-sent to the widget beneath, and
 * the press target keeps the moves and the release that follow.
 */
#include "app/canvas/bubble_widget.h"

#include "platform/text1252.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace {
// The bubble is built on the widget, so Release resets the bubble before the widget.
struct CSharedBubble {
    std::unique_ptr<CBubbleWidget> widget;
    std::unique_ptr<CBubble> bubble;
    int users = 0;
};
CSharedBubble& Shared()
{
    static CSharedBubble shared;
    return shared;
}
} // namespace

CBubbleWidget::CBubbleWidget() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAlignment(Qt::AlignCenter);
    // Light green (126, 255, 126), black text, a thin border.
    setStyleSheet("QLabel { background: #7EFF7E; color: black; border: 1px solid black; padding: 1px 3px; }");
}

CBubbleWidget::~CBubbleWidget() = default;

CBubble& CBubbleWidget::Shared()
{
    auto& s = ::Shared();
    // Calling Shared before any Acquire counts as one user.
    if (!s.bubble) Acquire();
    return *s.bubble;
}

CBubbleWidget* CBubbleWidget::SharedWidget() { return ::Shared().widget.get(); }

void CBubbleWidget::Acquire()
{
    auto& s = ::Shared();
    // The pair is built only for the first user, or when the widget is missing. For example, users
    // going from 0 to 1 builds it, and 1 to 2 keeps it.
    if (s.users++ == 0 || !s.widget) {
        s.widget = std::make_unique<CBubbleWidget>();
        s.bubble = std::make_unique<CBubble>(*s.widget);
    }
}

void CBubbleWidget::Release()
{
    auto& s = ::Shared();
    // A Release with no users left is ignored, so the count never goes below zero.
    if (s.users > 0 && --s.users == 0) {
        s.bubble.reset();
        s.widget.reset();
    }
}

void CBubbleWidget::Place(CPoint screen) { move(screen.x, screen.y); }

void CBubbleWidget::SetVisible(bool on)
{
    if (on)
        show();
    else
        hide();
}

void CBubbleWidget::SetText(const CString& text)
{
    setText(FromWindows1252(text));
    adjustSize();
}

int CBubbleWidget::GetWidth() { return width(); }

int CBubbleWidget::GetScreenWidth()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // right() is inclusive, hence the +1. For example, x 0..1919 gives 1920.
    return s ? s->availableGeometry().right() + 1 : 1920;
}

bool CBubbleWidget::SetTimer(int id, int ms)
{
    // operator[] makes an empty slot for a new id, so each id gets one timer, made once and
    // reused. Starting it again restarts its delay.
    auto& t = m_timers[id];
    if (!t) {
        t = std::make_unique<QTimer>();
        t->setSingleShot(true);
        connect(t.get(), &QTimer::timeout, this, [id] {
            // Looked up through the shared state, so a timeout after the bubble is reset does
            // nothing.
            if (::Shared().bubble) ::Shared().bubble->OnTimer(id);
        });
    }
    t->start(ms);
    return true;
}

void CBubbleWidget::KillTimer(int id)
{
    auto it = m_timers.find(id);
    // An id that never had a timer is ignored.
    if (it != m_timers.end()) it->second->stop();
}

void CBubbleWidget::SendPrompt(int id)
{
    if (m_prompt) m_prompt(id);
}

void CBubbleWidget::mousePressEvent(QMouseEvent* event) { Forward(event); }
void CBubbleWidget::mouseDoubleClickEvent(QMouseEvent* event) { Forward(event); }
void CBubbleWidget::mouseMoveEvent(QMouseEvent* event) { Forward(event); }
void CBubbleWidget::mouseReleaseEvent(QMouseEvent* event) { Forward(event); }

QWidget* CBubbleWidget::Beneath(QPoint global) const
{
    // The active window when it lies there (the one the pupil works in),
    // else any other window shown there.
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible() || w->windowType() == Qt::ToolTip || !w->frameGeometry().contains(global))
            continue;
        // The active window wins at once; otherwise the first match in list order is kept.
        if (w == QApplication::activeWindow()) {
            window = w;
            break;
        }
        if (!window) window = w;
    }
    if (!window) return nullptr;
    QWidget* child = window->childAt(window->mapFromGlobal(global));
    return child ? child : window;
}

void CBubbleWidget::Forward(QMouseEvent* event)
{
    event->accept();
    const QPointF global = event->globalPosition();
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    // Only the first press or double-click of a gesture picks the target.
    if (press && !m_pressTarget) {
        // The press ends the bubble, as a press on the canvas ends it.
        if (::Shared().bubble) ::Shared().bubble->HideAndReset();
        else hide();
        m_pressTarget = Beneath(global.toPoint());
        // The widget pressed takes the focus as a click gives it.
        for (QWidget* w = m_pressTarget; w; w = w->parentWidget()) {
            if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
                w->setFocus(Qt::MouseFocusReason);
                break;
            }
            // The search stops at the window, so focus never climbs past it.
            if (w->isWindow()) break;
        }
    }
    QPointer<QWidget> target = m_pressTarget ? m_pressTarget.data() : Beneath(global.toPoint());
    // The target was copied above, so this last release still reaches it before it is forgotten.
    if (event->type() == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton) m_pressTarget = nullptr;
    if (!target) return;
    QMouseEvent moved(event->type(), target->mapFromGlobal(global), target->window()->mapFromGlobal(global), global,
                      event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(target, &moved);
}
