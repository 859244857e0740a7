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

#include <gtest/gtest.h>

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

// Runs `act` once on the next modal widget of type T once it shows
// (polling the event loop, so however long the machine takes to show it),
// e.g. to choose a file in a file dialog.  Every act closes its dialog or
// opens one over it; a dialog still open and on top after its act (an
// assertion in the act returned early, or the dialog refused the act) is
// rejected, so the test fails at its own checks instead of hanging in the
// dialog.  Nothing is ever done twice.
template <class T>
void WhenModal(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        QPointer<T> guard(w);
        act(w);
        if (guard && guard->isVisible() && QApplication::activeModalWidget() == guard) {
            ADD_FAILURE() << "the dialog stayed open after its act";
            if (auto* d = qobject_cast<QDialog*>(guard.data())) d->reject();
            else guard->close();
        }
    });
    timer->start();
}

// Puts path in a file dialog's name box.  selectFile leaves the box alone
// while it has the focus (which it gets when the platform activates the
// window, whenever that is), so the focus leaves it first.
inline void SelectPath(QFileDialog* d, const QString& path)
{
    if (QWidget* f = d->focusWidget()) f->clearFocus();
    d->selectFile(path);
}

// Chooses path in the next file dialog (empty: Cancel).
inline void ChooseFile(const QString& path)
{
    WhenModal<QFileDialog>([path](QFileDialog* d) {
        if (path.isEmpty()) {
            d->reject();
            return;
        }
        SelectPath(d, path);
        QMetaObject::invokeMethod(d, "accept");
    });
}

inline QString GoldenFile(const char* name)
{
    return QDir(QStringLiteral(WB_TEST_DATA "/designfile")).filePath(QString::fromLatin1(name));
}

} // namespace shelltest
