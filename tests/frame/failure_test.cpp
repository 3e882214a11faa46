// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/failure.h"
#include "widgets/failurebox.h"
#include "frame/application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// The strings are UTF-8 and are converted in the test, which is how one table can hold both Latin
// and Cyrillic texts.
struct BoxTextCase {
    const char* text;
    const char* shown;
};

class FailureBoxText : public ::testing::TestWithParam<BoxTextCase> {};

TEST_P(FailureBoxText, AppendsAFullStopOnlyAfterCharactersAboveCode46)
{
    EXPECT_EQ(vb::failureBoxText(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().shown));
}

// Only the last character decides. A full stop has code 46 itself, so it isn't doubled, while '/'
// with 47 is the first that gets one. The comma is 44, the dash 45, the closing bracket 41 and the
// line feed 10, so those texts stay as they are. An empty text has no last character and stays
// empty.
INSTANTIATE_TEST_SUITE_P(Table, FailureBoxText,
                         ::testing::Values(BoxTextCase{"File not found", "File not found."},          // Latin letter
                                           BoxTextCase{"Файл не найден", "Файл не найден."},          // Cyrillic letter
                                           BoxTextCase{"I/O error 32", "I/O error 32."},              // digit
                                           BoxTextCase{"Reason:", "Reason:."},                        // ':' is 58
                                           BoxTextCase{"Really?", "Really?."},                        // '?' is 63
                                           BoxTextCase{"Stream write error.", "Stream write error."}, // '.' itself
                                           BoxTextCase{"Stop!", "Stop!"}, BoxTextCase{"(closed)", "(closed)"},
                                           BoxTextCase{"a, b,", "a, b,"}, BoxTextCase{"dash -", "dash -"},
                                           BoxTextCase{"quoted \"x\"", "quoted \"x\""},
                                           BoxTextCase{"trailing space ", "trailing space "},
                                           BoxTextCase{"line\n", "line\n"},
                                           BoxTextCase{"slash/", "slash/."}, // '/' is 47
                                           BoxTextCase{"", ""}));

// The real box: caption, icon, one OK button, the text; the handler's failure does not end
// the program and nothing after the throw runs.
TEST(FailureBox, ShowsTheTextInACriticalBoxWithTheTitleAndOneOkButton)
{
    // The starting values differ from the expected ones, so the checks fail if no box is ever
    // shown.
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = -1;
    // Set before the failure is raised, because the box runs its own event loop and runGuarded
    // doesn't return until the button is clicked.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                caption = box->windowTitle();
                text = box->text();
                icon = box->icon();
                buttons = int(box->buttons().size());
                // The values are read first, as the click closes the box and ends its loop.
                box->button(QMessageBox::Ok)->click();
            }
        }
    });
    bool after = false;
    vb::runGuarded([&] {
        // The message ends in a letter, so the box must show it with a full stop added. The flag
        // after the throw proves that the handler was left at this point.
        throw vb::Failure(QStringLiteral("Cannot open file \"/x/y.txt\". No such file or directory"));
        after = true;
    });
    EXPECT_FALSE(after);
    EXPECT_EQ(caption, QStringLiteral("Вербалон 2.0.1"));
    EXPECT_EQ(text, QStringLiteral("Cannot open file \"/x/y.txt\". No such file or directory."));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, 1);
}

TEST(FailureBox, GuardedHandlersReportEveryFailureAndReturn)
{
    QStringList seen;
    // The reporter takes the place of the box, so this test needs no click to go on. It receives
    // the finished text, with the full stop already added.
    vb::setFailureReporter([&](const QString& t) { seen.append(t); });
    // The wrapper keeps the handler's argument. The code chooses between the program's own failure
    // type and a standard exception, and both have to be caught.
    auto handler = vb::guarded([](int code) {
        if (code == 1)
            throw vb::Failure(QStringLiteral("Disk full"));
        throw std::runtime_error("something else");
    });
    handler(1);
    handler(2);
    // The reporter refers to the local list, so it must be taken out before the test ends.
    // Otherwise a failure in a later test would write to a list that is gone.
    vb::setFailureReporter({});
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Disk full."), QStringLiteral("something else.")}));
}

} // namespace
