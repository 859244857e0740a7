// CFramePacer: screen updates of a widget at most once a display frame.
// A running design draws into the canvas's image after every pass that
// changed something (22,050 passes a second with a loudspeaker); each screen
// update copies the whole viewport image to the window and sends it to the
// display, which asked after every pass took a quarter of the running
// program's time at 200 parts (perf, under Xvfb).  The image is still drawn
// at once: only its trip to the screen waits, 20 ms at most.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class CFramePacer {
public:
    static constexpr int kFrameMs = 20;

    explicit CFramePacer(QWidget* target) : m_target(target)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, target, [target] { target->update(); });
    }
    // The widget wants the screen updated: now when the last update is a
    // frame ago, else when the frame is over.
    void Request()
    {
        if (m_timer.isActive()) return;
        const qint64 since = m_shown.isValid() ? m_shown.elapsed() : kFrameMs;
        if (since >= kFrameMs) m_target->update();
        else m_timer.start(static_cast<int>(kFrameMs - since));
    }
    // The widget has painted.
    void Shown() { m_shown.start(); }

private:
    QWidget* m_target;
    QTimer m_timer;
    QElapsedTimer m_shown;
};
