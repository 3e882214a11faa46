// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/controls.h"
#include "panes/charcount.h"
#include "panes/paneedit.h"

#include "common/windowset_fixture.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

using vb::test::control;

namespace {

// One row of the table. The text is UTF-16 so that a row can hold half of a surrogate pair, which
// a valid UTF-8 literal could not express.
struct CountCase {
    const char16_t* text;
    qint64 count;
};

class CharacterCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(CharacterCount, LeavesOutSpacesAndLineBreaksOnly)
{
    // No length is passed, so fromUtf16 reads up to the terminating zero. A row therefore can't
    // test text with a zero character inside it.
    EXPECT_EQ(vb::countCharacters(QString::fromUtf16(GetParam().text)), GetParam().count);
}

// The order of removal shows in the row with "a\r  \nb". Dropping the spaces first brings CR and
// LF together, the pair goes, and 2 characters remain. Looking for pairs first would find none and
// leave the CR to be counted, which would give 3. Punctuation counts too: the Russian greeting has
// 12 characters, and only its space is left out.
INSTANTIATE_TEST_SUITE_P(Table, CharacterCount,
                         ::testing::Values(CountCase{u"", 0}, CountCase{u"a b\nc", 3}, // pane line break
                                           CountCase{u"a b\r\nc", 3},                  // CR LF pair
                                           CountCase{u"a\r  \nb", 2},                  // spaces go first, then the pair
                                           CountCase{u"a\rb", 3},                      // a lone CR counts
                                           CountCase{u"   \n \n", 0}, CountCase{u"\t", 1}, // tab
                                           CountCase{u"\u00a0x", 2},                       // no-break space
                                           CountCase{u"Привет, мир!", 11},
                                           CountCase{u"\U0001F600", 1}, // one character, two UTF-16 units
                                           CountCase{u"a\xde00", 2},    // a low surrogate without its high half
                                           CountCase{u"\xd83d b", 2},   // a high surrogate without its low half
                                           CountCase{u"a\u2029b", 2})); // document paragraph separator

// One row for counterColour. The colour before the change is an input because a count of exactly
// 500 has no colour of its own.
struct ColourCase {
    qint64 count;
    QColor before;
    QColor after;
};

TEST(CounterColour, FiveBandsWithStrictBoundsAnd500KeepingTheColour)
{
    // The link and text colours are values that no band uses. A result equal to one of them can
    // only have come from the arguments, not from a constant that happens to match.
    const QColor link(1, 2, 3), red(255, 0, 0), olive(128, 128, 0), blue(0, 0, 255), green(0, 128, 0), text(10, 10, 10);
    // The rows sit on both sides of each bound: up to 499 is red, 501 to 1000 olive, 1001 to 2000
    // blue, 2001 to 3000 green, and from 3001 the link colour. The count 500 is tried with three
    // earlier colours, since a single one could also be produced by a band that wrongly included
    // 500.
    const ColourCase cases[] = {
        {0, text, red},     {499, text, red},   {500, red, red},      {500, olive, olive}, {500, text, text},
        {501, red, olive},  {1000, red, olive}, {1001, red, blue},    {2000, red, blue},   {2001, red, green},
        {3000, red, green}, {3001, red, link},  {1000000, red, link},
    };
    for (const ColourCase& c : cases)
        EXPECT_EQ(vb::counterColour(c.count, c.before, link), c.after) << "count " << c.count;
}

// The live count must equal a full recount after any sequence of edits, undo and redo
// included, since blocks come and go as lines are joined and split.
TEST(LiveCharCount, EqualsAFullRecountAfterRandomEdits)
{
    vb::PaneEdit pane;
    // The fixed seed gives the same edits on every run, so the step number in a failure message is
    // enough to reach the same state again.
    QRandomGenerator rng(12345);
    // The pieces mix text that counts with text that doesn't, and edits inside one line with edits
    // that split it. The fourth adds three line breaks' worth of change in miniature: a space, two
    // breaks and two letters, so several blocks appear in one insertion.
    const QString pieces[] = {QStringLiteral("ab"),
                              QStringLiteral(" "),
                              QStringLiteral("\n"),
                              QStringLiteral("щ \n\nx"),
                              QStringLiteral("\u00a0"),
                              QStringLiteral("\U0001F600"),
                              QStringLiteral("long line of text ")};
    for (int step = 0; step < 600; ++step) {
        QTextCursor c(pane.document());
        // A document's character count includes its closing paragraph separator, so an empty
        // document reports 1. Taking one off gives the last position a cursor may have.
        const int len = pane.document()->characterCount() - 1;
        // The upper limit of bounded() is exclusive, so len + 1 lets the position fall at the very
        // end of the text as well.
        const int a = len ? int(rng.bounded(len + 1)) : 0;
        const int b = len ? int(rng.bounded(len + 1)) : 0;
        // Two of the six outcomes insert text, which keeps the document from staying near empty
        // under the deletions.
        switch (rng.bounded(6)) {
        case 0:
        case 1:
            // The edit goes through a cursor on the document and sends no key event. The live
            // count has to follow the document's own changes to stay right here.
            c.setPosition(a);
            c.insertText(pieces[rng.bounded(int(std::size(pieces)))]);
            break;
        case 2:
            // The second position may lie before the first, which selects backwards, or equal it,
            // which selects nothing and makes the removal an empty edit.
            c.setPosition(a);
            c.setPosition(b, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            break;
        case 3:
            // Undo and redo are also called when there may be nothing to undo or redo. The count
            // must hold in that case too.
            pane.undo();
            break;
        case 4:
            pane.redo();
            break;
        case 5:
            // A whole-text replacement happens in about one step of sixty, roughly ten times per
            // run. More often, it would keep wiping out the block structure that the other edits
            // build up.
            if (rng.bounded(10) == 0)
                pane.setWholeText(QStringLiteral("new\ntext here\n"));
            break;
        }
        // The check stops the test at the first difference. Later steps would only carry the same
        // error along and hide the edit that caused it.
        ASSERT_EQ(pane.charCount()->count(), vb::countCharacters(pane.text())) << "step " << step;
    }
}

using MainWindowCounter = WindowSetTest;

TEST_F(MainWindowCounter, StartsWithTheDesignTextInTheWindowTextColour)
{
    // The expected colour is read from the window itself, so the test holds under any palette.
    const QColor windowText = Form1->palette().color(QPalette::WindowText);
    for (QLabel* l : {control<vb::FigureLabel>(Form1, "Label1"), control<vb::FigureLabel>(Form1, "Label2")}) {
        EXPECT_EQ(l->text(), QStringLiteral("Количество символов"));
        EXPECT_EQ(l->palette().color(QPalette::WindowText), windowText);
    }
}

// The first key must show 1, not the 0 that a count taken before the key was applied would give.
// The space and the letter typed next raise it only to 2, because the space is left out. The right
// pane is untouched, so its label keeps the design text.
TEST_F(MainWindowCounter, TypingShowsTheCountOfTheTextAfterTheKey)
{
    typeText(Form1->memo1(), QStringLiteral("a"));
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label1")->text(), QStringLiteral("1"));
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label1")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    typeText(Form1->memo1(), QStringLiteral(" б"));
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label1")->text(), QStringLiteral("2"));
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label2")->text(), QStringLiteral("Количество символов"));
}

TEST_F(MainWindowCounter, FollowsPasteWholeTextSetAndDeleteWithoutAKeyOrClick)
{
    // 600 lies between 501 and 1000, so the label must turn olive.
    QApplication::clipboard()->setText(QString(600, u'x'));
    Form1->memo2()->paste();
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label2")->text(), QStringLiteral("600"));
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label2")->palette().color(QPalette::WindowText), QColor(128, 128, 0));

    // The line breaks and spaces at the end add nothing, so the count is 2500, which belongs to
    // the green band.
    Form1->memo2()->setWholeText(QString(2500, u'y') + QStringLiteral("\n  \n"));
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label2")->text(), QStringLiteral("2500"));
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label2")->palette().color(QPalette::WindowText), QColor(0, 128, 0));

    // Delete removes the character after the cursor. The cursor goes to the start so that there is
    // a letter to remove; at the end of the text the key would change nothing.
    Form1->memo2()->setFocus();
    Form1->memo2()->moveCursor(QTextCursor::Start);
    QTest::keyClick(Form1->memo2(), Qt::Key_Delete);
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label2")->text(), QStringLiteral("2499"));
}

TEST_F(MainWindowCounter, AFirstCountOf500KeepsTheWindowTextColourAndLaterOnesThePrevious)
{
    // The colour has to be read before the first count arrives, as it is the one that a count of
    // 500 must leave in place.
    const QColor windowText = control<vb::FigureLabel>(Form1, "Label1")->palette().color(QPalette::WindowText);
    Form1->memo1()->setWholeText(QString(500, u'z'));
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label1")->text(), QStringLiteral("500"));
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label1")->palette().color(QPalette::WindowText), windowText);

    // Going through 499 turns the label red first. Only then does the step to 500 show that the
    // previous colour is kept, rather than the window text colour being restored. One more letter
    // makes 501 and olive.
    Form1->memo1()->setWholeText(QString(499, u'z'));
    typeText(Form1->memo1(), QStringLiteral("z")); // 500 after 499: stays red
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label1")->text(), QStringLiteral("500"));
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label1")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    typeText(Form1->memo1(), QStringLiteral("z"));
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label1")->palette().color(QPalette::WindowText), QColor(128, 128, 0));
}

TEST_F(MainWindowCounter, AClickShowsTheCountAndTheTopBandDiffersFromBlue)
{
    {
        // Blocking the counter's signals keeps the label from hearing about the new text, so that
        // the click alone can be what updates it. The blocker must go out of scope before the
        // click, hence the inner braces.
        const QSignalBlocker block(Form1->memo1()->charCount());
        Form1->memo1()->setWholeText(QString(3001, u'w'));
    }
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label1")->text(), QStringLiteral("Количество символов"));
    // The click goes to the viewport, since that is the child widget that receives a scroll area's
    // mouse input.
    QTest::mouseClick(Form1->memo1()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label1")->text(), QStringLiteral("3001"));
    // 3001 is the first count of the top band. Its colour isn't fixed here, so the test only
    // requires that it can be told from the blue and green of the two bands below.
    EXPECT_NE(control<vb::FigureLabel>(Form1, "Label1")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_NE(control<vb::FigureLabel>(Form1, "Label1")->palette().color(QPalette::WindowText), QColor(0, 128, 0));
}

TEST_F(MainWindowCounter, ARightClickFocusesThePaneButDoesNotRefresh)
{
    {
        // With the signals blocked the label still shows the design text. Otherwise it would
        // already read 3, and a refresh by the right click would go unnoticed.
        const QSignalBlocker block(Form1->memo2()->charCount());
        Form1->memo2()->setWholeText(QStringLiteral("abc"));
    }
    // A right click through the window, as the user's: it opens the context menu, which is
    // closed as soon as it is up, from inside its own event loop.
    bool menuShown = false;
    // The timer must be set before the click, because the click doesn't return while the menu's
    // loop is running. The wait inside it allows for a menu that appears a little later than the
    // first turn of the loop.
    QTimer::singleShot(0, [&menuShown] {
        menuShown = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; });
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    // The event goes to the native window object, not to a widget, so Qt itself finds the target,
    // moves the focus and asks for the context menu. That is why the point is translated from the
    // viewport to window coordinates.
    QTest::mouseClick(Form1->windowHandle(), Qt::RightButton, {},
                      Form1->memo2()->viewport()->mapTo(Form1, QPoint(20, 20)));
    // The label and the focus are judged only when no popup is left, since an open menu could
    // still hold back or change either.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_TRUE(menuShown);
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label2")->text(), QStringLiteral("Количество символов"));
    // The window's own focus widget is asked for, which is valid whether or not the window is the
    // active one.
    EXPECT_EQ(Form1->focusWidget(), Form1->memo2());
}

} // namespace
