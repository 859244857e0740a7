/*
 * Runs the Qt simulation host and the idle driver. The timer's timeout restarts m_sinceTick before
 * emitting tick, and TakePendingTick reads that clock to take a tick that fell due during a long
 * pass. The application-wide event filter only raises the m_input and m_mouseMove flags. PeekInput
 * reads those flags, and BeginBurst clears them and restarts the burst clock. Cursor, status and
 * repaint calls go to the view's hooks when they are set.
 */
#include "app/document/sim_host.h"

#include <QCoreApplication>
#include <QEvent>

CQtSimulationHost::CQtSimulationHost(QObject* parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Restarting here, before the emit, makes TakePendingTick measure the period from the last
        // delivered tick.
        m_sinceTick.restart();
        emit tick();
    });
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    m_burst.start();
    m_sinceTick.start();
}

CQtSimulationHost::~CQtSimulationHost()
{
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool CQtSimulationHost::SetStepTimer(int intervalMs)
{
    // A zero or negative interval is refused, and a running timer keeps its old period.
    if (intervalMs <= 0) return false;
    m_timer.start(intervalMs);
    m_sinceTick.restart();
    return true;
}

void CQtSimulationHost::KillStepTimer()
{
    m_timer.stop();
}

bool CQtSimulationHost::TakePendingTick()
{
    // A timer event that fell due while the pass ran would be the next
    // thing the loop delivers: take it now and start the period again, so
    // the late pass is not followed at once by another.
    if (!m_timer.isActive() || m_sinceTick.elapsed() < m_timer.interval()) return false;
    m_timer.start(m_timer.interval());
    m_sinceTick.restart();
    return true;
}

CSimulationHost::Input CQtSimulationHost::PeekInput()
{
    if (m_input) return Input::kOther;
    // While dragging, a move is reported as kOther like a key or click; otherwise it is kMouseMove
    // until DiscardMouseMove clears it.
    if (m_mouseMove) return m_dragging ? Input::kOther : Input::kMouseMove;
    // The budget of a burst is spent: report input so the loop runs.
    if (m_burst.elapsed() >= m_budgetMs) return Input::kOther;
    return Input::kNone;
}

void CQtSimulationHost::DiscardMouseMove()
{
    m_mouseMove = false;
}

void CQtSimulationHost::SetBusyCursor()
{
    if (onCursor) onCursor(true);
}

void CQtSimulationHost::UpdateCursor()
{
    if (onCursor) onCursor(false);
}

void CQtSimulationHost::SetStatusText(const CString& text)
{
    if (onStatusText) onStatusText(text);
}

void CQtSimulationHost::Repaint()
{
    if (onRepaint) onRepaint();
}

void CQtSimulationHost::BeginBurst()
{
    m_input = false;
    m_mouseMove = false;
    m_burst.restart();
}

bool CQtSimulationHost::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Close:
        m_input = true;
        break;
    case QEvent::MouseMove:
        m_mouseMove = true;
        break;
    default:
        break;
    }
    // The filter only records events; passing to the base lets every event reach its receiver.
    return QObject::eventFilter(watched, event);
}

CIdleDriver::CIdleDriver(std::function<bool(long)> onIdle, QObject* parent)
    : QObject(parent), m_onIdle(std::move(onIdle))
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &CIdleDriver::Step);
}

void CIdleDriver::Kick()
{
    m_count = 0;
    // A Kick while running only resets the count, so the next Step passes 0 again without
    // restarting the timer.
    if (!m_timer.isActive()) m_timer.start();
}

void CIdleDriver::Step()
{
    // An empty callback or a false answer stops the timer; after a Kick the callback sees counts
    // 0, 1, 2 and so on.
    if (!m_onIdle || !m_onIdle(m_count++)) m_timer.stop();
}
