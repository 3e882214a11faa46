// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/controls.h"
#include "common/windowset_fixture.h"

#include "search/finddialog.h"
#include "search/replacedialog.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QScreen>
#include <QScrollBar>

using vb::test::control;

namespace {

// Drives the real main window and its two search dialogs with menu actions, keys and mouse clicks.
// Among the actions, N20 opens the find dialog, N24 the replace dialog, N23 finds the next
// occurrence and N21 undoes. A test usually fills the panes, opens a dialog through a helper that
// waits until it is active, types into its fields and then reads the panes' text and selection.
class SearchWindows : public WindowSetTest {
protected:
    // Makes a window the active one, as the user clicking on it.
    static void activate(QWidget* window)
    {
        // Activation is a request to the window system and may take effect later, so the helper
        // waits for it before keys and clicks follow.
        window->activateWindow();
        // A fatal assertion in a helper returns from the helper alone. The test that called it is
        // marked as failed but goes on.
        ASSERT_TRUE(waitUntilActive(window));
    }
    // Types into a pane of the main window after activating it, as a user going back to it.
    void typeIntoPane(vb::PaneEdit* pane, const QString& text)
    {
        activate(Form1);
        // The click goes to the viewport, the part of a scrolling text widget that receives mouse
        // events, and it moves the focus as well as the caret. The next line makes sure that the
        // focus arrived.
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, QPoint(400, 600));
        ASSERT_EQ(QApplication::focusWidget(), pane);
        typeText(pane, text);
    }
    vb::FindDialog* openFind()
    {
        // Goes through the menu action, as a user does, and not through show() on the dialog. The
        // dialog object comes from the main window and is the same one after closing and opening
        // again, so tests keep using the pointer.
        control<QAction>(Form1, "N20")->trigger();
        activate(Form1->FindDialog1());
        return Form1->FindDialog1();
    }
    vb::ReplaceDialog* openReplace()
    {
        control<QAction>(Form1, "N24")->trigger();
        activate(Form1->ReplaceDialog1());
        return Form1->ReplaceDialog1();
    }
    static void setPanes(const QString& left, const QString& right)
    {
        // Several tests search down right after this without placing the caret, so they rely on
        // setWholeText leaving it at the start.
        Form1->memo1()->setWholeText(left);
        Form1->memo2()->setWholeText(right);
    }
    // Empty when the pane has just a caret.
    static QString selected(const vb::PaneEdit* pane) { return pane->text().mid(pane->selStart(), pane->selLength()); }
};

TEST_F(SearchWindows, FindNextRightAfterStartChangesNothing)
{
    setPanes(QStringLiteral("abc abc"), QStringLiteral("abc"));
    // A caret away from the start shows whether the action moved it, which a caret at 0 could not.
    Form1->memo2()->setSelStart(1);
    // Nothing has been searched for yet, so there is no find text to go on with.
    control<QAction>(Form1, "N23")->trigger();
    EXPECT_EQ(Form1->memo1()->selStart(), 0);
    EXPECT_EQ(Form1->memo1()->selLength(), 0);
    EXPECT_EQ(Form1->memo2()->selStart(), 1);
    EXPECT_EQ(Form1->memo2()->selLength(), 0);
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("abc abc"));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(SearchWindows, TheDialogsSpeakAsARussianDesktopsStandardOnes)
{
    vb::FindDialog* f = openFind();
    const std::pair<QString, QString> findTexts[] = {
        {f->windowTitle(), QStringLiteral("Найти")},
        {control<QLabel>(f, "labelFind")->text(), QStringLiteral("Что:")},
        {control<QCheckBox>(f, "checkWholeWord")->text(), QStringLiteral("Только слово целиком")},
        {control<QCheckBox>(f, "checkMatchCase")->text(), QStringLiteral("С учетом регистра")},
        {control<QGroupBox>(f, "groupDirection")->title(), QStringLiteral("Направление")},
        {control<QRadioButton>(f, "radioUp")->text(), QStringLiteral("Вверх")},
        {control<QRadioButton>(f, "radioDown")->text(), QStringLiteral("Вниз")},
        {control<QPushButton>(f, "buttonFindNext")->text(), QStringLiteral("Найти далее")},
        {control<QPushButton>(f, "buttonCancel")->text(), QStringLiteral("Отмена")},
    };
    // These are EXPECT checks, so one wrong caption does not hide the others.
    for (const auto& [shown, expected] : findTexts)
        EXPECT_EQ(shown, expected);
    // The choices a dialog shows before any search: downwards, any letter case, parts of words
    // too.
    EXPECT_TRUE(control<QRadioButton>(f, "radioDown")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(f, "checkMatchCase")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(f, "checkWholeWord")->isChecked());
    // The find dialog is left open on purpose, for the checks at the end of the test.
    vb::ReplaceDialog* r = openReplace();
    const std::pair<QString, QString> replaceTexts[] = {
        {r->windowTitle(), QStringLiteral("Заменить")},
        {control<QLabel>(r, "labelFind")->text(), QStringLiteral("Что:")},
        {control<QLabel>(r, "labelReplace")->text(), QStringLiteral("Чем:")},
        {control<QCheckBox>(r, "checkWholeWord")->text(), QStringLiteral("Только слово целиком")},
        {control<QCheckBox>(r, "checkMatchCase")->text(), QStringLiteral("С учетом регистра")},
        {control<QPushButton>(r, "buttonFindNext")->text(), QStringLiteral("Найти далее")},
        {control<QPushButton>(r, "buttonReplace")->text(), QStringLiteral("Заменить")},
        {control<QPushButton>(r, "buttonReplaceAll")->text(), QStringLiteral("Заменить все")},
        {control<QPushButton>(r, "buttonCancel")->text(), QStringLiteral("Отмена")},
    };
    for (const auto& [shown, expected] : replaceTexts)
        EXPECT_EQ(shown, expected);
    // Both stay open together, neither blocking the main window.
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isModal());
    EXPECT_FALSE(r->isModal());
    // Asks the whole application, so a modal window other than these two would be noticed as well.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SearchWindows, FieldsHoldAtMost255CharactersTypedOrPasted)
{
    vb::FindDialog* f = openFind();
    vb::ReplaceDialog* r = openReplace();
    // The letter takes one UTF-16 unit but two bytes in UTF-8, so a limit counted in bytes would
    // give a different length than the expected 255.
    const QString longText(300, u'ж');
    for (QLineEdit* field :
         {control<QLineEdit>(f, "editFind"), control<QLineEdit>(r, "editFind"), control<QLineEdit>(r, "editReplace")}) {
        field->clear();
        typeText(field, longText);
        EXPECT_EQ(field->text(), QString(255, u'ж'));
        field->clear();
        // Pasting brings the whole text in at once, not key by key, so it is checked apart from
        // typing. It needs the application's clipboard, whose contents are replaced.
        QApplication::clipboard()->setText(longText);
        field->paste();
        EXPECT_EQ(field->text(), QString(255, u'ж'));
    }
}

TEST_F(SearchWindows, ButtonsThatNeedAFindTextAreUnavailableWhileItsFieldIsEmpty)
{
    vb::FindDialog* f = openFind();
    vb::ReplaceDialog* r = openReplace();
    // One entry per dialog: the field that decides, the buttons that depend on it and the cancel
    // button, which stays available with an empty field.
    const struct {
        QLineEdit* field;
        QList<QPushButton*> needText;
        QPushButton* cancel;
    } dialogs[] = {
        {control<QLineEdit>(f, "editFind"),
         {control<QPushButton>(f, "buttonFindNext")},
         control<QPushButton>(f, "buttonCancel")},
        {control<QLineEdit>(r, "editFind"),
         {control<QPushButton>(r, "buttonFindNext"), control<QPushButton>(r, "buttonReplace"),
          control<QPushButton>(r, "buttonReplaceAll")},
         control<QPushButton>(r, "buttonCancel")},
    };
    for (const auto& d : dialogs) {
        // The fields are still empty after opening, so this checks the state the dialog opens
        // with, before any change of the text could have set it.
        for (QPushButton* b : d.needText)
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        EXPECT_TRUE(d.cancel->isEnabled());
        typeText(d.field, QStringLiteral("x"));
        for (QPushButton* b : d.needText)
            EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
        // Removing the single letter must take the buttons back, which shows that they follow the
        // field in both directions.
        QTest::keyClick(d.field, Qt::Key_Backspace);
        for (QPushButton* b : d.needText)
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    }
    // The replace text alone does not make them available.
    typeText(control<QLineEdit>(r, "editReplace"), QStringLiteral("y"));
    // The loop has left the find field empty again, so the replace text is the one thing typed
    // here.
    EXPECT_FALSE(control<QPushButton>(r, "buttonReplaceAll")->isEnabled());
}

TEST_F(SearchWindows, EnterPressesFindNextAndEscapeCloses)
{
    setPanes(QStringLiteral("one two one"), QString());
    vb::FindDialog* f = openFind();
    typeText(control<QLineEdit>(f, "editFind"), QStringLiteral("one"));
    // Key_Return is the main Enter key and Key_Enter the one on the number pad. Qt tells them
    // apart, so both are tried.
    QTest::keyClick(control<QLineEdit>(f, "editFind"), Qt::Key_Return);
    EXPECT_EQ(Form1->memo1()->selStart(), 0);
    EXPECT_EQ(Form1->memo1()->selLength(), 3);
    QTest::keyClick(control<QLineEdit>(f, "editFind"), Qt::Key_Enter);
    // The second search goes on after the selected occurrence at 0 to 3 and finds the one at 8.
    EXPECT_EQ(Form1->memo1()->selStart(), 8);
    EXPECT_TRUE(f->isVisible());
    QTest::keyClick(control<QLineEdit>(f, "editFind"), Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());

    vb::ReplaceDialog* r = openReplace();
    // The last search left the selection at 8, behind the "two" at 4, and a downward search from
    // there would not reach it.
    Form1->memo1()->setSelStart(0);
    typeText(control<QLineEdit>(r, "editFind"), QStringLiteral("two"));
    QTest::keyClick(control<QLineEdit>(r, "editFind"), Qt::Key_Return);
    EXPECT_EQ(selected(Form1->memo1()), QStringLiteral("two"));
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("one two one")); // Enter only finds
    QTest::keyClick(control<QLineEdit>(r, "editFind"), Qt::Key_Escape);
    EXPECT_FALSE(r->isVisible());
    // Neither searching with Enter nor closing with Escape may have reported a failure.
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(SearchWindows, FirstPlacedAtAThirdOfTheScreenThenWhereClosed)
{
    vb::FindDialog* f = openFind();
    // The whole screen is the measure, not the part left free by panels.
    const QRect screen = Form1->screen()->geometry();
    const QRect frame = f->frameGeometry();
    EXPECT_EQ(frame.left(), screen.left() + (screen.width() - frame.width()) / 2);
    // A third of the free height lies above the dialog: on a screen 1080 high a frame 300 high
    // starts 260 below the top, by integer division. Across, the dialog is centred.
    EXPECT_EQ(frame.top(), screen.top() + (screen.height() - frame.height()) / 3);
    // The offsets differ, so mixed-up coordinates would be noticed.
    f->move(frame.topLeft() + QPoint(37, 23));
    // Read back after the move, so the comparison is with the place the dialog really took.
    const QPoint closedAt = f->pos();
    control<QPushButton>(f, "buttonCancel")->click();
    EXPECT_FALSE(f->isVisible());
    openFind();
    EXPECT_EQ(f->pos(), closedAt);
    // Opening an open dialog only brings it to the front, with what the user typed.
    typeText(control<QLineEdit>(f, "editFind"), QStringLiteral("typed"));
    // Puts the main window in front, so that openFind() has to bring the dialog back to pass its
    // wait.
    activate(Form1);
    openFind();
    EXPECT_EQ(control<QLineEdit>(f, "editFind")->text(), QStringLiteral("typed"));
    EXPECT_EQ(f->pos(), closedAt);
}

// The main window's controls stay drawn into the window itself: placing a dialog that belongs
// to the main window must not turn them into windows of the display's own.
TEST_F(SearchWindows, OpeningTheDialogsLeavesTheMainWindowsControlsInsideItsWindow)
{
    openFind();
    // Triggered without the helper, so the check below looks at the windows without waiting for
    // the dialog to become active.
    control<QAction>(Form1, "N24")->trigger();
    ASSERT_TRUE(Form1->ReplaceDialog1()->isVisible());
    for (QWidget* w : Form1->findChildren<QWidget*>()) {
        // Top-level windows have a native window of their own by nature, so the check is for the
        // widgets inside them.
        if (!w->isWindow()) {
            // Qt sets this attribute when something asks a child widget for its own window handle,
            // and by default the widget's ancestors become native along with it.
            EXPECT_FALSE(w->testAttribute(Qt::WA_NativeWindow))
                << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
    }
}

TEST_F(SearchWindows, WhileADialogIsOpenThePanesTakeTypingAndItsSearchesLeaveTheFocusThere)
{
    vb::FindDialog* f = openFind();
    // Typed but not searched yet, so the button pressed later is the first to use it.
    typeText(control<QLineEdit>(f, "editFind"), QStringLiteral("кот"));
    typeIntoPane(Form1->memo1(), QStringLiteral("кот и кот"));
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("кот и кот"));
    EXPECT_TRUE(f->isVisible());
    // Back to the dialog: its search selects in the pane, whose caret was at its end.
    Form1->memo1()->setSelStart(0);
    // Brings the dialog back to the front, so the click on its button happens as it would for a
    // user.
    activate(f);
    QTest::mouseClick(control<QPushButton>(f, "buttonFindNext"), Qt::LeftButton);
    EXPECT_EQ(Form1->memo1()->selStart(), 0);
    EXPECT_EQ(Form1->memo1()->selLength(), 3);
    // Asks the main window for the widget that holds its focus, which it remembers while inactive.
    // QApplication::focusWidget() would look in the active window, here the dialog.
    EXPECT_EQ(Form1->focusWidget(), Form1->memo1());
    EXPECT_TRUE(f->isActiveWindow());
    // The user types in the other pane; the dialog stays open, and "Найти далее" goes on.
    typeIntoPane(Form1->memo2(), QStringLiteral("x"));
    EXPECT_EQ(Form1->memo2()->text(), QStringLiteral("x"));
    EXPECT_TRUE(f->isVisible());
    Form1->memo1()->setFocus();
    control<QAction>(Form1, "N23")->trigger();
    // In "кот и кот" the first occurrence is selected at 0 to 3, so the next one is found at 6.
    // The right pane holds just "x" and has nothing to offer.
    EXPECT_EQ(Form1->memo1()->selStart(), 6);
    EXPECT_EQ(Form1->focusWidget(), Form1->memo1());
    // "Найти далее" with the focus in the right pane still searches the left pane first.
    Form1->memo2()->setFocus();
    Form1->memo1()->setSelStart(0);
    control<QAction>(Form1, "N23")->trigger();
    EXPECT_EQ(Form1->memo1()->selStart(), 0);
    EXPECT_EQ(Form1->memo1()->selLength(), 3);
    // The search selects in the left pane but must not pull the focus out of the pane the user was
    // in.
    EXPECT_EQ(Form1->focusWidget(), Form1->memo2());
}

TEST_F(SearchWindows, AFoundOccurrenceIsScrolledIntoView)
{
    QString text;
    // Enough lines that the last one, which holds the target, cannot be in view while the pane
    // stands at its top.
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("строка %1\n").arg(i);
    setPanes(text + QStringLiteral("цель"), QString());
    vb::FindDialog* f = openFind();
    // Typed in capitals: match case is off, so the small letters in the pane are found.
    typeText(control<QLineEdit>(f, "editFind"), QStringLiteral("ЦЕЛЬ"));
    QTest::mouseClick(control<QPushButton>(f, "buttonFindNext"), Qt::LeftButton);
    EXPECT_EQ(selected(Form1->memo1()), QStringLiteral("цель"));
    EXPECT_GT(Form1->memo1()->verticalScrollBar()->value(), 0);
    // cursorRect() is given in viewport coordinates, so it can be compared with the viewport's
    // rectangle as it is.
    EXPECT_TRUE(Form1->memo1()->viewport()->rect().contains(Form1->memo1()->cursorRect().center()));
}

// Each box and button of the dialogs reaches the search, set with the mouse as a user would.
TEST_F(SearchWindows, TheDialogsBoxesAndDirectionReachTheSearch)
{
    // Clicks the box when it does not already show `on`.
    const auto setBox = [](QAbstractButton* box, bool on) {
        // A click toggles a check box, so clicking one that already shows the wanted state would
        // turn it the wrong way. The click lands near the left edge, where the box is drawn,
        // because the middle of a wide widget may lie beyond its caption.
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        ASSERT_EQ(box->isChecked(), on);
    };
    // Each row changes as little as it needs to against the first: "Foo foo" is found at 0 without
    // a box and at 4 with match case, while a search from the end at 7 finds the occurrence at 4
    // upwards and nothing downwards.
    const struct {
        const char* sentence;
        QString text;
        qsizetype caret;
        bool wholeWord, matchCase, up;
        qsizetype foundAt; // -1: nothing found, the caret stays
    } finds[] = {
        {"without a box the first spelling in any case is found", "Foo foo", 0, false, false, false, 0},
        {"with match case only the same case is found", "Foo foo", 0, false, true, false, 4},
        {"with whole word a part of a longer word is passed over", "foobar foo", 0, true, false, false, 7},
        {"downwards from the end nothing is found", "foo foo", 7, false, false, false, -1},
        {"upwards from the end the last one is found", "foo foo", 7, false, false, true, 4},
    };
    vb::FindDialog* f = openFind();
    typeText(control<QLineEdit>(f, "editFind"), QStringLiteral("foo"));
    // The dialog stays open over the rows and keeps its choices, so each row sets every one of
    // them.
    for (const auto& c : finds) {
        SCOPED_TRACE(c.sentence);
        setPanes(c.text, QString());
        Form1->memo1()->setSelStart(c.caret);
        Form1->memo2()->setSelStart(0);
        setBox(control<QCheckBox>(f, "checkWholeWord"), c.wholeWord);
        setBox(control<QCheckBox>(f, "checkMatchCase"), c.matchCase);
        // Needs no check of the current state, since clicking a chosen radio button leaves it
        // chosen.
        QTest::mouseClick(c.up ? control<QRadioButton>(f, "radioUp") : control<QRadioButton>(f, "radioDown"),
                          Qt::LeftButton, {}, QPoint(4, 10));
        QTest::mouseClick(control<QPushButton>(f, "buttonFindNext"), Qt::LeftButton);
        // When nothing is found the caret must be where the row put it, with nothing selected.
        // Otherwise the selection is the three letters at foundAt, in the spelling the pane has.
        EXPECT_EQ(Form1->memo1()->selStart(), c.foundAt < 0 ? c.caret : c.foundAt);
        EXPECT_EQ(selected(Form1->memo1()), c.foundAt < 0 ? QString() : c.text.mid(c.foundAt, 3));
    }
    control<QPushButton>(f, "buttonCancel")->click();

    const struct {
        const char* sentence;
        QString text;
        bool wholeWord, matchCase;
        // The left pane's text after replace all. Without whole word the start of "foobar" is an
        // occurrence too, which gives "xbar".
        QString replaced;
    } replaces[] = {
        {"without a box every spelling is replaced", "Foo foo foobar", false, false, "x x xbar"},
        {"with match case only the same case", "Foo foo foobar", false, true, "Foo x xbar"},
        {"with whole word only whole words", "Foo foo foobar", true, false, "x x foobar"},
    };
    vb::ReplaceDialog* r = openReplace();
    typeText(control<QLineEdit>(r, "editFind"), QStringLiteral("foo"));
    typeText(control<QLineEdit>(r, "editReplace"), QStringLiteral("x"));
    for (const auto& c : replaces) {
        SCOPED_TRACE(c.sentence);
        // Gives each row its text again, since the row before has replaced in it.
        setPanes(c.text, QString());
        setBox(control<QCheckBox>(r, "checkWholeWord"), c.wholeWord);
        setBox(control<QCheckBox>(r, "checkMatchCase"), c.matchCase);
        QTest::mouseClick(control<QPushButton>(r, "buttonReplaceAll"), Qt::LeftButton);
        EXPECT_EQ(Form1->memo1()->text(), c.replaced);
    }
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(SearchWindows, ReplaceAllUsesTheReplaceDialogsChoicesAndCannotBeUndone)
{
    setPanes(QStringLiteral("Foo foo FOO"), QStringLiteral("foo"));
    // The find dialog's last search went up, with match case.
    vb::FindDialog* f = openFind();
    typeText(control<QLineEdit>(f, "editFind"), QStringLiteral("FOO"));
    control<QRadioButton>(f, "radioUp")->setChecked(true);
    control<QCheckBox>(f, "checkMatchCase")->setChecked(true);
    // Pressing the button hands the choices to the search. They are the state from which the
    // replace dialog has to depart.
    QTest::mouseClick(control<QPushButton>(f, "buttonFindNext"), Qt::LeftButton);
    control<QPushButton>(f, "buttonCancel")->click();
    // Replace all runs down from the caret, so both carets go back to the start for it to meet
    // each occurrence.
    Form1->memo1()->setSelStart(0);
    Form1->memo2()->setSelStart(0);

    vb::ReplaceDialog* r = openReplace();
    typeText(control<QLineEdit>(r, "editFind"), QStringLiteral("foo"));
    typeText(control<QLineEdit>(r, "editReplace"), QStringLiteral("бар"));
    QTest::mouseClick(control<QPushButton>(r, "buttonReplaceAll"), Qt::LeftButton);
    // With the find dialog's match case just "FOO" would be replaced, and with its direction
    // nothing would be found from the start. Three replacements show that neither was used.
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("бар бар бар"));
    // The right pane gets its turn along with the left pane's first replacement.
    EXPECT_EQ(Form1->memo2()->text(), QStringLiteral("бар"));
    EXPECT_TRUE(failures.isEmpty());

    // The find dialog now shows the replace dialog's text and choices, direction down.
    control<QPushButton>(r, "buttonCancel")->click();
    // Opens the same dialog object, so f is still valid and shows what the replace dialog stored.
    openFind();
    EXPECT_EQ(control<QLineEdit>(f, "editFind")->text(), QStringLiteral("foo"));
    EXPECT_TRUE(control<QRadioButton>(f, "radioDown")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(f, "checkMatchCase")->isChecked());

    // "Отменить" in the pane does not bring the replaced text back.
    activate(Form1);
    // Undo is meant for the left pane, so that pane gets the focus before the action is triggered.
    Form1->memo1()->setFocus();
    control<QAction>(Form1, "N21")->trigger();
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("бар бар бар"));
}

TEST_F(SearchWindows, ASingleReplacementServesTheLeftPaneOnly)
{
    setPanes(QStringLiteral("one two one"), QStringLiteral("one"));
    vb::ReplaceDialog* r = openReplace();
    typeText(control<QLineEdit>(r, "editFind"), QStringLiteral("one"));
    typeText(control<QLineEdit>(r, "editReplace"), QStringLiteral("1"));
    // The left pane after each of three presses. The third finds no "one" any more, so it repeats
    // the second.
    const char* const left[] = {"1 two one", "1 two 1", "1 two 1"};
    for (const char* expected : left) {
        QTest::mouseClick(control<QPushButton>(r, "buttonReplace"), Qt::LeftButton);
        EXPECT_EQ(Form1->memo1()->text(), QString::fromUtf8(expected));
        EXPECT_EQ(Form1->memo2()->text(), QStringLiteral("one"));
    }
    // The right pane takes part in the search, so its occurrence is selected, but a single
    // replacement does not touch its text.
    EXPECT_EQ(selected(Form1->memo2()), QStringLiteral("one"));
    // The replace dialog's find button, then "Найти далее", go on with its text.
    Form1->memo1()->setSelStart(0);
    QTest::mouseClick(control<QPushButton>(r, "buttonFindNext"), Qt::LeftButton);
    EXPECT_EQ(Form1->memo1()->selStart(), 0);
    EXPECT_EQ(Form1->memo1()->selLength(), 0); // no "one" left in the left pane
    // The new text has occurrences again. Two searches go to 0 and then to 4, using the text
    // stored by the replace dialog without typing it anew.
    Form1->memo1()->setWholeText(QStringLiteral("one one"));
    control<QAction>(Form1, "N23")->trigger();
    control<QAction>(Form1, "N23")->trigger();
    EXPECT_EQ(Form1->memo1()->selStart(), 4);
}

} // namespace
