// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/controls.h"
#include "common/windowset_fixture.h"

#include "panes/fontdialog.h"

#include <QClipboard>
#include <QComboBox>
#include <QDrag>
#include <QFontDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>

using vb::test::control;

namespace {

using EditCommands = WindowSetTest;

// Runs `check` on the first visible top-level widget of type T once the event loop runs
// (inside a modal dialog's own loop).
template <class T, class F>
void whenShown(F check, bool* seen = nullptr)
{
    // The check is captured by value because this function returns before the timer fires. What
    // `seen` points to must live until then. There is only one try: if no visible window of the
    // type exists at that moment, the check doesn't run and `seen` keeps its value.
    QTimer::singleShot(0, [check, seen] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Hidden windows are skipped, since a dialog object can exist long before it is shown.
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) {
                if (seen)
                    *seen = true;
                check(t);
                return;
            }
        }
    });
}

TEST_F(EditCommands, RightAfterStartPasteGoesIntoTheLeftPane)
{
    // No focus is set here on purpose: the paste must find the pane that has the focus when the
    // window starts.
    QApplication::clipboard()->setText(QStringLiteral("вставка"));
    control<QAction>(Form1, "N16")->trigger();
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("вставка"));
    EXPECT_EQ(Form1->memo2()->text(), QString());
}

TEST_F(EditCommands, WithTheFocusOffThePanesTheCommandsDoNothing)
{
    QApplication::clipboard()->setText(QStringLiteral("x"));
    Form1->memo1()->setWholeText(QStringLiteral("left"));
    Form1->memo2()->setWholeText(QStringLiteral("right"));
    // Three ways to take the focus off the panes: a line edit, a button pressed with the mouse and
    // an editable list.
    const auto focusEdit1 = [] { control<QLineEdit>(Form1, "Edit1")->setFocus(); };
    const auto clickButton = [] { QTest::mouseClick(control<QPushButton>(Form1, "BitBtn2"), Qt::LeftButton); };
    const auto focusChecker = [] { control<vb::CompletingComboBox>(Form1, "ComboBox1")->setFocus(); };
    // Each lambda has its own type, so they are wrapped in std::function to fit in one list.
    for (const auto& moveFocus :
         {std::function<void()>(focusEdit1), std::function<void()>(clickButton), std::function<void()>(focusChecker)}) {
        moveFocus();
        // If a pane still had the focus, the commands would rightly act on it and the checks below
        // would fail for the wrong reason.
        ASSERT_FALSE(Form1->memo1()->hasFocus());
        ASSERT_FALSE(Form1->memo2()->hasFocus());
        // The clipboard is filled again in each round because the click on BitBtn2 replaces it
        // with the right pane's text.
        QApplication::clipboard()->setText(QStringLiteral("x"));
        // Paste, cut, select all and undo, in this order. Select all would show as a selection
        // length above 0, the others as a changed text.
        for (QAction* a : {control<QAction>(Form1, "N16"), control<QAction>(Form1, "N14"),
                           control<QAction>(Form1, "N17"), control<QAction>(Form1, "N21")})
            a->trigger();
        bool dialogSeen = false;
        // The watcher is set before the command so that a font dialog, if one did open, would be
        // closed at once instead of blocking the test.
        whenShown<vb::FontDialog>([](vb::FontDialog* d) { d->reject(); }, &dialogSeen);
        control<QAction>(Form1, "N19")->trigger();
        // The wait lets the pending timer fire while `dialogSeen` still exists and before the next
        // round begins.
        QTest::qWait(20);
        EXPECT_FALSE(dialogSeen);
        EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("left"));
        EXPECT_EQ(Form1->memo2()->text(), QStringLiteral("right"));
        EXPECT_EQ(Form1->memo1()->selLength(), 0);
    }
    // The line edit had the focus in the first round, so the paste must not have gone there
    // either.
    EXPECT_EQ(control<QLineEdit>(Form1, "Edit1")->text(), QString());
}

TEST_F(EditCommands, TheMenuBarDoesNotTakeTheFocusFromThePane)
{
    QApplication::clipboard()->setText(QStringLiteral("через меню"));
    Form1->memo2()->setFocus();
    QMenuBar* bar = Form1->menuBar();
    // The menu is opened with a real click, because calling the action directly would bypass the
    // menu bar and could not show whether it takes the focus.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(control<QMenu>(Form1, "N6")->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([] { return control<QMenu>(Form1, "N6")->isVisible(); }));
    QTest::mouseClick(control<QMenu>(Form1, "N6"), Qt::LeftButton, {},
                      control<QMenu>(Form1, "N6")->actionGeometry(control<QAction>(Form1, "N16")).center());
    EXPECT_EQ(Form1->memo2()->text(), QStringLiteral("через меню"));
    EXPECT_EQ(Form1->focusWidget(), Form1->memo2());
}

TEST_F(EditCommands, UndoIsOneLevelAndASecondUndoRevertsTheFirst)
{
    // Moving the cursor between the two bursts of typing keeps them apart, so the one undo level
    // covers only the "X". The first undo gives "abc" and the second brings back "Xabc".
    typeText(Form1->memo1(), QStringLiteral("abc"));
    Form1->memo1()->moveCursor(QTextCursor::Start);
    typeText(Form1->memo1(), QStringLiteral("X"));
    control<QAction>(Form1, "N21")->trigger();
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("abc"));
    control<QAction>(Form1, "N21")->trigger();
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("Xabc"));
    // Three more calls swap the text to "abc", "Xabc" and "abc" again. An undo with several levels
    // would have gone back to the empty pane by now.
    control<QAction>(Form1, "N21")->trigger();
    control<QAction>(Form1, "N21")->trigger();
    control<QAction>(Form1, "N21")->trigger();
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("abc")); // never further back than one
    QTest::keyClick(Form1->memo1(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("Xabc")); // Ctrl+Z is the same undo
}

TEST_F(EditCommands, CutPasteAndDeleteAreUndoableAndAWholeTextSetLeavesNothingToUndo)
{
    // If setting the whole text could be undone, the command on the next line would empty the
    // pane.
    Form1->memo1()->setWholeText(QStringLiteral("one two"));
    control<QAction>(Form1, "N21")->trigger();
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("one two"));
    // The start is set before the length. Four characters from 0 take "one " with its space, which
    // leaves "two".
    Form1->memo1()->setSelStart(0);
    Form1->memo1()->setSelLength(4);
    control<QAction>(Form1, "N14")->trigger();
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("two"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one "));
    control<QAction>(Form1, "N21")->trigger();
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("one two"));
    // Backspace removes the character before the cursor, so from the end it takes the last "o".
    Form1->memo1()->moveCursor(QTextCursor::End);
    QTest::keyClick(Form1->memo1(), Qt::Key_Backspace);
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("one tw"));
    control<QAction>(Form1, "N21")->trigger();
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("one two"));
}

TEST_F(EditCommands, TheContextMenuUndoIsTheSameOneLevelUndoAndHasNoRedo)
{
    typeText(Form1->memo1(), QStringLiteral("ctx"));
    // Opens the context menu, collects the names of its items, triggers undo and returns the
    // names. The list may be filled by reference because sending the event doesn't return until
    // the menu has closed.
    const auto undoFromMenu = [] {
        QStringList names;
        QTimer::singleShot(0, [&names] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // A failed assertion leaves only this lambda. The list of names then stays empty and
            // the caller's check for the undo item fails as well.
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions())
                names << a->objectName();
            for (QAction* a : menu->actions())
                if (a->objectName() == QLatin1String("edit-undo"))
                    a->trigger();
            // Triggering an action from code doesn't close the menu. Without this call its event
            // loop would keep running and the test would hang.
            menu->close();
        });
        // The event carries the point twice: in viewport coordinates for the pane and in global
        // ones for placing the menu.
        QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(10, 10),
                             Form1->memo1()->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(Form1->memo1()->viewport(), &ev);
        return names;
    };
    const QStringList names = undoFromMenu();
    EXPECT_TRUE(names.contains(QStringLiteral("edit-undo")));
    EXPECT_FALSE(names.contains(QStringLiteral("edit-redo")));
    // The three typed letters count as a single edit, so one undo clears them all and the next
    // restores them.
    EXPECT_EQ(Form1->memo1()->text(), QString());
    undoFromMenu();
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("ctx"));
}

// Opens the pane's context menu near its top left corner and triggers the item named `name`.
void triggerContextMenuItem(vb::PaneEdit* pane, const QString& name)
{
    // Set from within the menu's loop, which ends before the event call returns. It tells a
    // missing item apart from one that was triggered without effect.
    bool found = false;
    QTimer::singleShot(0, [&found, name] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            if (a->objectName() == name) {
                found = true;
                a->trigger();
            }
        }
        menu->close();
    });
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(10, 10), pane->viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(pane->viewport(), &ev);
    EXPECT_TRUE(found) << name.toStdString();
}

// Drags the pane's selection a little way with the left button held; the text the drag
// carried. The offscreen platform ends a drag at once without a drop, and the drag object
// stays, a child of the viewport, until the event loop deletes it.
QString dragSelection(vb::PaneEdit* pane)
{
    // textCursor() returns a copy, so moving it leaves the pane's selection alone. One character
    // past the start is a point within the selection, which a press must hit to begin a drag
    // instead of a new selection. The selection should be at least two characters long.
    QTextCursor c = pane->textCursor();
    c.setPosition(c.selectionStart() + 1);
    const QPoint inside = pane->cursorRect(c).center();
    // Sixty pixels is well beyond the distance the pointer must travel before Qt starts a drag by
    // default.
    const QPoint away = inside + QPoint(0, 60);
    QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, inside);
    // A move has no button that caused it, so the first button argument is empty, while the second
    // reports the left button as held.
    QMouseEvent move(QEvent::MouseMove, QPointF(away), pane->viewport()->mapToGlobal(QPointF(away)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &move);
    const auto* drag = pane->viewport()->findChild<QDrag*>();
    // When no drag was started, a marker text is returned, so the comparison fails with a message
    // that says so.
    const QString carried = drag && drag->mimeData() ? drag->mimeData()->text() : QStringLiteral("<no drag>");
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, away);
    // Deleted now, so that a later call on the same pane can't find this drag and take its text
    // for a new one. Deleting null does nothing.
    delete drag;
    return carried;
}

// One way of getting a selection out of a pane. The actions are plain function pointers, so the
// lambdas in the table can't capture anything and get the pane as an argument.
struct SelectionOutCase {
    const char* what;
    // Puts the selection out; the text that went to the clipboard or the drag.
    QString (*putOut)(vb::PaneEdit* pane);
    bool removesIt;
};

QString clipboardText()
{
    return QApplication::clipboard()->text();
}

// The clipboard and a drag get the selection as the pane holds it: no-break spaces stay,
// and the pane's line breaks are '\n'; a cut followed by a paste gives the text back.
TEST_F(EditCommands, CutCopyAndDragPutOutTheSelectionUnchanged)
{
    // The two menu rows ignore the pane they are given. They act on the focused pane, so the loop
    // has to set the focus before calling them.
    const SelectionOutCase cases[] = {
        {"Копировать from the menu",
         [](vb::PaneEdit*) {
             control<QAction>(Form1, "N15")->trigger();
             return clipboardText();
         },
         false},
        {"Вырезать from the menu",
         [](vb::PaneEdit*) {
             control<QAction>(Form1, "N14")->trigger();
             return clipboardText();
         },
         true},
        {"Ctrl+C",
         [](vb::PaneEdit* p) {
             QTest::keyClick(p, Qt::Key_C, Qt::ControlModifier);
             return clipboardText();
         },
         false},
        {"Ctrl+X",
         [](vb::PaneEdit* p) {
             QTest::keyClick(p, Qt::Key_X, Qt::ControlModifier);
             return clipboardText();
         },
         true},
        {"copy in the context menu",
         [](vb::PaneEdit* p) {
             triggerContextMenuItem(p, QStringLiteral("edit-copy"));
             return clipboardText();
         },
         false},
        {"cut in the context menu",
         [](vb::PaneEdit* p) {
             triggerContextMenuItem(p, QStringLiteral("edit-cut"));
             return clipboardText();
         },
         true},
        {"dragging the selection", [](vb::PaneEdit* p) { return dragSelection(p); }, false},
    };
    // The selection starts at index 2 and is 13 characters long, counting the line break as one.
    // Removing it joins "од" with "тыре" and the rest. It spans two lines and holds two no-break
    // spaces, so a conversion of either kind of character would show.
    const QString text = QStringLiteral("один\u00a0два\nтри\u00a0четыре\n\u00a0");
    const QString selected = QStringLiteral("ин\u00a0два\nтри\u00a0че");
    for (const SelectionOutCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (vb::PaneEdit* pane : {Form1->memo1(), Form1->memo2()}) {
            pane->setWholeText(text);
            pane->setFocus();
            pane->setSelStart(2);
            pane->setSelLength(selected.size());
            // A known text on the clipboard exposes a copy that did nothing, which could otherwise
            // pass on what the previous row had left there.
            QApplication::clipboard()->setText(QStringLiteral("before"));
            EXPECT_EQ(c.putOut(pane), selected);
            if (!c.removesIt) {
                EXPECT_EQ(pane->text(), text);
                continue;
            }
            EXPECT_EQ(pane->text(), QStringLiteral("одтыре\n\u00a0"));
            // The cut leaves the cursor where the selection was, so pasting there must rebuild the
            // original text exactly.
            QTest::keyClick(pane, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(pane->text(), text);
        }
    }
}

TEST_F(EditCommands, CopyWithoutASelectionKeepsTheClipboardAndSelectAllSelectsEverything)
{
    Form1->memo1()->setWholeText(QStringLiteral("text\nmore"));
    // Copy and cut with nothing selected must leave this text in place rather than replace it with
    // an empty one.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    control<QAction>(Form1, "N15")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    control<QAction>(Form1, "N14")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("text\nmore"));
    control<QAction>(Form1, "N17")->trigger();
    EXPECT_EQ(Form1->memo1()->selStart(), 0);
    // The length is 4 + 1 + 4: the line break counts as one character.
    EXPECT_EQ(Form1->memo1()->selLength(), 9);
    control<QAction>(Form1, "N15")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("text\nmore"));
}

TEST_F(EditCommands, ToClipboardCopiesTheWholePaneWhateverHoldsTheFocus)
{
    Form1->memo2()->setWholeText(QStringLiteral("правый\u00a0текст\nстрока"));
    // The focus is put in the other pane first, to show that the button's source doesn't depend on
    // it. The click then moves the focus to the button, where it stays.
    Form1->memo1()->setFocus();
    QTest::mouseClick(control<QPushButton>(Form1, "BitBtn2"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("правый\u00a0текст\nстрока"));
    EXPECT_EQ(QApplication::focusWidget(), control<QPushButton>(Form1, "BitBtn2"));
    // Unlike copy without a selection, this button does replace the clipboard when its pane is
    // empty.
    QTest::mouseClick(control<QPushButton>(Form1, "BitBtn1"), Qt::LeftButton); // empty left pane: empty text
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
}

TEST_F(EditCommands, FontDialogStartsFromItsOwnFontAndCancelChangesNothing)
{
    vb::FontDialog* dialog = Form1->FontDialog1();
    // Taken before the dialog is used, as the reference for the right pane, which must keep this
    // font through both uses.
    const QFont paneFont = Form1->memo2()->font();
    QFont chosen(QStringLiteral("Liberation Serif"));
    chosen.setPixelSize(20);
    chosen.setStrikeOut(true);
    chosen.setUnderline(true);

    Form1->memo1()->setFocus();
    // The lambda runs inside the dialog's own loop, while trigger() below is still waiting, so the
    // locals it refers to are alive.
    whenShown<vb::FontDialog>([&](vb::FontDialog* d) {
        d->fontChooser()->setCurrentFont(chosen);
        // The colour is looked up by the data of the list's items, not by their visible names.
        d->colourChooser()->setCurrentIndex(d->colourChooser()->findData(QColor(255, 0, 0)));
        d->accept();
    });
    control<QAction>(Form1, "N19")->trigger();
    EXPECT_EQ(Form1->memo1()->font().family(), QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(Form1->memo1()->font().strikeOut());
    EXPECT_TRUE(Form1->memo1()->font().underline());
    EXPECT_EQ(Form1->memo1()->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(Form1->memo2()->font(), paneFont); // the other pane keeps its own

    // The next use, for the right pane, starts from the font confirmed for the left one.
    Form1->memo2()->setFocus();
    // Stays empty if the dialog never opens, so the comparison below fails in that case too.
    QString offered;
    whenShown<vb::FontDialog>([&](vb::FontDialog* d) {
        offered = d->fontChooser()->currentFont().family();
        d->reject();
    });
    control<QAction>(Form1, "N19")->trigger();
    EXPECT_EQ(offered, QStringLiteral("Liberation Serif"));
    // Rejecting leaves the pane's font alone, and the dialog still holds the font that was
    // confirmed last.
    EXPECT_EQ(Form1->memo2()->font(), paneFont);
    EXPECT_EQ(dialog->font().family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(Form1->focusWidget(), Form1->memo2());
}

} // namespace
