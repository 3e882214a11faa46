// SPDX-License-Identifier: GPL-3.0-or-later
// The window set as the program builds it at start-up: the main window first, the other windows
// right after its first paint, or before the first input if that comes first.

#include "common/controls.h"
#include "frame/tform1.h"
#include "frame/windowset.h"
#include "info/tform3.h"
#include "meter/tformmeter.h"
#include "spelling/tform7.h"
#include "spelling/tfrspellcheck.h"
#include "synonymizer/tform6.h"
#include "webpanel/tform2.h"

#include "common/windowset_fixture.h"

#include <QBackingStore>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

using vb::test::control;

namespace {

bool wholeSet()
{
    return Form1 && Form2 && Form3 && Form4 && Form5 && Form6 && Form7 && frSpellCheck && FormMeter;
}

// Starts the program again in the test's folder, the way the program itself starts.
class StartUpWindowSet : public WindowSetTest {
protected:
    void restart()
    {
        vb::destroyWindowSet();
        vb::createWindowSet(vb::WindowSetCompletion::AfterMainWindowPainted);
    }
};

TEST_F(StartUpWindowSet, TheOtherWindowsFollowTheMainWindowsFirstPaint)
{
    restart();
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Form6, nullptr);
    EXPECT_EQ(FormMeter, nullptr);
    vb::showWindow(Form1);
    ASSERT_TRUE(QTest::qWaitFor([] { return wholeSet(); }));
    // Each was built as at start-up: nothing of it is shown, and the dictionary pane is filled
    // at its window's first showing.
    EXPECT_EQ(control<vb::PaneEdit>(Form6, "Memo2")->text(), QString());
    EXPECT_FALSE(Form7->isVisible());
    EXPECT_FALSE(Form6->isVisible());
    EXPECT_TRUE(failures.isEmpty());
}

// Showing the main window makes its backing store ready (and faults its memory in on another
// thread); the first paint then draws into that same memory rather than into a new store.
TEST_F(StartUpWindowSet, TheFirstPaintUsesTheStoreMadeReadyWhenTheWindowWasShown)
{
    restart();
    vb::showWindow(Form1);
    const auto storeImage = [] { return dynamic_cast<const QImage*>(Form1->backingStore()->paintDevice()); };
    ASSERT_NE(storeImage(), nullptr);
    const uchar* ready = storeImage()->constBits();
    EXPECT_EQ(storeImage()->size(), Form1->size() * Form1->devicePixelRatio());
    ASSERT_TRUE(QTest::qWaitFor([] { return wholeSet(); })); // that is, painted
    EXPECT_EQ(storeImage()->constBits(), ready);
    // and what was painted is the window's own background, not left blank
    const QColor corner = storeImage()->pixelColor(storeImage()->width() - 2, storeImage()->height() - 2);
    EXPECT_EQ(corner, Form1->palette().color(QPalette::Window)) << corner.name().toStdString();
}

TEST_F(StartUpWindowSet, AClickBeforeThatPaintFindsTheWholeSet)
{
    restart();
    ASSERT_EQ(Form6, nullptr);
    // "Синонимайзер" shows the synonymizer window, which has to exist by then.
    QTest::mouseClick(control<QPushButton>(Form1, "Button1"), Qt::LeftButton);
    ASSERT_TRUE(wholeSet());
    EXPECT_TRUE(Form6->isVisible());
    EXPECT_EQ(control<vb::PaneEdit>(Form6, "Memo2")->text(), QStringLiteral("big|large|huge\n"));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(StartUpWindowSet, AKeyBeforeThatPaintFindsTheWholeSet)
{
    restart();
    ASSERT_EQ(Form6, nullptr);
    QTest::keyClick(Form1->memo1(), Qt::Key_A);
    EXPECT_TRUE(wholeSet());
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("a"));
}

TEST_F(StartUpWindowSet, ClosingBeforeThatPaintLeavesNothingBehind)
{
    restart();
    vb::destroyWindowSet();
    EXPECT_EQ(Form1, nullptr);
    // No input afterwards, in whatever window, builds the rest of a set that is gone.
    QLineEdit other;
    QTest::keyClick(&other, Qt::Key_A);
    QTest::qWait(10);
    EXPECT_EQ(Form6, nullptr);
    // The set can be built again afterwards, whole.
    vb::createWindowSet();
    EXPECT_TRUE(wholeSet());
}

using StartUpWindowSetWithoutDictionary = WindowSetWithoutDataTest;

TEST_F(StartUpWindowSetWithoutDictionary, TheFailureIsStillShownBeforeTheMainWindow)
{
    failures.clear();
    vb::destroyWindowSet();
    mainWindowVisibleAtFailure = true;
    vb::createWindowSet(vb::WindowSetCompletion::AfterMainWindowPainted);
    // Built whole at once, so that the synonymizer window's creation reports the failure now.
    EXPECT_TRUE(wholeSet());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().startsWith(QStringLiteral("Cannot open file"))) << failures.first().toStdString();
    EXPECT_FALSE(mainWindowVisibleAtFailure);
}

} // namespace
