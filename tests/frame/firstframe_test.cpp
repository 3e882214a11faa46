// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/firstframe.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// A widget that says on standard error when it is painted.
class Reporting : public QWidget {
public:
    // The pointer is stored and the text isn't copied, so the name must outlive the widget; the
    // cases below pass string literals.
    Reporting(const char* name, QWidget* parent = nullptr) : QWidget(parent), name_(name) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        std::fprintf(stderr, "%s painted\n", name_);
        std::fflush(stderr);
    }

private:
    const char* name_;
};

// Runs the event loop in the child process of a death test; ends the process with 3 if nothing
// else has ended it within `waitMs`.
[[noreturn]] void runFor(int waitMs)
{
    // std::_Exit skips destructors and exit handlers, so the child stops here with the widgets of
    // the case still alive on the stack.
    QTimer::singleShot(waitMs, [] { std::_Exit(3); });
    QApplication::exec();
    // Reached when the event loop returns by itself; 4 keeps that outcome apart from the timeout's
    // 3 and the expected 0.
    std::_Exit(4);
}

struct Case {
    const char* says;
    std::function<void()> run;
    int status;
    // A regular expression searched for in the child's standard error, so a match on part of the
    // output is enough.
    const char* standardError;
};

const Case kCases[] = {
    {"a shown window ends the process with 0 once it and its controls have been painted",
     [] {
         Reporting window("window");
         auto* control = new Reporting("control", &window);
         control->setGeometry(10, 10, 50, 20);
         window.resize(200, 100);
         // Set up before show(), so that the very first paint is already covered.
         vb::endOnFirstFrame(window);
         window.show();
         runFor(5000);
     },
     0, "window painted\ncontrol painted\n"},
    {"a window that is never shown does not end the process",
     [] {
         Reporting window("window");
         vb::endOnFirstFrame(window);
         runFor(300);
     },
     3, ""},
    {"another window's paint does not end it",
     [] {
         Reporting window("window");
         Reporting other("other");
         vb::endOnFirstFrame(window);
         other.show();
         runFor(300);
     },
     3, "other painted"},
};

TEST(FirstFrame, EndsTheProcessOnlyAfterTheWindowsFirstPaint)
{
    // In this style the child starts the test program afresh instead of continuing a fork of a
    // process in which Qt is already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.says);
        EXPECT_EXIT(c.run(), ::testing::ExitedWithCode(c.status), c.standardError);
    }
}

} // namespace
