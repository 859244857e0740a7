// The screen's pointer is one for the whole process: the offscreen platform
// keeps it from test to test, and QTest's mouse moves and the paste tests
// move it.  A test that starts where another left it behaves otherwise than
// alone (a part from a toolbar button starts above the pointer's column, and
// its drag keeps that column's offset from the grid, so a probe dropped by
// the same hand lands beside the part it was aimed at).  Every test of this
// program finds the pointer where the application put it at the start.
#include "shell_support.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

namespace {

class CPointerKept : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        shelltest::EnsureShellApp();
        if (!m_known) m_home = QCursor::pos();
        m_known = true;
        QCursor::setPos(m_home);
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        if (QGuiApplication::instance()) QCursor::setPos(m_home);
    }
    QPoint m_home;
    bool m_known = false;
};

const bool kRegistered = (testing::UnitTest::GetInstance()->listeners().Append(new CPointerKept), true);

} // namespace
