// SPDX-License-Identifier: GPL-3.0-or-later
// The web panel's commands: "Синонимизация текстов ", the checker list's two online checkers
// and "Wikipedia". Each shows the panel and hands its browser an address; the page loads
// afterwards, and whether it can be loaded is the browser's to show, never a failure here.
#include "frame/tform1.h"

#include "frame/windowset.h"
#include "webpanel/articleurl.h"
#include "webpanel/tform2.h"
#include "webpanel/webaddresses.h"
#include "widgets/windowlook.h"

#include <QUrl>

// The address goes to the browser before the panel is shown, so that the panel's first
// showing makes its window with the browser already in it (see TForm2::navigate). The page
// loads only once the handler has returned, so the panel is on screen and in front before
// anything of the page changes.
void TForm1::showWebPanelOn(const QUrl& address)
{
    Form2->navigate(address);
    vb::showWindow(Form2);
}

void TForm1::Button2Click()
{
    showWebPanelOn(QUrl(vb::webAddresses().synonymizer));
}

// The article titled by Edit1's text as typed.
void TForm1::Button4Click()
{
    showWebPanelOn(vb::articleUrl(vb::webAddresses().encyclopediaPrefix, Edit1->text()));
}
