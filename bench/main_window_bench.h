// What the benchmarks of the real main window share: an offscreen
// QApplication whose settings and data live in a temporary directory of
// their own, and the processor time the process has used.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdlib>
#include <string>

// Settings, data and the benchmark's own files; removed when it ends.
inline QTemporaryDir& Sandbox()
{
    static QTemporaryDir dir;
    return dir;
}

// Makes the program's QApplication on the first call (offscreen unless
// QT_QPA_PLATFORM says otherwise), pointed at the sandbox's settings file.
inline void EnsureApp(const char* programName)
{
    if (QCoreApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const QString root = Sandbox().path();
    setenv("WB_SETTINGS_FILE", QDir(root).filePath("varnholt.ini").toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", QDir(root).filePath("data").toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", QDir(root).filePath("config").toLocal8Bit().constData(), 1);
    static int argc = 1;
    static std::string name = programName;
    static char* argv[] = {name.data(), nullptr};
    new QApplication(argc, argv);
}

// User plus system processor time of the process so far, in seconds.
inline double ProcessorSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
