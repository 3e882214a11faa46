// SPDX-License-Identifier: GPL-3.0-or-later
// "Сайт программы": the program's website in the desktop's default browser.
#include "frame/tform1.h"

#include "info/updatecheck.h"

#include <QDesktopServices>
#include <QUrl>

void TForm1::N13Click()
{
    // Nothing is reported when no browser can be started.
    QDesktopServices::openUrl(QUrl(vb::info::websiteAddress()));
}
