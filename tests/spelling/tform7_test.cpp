// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/controls.h"
#include "spellingwindow_fixture.h"

#include "common/qstringprint.h"

#include <QAccessible>
#include <QClipboard>
#include <QListWidget>

using vb::test::control;

namespace {

using SpellingWindow = SpellingWindowTest;

// The combo box is left out because it can be used from the start; it is what switches these four
// on.
bool allEnabled()
{
    return Form7->memo()->isEnabled() && control<QPushButton>(Form7, "Button1")->isEnabled()
        && control<QPushButton>(Form7, "Button2")->isEnabled() && control<QPushButton>(Form7, "Button3")->isEnabled();
}
// Not the opposite of allEnabled(): when only some of the four are enabled both functions return
// false, so a half-switched window fails whichever check is made.
bool allDisabled()
{
    return !Form7->memo()->isEnabled() && !control<QPushButton>(Form7, "Button1")->isEnabled()
        && !control<QPushButton>(Form7, "Button2")->isEnabled() && !control<QPushButton>(Form7, "Button3")->isEnabled();
}

TEST_F(SpellingWindow, StartsEmptyWithTheMemoAndTheButtonsDisabled)
{
    EXPECT_EQ(Form7->windowTitle(), QStringLiteral("Орфография"));
    EXPECT_EQ(Form7->memo()->text(), QString());
    EXPECT_EQ(control<vb::CompletingComboBox>(Form7, "ComboBox10")->text(), QString());
    EXPECT_TRUE(allDisabled());
    EXPECT_TRUE(control<vb::CompletingComboBox>(Form7, "ComboBox10")->isEnabled());
    // The order matters to the arrow key test below, where the first Down must reach the left pane
    // and the second the right one.
    EXPECT_EQ(control<vb::CompletingComboBox>(Form7, "ComboBox10")->count(), 2);
    EXPECT_EQ(control<vb::CompletingComboBox>(Form7, "ComboBox10")->itemText(0), QStringLiteral("Левое окно"));
    EXPECT_EQ(control<vb::CompletingComboBox>(Form7, "ComboBox10")->itemText(1), QStringLiteral("Правое окно"));
    EXPECT_TRUE(control<QPushButton>(Form7, "Button3")->font().bold());
    EXPECT_EQ(control<QPushButton>(Form7, "Button3")->palette().color(QPalette::Active, QPalette::ButtonText),
              QColor(0, 128, 0));
    EXPECT_EQ(Form7->size(), QSize(521, 321));
    const std::pair<QWidget*, QRect> layout[] = {
        {Form7->memo(), {8, 40, 505, 273}},
        {control<QPushButton>(Form7, "Button1"), {208, 8, 81, 25}},
        {control<QPushButton>(Form7, "Button2"), {296, 8, 75, 25}},
        {control<vb::CompletingComboBox>(Form7, "ComboBox10"), {8, 10, 193, 21}},
        {control<QPushButton>(Form7, "Button3"), {376, 0, 137, 33}},
    };
    // Positions are relative to each control's parent. The object name is printed so that a
    // failure tells which row of the table is wrong.
    for (const auto& [w, r] : layout)
        EXPECT_EQ(w->geometry(), r) << w->objectName().toStdString();
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(SpellingWindow, ACapitalFirstLetterCompletesCopiesTheRightPaneInAndEnablesAtOnce)
{
    // The panes get different texts, so a copy from the wrong one cannot pass unnoticed.
    Form1->memo1()->setWholeText(QStringLiteral("левый"));
    Form1->memo2()->setWholeText(QStringLiteral("правый"));
    // One letter is enough: the box completes it to the full item name, and completing to an item
    // counts as picking it, which copies the pane.
    typeTarget(QStringLiteral("П"));
    EXPECT_EQ(control<vb::CompletingComboBox>(Form7, "ComboBox10")->text(), QStringLiteral("Правое окно"));
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("правый"));
    EXPECT_TRUE(allEnabled());

    // Typing on over the completed part lands on the same item: nothing is copied again.
    Form7->memo()->setWholeText(QStringLiteral("правка"));
    // The letters replace the completed part, so the text runs through "Пр", "Пра" and so on,
    // completed each time to the item already picked. The memo was changed beforehand to make a
    // second copy visible: it would bring "правый" back.
    typeText(control<vb::CompletingComboBox>(Form7, "ComboBox10"), QStringLiteral("равое"));
    EXPECT_EQ(control<vb::CompletingComboBox>(Form7, "ComboBox10")->text(), QStringLiteral("Правое окно"));
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("правка"));
    EXPECT_EQ(Form1->memo2()->text(), QStringLiteral("правый"));
}

TEST_F(SpellingWindow, ASmallFirstLetterNamesThePaneAsWell)
{
    Form1->memo1()->setWholeText(QStringLiteral("левый"));
    Form1->memo2()->setWholeText(QStringLiteral("правый"));
    typeTarget(QStringLiteral("п"));
    // The typed letter keeps its case, so the text differs from the item "Правое окно" in its
    // first letter. Both the copy into the memo and the later save must therefore find the pane
    // without regard to case.
    EXPECT_EQ(control<vb::CompletingComboBox>(Form7, "ComboBox10")->text(), QStringLiteral("правое окно"));
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("правый"));
    Form7->memo()->setWholeText(QStringLiteral("исправлено"));
    QTest::mouseClick(control<QPushButton>(Form7, "Button3"), Qt::LeftButton);
    // Checking both panes shows that the save went to the right one and left the other alone.
    EXPECT_EQ(Form1->memo2()->text(), QStringLiteral("исправлено"));
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("левый"));
}

TEST_F(SpellingWindow, TextThatNamesNoPaneEnablesButCopiesAndSavesNothing)
{
    Form1->memo1()->setWholeText(QStringLiteral("левый"));
    Form1->memo2()->setWholeText(QStringLiteral("правый"));
    typeTarget(QStringLiteral("x"));
    EXPECT_EQ(control<vb::CompletingComboBox>(Form7, "ComboBox10")->text(), QStringLiteral("x"));
    // Enabling depends on the box having been typed into, not on the text matching an item.
    EXPECT_TRUE(allEnabled());
    EXPECT_EQ(Form7->memo()->text(), QString());
    // This text is in neither pane, so a save that fell back to one of them would be seen.
    Form7->memo()->setWholeText(QStringLiteral("не туда"));
    QTest::mouseClick(control<QPushButton>(Form7, "Button3"), Qt::LeftButton);
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("левый"));
    EXPECT_EQ(Form1->memo2()->text(), QStringLiteral("правый"));

    // Cleared after being enabled: still enabled, and still nothing is saved.
    control<vb::CompletingComboBox>(Form7, "ComboBox10")->lineEdit()->selectAll();
    QTest::keyClick(control<vb::CompletingComboBox>(Form7, "ComboBox10"), Qt::Key_Delete);
    EXPECT_EQ(control<vb::CompletingComboBox>(Form7, "ComboBox10")->text(), QString());
    // Emptying the box does not return the window to its first state: the controls stay enabled,
    // and Button3 must cope with a text that names no pane.
    EXPECT_TRUE(allEnabled());
    QTest::mouseClick(control<QPushButton>(Form7, "Button3"), Qt::LeftButton);
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("левый"));
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("не туда"));
}

TEST_F(SpellingWindow, BackspaceLeavesNoItemPickedSoCompletingAgainCopiesAgain)
{
    Form1->memo2()->setWholeText(QStringLiteral("правый"));
    typeTarget(QStringLiteral("П"));
    Form7->memo()->setWholeText(QStringLiteral("правка"));
    QTest::keyClick(control<vb::CompletingComboBox>(Form7, "ComboBox10"), Qt::Key_Backspace); // the completed part goes
    EXPECT_EQ(control<vb::CompletingComboBox>(Form7, "ComboBox10")->text(), QStringLiteral("П"));
    // Losing the picked item does not touch the memo, so the user's edit survives the Backspace.
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("правка"));
    // The text becomes "Пр" and is completed again. No item was picked just before, so this is a
    // new pick and the pane's text overwrites "правка", unlike typing on over a completed part,
    // which stays on the same item.
    typeText(control<vb::CompletingComboBox>(Form7, "ComboBox10"), QStringLiteral("р"));
    EXPECT_EQ(control<vb::CompletingComboBox>(Form7, "ComboBox10")->text(), QStringLiteral("Правое окно"));
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("правый"));
}

TEST_F(SpellingWindow, PastingANameChangesTheTextOnlyAndCopiesNothingIn)
{
    Form1->memo1()->setWholeText(QStringLiteral("левый"));
    QGuiApplication::clipboard()->setText(QStringLiteral("Левое окно"));
    control<vb::CompletingComboBox>(Form7, "ComboBox10")->setFocus();
    // The box is still empty, so the paste alone makes up its whole text. It needs the focus set
    // just before.
    QTest::keyClick(control<vb::CompletingComboBox>(Form7, "ComboBox10"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(control<vb::CompletingComboBox>(Form7, "ComboBox10")->text(), QStringLiteral("Левое окно"));
    EXPECT_TRUE(allEnabled());
    // Only picking an item copies a pane in. A pasted name changes the text without a pick, so the
    // memo stays empty although "левый" is waiting in the pane.
    EXPECT_EQ(Form7->memo()->text(), QString());
    // It names a pane all the same: saving writes the memo there.
    Form7->memo()->setWholeText(QStringLiteral("новый"));
    QTest::mouseClick(control<QPushButton>(Form7, "Button3"), Qt::LeftButton);
    // Saving goes by the text of the box and not by a picked item, which is why a pasted name
    // works here.
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("новый"));
}

TEST_F(SpellingWindow, PickingTheOtherItemDiscardsTheMemosEdits)
{
    Form1->memo1()->setWholeText(QStringLiteral("левый"));
    Form1->memo2()->setWholeText(QStringLiteral("правый"));
    control<vb::CompletingComboBox>(Form7, "ComboBox10")->setFocus();
    // With nothing picked yet, Down goes to the first item, the left pane.
    QTest::keyClick(control<vb::CompletingComboBox>(Form7, "ComboBox10"),
                    Qt::Key_Down); // picks from the list with the arrow keys
    EXPECT_EQ(control<vb::CompletingComboBox>(Form7, "ComboBox10")->text(), QStringLiteral("Левое окно"));
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("левый"));
    EXPECT_TRUE(allEnabled());
    // An edit that is never saved. The next Down picks another item, and its pane replaces the
    // edit without asking.
    Form7->memo()->setWholeText(QStringLiteral("правка"));
    QTest::keyClick(control<vb::CompletingComboBox>(Form7, "ComboBox10"), Qt::Key_Down);
    EXPECT_EQ(control<vb::CompletingComboBox>(Form7, "ComboBox10")->text(), QStringLiteral("Правое окно"));
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("правый"));
    QTest::keyClick(control<vb::CompletingComboBox>(Form7, "ComboBox10"), Qt::Key_Up);
    // Going back up is a new pick too, so the left pane is copied in once more. The unsaved
    // "правка" is gone for good.
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("левый"));
}

TEST_F(SpellingWindow, AnEmptyPaneEmptiesTheMemoAndAnEmptyMemoEmptiesThePane)
{
    // The memo is filled by the test while the left pane is still empty, so the pick has something
    // to wipe out. An empty pane is copied like any other and not skipped.
    Form7->memo()->setWholeText(QStringLiteral("старое"));
    typeTarget(QStringLiteral("Л"));
    EXPECT_EQ(Form7->memo()->text(), QString());
    // Filled only after the pick, so the memo stays empty and the save has a text to erase. An
    // empty memo must not be taken for nothing to save.
    Form1->memo1()->setWholeText(QStringLiteral("будет стёрт"));
    QTest::mouseClick(control<QPushButton>(Form7, "Button3"), Qt::LeftButton);
    EXPECT_EQ(Form1->memo1()->text(), QString());
}

TEST_F(SpellingWindow, SavingSetsThePaneWholeItsCounterFollowsAndThereIsNothingToUndo)
{
    Form1->memo2()->setWholeText(QStringLiteral("было"));
    typeTarget(QStringLiteral("П"));
    Form7->memo()->setWholeText(QStringLiteral("стало\nтак"));
    QTest::mouseClick(control<QPushButton>(Form7, "Button3"), Qt::LeftButton);
    EXPECT_EQ(Form1->memo2()->text(), QStringLiteral("стало\nтак"));
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("стало\nтак"));
    EXPECT_TRUE(Form7->isVisible());
    // Five letters of "стало" and three of "так" make 8; the line break between them is not
    // counted. The figure must follow a text set by the program as it does a typed one.
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label2")->text(), QStringLiteral("8"));
    Form1->memo2()->setFocus();
    // The pane has the focus, so the undo is meant for it. Were the save an undoable edit, "было"
    // would come back.
    control<QAction>(Form1, "N21")->trigger(); // undo
    EXPECT_EQ(Form1->memo2()->text(), QStringLiteral("стало\nтак"));
}

TEST_F(SpellingWindow, ClosingHidesAndShowingAgainKeepsEverything)
{
    Form1->memo2()->setWholeText(QStringLiteral("превет"));
    typeTarget(QStringLiteral("П"));
    // Stands in for the caption a spelling walk leaves behind, so the test can see that hiding and
    // showing do not reset it.
    Form7->setWindowTitle(QStringLiteral("превет"));
    Form7->close();
    EXPECT_FALSE(Form7->isVisible());
    control<vb::CompletingComboBox>(Form1, "ComboBox1")->setFocus();
    control<vb::CompletingComboBox>(Form1, "ComboBox1")->lineEdit()->selectAll();
    // Opens the window again from the main window's own box. Showing must not copy the pane in
    // again or disable anything.
    typeText(control<vb::CompletingComboBox>(Form1, "ComboBox1"), QStringLiteral("W"));
    EXPECT_TRUE(Form7->isVisible());
    EXPECT_EQ(control<vb::CompletingComboBox>(Form7, "ComboBox10")->text(), QStringLiteral("Правое окно"));
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("превет"));
    EXPECT_EQ(Form7->windowTitle(), QStringLiteral("превет"));
    EXPECT_TRUE(allEnabled());
}

// "Тезаурус"
TEST_F(SpellingWindow, ThesaurusOffersTheSynonymsOfTheWordAtTheCaretAndPutsTheChosenOneInItsPlace)
{
    // "Большой " takes positions 0 to 7, so "Дом" starts at 8. The tiny thesaurus knows the word
    // only as "дом", so the lookup has to ignore the capital.
    checkInMemo(QStringLiteral("Большой Дом у реки"));
    Form7->memo()->setSelStart(10); // inside "Дом"
    QTest::mouseClick(control<QPushButton>(Form7, "Button2"), Qt::LeftButton);
    QListWidget* list = Form7->synonymList();
    // Fatal checks, because the lines below use the list and its two items directly.
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Здание")); // the word's capital kept
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Изба"));
    // The word under the caret gets selected, 3 characters from position 8, which shows the user
    // what a synonym will replace.
    EXPECT_EQ(Form7->memo()->selStart(), 8);
    EXPECT_EQ(Form7->memo()->selLength(), 3);
    // One Down moves to the second row, "Изба", and Return puts it in and closes the list.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("Большой Изба у реки"));
    // An edit of the memo: the memo's own undo takes it back.
    Form7->memo()->undoOnce();
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("Большой Дом у реки"));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(SpellingWindow, ThesaurusListClosesOnEscapeWithoutAChange)
{
    checkInMemo(QStringLiteral("дом"));
    // Right behind the last letter. A caret at the end of a word still counts as being in it.
    Form7->memo()->setSelStart(3);
    QTest::mouseClick(control<QPushButton>(Form7, "Button2"), Qt::LeftButton);
    // The pointer is tested first, since the window may have no list to return.
    ASSERT_TRUE(Form7->synonymList() && Form7->synonymList()->isVisible());
    QTest::keyClick(Form7->synonymList(), Qt::Key_Escape);
    EXPECT_FALSE(Form7->synonymList()->isVisible());
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("дом"));
}

TEST_F(SpellingWindow, ThesaurusClickOnASynonymPutsIt)
{
    checkInMemo(QStringLiteral("мой дом."));
    Form7->memo()->setSelStart(4);
    // The selection covers positions 4 to 7, full stop included, but only the word at its start is
    // looked up and replaced. The full stop is still there in the result.
    Form7->memo()->setSelLength(4); // "дом." selected
    QTest::mouseClick(control<QPushButton>(Form7, "Button2"), Qt::LeftButton);
    QListWidget* list = Form7->synonymList();
    ASSERT_TRUE(list && list->isVisible());
    // An item view takes its mouse events through the viewport, and visualItemRect() gives
    // viewport coordinates, so the click has to be sent there and not to the list. A single click
    // is enough to put the synonym.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("мой здание."));
}

// The children a reader finds under an accessible object, by role and name.
QStringList readerChildren(QAccessibleInterface* parent)
{
    // One string for each child, in child order, with the role as a number before the name. An
    // index in this list is therefore also the child's index in the parent.
    QStringList children;
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        children.append(QStringLiteral("%1 %2").arg(int(child->role())).arg(child->text(QAccessible::Name)));
    }
    return children;
}

TEST_F(SpellingWindow, ThesaurusListIsFoundUnderTheWindowByAReaderWhoseActionPutsASynonym)
{
    checkInMemo(QStringLiteral("мой дом"));
    Form7->memo()->setSelStart(5);
    QTest::mouseClick(control<QPushButton>(Form7, "Button2"), Qt::LeftButton);
    ASSERT_TRUE(Form7->synonymList() && Form7->synonymList()->isVisible());
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Form7);
    // The same form as readerChildren() builds, so the list can be looked for by role and name
    // together.
    const QString list = QStringLiteral("%1 Синонимы").arg(int(QAccessible::List));
    ASSERT_TRUE(readerChildren(window).contains(list)) << readerChildren(window).join(u", ").toStdString();
    // Valid only after the check above: without a match indexOf() would give -1.
    QAccessibleInterface* synonyms = window->child(int(readerChildren(window).indexOf(list)));
    // A reader walks both ways, so the list has to name the window as its parent just as the
    // window names it as a child. The same goes for its index, checked further down.
    EXPECT_EQ(synonyms->parent(), window);
    const QString item = QString::number(int(QAccessible::ListItem));
    EXPECT_EQ(readerChildren(synonyms),
              (QStringList{item + QStringLiteral(" здание"), item + QStringLiteral(" изба")}));
    EXPECT_EQ(window->indexOfChild(synonyms), readerChildren(window).indexOf(list));

    // Children follow the rows, so child 1 is "изба", the second synonym.
    QAccessibleActionInterface* actions = synonyms->child(1)->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    // Must do what a click does: put the synonym in place of the word and close the list.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("мой изба"));
    EXPECT_FALSE(Form7->synonymList()->isVisible());
    // Once hidden, the list has to leave the window's children as well, or a reader would still
    // find it.
    EXPECT_FALSE(readerChildren(window).contains(list));
}

TEST_F(SpellingWindow, ThesaurusWithoutAWordOrSynonymsShowsNothing)
{
    checkInMemo(QStringLiteral("кот  стол"));
    // The second space is at 3 + 1 = 4, so the caret there touches neither word; at 3 it would
    // stand at the end of "кот". Position 7 is in the middle of "стол", which begins at 5.
    for (qsizetype caret : {4, 7}) { // between the spaces; in a word the thesaurus lacks
        Form7->memo()->setSelStart(caret);
        QTest::mouseClick(control<QPushButton>(Form7, "Button2"), Qt::LeftButton);
        // Either no list has been made or it is hidden; both mean that nothing is shown.
        EXPECT_TRUE(!Form7->synonymList() || !Form7->synonymList()->isVisible()) << caret;
    }
    // Finding no word or no synonym is an ordinary outcome and must not be reported, unlike a
    // thesaurus that is not installed.
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(SpellingWindow, ThesaurusNotInstalledIsAFailure)
{
    QTemporaryDir none;
    // Replaces the folder set up by the fixture with one that has no files, and must come before
    // the click that looks the word up. TearDown() resets it for the next test.
    vb::spell::setThesaurusFolderForTesting(none.path());
    checkInMemo(QStringLiteral("дом"));
    QTest::mouseClick(control<QPushButton>(Form7, "Button2"), Qt::LeftButton);
    // A single arg() fills both places, because QString::arg() replaces every occurrence of the
    // lowest-numbered marker.
    EXPECT_EQ(failures,
              QStringList{QStringLiteral("No Russian thesaurus is installed: %1/th_ru_RU_v2.idx and "
                                         "%1/th_ru_RU_v2.dat are missing or cannot be read (Debian "
                                         "package mythes-ru)")
                              .arg(none.path())});
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("дом"));
}

} // namespace
