// SPDX-License-Identifier: GPL-3.0-or-later
// "Анализ рерайта" of the main menu.
#include "frame/tform1.h"

#include "frame/windowset.h"
#include "meter/tformmeter.h"
#include "widgets/windowlook.h"

void TForm1::N25Click()
{
    vb::showWindow(FormMeter);
}
