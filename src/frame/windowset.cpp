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

#include <future>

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

// Every window exists from here to exit, but what is costly to build is not built here: the
// file dialogs at their first use, the dictionary pane's text after the main window's first
// paint (afterMainWindowPainted), its file being read on another thread meanwhile; a web view,
// spelling dictionaries or an HTTP client likewise at first use (the web view and the HTTP
// client with the modules that hold their libraries), so that start-up waits for none of them.
void createWindowSet()
{
    // The synonymizer's dictionary, read on another thread while the windows are built (a
    // thread that cannot be started leaves the reading to the get() below).
    std::future<QByteArray> dictionary =
        std::async(std::launch::async | std::launch::deferred, &TForm6::readDictionary);
    Form1 = new TForm1;
    setMainWindow(Form1);
    Form2 = new TForm2;
    Form3 = new TForm3;
    runGuarded([] { Form3->FormCreate(); });
    Form4 = new TForm4;
    Form5 = new TForm5;
    Form6 = new TForm6;
    Form6->setPanes(Form1->Memo1, Form1->Memo2);
    runGuarded([&dictionary] { Form6->FormCreate(dictionary.get()); });
    Form7 = new TForm7;
    Form7->setPanes(Form1->Memo1, Form1->Memo2);
    runGuarded([] { Form7->FormCreate(); });
    frSpellCheck = new TfrSpellCheck;
    frSpellCheck->setMemo(Form7->Memo);
    Form7->setSuggestionDialog(frSpellCheck);
    FormMeter = new TFormMeter;
    FormMeter->setPanes(Form1->Memo1, Form1->Memo2);
}

void destroyWindowSet()
{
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
