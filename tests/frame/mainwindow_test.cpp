// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/controls.h"
#include "common/windowset_fixture.h"

#include "info/tform3.h"
#include "info/tform4.h"
#include "info/tform5.h"
#include "spelling/tform7.h"
#include "spelling/tfrspellcheck.h"
#include "synonymizer/tform6.h"
#include "webpanel/tform2.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMenuBar>
#include <QTimer>

#include <vector>
#include <QWindow>

using vb::test::control;

namespace {

using MainWindow = WindowSetTest;

// One row per secondary window. The window is given as a function, so the global pointer is read
// when the loop reaches the row, not when the table is built.
struct WindowCase {
    const char* name;
    QWidget* (*window)();
    const char16_t* caption;
    QSize size;
    // True when the minimum and maximum sizes are equal, which leaves the user nothing to resize.
    bool fixed;
    // Stands for two hints at once: the system menu and the close button are expected to be both
    // present or both absent.
    bool systemMenu;
    bool minimise;
    bool stayOnTop;
    // True when the window shows the application's icon, false when its icon is a different one.
    bool icon;
};

// Checks the secondary windows as they are after start-up, before any has been shown; the main
// window has a test of its own below.
TEST_F(MainWindow, TheEightWindowsHaveTheirCaptionsSizesBordersButtonsAndIcons)
{
    const WindowCase cases[] = {
        {"Form2",
         [] { return static_cast<QWidget*>(Form2); },
         u"Вербалон 1.0.0 BETA",
         {818, 571},
         true,
         true,
         false,
         true,
         true},
        {"Form3",
         [] { return static_cast<QWidget*>(Form3); },
         u"Подключение...",
         {465, 142},
         true,
         true,
         false,
         true,
         true},
        {"Form4",
         [] { return static_cast<QWidget*>(Form4); },
         u"Автор программы",
         {396, 177},
         true,
         true,
         false,
         true,
         true},
        {"Form5", [] { return static_cast<QWidget*>(Form5); }, u"СПРАВКА", {570, 189}, false, true, false, true, true},
        {"Form6",
         [] { return static_cast<QWidget*>(Form6); },
         u"Сининимайзер",
         {801, 561},
         true,
         false,
         false,
         true,
         false},
        {"Form7",
         [] { return static_cast<QWidget*>(Form7); },
         u"Орфография",
         {521, 321},
         true,
         true,
         false,
         false,
         true},
        {"frSpellCheck",
         [] { return static_cast<QWidget*>(frSpellCheck); },
         u"Орфография",
         {225, 162},
         true,
         true,
         false,
         false,
         true},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = c.window();
        // Stops the test on a window that was not created, since the lines below go through the
        // pointer.
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), QString::fromUtf16(c.caption));
        EXPECT_EQ(w->size(), c.size);
        EXPECT_EQ(w->minimumSize() == w->maximumSize(), c.fixed);
        const Qt::WindowFlags f = w->windowFlags();
        EXPECT_EQ(bool(f & Qt::WindowSystemMenuHint), c.systemMenu);
        EXPECT_EQ(bool(f & Qt::WindowCloseButtonHint), c.systemMenu);
        EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(bool(f & Qt::WindowMinimizeButtonHint), c.minimise);
        EXPECT_EQ(bool(f & Qt::WindowStaysOnTopHint), c.stayOnTop);
        // Copies of one QIcon share its cache key, so equal keys mean the same icon without
        // comparing any pixels.
        EXPECT_EQ(w->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey(), c.icon);
    }
}

TEST_F(MainWindow, HasItsCaptionFixedClientAreaAndNoMaximiseButton)
{
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Вербалон 2.0.1"));
    // The central widget is measured rather than the window, because the window's own height also
    // includes the menu bar.
    EXPECT_EQ(Form1->centralWidget()->size(), QSize(1064, 801));
    EXPECT_EQ(Form1->minimumSize(), Form1->maximumSize());
    EXPECT_TRUE(Form1->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(Form1->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(Form1->windowIcon().isNull());
}

// geometry() is relative to the parent widget, so the numbers of a control inside a group box
// count from the corner of that box, not of the window. Moving a control to another parent changes
// the expected rectangle even if it stays at the same place on the screen.
TEST_F(MainWindow, ControlsStandWhereTheLayoutPutsThem)
{
    struct Place {
        QWidget* w;
        QRect r;
    };
    const Place places[] = {
        {control<QGroupBox>(Form1, "GroupBox3"), {8, 0, 1049, 41}},
        {control<vb::CompletingComboBox>(Form1, "ComboBox1"), {8, 11, 217, 21}},
        {control<QPushButton>(Form1, "Button1"), {232, 8, 97, 25}},
        {control<QPushButton>(Form1, "Button2"), {336, 8, 145, 25}},
        {control<QLineEdit>(Form1, "Edit1"), {488, 10, 201, 21}},
        {control<QPushButton>(Form1, "Button4"), {696, 10, 73, 25}},
        {control<QGroupBox>(Form1, "GroupBox2"), {8, 40, 1049, 25}},
        {control<QPushButton>(Form1, "BitBtn1"), {136, 8, 377, 14}},
        {control<QPushButton>(Form1, "BitBtn2"), {640, 8, 401, 14}},
        {control<QGroupBox>(Form1, "GroupBox1"), {8, 64, 1049, 729}},
        {Form1->memo1(), {5, 16, 516, 705}},
        {Form1->memo2(), {528, 16, 516, 705}},
    };
    for (const Place& p : places)
        EXPECT_EQ(p.w->geometry(), p.r) << p.w->objectName().toStdString();
    // The space at the end belongs to the expected caption.
    EXPECT_EQ(control<QPushButton>(Form1, "Button2")->text(), QStringLiteral("Синонимизация текстов "));
    // For the two labels only the position is fixed here; their size is left open.
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label1")->pos(), QPoint(8, 8));
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label2")->pos(), QPoint(520, 8));
}

// "В буфер" is drawn in a font of its own where that font is installed; elsewhere in the
// window's font, not in whatever the system would find to stand in for it.
TEST_F(MainWindow, TheBufferButtonsTakeTheirOwnFontWhereInstalledAndTheWindowsOtherwise)
{
    const QString own = QStringLiteral("Arno Pro");
    for (QPushButton* b : {control<QPushButton>(Form1, "BitBtn1"), control<QPushButton>(Form1, "BitBtn2")}) {
        // The pixel size is the same whichever family ends up in use.
        EXPECT_EQ(b->font().pixelSize(), 11);
        // QFontInfo tells which family is really used for drawing, while font().family() would
        // only repeat the one asked for. The fallback branch compares two such resolved families
        // for the same reason.
        const std::string drawnIn = QFontInfo(b->font()).family().toStdString();
        if (QFontDatabase::hasFamily(own))
            EXPECT_EQ(drawnIn, own.toStdString());
        else
            EXPECT_EQ(drawnIn, QFontInfo(Form1->font()).family().toStdString());
    }
}

TEST_F(MainWindow, MenuBarHoldsEveryItemAndSeparatorInOrderWithoutShortcuts)
{
    // The menu tree is flattened into one list: the text of a top entry, then the entries of its
    // menu. The first menu thus gives "Файл", "Открыть", "Сохранить как...", "-", "Выход", and the
    // next text is "Правка", the following top entry. One comparison at the end then covers texts,
    // order and separators together.
    QStringList seen;
    for (QAction* top : Form1->menuBar()->actions()) {
        seen << top->text();
        EXPECT_TRUE(top->shortcut().isEmpty());
        // "Анализ рерайта" is a command of the bar itself, without a menu.
        for (QAction* a : top->menu() ? top->menu()->actions() : QList<QAction*>{}) {
            // A separator is recorded as a dash, so a missing or misplaced one shifts the list and
            // fails the comparison.
            seen << (a->isSeparator() ? QStringLiteral("-") : a->text());
            EXPECT_TRUE(a->shortcut().isEmpty());
            // An ampersand in a menu text would make the letter after it a keyboard mnemonic.
            EXPECT_FALSE(a->text().contains(u'&'));
        }
    }
    const QStringList expected = {
        "Файл",     "Открыть",    "Сохранить как...", "-",           "Выход",    "Правка",
        "Отменить", "-",          "Вырезать",         "Копировать",  "Вставить", "Выделить всё",
        "-",        "Найти...",   "Найти далее",      "Заменить...", "Шрифт...", "О программе",
        "Справка",  "Обновление", "Сайт программы",   "-",           "Автор",    "Анализ рерайта"};
    EXPECT_EQ(seen, expected);
}

TEST_F(MainWindow, FocusStartsOnTheLeftPaneAndTabWalksTheControlsInOrder)
{
    // Sends the key to whatever has the focus now and returns what has it afterwards, so
    // successive calls walk along the chain. The result may be null if the focus is lost, which
    // then fails the comparison.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers mods) {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
        QWidget* f = QApplication::focusWidget();
        // the combo box's line edit stands for the combo box
        return f && f->parentWidget() == control<vb::CompletingComboBox>(Form1, "ComboBox1")
            ? control<vb::CompletingComboBox>(Form1, "ComboBox1")
            : f;
    };
    EXPECT_EQ(QApplication::focusWidget(), Form1->memo1());
    // The left pane stands at both ends of the list, so the walk also proves that the chain closes
    // into a ring.
    const QList<QWidget*> order = {Form1->memo1(),
                                   Form1->memo2(),
                                   control<QPushButton>(Form1, "BitBtn1"),
                                   control<QPushButton>(Form1, "BitBtn2"),
                                   control<vb::CompletingComboBox>(Form1, "ComboBox1"),
                                   control<QPushButton>(Form1, "Button1"),
                                   control<QPushButton>(Form1, "Button2"),
                                   control<QLineEdit>(Form1, "Edit1"),
                                   control<QPushButton>(Form1, "Button4"),
                                   Form1->memo1()};
    // Starts at 1 because the focus is already on entry 0. The ten entries make nine Tab presses,
    // the last of which returns to the left pane.
    for (qsizetype i = 1; i < order.size(); ++i)
        EXPECT_EQ(press(Qt::Key_Tab, {}), order[i]) << "Tab to " << order[i]->objectName().toStdString();
    // After the forward walk the focus is on the last entry, index 9, so the first step back must
    // reach index 8. The index type is signed, which lets the loop end once i falls below 0.
    for (qsizetype i = order.size() - 2; i >= 0; --i)
        EXPECT_EQ(press(Qt::Key_Backtab, Qt::ShiftModifier), order[i])
            << "Shift+Tab to " << order[i]->objectName().toStdString();
}

// The key goes straight to the pane. A plain text edit can take Tab as a character, so both halves
// are checked: the text is unchanged and the focus has moved on to the right pane.
TEST_F(MainWindow, TabInAPaneMovesTheFocusAndInsertsNothing)
{
    typeText(Form1->memo1(), QStringLiteral("ab"));
    QTest::keyClick(Form1->memo1(), Qt::Key_Tab);
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("ab"));
    EXPECT_EQ(QApplication::focusWidget(), Form1->memo2());
}

TEST_F(MainWindow, PanesWrapScrollVerticallyAndHideTheSelectionWithoutFocus)
{
    for (vb::PaneEdit* p : {Form1->memo1(), Form1->memo2()}) {
        EXPECT_EQ(p->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(p->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(p->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The selection is hidden by its colour: in an inactive window's palette the highlight
        // equals the normal background, so the selected text has no visible band behind it.
        EXPECT_EQ(p->palette().color(QPalette::Inactive, QPalette::Highlight),
                  p->palette().color(QPalette::Active, QPalette::Base));
    }
}

// Qt's text edits insert a line separator character for Shift+Enter by default; the pane has to
// give the same "\n" as for plain Enter.
TEST_F(MainWindow, ShiftEnterInsertsAnOrdinaryLineBreak)
{
    typeText(Form1->memo1(), QStringLiteral("a"));
    QTest::keyClick(Form1->memo1(), Qt::Key_Return, Qt::ShiftModifier);
    typeText(Form1->memo1(), QStringLiteral("b"));
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("a\nb"));
}

// Exit: "Выход" ends the event loop with code 0 at once, other windows open or not.
TEST_F(MainWindow, ExitEndsTheProgramWhileOtherWindowsAreOpen)
{
    // Text in the pane makes sure that leaving does not wait for an answer about unsaved work;
    // such a wait would last until the timer below.
    typeText(Form1->memo1(), QStringLiteral("unsaved"));
    vb::showWindow(Form6);
    vb::showWindow(Form5);
    // Posted as a timer because the command must arrive while exec() is running: asking an event
    // loop to exit before it has started has no effect.
    QTimer::singleShot(0, [] { control<QAction>(Form1, "N5")->trigger(); });
    // A guard against hanging: if the command does not end the loop within five seconds, exec()
    // returns 99 and the comparison with 0 fails.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(failures.isEmpty());
}

// Form2 is still open when the main window closes, so closing the main window has to be enough by
// itself. The two timers play the same parts as in the test before.
TEST_F(MainWindow, ClosingTheMainWindowEndsTheProgram)
{
    vb::showWindow(Form2);
    QTimer::singleShot(0, [] { Form1->close(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(MainWindow, SecondaryWindowsCentreAtFirstShowAndKeepTheirPlaceAfterHide)
{
    vb::showWindow(Form4);
    const QRect desk = QGuiApplication::primaryScreen()->virtualGeometry();
    const QRect fg = Form4->frameGeometry();
    // Half of the space left over goes to the left. A frame 400 wide on a desktop 1920 wide starts
    // at (1920 - 400) / 2 = 760. A frame wider than the desktop gives a negative number, which is
    // raised to 0 so that the left edge stays reachable.
    EXPECT_EQ(fg.left(), std::max(0, (desk.width() - fg.width()) / 2));
    EXPECT_EQ(fg.top(), std::max(0, (desk.height() - fg.height()) / 2));
    // Moves the window off its centred place, so that centring it again at the second showing
    // would be noticed.
    Form4->move(30, 40);
    // Read back after the move, so the later comparison uses the place the window really took.
    const QPoint moved = Form4->pos();
    Form4->close();
    EXPECT_FALSE(Form4->isVisible());
    // Reopens the window through the menu rather than by calling showWindow, so the user's way of
    // opening it is covered as well.
    control<QAction>(Form1, "N9")->trigger();
    EXPECT_TRUE(Form4->isVisible());
    EXPECT_EQ(Form4->pos(), moved);

    vb::showWindow(Form6);
    const QRect main = Form1->frameGeometry();
    // This window is centred over the main window instead of the desktop, so the main window's
    // left edge is added to the offset. The sum is likewise kept from going below 0.
    EXPECT_EQ(Form6->frameGeometry().left(),
              std::max(0, main.left() + (main.width() - Form6->frameGeometry().width()) / 2));
}

// One taskbar entry: every other window, once shown, belongs to the main window (a transient
// dialog-type window, which the window system keeps out of the taskbar), and is still placed
// as a window of its own.
TEST_F(MainWindow, OtherWindowsAreTransientForTheMainWindowAndKeepTheirPlaces)
{
    const struct {
        const char* name;
        QWidget* (*window)();
        // Chooses the rectangle the window is centred in: the frame of the main window when true,
        // the whole virtual desktop when false.
        bool overMainWindow;
    } cases[] = {
        {"Form2", [] { return static_cast<QWidget*>(Form2); }, false},
        {"Form3", [] { return static_cast<QWidget*>(Form3); }, false},
        {"Form4", [] { return static_cast<QWidget*>(Form4); }, false},
        {"Form5", [] { return static_cast<QWidget*>(Form5); }, false},
        {"Form6", [] { return static_cast<QWidget*>(Form6); }, true},
        {"Form7", [] { return static_cast<QWidget*>(Form7); }, false},
        {"frSpellCheck", [] { return static_cast<QWidget*>(frSpellCheck); }, true},
    };
    // Moved away from the middle of the desktop, so that the two ways of centring give different
    // places and a window using the wrong one fails.
    Form1->move(10, 20);
    ASSERT_EQ(Form1->windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(Form1->windowType(), Qt::Window);
    const QRect desk = QGuiApplication::primaryScreen()->virtualGeometry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = c.window();
        vb::showWindow(w);
        // A widget has a window handle only once its native window exists, which is why this is
        // checked after showing it and before the handle is used.
        ASSERT_NE(w->windowHandle(), nullptr);
        EXPECT_EQ(w->windowHandle()->transientParent(), Form1->windowHandle());
        EXPECT_EQ(w->windowType(), Qt::Dialog);
        // Having a transient parent must not turn the window into a child widget drawn inside the
        // main window.
        EXPECT_TRUE(w->isWindow());
        const QRect area = c.overMainWindow ? Form1->frameGeometry() : desk;
        const QRect fg = w->frameGeometry();
        // With borders left out, a main window at x = 10 that is 1064 wide puts an 801 wide window
        // at 10 + (1064 - 801) / 2 = 141; the halved 263 loses its remainder.
        EXPECT_EQ(fg.left(), std::max(0, area.left() + (area.width() - fg.width()) / 2));
        EXPECT_EQ(fg.top(), std::max(0, area.top() + (area.height() - fg.height()) / 2));
        // Hidden again, so that the next row starts without this window on the screen.
        w->hide();
    }
}

// The windows stay open from one step to the next, so each command is also tried with earlier
// windows in front of the user.
TEST_F(MainWindow, MenuAndButtonsShowTheirWindows)
{
    control<QAction>(Form1, "N10")->trigger();
    EXPECT_TRUE(Form5->isVisible());
    control<QAction>(Form1, "N12")->trigger();
    EXPECT_TRUE(Form3->isVisible());
    QTest::mouseClick(control<QPushButton>(Form1, "Button1"), Qt::LeftButton);
    EXPECT_TRUE(Form6->isVisible());
    EXPECT_EQ(Form1->focusWidget(), control<QPushButton>(Form1, "Button1")); // a click gives the button the focus
}

// The checker list, each row from its start text: typed letters keep their case; a completion
// that lands on another item counts as a pick, and the pick's tests compare the text exactly,
// so only the exact "WORD (Орфография/Тезаурус)" shows the spelling window. The arrow keys
// pick the item after or before the one last picked or completed.
struct CheckerStep {
    // Where the typing goes: into the field as the reset left it, over the whole text, or after
    // its last character.
    enum Field { AsItIs, AllSelected, CaretAtEnd } field;
    const char16_t* typed;
    Qt::Key key = Qt::Key_unknown; // pressed after the typing
};

struct CheckerCase {
    const char* what;
    std::vector<CheckerStep> steps;
    bool thenLeaveTheBox;
    const char16_t* text;
    bool spellingWindowShown;
    // Null means that the selection is not checked for this row.
    const char16_t* selected = nullptr; // the field's selection afterwards, where it matters
};

TEST_F(MainWindow, CheckerListCompletesPicksAndMovesWithTheArrowKeys)
{
    using S = CheckerStep;
    // The rows together imply the list order "WORD (Орфография/Тезаурус)", "orfogrammka.ru",
    // "text.ru". In the row that goes away and back, "w" picks the first item but its text has the
    // wrong case, so no window; "W" is the same item, so no pick; "t" picks "text.ru"; the last
    // "W" is a new pick with the exact text, and the window appears.
    const CheckerCase cases[] = {
        {"a small w over the start text completes with the w kept, which names no item",
         {{S::AllSelected, u"w"}},
         false,
         u"wORD (Орфография/Тезаурус)",
         false},
        {"a capital W completes to the item itself and shows the spelling window",
         {{S::AllSelected, u"W"}},
         false,
         u"WORD (Орфография/Тезаурус)",
         true,
         u"ORD (Орфография/Тезаурус)"},
        {"retyping the same item in its own case is no new pick",
         {{S::AllSelected, u"w"}, {S::AllSelected, u"W"}},
         false,
         u"WORD (Орфография/Тезаурус)",
         false},
        {"a completion on another item and back again is a new pick",
         {{S::AllSelected, u"w"}, {S::AllSelected, u"W"}, {S::AllSelected, u"t"}, {S::AllSelected, u"W"}},
         false,
         u"WORD (Орфография/Тезаурус)",
         true,
         u"ORD (Орфография/Тезаурус)"},
        {"text that no item begins with is extended, and Enter and leaving the box keep it",
         {{S::CaretAtEnd, u"x", Qt::Key_Return}},
         true,
         u"Проверка орфографииx",
         false},
        {"Enter and leaving the box keep the typed case of a completion",
         {{S::AllSelected, u"wo", Qt::Key_Return}},
         true,
         u"woRD (Орфография/Тезаурус)",
         false},
        {"Down from the start text picks the first item",
         {{S::AsItIs, u"", Qt::Key_Down}},
         false,
         u"WORD (Орфография/Тезаурус)",
         true},
        {"Down after a completion goes on from the completed item",
         {{S::AllSelected, u"o", Qt::Key_Down}},
         false,
         u"text.ru",
         false},
        {"Up after a completion goes back from the completed item",
         {{S::AllSelected, u"t", Qt::Key_Up}},
         false,
         u"orfogrammka.ru",
         false},
        {"Up from the completed second item picks the first",
         {{S::AllSelected, u"o", Qt::Key_Up}},
         false,
         u"WORD (Орфография/Тезаурус)",
         true},
    };
    vb::CompletingComboBox* box = control<vb::CompletingComboBox>(Form1, "ComboBox1");
    for (const CheckerCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one spelling window; hiding it first means that its visibility afterwards
        // comes from this row alone.
        Form7->hide();
        // The rows share the box too, and they count on this to forget the item picked last. The
        // row with "wo" ends on the first item, yet Down in the row after it must choose the first
        // item again, not the second.
        box->setText(QStringLiteral("Проверка орфографии"));
        box->setFocus();
        for (const CheckerStep& step : c.steps) {
            if (step.field == S::AllSelected)
                box->lineEdit()->selectAll();
            else if (step.field == S::CaretAtEnd)
                box->lineEdit()->end(false);
            typeText(box, QString::fromUtf16(step.typed));
            if (step.key != Qt::Key_unknown)
                QTest::keyClick(box, step.key);
        }
        // Moving the focus to a pane is what leaves the box; the text is read after that, so a
        // correction made on losing the focus would show.
        if (c.thenLeaveTheBox)
            Form1->memo1()->setFocus();
        EXPECT_EQ(box->text(), QString::fromUtf16(c.text));
        EXPECT_EQ(Form7->isVisible(), c.spellingWindowShown);
        // The selection is the completed tail: after a typed "W" it is the rest of the item, "ORD
        // (Орфография/Тезаурус)", so further typing would replace it.
        if (c.selected) {
            EXPECT_EQ(box->lineEdit()->selectedText(), QString::fromUtf16(c.selected));
        }
    }
}

} // namespace
