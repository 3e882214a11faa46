// SPDX-License-Identifier: GPL-3.0-or-later
// The spelling walk through the real suggestion dialog, driven from the test.
#include "common/controls.h"
#include "common/qstringprint.h"
#include "spellingwindow_fixture.h"

#include <QFile>
#include <QListWidget>

#include <functional>

using vb::test::control;

namespace {

// Answers each showing of the suggestion dialog with the next step of a script, run once the
// showing has begun. A showing the script has no step for is recorded and answered with
// "Отмена", so that a walk that goes wrong still ends.
class DialogScript : public QObject {
public:
    explicit DialogScript(std::vector<std::function<void()>> steps) : steps_(std::move(steps))
    {
        // The dialog is one shared object, so the script watches it from outside and sees each
        // showing without the walk knowing.
        frSpellCheck->installEventFilter(this);
    }
    // Leaves the shared dialog free for the next script, since one test may run several walks.
    ~DialogScript() override { frSpellCheck->removeEventFilter(this); }

    std::size_t showings = 0;

protected:
    // The step is queued and not called here: the show event arrives while the dialog is still
    // being shown, and a step may click a button that closes it. Queued, it runs from the event
    // loop once the showing is complete. Returning false lets the dialog handle the event as
    // usual.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Counted before the step runs, so the number is right even if the step itself
                    // leads to another showing.
                    const std::size_t step = showings++;
                    if (step < steps_.size()) {
                        steps_[step]();
                    } else {
                        // Records the failure without leaving the function, so the click below
                        // still ends the walk and the test does not hang in the dialog.
                        ADD_FAILURE() << "unexpected showing for "
                                      << control<QLineEdit>(frSpellCheck, "edNID")->text().toStdString();
                        control<QPushButton>(frSpellCheck, "BitBtn3")->click();
                    }
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::vector<std::function<void()>> steps_;
};

// What the spelling window and the dialog show: the memo's selection and selected text, the
// window caption, the misspelled word, the suggestions and the replacement text.
QString shown()
{
    // The numbers go in first, one by one; the five texts then go in with one call, which fills
    // their places in a single pass. A percent sign in the memo or in a suggestion can thus not be
    // taken for a marker.
    QStringList items;
    for (int i = 0; i < control<QListWidget>(frSpellCheck, "lbSuggestions")->count(); ++i)
        items.append(control<QListWidget>(frSpellCheck, "lbSuggestions")->item(i)->text());
    const QString memo = Form7->memo()->text();
    return QStringLiteral("%1+%2 «%3» caption «%4» word «%5» [%6] with «%7»")
        .arg(Form7->memo()->selStart())
        .arg(Form7->memo()->selLength())
        .arg(memo.mid(Form7->memo()->selStart(), Form7->memo()->selLength()), Form7->windowTitle(),
             control<QLineEdit>(frSpellCheck, "edNID")->text(), items.join(u','),
             control<QLineEdit>(frSpellCheck, "edReplaceWith")->text());
}

class SpellingWalk : public SpellingWindowTest {
protected:
    // Runs "Орфография" with the dialog answered by `steps`.
    std::size_t walk(std::vector<std::function<void()>> steps)
    {
        // Has to exist before the click, or the first showing would go unanswered.
        DialogScript script(std::move(steps));
        // Returns only when the walk is over, because the dialog runs its own event loop inside
        // the click. The count read next is therefore final.
        QTest::mouseClick(control<QPushButton>(Form7, "Button1"), Qt::LeftButton);
        return script.showings;
    }
    // Filled by the steps while the dialog is up and compared after the walk.
    QStringList seen;
};

TEST_F(SpellingWalk, ReplacesGoesOnAndKeepsTheCaptionOfTheLastWord)
{
    // The first line takes positions 0 to 9 and the line break position 10, so "wrold" is expected
    // at 11 with length 5.
    checkInMemo(QStringLiteral("превет мир\nwrold дела Превет"));
    const std::size_t showings = walk({
        [this] {
            seen.append(shown());
            EXPECT_EQ(QApplication::activeModalWidget(), frSpellCheck);
            QTest::mouseClick(control<QPushButton>(frSpellCheck, "BitBtn1"), Qt::LeftButton); // "Заменить"
            EXPECT_TRUE(frSpellCheck->isVisible());
            // Replacing neither closes the dialog nor sets a result; the walk waits until the user
            // goes on or closes.
            EXPECT_EQ(frSpellCheck->result(), TfrSpellCheck::None);
            // One press replaces the word throughout the memo, whatever its case: "Превет" at the
            // end becomes "привет", without its capital.
            seen.append(Form7->memo()->text());
            QTest::mouseClick(control<QPushButton>(frSpellCheck, "BitBtn2"), Qt::LeftButton); // "Далее..."
        },
        [this] {
            seen.append(shown());
            // A word of the user's own, replaced, then the dialog closed from its title bar.
            control<QLineEdit>(frSpellCheck, "edReplaceWith")->setText(QStringLiteral("World!"));
            QTest::mouseClick(control<QPushButton>(frSpellCheck, "BitBtn1"), Qt::LeftButton);
            // Closing from the title bar gives Cancel, which skips to the next word, while
            // "Отмена" gives Abort and ends the walk.
            frSpellCheck->close();
        },
    });
    // The third misspelling was already corrected by the first replacement, so it brings up no
    // dialog.
    EXPECT_EQ(showings, 2u);
    EXPECT_EQ(seen,
              (QStringList{
                  QStringLiteral("0+6 «превет» caption «превет» word «превет» [привет] with «привет»"),
                  QStringLiteral("привет мир\nwrold дела привет"),
                  QStringLiteral("11+5 «wrold» caption «wrold» word «wrold» [world] with «world»"),
              }));
    EXPECT_EQ(frSpellCheck->result(), TfrSpellCheck::Cancel);
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("привет мир\nWorld! дела привет"));
    // The caption follows each word the walk passes, right or wrong, and so ends on the last one,
    // which by now reads "привет".
    EXPECT_EQ(Form7->windowTitle(), QStringLiteral("привет"));
    EXPECT_EQ(Form7->memo()->selStart(), 0);
    // The selection that marked the misspelled words is gone, and the caret is back at the start.
    EXPECT_EQ(Form7->memo()->selLength(), 0);
    // The pane changes only when the user saves.
    EXPECT_EQ(Form1->memo2()->text(), QString());
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(SpellingWalk, CancelStopsAtOnceAndPutsTheCaretBackAtTheStart)
{
    checkInMemo(QStringLiteral("дом превет wrold"));
    // "wrold" is misspelled as well, so a walk that went on would show the dialog a second time.
    EXPECT_EQ(walk({[this] {
                  seen.append(shown());
                  QTest::mouseClick(control<QPushButton>(frSpellCheck, "BitBtn3"), Qt::LeftButton); // "Отмена"
              }}),
              1u);
    EXPECT_EQ(seen, QStringList{QStringLiteral("4+6 «превет» caption «превет» word «превет» [привет] with «привет»")});
    EXPECT_EQ(frSpellCheck->result(), TfrSpellCheck::Abort);
    // Stays at the word where the walk was stopped, since no later word was reached.
    EXPECT_EQ(Form7->windowTitle(), QStringLiteral("превет"));
    EXPECT_EQ(Form7->memo()->selStart(), 0);
    EXPECT_EQ(Form7->memo()->selLength(), 0);
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("дом превет wrold"));
}

TEST_F(SpellingWalk, EscapeDoesNothingAndEnterPressesOnlyAFocusedButton)
{
    checkInMemo(QStringLiteral("превет мир превет"));
    walk({[this] {
        // The fields, the list and the dialog itself are each tried with the focus. A plain Qt
        // dialog would close on Escape, and Enter could press a default button, so both keys have
        // to be held back.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 control<QLineEdit>(frSpellCheck, "edNID"), control<QLineEdit>(frSpellCheck, "edReplaceWith"),
                 control<QListWidget>(frSpellCheck, "lbSuggestions"), frSpellCheck}) {
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Escape);
            QTest::keyClick(w, Qt::Key_Return);
            // The keypad's Enter is a key code of its own and needs its own check beside Return.
            QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
            EXPECT_TRUE(frSpellCheck->isVisible()) << w->objectName().toStdString();
        }
        EXPECT_EQ(Form7->memo()->text(), QStringLiteral("превет мир превет"));
        // With the focus on a button, Return does press it: here it replaces both occurrences,
        // then on the other button it goes on. The last word is now right, so one step is enough.
        control<QPushButton>(frSpellCheck, "BitBtn1")->setFocus();
        QTest::keyClick(control<QPushButton>(frSpellCheck, "BitBtn1"), Qt::Key_Return);
        EXPECT_TRUE(frSpellCheck->isVisible());
        EXPECT_EQ(Form7->memo()->text(), QStringLiteral("привет мир привет"));
        control<QPushButton>(frSpellCheck, "BitBtn2")->setFocus();
        QTest::keyClick(control<QPushButton>(frSpellCheck, "BitBtn2"), Qt::Key_Return);
    }});
    EXPECT_EQ(frSpellCheck->result(), TfrSpellCheck::Ignore);
}

TEST_F(SpellingWalk, WithoutSuggestionsReplacingDeletesTheWordEverywhere)
{
    checkInMemo(QStringLiteral("ъъъ мир ЪЪЪ"));
    walk({[this] {
        seen.append(shown());
        // With no suggestions no row is current, and the replacement field stays empty.
        EXPECT_EQ(control<QListWidget>(frSpellCheck, "lbSuggestions")->currentRow(), -1);
        QTest::mouseClick(control<QPushButton>(frSpellCheck, "BitBtn1"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(frSpellCheck, "BitBtn2"), Qt::LeftButton);
    }});
    EXPECT_EQ(seen, QStringList{QStringLiteral("0+3 «ъъъ» caption «ъъъ» word «ъъъ» [] with «»")});
    // Replacing with an empty text removes "ъъъ" and "ЪЪЪ" alike but leaves the spaces that stood
    // beside them.
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral(" мир "));
}

TEST_F(SpellingWalk, ChoosingAnotherSuggestionFillsTheReplacementAndAnEmptyWordReplacesNothing)
{
    checkInMemo(QStringLiteral("кат"));
    walk({[this] {
        EXPECT_EQ(control<QLineEdit>(frSpellCheck, "edReplaceWith")->text(), QStringLiteral("кот"));
        control<QListWidget>(frSpellCheck, "lbSuggestions")->setFocus();
        // Moves from the first row to the second; the change of row alone copies "как" into the
        // field, without a click.
        QTest::keyClick(control<QListWidget>(frSpellCheck, "lbSuggestions"), Qt::Key_Down);
        EXPECT_EQ(control<QLineEdit>(frSpellCheck, "edReplaceWith")->text(), QStringLiteral("как"));
        // The word to look for is taken from this field at the moment of the press. Empty, it must
        // match nothing and leave the memo alone; filled in again, the same button works.
        control<QLineEdit>(frSpellCheck, "edNID")->clear();
        QTest::mouseClick(control<QPushButton>(frSpellCheck, "BitBtn1"), Qt::LeftButton);
        EXPECT_EQ(Form7->memo()->text(), QStringLiteral("кат"));
        control<QLineEdit>(frSpellCheck, "edNID")->setText(QStringLiteral("кат"));
        QTest::mouseClick(control<QPushButton>(frSpellCheck, "BitBtn1"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(frSpellCheck, "BitBtn2"), Qt::LeftButton);
    }});
    EXPECT_EQ(Form7->memo()->text(), QStringLiteral("как"));
}

// A mouse click on a suggestion, as the list's viewport receives it.
void clickSuggestion(int row)
{
    // The click goes to the viewport, where an item view receives its mouse events, at the centre
    // of the row in viewport coordinates.
    QListWidget* list = control<QListWidget>(frSpellCheck, "lbSuggestions");
    const QRect item = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
}

TEST_F(SpellingWalk, ClickingOrMovingToASuggestionCopiesItIntoTheReplacement)
{
    checkInMemo(QStringLiteral("кат"));
    QStringList replacements;
    walk({[&] {
        QListWidget* list = control<QListWidget>(frSpellCheck, "lbSuggestions");
        // The steps below go back and forth between two rows, so one suggestion would not do.
        ASSERT_GE(list->count(), 2) << shown().toStdString();
        const QString first = list->item(0)->text(), second = list->item(1)->text();
        replacements.append(control<QLineEdit>(frSpellCheck, "edReplaceWith")->text());
        clickSuggestion(1);
        replacements.append(control<QLineEdit>(frSpellCheck, "edReplaceWith")->text());
        clickSuggestion(0);
        replacements.append(control<QLineEdit>(frSpellCheck, "edReplaceWith")->text());
        // The field edited, then the chosen suggestion clicked again: it is copied again.
        control<QLineEdit>(frSpellCheck, "edReplaceWith")->setText(QStringLiteral("правка"));
        // The row is already the current one, so no change of row takes place. The copy has to
        // come from the click itself, or "правка" would stay in the field.
        clickSuggestion(0);
        replacements.append(control<QLineEdit>(frSpellCheck, "edReplaceWith")->text());
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        replacements.append(control<QLineEdit>(frSpellCheck, "edReplaceWith")->text());
        QTest::keyClick(list, Qt::Key_Up);
        replacements.append(control<QLineEdit>(frSpellCheck, "edReplaceWith")->text());
        // In order: as opened, row 1 clicked, row 0 clicked, row 0 clicked again after the edit,
        // then Down and Up.
        EXPECT_EQ(replacements, (QStringList{first, second, first, first, second, first}));
        control<QPushButton>(frSpellCheck, "BitBtn2")->click();
    }});
}

TEST_F(SpellingWalk, ATextWithoutErrorsShowsNoDialogAndCaptionsItsLastWord)
{
    checkInMemo(QStringLiteral("Привет, мир!\nКак дела? 2024 hello@mail.ru "));
    // The script is empty, so any showing at all is recorded as a failure as well as counted.
    EXPECT_EQ(walk({}), 0u);
    // The caption takes pieces between spaces, while the check works on words: the address is
    // never checked for spelling and still ends up in the caption. The space at the end adds no
    // empty piece.
    EXPECT_EQ(Form7->windowTitle(), QStringLiteral("hello@mail.ru"));
    EXPECT_EQ(Form7->memo()->selStart(), 0);
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(SpellingWalk, TheDialogIsCentredOverTheMainWindow)
{
    checkInMemo(QStringLiteral("превет"));
    QPoint dialogCentre, mainCentre;
    walk({[&] {
        // Measured inside the step, while the dialog is on the screen.
        dialogCentre = frSpellCheck->frameGeometry().center();
        mainCentre = Form1->frameGeometry().center();
        EXPECT_EQ(frSpellCheck->size(), QSize(225, 162));
        control<QPushButton>(frSpellCheck, "BitBtn2")->click();
    }});
    // The horizontal and vertical distances added together. Two pixels leave room for the rounding
    // of halves when a centre is worked out.
    EXPECT_LE((dialogCentre - mainCentre).manhattanLength(), 2);
}

TEST_F(SpellingWalk, MissingDictionariesFailWithTheirNamesAndALaterWalkTriesAgain)
{
    QTemporaryDir empty;
    vb::spell::setDictionaryFolderForTesting(empty.path());
    checkInMemo(QStringLiteral("превет мир"));
    // Away from the start on purpose: a walk that runs puts the caret at 0, so 3 shows that the
    // failed one stopped before touching the memo or the caption.
    Form7->memo()->setSelStart(3);
    EXPECT_EQ(walk({}), 0u);
    EXPECT_EQ(failures,
              QStringList{QStringLiteral("No spelling dictionary could be loaded: %1/ru_RU.aff and "
                                         "%1/ru_RU.dic are missing (Debian package hunspell-ru); "
                                         "%1/en_US.aff and %1/en_US.dic are missing (Debian package "
                                         "hunspell-en-us)")
                              .arg(empty.path())});
    EXPECT_EQ(Form7->memo()->selStart(), 3);
    EXPECT_EQ(Form7->windowTitle(), QStringLiteral("Орфография"));

    // The same folder now gets its files, and it is not set again. A failed load must therefore
    // not be remembered as final.
    tiny::writeBoth(empty.path());
    EXPECT_EQ(walk({[] { control<QPushButton>(frSpellCheck, "BitBtn2")->click(); }}), 1u);
    // Still the one failure from the first walk; the second adds none.
    EXPECT_EQ(failures.size(), 1);
}

TEST_F(SpellingWalk, ASecondWalkUsesTheDictionariesLoadedByTheFirst)
{
    checkInMemo(QStringLiteral("превет"));
    // The counter may already hold loads from earlier tests in the same run, so only the
    // difference is compared.
    const int loads = vb::spell::dictionaryLoads();
    EXPECT_EQ(walk({[] { control<QPushButton>(frSpellCheck, "BitBtn2")->click(); }}), 1u);
    EXPECT_EQ(vb::spell::dictionaryLoads(), loads + 1);
    // With the files gone, a second walk that tried to read them again would fail. "превет" was
    // skipped and not replaced, so that walk has the same word to show.
    for (const char* f : {"ru_RU.aff", "ru_RU.dic", "en_US.aff", "en_US.dic"})
        QFile::remove(spelling_.filePath(QLatin1String(f)));
    EXPECT_EQ(walk({[] { control<QPushButton>(frSpellCheck, "BitBtn2")->click(); }}), 1u);
    EXPECT_EQ(vb::spell::dictionaryLoads(), loads + 1);
    EXPECT_TRUE(failures.isEmpty());
}

// The installed dictionaries, through the window.
TEST_F(SpellingWalk, WithTheInstalledRussianDictionaryOffersItsSuggestions)
{
    vb::spell::setDictionaryFolderForTesting(QString());
    checkInMemo(QStringLiteral("Мы пошли в кино, а потом превет всем сказали."));
    // There is one step only, so the installed dictionary has to accept every other word of the
    // sentence; a second showing would be a failure.
    walk({[this] {
        seen.append(control<QLineEdit>(frSpellCheck, "edNID")->text());
        for (int i = 0; i < control<QListWidget>(frSpellCheck, "lbSuggestions")->count(); ++i)
            seen.append(control<QListWidget>(frSpellCheck, "lbSuggestions")->item(i)->text());
        control<QPushButton>(frSpellCheck, "BitBtn2")->click();
    }});
    // Nothing is collected when the dialog never appears, and first() must not be called on an
    // empty list.
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), QStringLiteral("превет"));
    // Only asks that the word be among the suggestions, since their number and order depend on the
    // installed dictionary.
    EXPECT_TRUE(seen.contains(QStringLiteral("привет"))) << seen.join(u',').toStdString();
    EXPECT_TRUE(failures.isEmpty());
}

} // namespace
