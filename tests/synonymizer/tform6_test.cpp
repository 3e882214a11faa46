// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/controls.h"
#include "common/windowset_fixture.h"

#include "synonymizer/generator.h"
#include "synonymizer/tform6.h"

#include <QFile>

using vb::test::control;

namespace {

// Drives the synonymizer window Form6 as a user would, with typed letters and mouse clicks on
// controls found by name, and checks the panes, the scratch files, the reported failures and the
// state of the shared generator. The fixture supplies a dictionary through prepareFolder, sets the
// generator to 0 and shows the window, so the expected words and states can be fixed. Derived
// fixtures swap the dictionary by overriding prepareFolder again. The start-up tests build on
// WindowSetTest directly, because they have to change the file before Form6 is first shown.
class SynonymizerWindow : public WindowSetTest {
protected:
    void prepareFolder(const QString& path) override
    {
        // The last line has no line end, and the text expected of the dictionary pane has none
        // either.
        writeDictionary(path, "Voc.txt", "big|large|huge\r\nfast|quick");
    }
    void SetUp() override
    {
        // The base set-up comes first: the lines below and the test bodies need the windows it
        // prepares.
        WindowSetTest::SetUp();
        // Each test starts as the first pass of a program run.
        vb::syn::programGenerator().setState(0);
        // This first showing fills the dictionary pane, so a change to the file in a test body no
        // longer reaches the pane.
        vb::showWindow(Form6);
    }
    // Gives a marker when the file cannot be opened, so that a missing file differs from an empty
    // one in a comparison. Relative names are looked up in the current folder.
    static QByteArray fileBytes(const QString& name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Chooses the target by typing its capital first letter into the empty field.
    void chooseTarget(const QString& firstLetter)
    {
        control<vb::CompletingComboBox>(Form6, "ComboBox1")->setFocus();
        // With everything selected, the letter replaces an earlier choice instead of joining it,
        // so the helper can be called twice in one test.
        control<vb::CompletingComboBox>(Form6, "ComboBox1")->lineEdit()->selectAll();
        typeText(control<vb::CompletingComboBox>(Form6, "ComboBox1"), firstLetter);
    }
};

TEST_F(SynonymizerWindow, ShowsTheDictionaryAndStartsWithBothActionButtonsDisabled)
{
    // CR LF in the file shows as a single line feed in the pane.
    EXPECT_EQ(control<vb::PaneEdit>(Form6, "Memo2")->text(), QStringLiteral("big|large|huge\nfast|quick"));
    EXPECT_TRUE(control<vb::PaneEdit>(Form6, "Memo2")->isReadOnly());
    EXPECT_FALSE(control<QPushButton>(Form6, "Button1")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(Form6, "Button3")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(Form6, "Button2")->isEnabled());
    EXPECT_EQ(control<vb::CompletingComboBox>(Form6, "ComboBox1")->text(), QString());
    EXPECT_EQ(control<QPushButton>(Form6, "Button2")->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    // The button is disabled at this point, and a disabled widget's palette answers with its
    // disabled colours unless a group is named. The Active group holds the colour for the enabled
    // button.
    EXPECT_EQ(control<QPushButton>(Form6, "Button3")->palette().color(QPalette::Active, QPalette::ButtonText),
              QColor(0, 128, 0));
    EXPECT_TRUE(failures.isEmpty());
}

// The worked example: the first pass of a run over two lines, through the window.
TEST_F(SynonymizerWindow, TheWorkedExampleGivesItsResultAndScratchFilesByteForByte)
{
    Form1->memo1()->setWholeText(QStringLiteral("a big house was built fast\nbig big fast"));
    chooseTarget(QStringLiteral("Л"));
    // An ASSERT, because a click with a text that names no pane starts no pass, and the checks
    // below would then fail for a misleading reason.
    ASSERT_EQ(control<vb::CompletingComboBox>(Form6, "ComboBox1")->text(), QStringLiteral("Левое окно"));
    QTest::mouseClick(control<QPushButton>(Form6, "Button1"), Qt::LeftButton);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'|').toStdString();
    // The input file has CR LF between its lines and nothing after the last one, while the output
    // file ends its last line too.
    EXPECT_EQ(fileBytes("data/PrayIn.txt"), QByteArray("a big house was built fast\r\nbig big fast"));
    // In the second line big stands twice, but just the first one is replaced: "big big fast"
    // gives "large big quick".
    EXPECT_EQ(fileBytes("data/PrayOut.txt"), QByteArray("a large house was built quick\r\nlarge big quick\r\n"));
    EXPECT_EQ(control<vb::PaneEdit>(Form6, "Memo1")->text(),
              QStringLiteral("a large house was built quick\nlarge big quick\n"));
    // A pass leaves the source pane alone; it takes a click on Button3 to write to a pane.
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("a big house was built fast\nbig big fast"));
    // Pins the exact state reached from 0, so a pass that draws more or fewer numbers shows up
    // here even when the words come out right.
    EXPECT_EQ(vb::syn::programGenerator().state(), 1828254910u);

    // A second pass continues the sequence of the run.
    QTest::mouseClick(control<QPushButton>(Form6, "Button1"), Qt::LeftButton);
    // The source text is the same as before, so a pass that went back to state 0 would end at this
    // very number again.
    EXPECT_NE(vb::syn::programGenerator().state(), 1828254910u);
}

// The target is read at each click: the pass takes its text from the left pane, and after a new
// choice Apply writes to the right one.
TEST_F(SynonymizerWindow, ApplyReplacesOnlyTheChosenPaneWithTheEditedResult)
{
    Form1->memo1()->setWholeText(QStringLiteral("left big"));
    Form1->memo2()->setWholeText(QStringLiteral("right"));
    chooseTarget(QStringLiteral("Л"));
    QTest::mouseClick(control<QPushButton>(Form6, "Button1"), Qt::LeftButton);
    EXPECT_EQ(control<vb::PaneEdit>(Form6, "Memo1")->text(), QStringLiteral("left large\n"));
    // the user edits the result, then applies it to the right pane
    control<vb::PaneEdit>(Form6, "Memo1")->moveCursor(QTextCursor::End);
    // The result ends with a line end, so the cursor stands on an empty last line and the typed
    // letters become a second line.
    typeText(control<vb::PaneEdit>(Form6, "Memo1"), QStringLiteral("ещё"));
    chooseTarget(QStringLiteral("П"));
    ASSERT_EQ(control<vb::CompletingComboBox>(Form6, "ComboBox1")->text(), QStringLiteral("Правое окно"));
    QTest::mouseClick(control<QPushButton>(Form6, "Button3"), Qt::LeftButton);
    // The typed letters arrive too, so Apply takes the current text of the result pane, not the
    // scratch file of the pass.
    EXPECT_EQ(Form1->memo2()->text(), QStringLiteral("left large\nещё"));
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("left big"));
    // left, large and ещё make 4 + 5 + 3 = 12: the space and the line end are not counted.
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label2")->text(), QStringLiteral("12")); // the live counter follows
    Form1->memo2()->setFocus();
    control<QAction>(Form1, "N21")->trigger(); // nothing to undo
    EXPECT_EQ(Form1->memo2()->text(), QStringLiteral("left large\nещё"));
}

// Completion has to move the list's current item along with the text, or the arrow keys would
// start from a stale place.
TEST_F(SynonymizerWindow, TheArrowKeysGoOnFromTheItemThatTypingCompleted)
{
    chooseTarget(QStringLiteral("Л"));
    ASSERT_EQ(control<vb::CompletingComboBox>(Form6, "ComboBox1")->text(), QStringLiteral("Левое окно"));
    QTest::keyClick(control<vb::CompletingComboBox>(Form6, "ComboBox1"), Qt::Key_Down);
    EXPECT_EQ(control<vb::CompletingComboBox>(Form6, "ComboBox1")->text(), QStringLiteral("Правое окно"));
    QTest::keyClick(control<vb::CompletingComboBox>(Form6, "ComboBox1"), Qt::Key_Up);
    EXPECT_EQ(control<vb::CompletingComboBox>(Form6, "ComboBox1")->text(), QStringLiteral("Левое окно"));
    // The same from the other item: П makes the second one current, so Up arrives at the first.
    chooseTarget(QStringLiteral("П"));
    QTest::keyClick(control<vb::CompletingComboBox>(Form6, "ComboBox1"), Qt::Key_Up);
    EXPECT_EQ(control<vb::CompletingComboBox>(Form6, "ComboBox1")->text(), QStringLiteral("Левое окно"));
}

// Choosing a target is enough to enable Button3, whether or not a pass has run. The result pane is
// still empty then, and Apply copies that empty text over the old one.
TEST_F(SynonymizerWindow, ApplyBeforeAnyPassEmptiesTheChosenPane)
{
    Form1->memo2()->setWholeText(QStringLiteral("will be gone"));
    chooseTarget(QStringLiteral("П"));
    QTest::mouseClick(control<QPushButton>(Form6, "Button3"), Qt::LeftButton);
    EXPECT_EQ(Form1->memo2()->text(), QString());
}

// The field gets a wrong letter case, a space too many and then nothing. Typing alone enables the
// buttons, but a click compares the whole text with the item names, so the first two texts start
// nothing.
TEST_F(SynonymizerWindow, OnlyTheExactItemTextNamesAPaneAndTheButtonsStayEnabled)
{
    Form1->memo1()->setWholeText(QStringLiteral("big"));
    Form1->memo2()->setWholeText(QStringLiteral("big"));
    chooseTarget(QStringLiteral("л")); // small letter: completed, but names no pane
    EXPECT_EQ(control<vb::CompletingComboBox>(Form6, "ComboBox1")->text(), QStringLiteral("левое окно"));
    EXPECT_TRUE(control<QPushButton>(Form6, "Button1")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(Form6, "Button3")->isEnabled());
    QTest::mouseClick(control<QPushButton>(Form6, "Button1"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(Form6, "Button3"), Qt::LeftButton);
    // A pass writes this file, so its absence shows that the click started none.
    EXPECT_FALSE(QFile::exists("data/PrayIn.txt"));
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("big"));

    control<vb::CompletingComboBox>(Form6, "ComboBox1")->setText(QStringLiteral("Левое окно ")); // a space more
    QTest::mouseClick(control<QPushButton>(Form6, "Button1"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists("data/PrayIn.txt"));

    control<vb::CompletingComboBox>(Form6, "ComboBox1")->setFocus();
    control<vb::CompletingComboBox>(Form6, "ComboBox1")->lineEdit()->selectAll();
    // Empties the field in one key, as the whole text is selected. The buttons do not go back to
    // the disabled state they had at first.
    QTest::keyClick(control<vb::CompletingComboBox>(Form6, "ComboBox1"), Qt::Key_Delete);
    EXPECT_EQ(control<vb::CompletingComboBox>(Form6, "ComboBox1")->text(), QString());
    EXPECT_TRUE(control<QPushButton>(Form6, "Button1")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(Form6, "Button3")->isEnabled());
    // Still the value from SetUp: neither click on Button1 drew a number.
    EXPECT_EQ(vb::syn::programGenerator().state(), 0u);
}

TEST_F(SynonymizerWindow, ExitHidesTheWindowAndShowingItAgainKeepsItsState)
{
    chooseTarget(QStringLiteral("П"));
    // Set directly, without a pass, because just its survival matters here.
    control<vb::PaneEdit>(Form6, "Memo1")->setWholeText(QStringLiteral("result"));
    QTest::mouseClick(control<QPushButton>(Form6, "Button2"), Qt::LeftButton);
    EXPECT_FALSE(Form6->isVisible());
    QTest::mouseClick(control<QPushButton>(Form1, "Button1"), Qt::LeftButton);
    EXPECT_TRUE(Form6->isVisible());
    EXPECT_EQ(control<vb::CompletingComboBox>(Form6, "ComboBox1")->text(), QStringLiteral("Правое окно"));
    EXPECT_EQ(control<vb::PaneEdit>(Form6, "Memo1")->text(), QStringLiteral("result"));
    EXPECT_TRUE(control<QPushButton>(Form6, "Button1")->isEnabled());
}

TEST_F(SynonymizerWindow, AFailedPassReportsItsTextAndLeavesBothPanes)
{
    Form1->memo2()->setWholeText(QStringLiteral("big"));
    control<vb::PaneEdit>(Form6, "Memo1")->setWholeText(QStringLiteral("previous result"));
    // The pane was filled in SetUp, so the loss of the file strikes the pass, which reads the
    // dictionary from disk again instead of using the pane's text.
    QFile::remove("data/Voc.txt");
    chooseTarget(QStringLiteral("П"));
    QTest::mouseClick(control<QPushButton>(Form6, "Button1"), Qt::LeftButton);
    // Comparing the whole list also demands that the failure is reported just once.
    EXPECT_EQ(failures, QStringList{QStringLiteral("File not found.")});
    EXPECT_EQ(control<vb::PaneEdit>(Form6, "Memo1")->text(), QStringLiteral("previous result"));
    EXPECT_EQ(Form1->memo2()->text(), QStringLiteral("big"));
    // the dictionary pane still shows the file as it was at start-up
    EXPECT_EQ(control<vb::PaneEdit>(Form6, "Memo2")->text(), QStringLiteral("big|large|huge\nfast|quick"));
}

// The dictionary pane shows the file as it is at the window's first showing: start-up only
// checks that it can be read.
class SynonymizerWindowStartUp : public WindowSetTest {
protected:
    // Starts the program again in the same folder: the window set is created and nothing is
    // painted yet; then the dictionary file changes.
    void restartAndChangeTheDictionary()
    {
        // The old set goes first, since both sets are reached through the same names, Form1 and
        // Form6.
        vb::destroyWindowSet();
        vb::createWindowSet();
        // Written after the creation, so a pane filled at start-up would hold the old text and
        // give itself away.
        writeDictionary(dir_.path(), "Voc.txt", "changed|after start-up\r\n");
    }
};

TEST_F(SynonymizerWindowStartUp, ThePaneIsFilledAtTheWindowsFirstShowingNotBefore)
{
    restartAndChangeTheDictionary();
    vb::showWindow(Form1);
    // Lets events run for 50 ms, so that a filling put off by the main window's showing would be
    // caught as well.
    QTest::qWait(50);
    EXPECT_EQ(control<vb::PaneEdit>(Form6, "Memo2")->text(), QString());
    vb::showWindow(Form6);
    EXPECT_EQ(control<vb::PaneEdit>(Form6, "Memo2")->text(), QStringLiteral("changed|after start-up\n"));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(SynonymizerWindowStartUp, LaterShowingsKeepWhatTheFirstShowed)
{
    restartAndChangeTheDictionary();
    vb::showWindow(Form6);
    // Hiding makes the next call a new showing, not a call on a visible window.
    Form6->hide();
    writeDictionary(dir_.path(), "Voc.txt", "changed|again\r\n");
    vb::showWindow(Form6);
    EXPECT_EQ(control<vb::PaneEdit>(Form6, "Memo2")->text(), QStringLiteral("changed|after start-up\n"));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(SynonymizerWindowStartUp, ADictionaryGoneBeforeTheFirstShowingIsReportedThenAndThePaneStaysEmpty)
{
    restartAndChangeTheDictionary();
    ASSERT_TRUE(QFile::remove(dir_.filePath(QStringLiteral("data/Voc.txt"))));
    vb::showWindow(Form6);
    // An ASSERT, because first() must not be called on an empty list.
    ASSERT_EQ(failures.size(), 1);
    // The wording differs from the "File not found." that a pass reports for the same missing
    // file.
    EXPECT_TRUE(failures.first().startsWith(QStringLiteral("Cannot open file"))) << failures.first().toStdString();
    EXPECT_EQ(control<vb::PaneEdit>(Form6, "Memo2")->text(), QString());
}

using SynonymizerWindowWithoutData = WindowSetWithoutDataTest;

// The failure arises during the fixture's set-up, so it is already in the list when the body
// starts.
TEST_F(SynonymizerWindowWithoutData, AMissingDictionaryIsReportedBeforeTheMainWindowAndStartUpGoesOn)
{
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(
        failures.first(),
        QStringLiteral("Cannot open file \"%1/data/voc.txt\". No such file or directory.").arg(QDir::currentPath()));
    // The order counts: the report comes while the main window is still hidden, and start-up then
    // goes on to show it.
    EXPECT_FALSE(mainWindowVisibleAtFailure);
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_EQ(control<vb::PaneEdit>(Form6, "Memo2")->text(), QString());
}

// Replaces the dictionary of the base fixture, so it exists under the upper-case name alone; SetUp
// and chooseTarget are inherited.
class SynonymizerWindowUpperCaseName : public SynonymizerWindow {
protected:
    void prepareFolder(const QString& path) override
    {
        writeDictionary(path, "VOC.TXT", "\xEC\xE0\xEB\xFB\xE9|\xEA\xF0\xEE\xF5\xE0"); // Windows-1251: малый|кроха
    }
};

TEST_F(SynonymizerWindowUpperCaseName, FindsTheDictionaryWhateverTheCaseOfItsNameAndDecodesIt)
{
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(control<vb::PaneEdit>(Form6, "Memo2")->text(), QStringLiteral("малый|кроха"));
    Form1->memo1()->setWholeText(QStringLiteral("малый"));
    chooseTarget(QStringLiteral("Л"));
    QTest::mouseClick(control<QPushButton>(Form6, "Button1"), Qt::LeftButton);
    // The pass has to find and decode the file as the pane does: with undecoded bytes, малый would
    // match nothing.
    EXPECT_EQ(control<vb::PaneEdit>(Form6, "Memo1")->text(), QStringLiteral("кроха\n"));
}

// Needs a file system that tells letter case apart to hold both files. They give different words
// for big, so the result shows which one was read.
class SynonymizerWindowTwoSpellings : public SynonymizerWindow {
protected:
    void prepareFolder(const QString& path) override
    {
        writeDictionary(path, "voc.txt", "big|small");
        writeDictionary(path, "Voc.txt", "big|large");
    }
};

TEST_F(SynonymizerWindowTwoSpellings, ThePaneShowsTheFileThatThePassReads)
{
    EXPECT_EQ(control<vb::PaneEdit>(Form6, "Memo2")->text(), QStringLiteral("big|large"));
    Form1->memo1()->setWholeText(QStringLiteral("big"));
    chooseTarget(QStringLiteral("Л"));
    QTest::mouseClick(control<QPushButton>(Form6, "Button1"), Qt::LeftButton);
    // The word small here, or in the pane above, would mean that voc.txt had been picked.
    EXPECT_EQ(control<vb::PaneEdit>(Form6, "Memo1")->text(), QStringLiteral("large\n"));
}

} // namespace
