// The web panel's commands: "Синонимизация текстов ", the checker list's two online checkers
// and "Wikipedia". Each shows the panel and hands its browser an address; the page loads
// afterwards, and whether it can be loaded is the browser's to show, never a failure here.
#include "frame/tform1.h"

#include "base/settings.h"
#include "frame/windowset.h"
#include "webpanel/articleurl.h"
#include "webpanel/tform2.h"
#include "widgets/windowlook.h"

#include <QUrl>

void TForm1::showWebPanelOn(const QUrl& address)
{
    vb::showWindow(Form2);
    Form2->navigate(address);
}

void TForm1::Button2Click() { showWebPanelOn(QUrl(vb::settings::webAddresses().synonymizer)); }

// The article titled by Edit1's text as typed; the panel is shown again afterwards, which
// brings it to the front.
void TForm1::Button4Click()
{
    showWebPanelOn(vb::articleUrl(vb::settings::webAddresses().encyclopediaPrefix, Edit1->text()));
    vb::showWindow(Form2);
}
