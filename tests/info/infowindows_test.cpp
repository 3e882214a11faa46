// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/controls.h"
#include "common/windowset_fixture.h"

#include "info/openedurls.h"
#include "info/tform4.h"
#include "info/tform5.h"
#include "info/updatecheck.h"

#include <QUrl>

using vb::test::control;

namespace {

using InfoWindows = WindowSetTest;

// The help text, line by line, as the help window shows it: each line followed by a line
// break; lines 1, 3 and 5 end with a space; its spelling is the program's own.
const QString kHelpLines[] = {
    QStringLiteral("Главное правило,на каком окне мышка(курсор) в таком окне выполняються все функции программы - "),
    QStringLiteral("это ОЧЕНЬ ВАЖНО!"),
    QStringLiteral("При проверке орфографии используються онлайн ресурси.Когда откроеться окно в него нужно будет "),
    QStringLiteral("поместить текст для проверки."),
    QStringLiteral(
        "Для удобности я сделал 2 кнопки \"В буфер\". После нажатия которых текст окна попадает в буфер из "),
    QStringLiteral("которого вы можете вставить его в окно на сайте."),
    QStringLiteral("Существует поиск в википедии :) ну вдруг вы чего не знаете :)"),
    QStringLiteral("В остальном все как в обычного текстового редактора!"),
    QString(),
    QStringLiteral("Более подробная справка пока отсутствует."),
    QString(),
    QString(),
};

// The texts are compared whole, so the blank lines count too: the tenth line is followed by two
// empty ones, and the expected text ends in three line breaks.
TEST_F(InfoWindows, HelpShowsTheHelpTextOfTwelveLines)
{
    control<QAction>(Form1, "N10")->trigger();
    // trigger() runs directly connected slots before it returns, so no wait is needed here.
    ASSERT_TRUE(Form5->isVisible());
    QString expected;
    for (const QString& line : kHelpLines)
        expected += line + u'\n';
    EXPECT_EQ(control<QPlainTextEdit>(Form5, "Memo1")->toPlainText(), expected);
    EXPECT_FALSE(control<QPlainTextEdit>(Form5, "Memo1")->isReadOnly());
    EXPECT_EQ(control<QPlainTextEdit>(Form5, "Memo1")->geometry(), QRect(8, 8, 545, 137));
}

TEST_F(InfoWindows, TheHelpMemoKeepsItsSizeAndTheUsersEditsWhileTheProgramRuns)
{
    control<QAction>(Form1, "N10")->trigger();
    // A widget gets the keyboard focus only in an active window, so activation comes before any
    // key is sent to the memo.
    ASSERT_TRUE(waitUntilActive(Form5));
    // The window grows by 200 by 100 pixels, yet the memo must stay at 545 by 137: its place does
    // not follow the window's size.
    Form5->resize(Form5->width() + 200, Form5->height() + 100);
    EXPECT_EQ(control<QPlainTextEdit>(Form5, "Memo1")->geometry(), QRect(8, 8, 545, 137));

    control<QPlainTextEdit>(Form5, "Memo1")->setFocus();
    // Ctrl+Home puts the cursor before the first character, so the note lands ahead of the help
    // text, joined to it by the note's own trailing space.
    QTest::keyClick(control<QPlainTextEdit>(Form5, "Memo1"), Qt::Key_Home, Qt::ControlModifier);
    typeText(control<QPlainTextEdit>(Form5, "Memo1"), QStringLiteral("Моя заметка. "));
    Form5->close();
    // Showing the window again must not load the help text anew, or the user's edit would be lost.
    control<QAction>(Form1, "N10")->trigger();
    EXPECT_TRUE(control<QPlainTextEdit>(Form5, "Memo1")
                    ->toPlainText()
                    .startsWith(QStringLiteral("Моя заметка. Главное правило,")));
}

TEST_F(InfoWindows, AuthorShowsAGreyedNoteOfFourLinesWithTheFocusOnClose)
{
    control<QAction>(Form1, "N9")->trigger();
    ASSERT_TRUE(waitUntilActive(Form4));
    EXPECT_EQ(QApplication::focusWidget(), control<QPushButton>(Form4, "Button1"));
    EXPECT_EQ(control<QPushButton>(Form4, "Button1")->text(), QStringLiteral("Закрыть"));
    EXPECT_FALSE(control<QPlainTextEdit>(Form4, "Memo1")->isEnabled());
    // Four parts mean exactly three line breaks; one at the very end would count as well.
    EXPECT_EQ(control<QPlainTextEdit>(Form4, "Memo1")->toPlainText().split(u'\n').size(), 4);
    // A click on the note cannot take the focus from "Закрыть".
    QTest::mouseClick(control<QPlainTextEdit>(Form4, "Memo1")->viewport(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), control<QPushButton>(Form4, "Button1"));
    EXPECT_EQ(control<QFrame>(Form4, "Bevel2")->geometry(), QRect(16, 16, 369, 105));
    // The memo lies 8 pixels inside the frame on each side: 16 + 8 = 24, 369 - 16 = 353, 105 - 16
    // = 89.
    EXPECT_EQ(control<QPlainTextEdit>(Form4, "Memo1")->geometry(), QRect(24, 24, 353, 89));
}

TEST_F(InfoWindows, CloseHidesTheAuthorWindow)
{
    control<QAction>(Form1, "N9")->trigger();
    ASSERT_TRUE(waitUntilActive(Form4));
    QTest::keyClick(control<QPushButton>(Form4, "Button1"), Qt::Key_Space);
    EXPECT_FALSE(Form4->isVisible());
    // The second trigger shows that closing only hid the window and left it usable.
    control<QAction>(Form1, "N9")->trigger();
    EXPECT_TRUE(Form4->isVisible());
}

TEST_F(InfoWindows, SiteOpensTheWebsiteInTheBrowser)
{
    // Must exist before the action is triggered, or the address would go to the real browser.
    OpenedUrls opened;
    control<QAction>(Form1, "N13")->trigger();
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(vb::info::websiteAddress())});
    EXPECT_TRUE(opened.urls.value(0).path().isEmpty());
    EXPECT_TRUE(failures.isEmpty());
}

} // namespace
