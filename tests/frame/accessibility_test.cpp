// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/controls.h"
#include "common/qstringprint.h"
#include "common/windowset_fixture.h"

#include "info/tform3.h"
#include "info/tform4.h"
#include "info/tform5.h"
#include "meter/tformmeter.h"
#include "search/finddialog.h"
#include "search/replacedialog.h"
#include "spelling/tform7.h"
#include "spelling/tfrspellcheck.h"
#include "synonymizer/tform6.h"
#include "webpanel/tform2.h"
#include "widgets/figurelabel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextEdit>

#include <functional>
#include <ostream>
#include <vector>

using vb::test::control;

namespace {

// Looks at the program's windows as a screen reader does, through Qt's accessibility interfaces,
// and checks names, roles, texts and actions. Small helpers turn a widget into its interface, its
// name or its text, while everyWindow and isInteractive choose what the sweeping test visits. The
// tests run in the fixture's fresh window set, so the window globals are read inside test bodies,
// after the set-up has created the windows. Single controls are fetched by object name through
// control(), which ends the whole program when the match is not unique.
QAccessibleInterface* accessibleOf(QWidget* w)
{
    return QAccessible::queryAccessibleInterface(w);
}

// The name a reader hears, which is not always the widget's accessibleName property: when that is
// empty, Qt can answer with a window title, a button's caption or the title of an enclosing group
// box.
QString accessibleName(QWidget* w)
{
    return accessibleOf(w)->text(QAccessible::Name);
}

// The text a reader gets from a control's text interface, the whole of it.
QString accessibleText(QWidget* w)
{
    // A widget without a text interface gives a marker text, so a comparison fails with a readable
    // message instead of dereferencing null.
    QAccessibleTextInterface* text = accessibleOf(w)->textInterface();
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text interface>");
}

// Every window of the window set, with the main window's find and replace dialogs.
std::vector<QWidget*> everyWindow()
{
    return {Form1,
            Form2,
            Form3,
            Form4,
            Form5,
            Form6,
            Form7,
            frSpellCheck,
            FormMeter,
            Form1->FindDialog1(),
            Form1->ReplaceDialog1()};
}

// A control the user operates or reads a figure from. The parts that Qt builds inside a
// combo box, a spin box, a list or the menu bar (their edit field, drop-down list, headers,
// overflow button) are the owner's, and reach a reader through it.
bool isInteractive(QWidget* w)
{
    // The walk starts at the parent, so a combo box is not ruled out by itself, and it climbs the
    // whole chain, because a drop-down list may sit several levels below its combo box.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QAbstractItemView*>(p)
            || qobject_cast<QMenuBar*>(p))
            return false;
    // Plain labels, frames and group boxes match none of these types and so are not required to
    // have a name.
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)
        || qobject_cast<QTextEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w)
        || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QMenuBar*>(w) || qobject_cast<vb::FigureLabel*>(w);
}

// One Cyrillic letter is enough: "Вербалон 2.0.1" passes although digits and dots belong to no
// single script, while "Wikipedia" and an empty text do not.
bool hasCyrillic(const QString& s)
{
    for (QChar c : s)
        if (c.script() == QChar::Script_Cyrillic)
            return true;
    return false;
}

using AccessibilityTest = WindowSetTest;

TEST_F(AccessibilityTest, EveryWindowAndEveryControlHasANameAndTheNamesGivenAreRussian)
{
    int controls = 0;
    for (QWidget* window : everyWindow()) {
        const std::string where = window->objectName().toStdString();
        EXPECT_FALSE(accessibleName(window).trimmed().isEmpty()) << "window " << where;
        // The search goes down through all levels, so it also meets the parts Qt builds inside
        // controls, which isInteractive then drops.
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!isInteractive(w))
                continue;
            ++controls;
            // Within the loop body this string hides the control() lookup.
            const std::string control =
                where + "::" + w->objectName().toStdString() + " (" + w->metaObject()->className() + ")";
            // A non-fatal check, so that one run lists all the nameless controls.
            EXPECT_FALSE(accessibleName(w).trimmed().isEmpty()) << control << " has no accessible name";
            // A button is named by its caption; every other control by a name of its own, not
            // by the title of the group box it happens to lie in.
            if (!qobject_cast<QAbstractButton*>(w)) {
                // Reads the widget's property directly, since the interface could hide a missing
                // name behind one that Qt derived.
                EXPECT_FALSE(w->accessibleName().isEmpty()) << control << " has no accessible name of its own";
            }
            // A button that relies on its caption has this property empty and is skipped, which is
            // how the Latin "Wikipedia" gets through.
            if (!w->accessibleName().isEmpty()) {
                EXPECT_TRUE(hasCyrillic(w->accessibleName()))
                    << control << " is named \"" << w->accessibleName().toStdString() << "\", not in Russian";
            }
        }
    }
    // The walk reached the controls at all (the main window alone has eleven).
    EXPECT_GT(controls, 40);
}

TEST_F(AccessibilityTest, EveryWindowIsAWindowOrADialogToAReader)
{
    for (QWidget* window : everyWindow()) {
        const QAccessible::Role role = accessibleOf(window)->role();
        EXPECT_TRUE(role == QAccessible::Window || role == QAccessible::Dialog)
            << window->objectName().toStdString() << " has the role " << int(role);
    }
    // The loop accepts either role, so these two lines pin one window to each.
    EXPECT_EQ(accessibleOf(Form6)->role(), QAccessible::Window);
    EXPECT_EQ(accessibleOf(frSpellCheck)->role(), QAccessible::Dialog);
}

struct NameCase {
    const char* what;
    // A function instead of a pointer: the control is looked up when the case is checked, and
    // lambdas returning different widget types all fit, their results converted to QWidget*.
    std::function<QWidget*()> control;
    const char16_t* name;
};

TEST_F(AccessibilityTest, ControlsAreNamedForWhatTheyAre)
{
    // The first row holds the complete window title, version number included, so it must change
    // together with the title.
    const NameCase cases[] = {
        {"the main window is named by its title", [] { return Form1; }, u"Вербалон 2.0.1"},
        {"the left pane is the left window", [] { return Form1->memo1(); }, u"Левое окно"},
        {"the right pane is the right window", [] { return Form1->memo2(); }, u"Правое окно"},
        {"the left counter counts the left window", [] { return control<vb::FigureLabel>(Form1, "Label1"); },
         u"Символов без пробелов в левом окне"},
        {"the right counter counts the right window", [] { return control<vb::FigureLabel>(Form1, "Label2"); },
         u"Символов без пробелов в правом окне"},
        {"a button is named by its caption", [] { return control<QPushButton>(Form1, "Button1"); }, u"Синонимайзер"},
        {"the web button keeps its Latin caption", [] { return control<QPushButton>(Form1, "Button4"); }, u"Wikipedia"},
        {"the copy button of the left pane is named by its caption",
         [] { return control<QPushButton>(Form1, "BitBtn1"); }, u"В буфер"},
        {"the checker list is named by its start text",
         [] { return control<vb::CompletingComboBox>(Form1, "ComboBox1"); }, u"Проверка орфографии"},
        {"the Wikipedia field says what it takes", [] { return control<QLineEdit>(Form1, "Edit1"); },
         u"Статья Википедии"},
        {"the menu bar", [] { return control<QMenuBar>(Form1, "MainMenu1"); }, u"Главное меню"},
        {"the synonymizer's result pane", [] { return control<vb::PaneEdit>(Form6, "Memo1"); },
         u"Результат синонимизации"},
        {"the synonymizer's dictionary pane", [] { return control<vb::PaneEdit>(Form6, "Memo2"); },
         u"Словарь синонимов"},
        {"the synonymizer's target choice, empty at start",
         [] { return control<vb::CompletingComboBox>(Form6, "ComboBox1"); }, u"Окно для синонимизации"},
        {"the synonymizer's run button by its caption", [] { return control<QPushButton>(Form6, "Button1"); },
         u"Синонимизировать"},
        {"the synonymizer's apply button by its caption", [] { return control<QPushButton>(Form6, "Button3"); },
         u"ПРИМЕНИТЬ"},
        {"the spelling window's copy of a pane", [] { return Form7->memo(); }, u"Текст для проверки орфографии"},
        {"the spelling window's target choice", [] { return control<vb::CompletingComboBox>(Form7, "ComboBox10"); },
         u"Окно для проверки орфографии"},
        {"the suggestion dialog's misspelled word", [] { return control<QLineEdit>(frSpellCheck, "edNID"); },
         u"Слово с ошибкой"},
        {"the suggestion dialog's replacement", [] { return control<QLineEdit>(frSpellCheck, "edReplaceWith"); },
         u"Заменить на"},
        {"the suggestion dialog's list", [] { return control<QListWidget>(frSpellCheck, "lbSuggestions"); },
         u"Варианты замены"},
        {"the update window's answer", [] { return control<vb::PaneEdit>(Form3, "memo3"); }, u"Сведения об обновлении"},
        {"the author window's text", [] { return control<QPlainTextEdit>(Form4, "Memo1"); }, u"Об авторе"},
        {"the help window's text", [] { return control<QPlainTextEdit>(Form5, "Memo1"); }, u"Текст справки"},
        {"the web panel's close button", [] { return control<QPushButton>(Form2, "Button3"); }, u"Закрыть"},
        {"the find dialog's field", [] { return control<QLineEdit>(Form1->FindDialog1(), "editFind"); }, u"Что искать"},
        {"the replace dialog's second field", [] { return control<QLineEdit>(Form1->ReplaceDialog1(), "editReplace"); },
         u"Чем заменить"},
        {"the rewrite's uniqueness figure", [] { return control<vb::FigureLabel>(FormMeter, "LabelUniqueness"); },
         u"Уникальность рерайта"},
    };
    // Names are compared exactly and through the interface, so the same line covers those that
    // come from a title, a caption or the property.
    for (const NameCase& c : cases)
        EXPECT_EQ(accessibleName(c.control()), QString::fromUtf16(c.name)) << c.what;
}

TEST_F(AccessibilityTest, TheTwoCopyButtonsAreToldApartByTheirDescriptions)
{
    // The wording may vary as long as each description mentions its own window.
    const QString left = accessibleOf(control<QPushButton>(Form1, "BitBtn1"))->text(QAccessible::Description);
    const QString right = accessibleOf(control<QPushButton>(Form1, "BitBtn2"))->text(QAccessible::Description);
    EXPECT_TRUE(left.contains(QStringLiteral("левого окна"))) << left.toStdString();
    EXPECT_TRUE(right.contains(QStringLiteral("правого окна"))) << right.toStdString();
}

TEST_F(AccessibilityTest, ACounterReadsAsItsFigureUnderItsName)
{
    // This interface is kept across the typing below, so the later checks show that it reads the
    // current figure.
    QAccessibleInterface* counter = accessibleOf(control<vb::FigureLabel>(Form1, "Label1"));
    EXPECT_EQ(counter->role(), QAccessible::StaticText);
    Form1->memo1()->setFocus();
    // Nine characters, one of them a space, hence the 8 expected below.
    typeText(Form1->memo1(), QStringLiteral("два слова"));
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label1")->text(), QStringLiteral("8"));
    EXPECT_EQ(accessibleText(control<vb::FigureLabel>(Form1, "Label1")), QStringLiteral("8"));
    EXPECT_EQ(counter->text(QAccessible::Value), QStringLiteral("8"));
    // The figure must change the value and leave the name alone.
    EXPECT_EQ(counter->text(QAccessible::Name), QStringLiteral("Символов без пробелов в левом окне"));
    // The other counter has not moved.
    EXPECT_EQ(accessibleText(control<vb::FigureLabel>(Form1, "Label2")),
              control<vb::FigureLabel>(Form1, "Label2")->text());
}

TEST_F(AccessibilityTest, TextPutIntoAPaneThroughItsEditableTextIsCounted)
{
    QAccessibleEditableTextInterface* editable = accessibleOf(Form1->memo2())->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    // The text arrives without key events, so the counter has to follow the change of text itself.
    // It has 25 characters, 3 of them spaces, which gives 22.
    editable->insertText(0, QStringLiteral("Текст из программы чтения"));
    EXPECT_EQ(Form1->memo2()->text(), QStringLiteral("Текст из программы чтения"));
    EXPECT_EQ(accessibleText(control<vb::FigureLabel>(Form1, "Label2")), QStringLiteral("22"));
    EXPECT_EQ(accessibleText(Form1->memo2()), QStringLiteral("Текст из программы чтения"));
}

TEST_F(AccessibilityTest, PressingAButtonThroughItsActionDoesWhatAClickDoes)
{
    QAccessibleActionInterface* actions = accessibleOf(control<QPushButton>(Form1, "Button1"))->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Were the window already visible, the check after the press would prove nothing.
    ASSERT_FALSE(Form6->isVisible());
    // The press is an animated click: the button goes down, and the click comes when it
    // comes up again.
    QSignalSpy clicked(control<QPushButton>(Form1, "Button1"), &QAbstractButton::clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The count is looked at first because wait() notices only signals sent after it starts; a
    // click already delivered would make it run into its timeout.
    ASSERT_TRUE(clicked.count() > 0 || clicked.wait());
    EXPECT_TRUE(Form6->isVisible());
    // The fixture collects reported failures here, so an empty list means that opening the
    // synonymizer reported none.
    EXPECT_TRUE(failures.isEmpty());
}

} // namespace
