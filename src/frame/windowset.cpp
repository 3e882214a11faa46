// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/windowset.h"

#include "frame/tform1.h"
#include "info/tform3.h"
#include "info/tform4.h"
#include "info/tform5.h"
#include "meter/tformmeter.h"
#include "spelling/tform7.h"
#include "spelling/tfrspellcheck.h"
#include "synonymizer/tform6.h"
#include "webpanel/tform2.h"
#include "widgets/failurebox.h"
#include "widgets/windowlook.h"

#include <QApplication>
#include <QEvent>

#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
TForm4* Form4 = nullptr;
TForm5* Form5 = nullptr;
TForm6* Form6 = nullptr;
TForm7* Form7 = nullptr;
TfrSpellCheck* frSpellCheck = nullptr;
TFormMeter* FormMeter = nullptr;

namespace vb {

namespace {

// Why the synonymizer's dictionary cannot be read, found at start-up; null when it can.
struct StartUpDictionary {
    std::exception_ptr failure;
};

StartUpDictionary checkStartUpDictionary()
{
    try {
        TForm6::checkDictionary();
        return {nullptr};
    } catch (...) {
        return {std::current_exception()};
    }
}

// Whatever reaches the program from the user, through the keyboard, the mouse or a drop.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

// Completes the window set before the first input event is delivered, so that no command of
// the main window can meet a window that is not there yet.
class CompleteBeforeInput : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (isInput(e->type()))
            completeWindowSet();
        return false;
    }
};

// Between the main window's creation and the completion of the set.
struct Pending {
    StartUpDictionary dictionary;
    CompleteBeforeInput* beforeInput = nullptr;
};

std::unique_ptr<Pending>& pending()
{
    static std::unique_ptr<Pending> p;
    return p;
}

void createMainWindow()
{
    // The synonymizer's dictionary, checked on another thread while the main window is built (a
    // thread that cannot be started leaves the check to this one, afterwards).
    StartUpDictionary dictionary;
    std::jthread reader;
    try {
        reader = std::jthread([&dictionary] { dictionary = checkStartUpDictionary(); });
    } catch (const std::system_error&) {
    }
    Form1 = new TForm1;
    setMainWindow(Form1);
    if (reader.joinable())
        reader.join();
    else
        dictionary = checkStartUpDictionary();
    pending() = std::make_unique<Pending>(Pending{std::move(dictionary), nullptr});
}

} // namespace

// Every window exists from start-up to exit, but what is costly to build is not built before
// the main window is seen: the file dialogs at their first use, the dictionary pane's text at
// its window's first showing (its file checked on another thread while the main window is
// built); a web view, spelling dictionaries or an HTTP client likewise at first use (the web
// view and the HTTP client with the modules that hold their libraries).
void createWindowSet(WindowSetCompletion completion)
{
    createMainWindow();
    // A dictionary that cannot be read is reported before the main window is shown.
    if (completion == WindowSetCompletion::Now || pending()->dictionary.failure) {
        completeWindowSet();
        return;
    }
    pending()->beforeInput = new CompleteBeforeInput;
    qApp->installEventFilter(pending()->beforeInput);
    afterMainWindowPainted(Form1, [] { completeWindowSet(); });
}

void completeWindowSet()
{
    const std::unique_ptr<Pending> p = std::move(pending());
    if (!p)
        return;
    // Possibly called from within that filter.
    if (p->beforeInput) {
        qApp->removeEventFilter(p->beforeInput);
        p->beforeInput->deleteLater();
    }
    Form2 = new TForm2;
    Form3 = new TForm3;
    runGuarded([] { Form3->FormCreate(); });
    Form4 = new TForm4;
    Form5 = new TForm5;
    Form6 = new TForm6;
    Form6->setPanes(Form1->memo1(), Form1->memo2());
    runGuarded([&p] {
        if (p->dictionary.failure)
            std::rethrow_exception(p->dictionary.failure);
        Form6->FormCreate();
    });
    Form7 = new TForm7;
    Form7->setPanes(Form1->memo1(), Form1->memo2());
    runGuarded([] { Form7->FormCreate(); });
    frSpellCheck = new TfrSpellCheck;
    frSpellCheck->setMemo(Form7->memo());
    Form7->setSuggestionDialog(frSpellCheck);
    FormMeter = new TFormMeter;
    FormMeter->setPanes(Form1->memo1(), Form1->memo2());
}

void destroyWindowSet()
{
    if (const std::unique_ptr<Pending> p = std::move(pending()))
        delete p->beforeInput;
    delete FormMeter;
    FormMeter = nullptr;
    delete frSpellCheck;
    frSpellCheck = nullptr;
    delete Form7;
    Form7 = nullptr;
    delete Form6;
    Form6 = nullptr;
    delete Form5;
    Form5 = nullptr;
    delete Form4;
    Form4 = nullptr;
    delete Form3;
    Form3 = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
    setMainWindow(nullptr);
}

} // namespace vb
