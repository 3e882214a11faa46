// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/windowset_fixture.h"

#include "search/finddialog.h"
#include "search/replacedialog.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QScreen>
#include <QScrollBar>

namespace {

class SearchWindows : public WindowSetTest {
protected:
    // Makes a window the active one, as the user clicking on it.
    static void activate(QWidget* window)
    {
        window->activateWindow();
        ASSERT_TRUE(waitUntilActive(window));
    }
    // Types into a pane of the main window after activating it, as a user going back to it.
    void typeIntoPane(vb::PaneEdit* pane, const QString& text)
    {
        activate(Form1);
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, QPoint(400, 600));
        ASSERT_EQ(QApplication::focusWidget(), pane);
        typeText(pane, text);
    }
    vb::FindDialog* openFind()
    {
        Form1->N20->trigger();
        activate(Form1->FindDialog1());
        return Form1->FindDialog1();
    }
    vb::ReplaceDialog* openReplace()
    {
        Form1->N24->trigger();
        activate(Form1->ReplaceDialog1());
        return Form1->ReplaceDialog1();
    }
    static void setPanes(const QString& left, const QString& right)
    {
        Form1->Memo1->setWholeText(left);
        Form1->Memo2->setWholeText(right);
    }
    static QString selected(const vb::PaneEdit* pane)
    {
        return pane->text().mid(pane->selStart(), pane->selLength());
    }
};

TEST_F(SearchWindows, FindNextRightAfterStartChangesNothing)
{
    setPanes(QStringLiteral("abc abc"), QStringLiteral("abc"));
    Form1->Memo2->setSelStart(1);
    Form1->N23->trigger();
    EXPECT_EQ(Form1->Memo1->selStart(), 0);
    EXPECT_EQ(Form1->Memo1->selLength(), 0);
    EXPECT_EQ(Form1->Memo2->selStart(), 1);
    EXPECT_EQ(Form1->Memo2->selLength(), 0);
    EXPECT_EQ(Form1->Memo1->text(), QStringLiteral("abc abc"));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(SearchWindows, TheDialogsSpeakAsARussianDesktopsStandardOnes)
{
    vb::FindDialog* f = openFind();
    const std::pair<QString, QString> findTexts[] = {
        {f->windowTitle(), QStringLiteral("Найти")},
        {f->labelFind->text(), QStringLiteral("Что:")},
        {f->checkWholeWord->text(), QStringLiteral("Только слово целиком")},
        {f->checkMatchCase->text(), QStringLiteral("С учетом регистра")},
        {f->groupDirection->title(), QStringLiteral("Направление")},
        {f->radioUp->text(), QStringLiteral("Вверх")},
        {f->radioDown->text(), QStringLiteral("Вниз")},
        {f->buttonFindNext->text(), QStringLiteral("Найти далее")},
        {f->buttonCancel->text(), QStringLiteral("Отмена")},
    };
    for (const auto& [shown, expected] : findTexts)
        EXPECT_EQ(shown, expected);
    EXPECT_TRUE(f->radioDown->isChecked());
    EXPECT_FALSE(f->checkMatchCase->isChecked());
    EXPECT_FALSE(f->checkWholeWord->isChecked());
    vb::ReplaceDialog* r = openReplace();
    const std::pair<QString, QString> replaceTexts[] = {
        {r->windowTitle(), QStringLiteral("Заменить")},
        {r->labelFind->text(), QStringLiteral("Что:")},
        {r->labelReplace->text(), QStringLiteral("Чем:")},
        {r->checkWholeWord->text(), QStringLiteral("Только слово целиком")},
        {r->checkMatchCase->text(), QStringLiteral("С учетом регистра")},
        {r->buttonFindNext->text(), QStringLiteral("Найти далее")},
        {r->buttonReplace->text(), QStringLiteral("Заменить")},
        {r->buttonReplaceAll->text(), QStringLiteral("Заменить все")},
        {r->buttonCancel->text(), QStringLiteral("Отмена")},
    };
    for (const auto& [shown, expected] : replaceTexts)
        EXPECT_EQ(shown, expected);
    // Both stay open together, neither blocking the main window.
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isModal());
    EXPECT_FALSE(r->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SearchWindows, FieldsHoldAtMost255CharactersTypedOrPasted)
{
    vb::FindDialog* f = openFind();
    vb::ReplaceDialog* r = openReplace();
    const QString longText(300, u'ж');
    for (QLineEdit* field : {f->editFind, r->editFind, r->editReplace}) {
        field->clear();
        typeText(field, longText);
        EXPECT_EQ(field->text(), QString(255, u'ж'));
        field->clear();
        QApplication::clipboard()->setText(longText);
        field->paste();
        EXPECT_EQ(field->text(), QString(255, u'ж'));
    }
}

TEST_F(SearchWindows, ButtonsThatNeedAFindTextAreUnavailableWhileItsFieldIsEmpty)
{
    vb::FindDialog* f = openFind();
    vb::ReplaceDialog* r = openReplace();
    const struct {
        QLineEdit* field;
        QList<QPushButton*> needText;
        QPushButton* cancel;
    } dialogs[] = {
        {f->editFind, {f->buttonFindNext}, f->buttonCancel},
        {r->editFind, {r->buttonFindNext, r->buttonReplace, r->buttonReplaceAll}, r->buttonCancel},
    };
    for (const auto& d : dialogs) {
        for (QPushButton* b : d.needText)
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        EXPECT_TRUE(d.cancel->isEnabled());
        typeText(d.field, QStringLiteral("x"));
        for (QPushButton* b : d.needText)
            EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
        QTest::keyClick(d.field, Qt::Key_Backspace);
        for (QPushButton* b : d.needText)
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    }
    // The replace text alone does not make them available.
    typeText(r->editReplace, QStringLiteral("y"));
    EXPECT_FALSE(r->buttonReplaceAll->isEnabled());
}

TEST_F(SearchWindows, EnterPressesFindNextAndEscapeCloses)
{
    setPanes(QStringLiteral("one two one"), QString());
    vb::FindDialog* f = openFind();
    typeText(f->editFind, QStringLiteral("one"));
    QTest::keyClick(f->editFind, Qt::Key_Return);
    EXPECT_EQ(Form1->Memo1->selStart(), 0);
    EXPECT_EQ(Form1->Memo1->selLength(), 3);
    QTest::keyClick(f->editFind, Qt::Key_Enter);
    EXPECT_EQ(Form1->Memo1->selStart(), 8);
    EXPECT_TRUE(f->isVisible());
    QTest::keyClick(f->editFind, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());

    vb::ReplaceDialog* r = openReplace();
    Form1->Memo1->setSelStart(0);
    typeText(r->editFind, QStringLiteral("two"));
    QTest::keyClick(r->editFind, Qt::Key_Return);
    EXPECT_EQ(selected(Form1->Memo1), QStringLiteral("two"));
    EXPECT_EQ(Form1->Memo1->text(), QStringLiteral("one two one")); // Enter only finds
    QTest::keyClick(r->editFind, Qt::Key_Escape);
    EXPECT_FALSE(r->isVisible());
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(SearchWindows, FirstPlacedAtAThirdOfTheScreenThenWhereClosed)
{
    vb::FindDialog* f = openFind();
    const QRect screen = Form1->screen()->geometry();
    const QRect frame = f->frameGeometry();
    EXPECT_EQ(frame.left(), screen.left() + (screen.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top(), screen.top() + (screen.height() - frame.height()) / 3);
    f->move(frame.topLeft() + QPoint(37, 23));
    const QPoint closedAt = f->pos();
    f->buttonCancel->click();
    EXPECT_FALSE(f->isVisible());
    openFind();
    EXPECT_EQ(f->pos(), closedAt);
    // Opening an open dialog only brings it to the front, with what the user typed.
    typeText(f->editFind, QStringLiteral("typed"));
    activate(Form1);
    openFind();
    EXPECT_EQ(f->editFind->text(), QStringLiteral("typed"));
    EXPECT_EQ(f->pos(), closedAt);
}

// The main window's controls stay drawn into the window itself: placing a dialog that belongs
// to the main window must not turn them into windows of the display's own.
TEST_F(SearchWindows, OpeningTheDialogsLeavesTheMainWindowsControlsInsideItsWindow)
{
    openFind();
    Form1->N24->trigger();
    ASSERT_TRUE(Form1->ReplaceDialog1()->isVisible());
    for (QWidget* w : Form1->findChildren<QWidget*>()) {
        if (!w->isWindow()) {
            EXPECT_FALSE(w->testAttribute(Qt::WA_NativeWindow)) << w->metaObject()->className() << " "
                                                                << w->objectName().toStdString();
        }
    }
}

TEST_F(SearchWindows, WhileADialogIsOpenThePanesTakeTypingAndItsSearchesLeaveTheFocusThere)
{
    vb::FindDialog* f = openFind();
    typeText(f->editFind, QStringLiteral("кот"));
    typeIntoPane(Form1->Memo1, QStringLiteral("кот и кот"));
    EXPECT_EQ(Form1->Memo1->text(), QStringLiteral("кот и кот"));
    EXPECT_TRUE(f->isVisible());
    // Back to the dialog: its search selects in the pane, whose caret was at its end.
    Form1->Memo1->setSelStart(0);
    activate(f);
    QTest::mouseClick(f->buttonFindNext, Qt::LeftButton);
    EXPECT_EQ(Form1->Memo1->selStart(), 0);
    EXPECT_EQ(Form1->Memo1->selLength(), 3);
    EXPECT_EQ(Form1->focusWidget(), Form1->Memo1);
    EXPECT_TRUE(f->isActiveWindow());
    // The user types in the other pane; the dialog stays open, and "Найти далее" goes on.
    typeIntoPane(Form1->Memo2, QStringLiteral("x"));
    EXPECT_EQ(Form1->Memo2->text(), QStringLiteral("x"));
    EXPECT_TRUE(f->isVisible());
    Form1->Memo1->setFocus();
    Form1->N23->trigger();
    EXPECT_EQ(Form1->Memo1->selStart(), 6);
    EXPECT_EQ(Form1->focusWidget(), Form1->Memo1);
    // "Найти далее" with the focus in the right pane still searches the left pane first.
    Form1->Memo2->setFocus();
    Form1->Memo1->setSelStart(0);
    Form1->N23->trigger();
    EXPECT_EQ(Form1->Memo1->selStart(), 0);
    EXPECT_EQ(Form1->Memo1->selLength(), 3);
    EXPECT_EQ(Form1->focusWidget(), Form1->Memo2);
}

TEST_F(SearchWindows, AFoundOccurrenceIsScrolledIntoView)
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("строка %1\n").arg(i);
    setPanes(text + QStringLiteral("цель"), QString());
    vb::FindDialog* f = openFind();
    typeText(f->editFind, QStringLiteral("ЦЕЛЬ"));
    QTest::mouseClick(f->buttonFindNext, Qt::LeftButton);
    EXPECT_EQ(selected(Form1->Memo1), QStringLiteral("цель"));
    EXPECT_GT(Form1->Memo1->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(Form1->Memo1->viewport()->rect().contains(Form1->Memo1->cursorRect().center()));
}

// Each box and button of the dialogs reaches the search, set with the mouse as a user would.
TEST_F(SearchWindows, TheDialogsBoxesAndDirectionReachTheSearch)
{
    // Clicks the box when it does not already show `on`.
    const auto setBox = [](QAbstractButton* box, bool on) {
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        ASSERT_EQ(box->isChecked(), on);
    };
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
    typeText(f->editFind, QStringLiteral("foo"));
    for (const auto& c : finds) {
        SCOPED_TRACE(c.sentence);
        setPanes(c.text, QString());
        Form1->Memo1->setSelStart(c.caret);
        Form1->Memo2->setSelStart(0);
        setBox(f->checkWholeWord, c.wholeWord);
        setBox(f->checkMatchCase, c.matchCase);
        QTest::mouseClick(c.up ? f->radioUp : f->radioDown, Qt::LeftButton, {}, QPoint(4, 10));
        QTest::mouseClick(f->buttonFindNext, Qt::LeftButton);
        EXPECT_EQ(Form1->Memo1->selStart(), c.foundAt < 0 ? c.caret : c.foundAt);
        EXPECT_EQ(selected(Form1->Memo1), c.foundAt < 0 ? QString() : c.text.mid(c.foundAt, 3));
    }
    f->buttonCancel->click();

    const struct {
        const char* sentence;
        QString text;
        bool wholeWord, matchCase;
        QString replaced;
    } replaces[] = {
        {"without a box every spelling is replaced", "Foo foo foobar", false, false, "x x xbar"},
        {"with match case only the same case", "Foo foo foobar", false, true, "Foo x xbar"},
        {"with whole word only whole words", "Foo foo foobar", true, false, "x x foobar"},
    };
    vb::ReplaceDialog* r = openReplace();
    typeText(r->editFind, QStringLiteral("foo"));
    typeText(r->editReplace, QStringLiteral("x"));
    for (const auto& c : replaces) {
        SCOPED_TRACE(c.sentence);
        setPanes(c.text, QString());
        setBox(r->checkWholeWord, c.wholeWord);
        setBox(r->checkMatchCase, c.matchCase);
        QTest::mouseClick(r->buttonReplaceAll, Qt::LeftButton);
        EXPECT_EQ(Form1->Memo1->text(), c.replaced);
    }
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(SearchWindows, ReplaceAllUsesTheReplaceDialogsChoicesAndCannotBeUndone)
{
    setPanes(QStringLiteral("Foo foo FOO"), QStringLiteral("foo"));
    // The find dialog's last search went up, with match case.
    vb::FindDialog* f = openFind();
    typeText(f->editFind, QStringLiteral("FOO"));
    f->radioUp->setChecked(true);
    f->checkMatchCase->setChecked(true);
    QTest::mouseClick(f->buttonFindNext, Qt::LeftButton);
    f->buttonCancel->click();
    Form1->Memo1->setSelStart(0);
    Form1->Memo2->setSelStart(0);

    vb::ReplaceDialog* r = openReplace();
    typeText(r->editFind, QStringLiteral("foo"));
    typeText(r->editReplace, QStringLiteral("бар"));
    QTest::mouseClick(r->buttonReplaceAll, Qt::LeftButton);
    EXPECT_EQ(Form1->Memo1->text(), QStringLiteral("бар бар бар"));
    EXPECT_EQ(Form1->Memo2->text(), QStringLiteral("бар"));
    EXPECT_TRUE(failures.isEmpty());

    // The find dialog now shows the replace dialog's text and choices, direction down.
    r->buttonCancel->click();
    openFind();
    EXPECT_EQ(f->editFind->text(), QStringLiteral("foo"));
    EXPECT_TRUE(f->radioDown->isChecked());
    EXPECT_FALSE(f->checkMatchCase->isChecked());

    // "Отменить" in the pane does not bring the replaced text back.
    activate(Form1);
    Form1->Memo1->setFocus();
    Form1->N21->trigger();
    EXPECT_EQ(Form1->Memo1->text(), QStringLiteral("бар бар бар"));
}

TEST_F(SearchWindows, ASingleReplacementServesTheLeftPaneOnly)
{
    setPanes(QStringLiteral("one two one"), QStringLiteral("one"));
    vb::ReplaceDialog* r = openReplace();
    typeText(r->editFind, QStringLiteral("one"));
    typeText(r->editReplace, QStringLiteral("1"));
    const char* const left[] = {"1 two one", "1 two 1", "1 two 1"};
    for (const char* expected : left) {
        QTest::mouseClick(r->buttonReplace, Qt::LeftButton);
        EXPECT_EQ(Form1->Memo1->text(), QString::fromUtf8(expected));
        EXPECT_EQ(Form1->Memo2->text(), QStringLiteral("one"));
    }
    EXPECT_EQ(selected(Form1->Memo2), QStringLiteral("one"));
    // The replace dialog's find button, then "Найти далее", go on with its text.
    Form1->Memo1->setSelStart(0);
    QTest::mouseClick(r->buttonFindNext, Qt::LeftButton);
    EXPECT_EQ(Form1->Memo1->selStart(), 0);
    EXPECT_EQ(Form1->Memo1->selLength(), 0); // no "one" left in the left pane
    Form1->Memo1->setWholeText(QStringLiteral("one one"));
    Form1->N23->trigger();
    Form1->N23->trigger();
    EXPECT_EQ(Form1->Memo1->selStart(), 4);
}

} // namespace
