// Shared set-up of the shell tests: an offscreen application whose settings
// file and data folder are temporary, and helpers that drive modal dialogs.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

namespace shelltest {

inline QTemporaryDir& Sandbox()
{
    static QTemporaryDir dir;
    return dir;
}

inline void EnsureShellApp()
{
    if (!QCoreApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    // Nothing a test does reaches the user's own settings or data folder.
    const QString root = Sandbox().path();
    setenv("WB_SETTINGS_FILE", QDir(root).filePath(QStringLiteral("varnholt.ini")).toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", QDir(root).filePath(QStringLiteral("data")).toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", QDir(root).filePath(QStringLiteral("config")).toLocal8Bit().constData(), 1);
}

// Runs `act` on the next modal widget of type T once it shows (polling the
// event loop), e.g. to choose a file in a file dialog.  A dialog that is
// still open a while after `act` (its loop had not started yet, or a busy
// machine's file model refused the choice) gets `act` again; one that stays
// open through every try is rejected, so the test fails where it waits
// instead of hanging in the dialog.
template <class T>
void WhenModal(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    struct Progress {
        QPointer<T> acted;
        bool hasActed = false;
        int tries = 0;
        int ticksSince = 0;
    };
    auto progress = std::make_shared<Progress>();
    QObject::connect(timer, &QTimer::timeout, [timer, act, progress] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (progress->hasActed && (!progress->acted || w != progress->acted)) {
            // The dialog it acted on has closed.
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (!w) return;
        if (progress->hasActed && ++progress->ticksSince < 20) return;
        progress->ticksSince = 0;
        if (++progress->tries > 25) {
            timer->stop();
            timer->deleteLater();
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
            else w->close();
            return;
        }
        progress->acted = w;
        progress->hasActed = true;
        act(w);
        if (QApplication::activeModalWidget() != w) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Chooses path in the next file dialog (empty: Cancel).
inline void ChooseFile(const QString& path)
{
    WhenModal<QFileDialog>([path](QFileDialog* d) {
        if (path.isEmpty()) {
            d->reject();
            return;
        }
        d->selectFile(path);
        QMetaObject::invokeMethod(d, "accept");
    });
}

inline QString GoldenFile(const char* name)
{
    return QDir(QStringLiteral(WB_TEST_DATA "/designfile")).filePath(QString::fromLatin1(name));
}

} // namespace shelltest
