// What the movie part tests share: the real application with a design of
// its own in a temporary folder, movie files written there, the movie part
// placed in a design and found again after a reopen, and the event loop run
// while the player's timers work.
#pragma once

#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "components/flash_viewer.h"
#include "model/circuit/circuit.h"
#include "model/circuit/file_open_warnings.h"
#include "model/parts/parttree.h"
#include "movieplayer/input_movies.h"
#include "platform/messagebox.h"

#include "shell_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

namespace moviepart_test {

using namespace moviefile_test;

// Runs the event loop until `done` holds (true) or `ms` pass (false); the
// time bounds only a failure, never what a test sees.
inline bool PumpUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The design's first movie part, or null.
inline CFlashViewer* FindMoviePart(CCircuit* design)
{
    CPartIterator it(design, 0);
    for (CPart* p = it.GetCurrent(); p; it.Next(), p = it.GetCurrent())
        if (auto* m = dynamic_cast<CFlashViewer*>(p)) return m;
    return nullptr;
}

inline void AddMoviePart(CCircuit* design, const CRect& rect, const char* name)
{
    auto* part = new CFlashViewer;
    part->m_pCircuit = design;
    part->m_rect = rect;
    part->m_strMovieName = name;
    design->AddChild(part);
}

// A bordered read-only text field over (xmin, ymin)-(xmax, ymax) twips
// showing `variable`, "text" until it is set.
inline Bytes ReadOnlyFieldTag(uint16_t id, int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax,
                              const std::string& variable, const std::string& text)
{
    EditTextDef field;
    field.xmin = xmin;
    field.xmax = xmax;
    field.ymin = ymin;
    field.ymax = ymax;
    field.flags = 0x0800 | 0x0008;   // border, read-only
    field.variable = variable;
    field.text = text;
    return EditTextTag(id, field);
}

// The application with its first empty design, in a temporary folder of
// the test's own; message boxes are recorded.
class MovieDesignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureShellApp();
        ASSERT_TRUE(m_dir.isValid());
        m_app = std::make_unique<CTeskApp>();
        ASSERT_TRUE(m_app->InitInstance({}));
    }
    void TearDown() override
    {
        for (auto& d : m_app->Documents()) d->SetModifiedFlag(false);
        m_app->CloseAllDocuments();
        m_app->ExitInstance();
        m_app.reset();
        FileOpenWarnings().Empty();
    }
    QString Temp(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    void Write(const char* name, const Bytes& b)
    {
        QFile f(Temp(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(b.data()), qint64(b.size()));
    }

    QTemporaryDir m_dir;
    CRecordingMessageBox m_messages;
    CMessageBoxScope m_scope{&m_messages};
    std::unique_ptr<CTeskApp> m_app;
};

} // namespace moviepart_test
