// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/tform5.h"

#include "widgets/windowlook.h"

// Builds a window from its form and hands its look, resizable and on top of others, to
// applyWindowLook().
TForm5::TForm5(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    vb::WindowLook look;
    look.caption = QStringLiteral("СПРАВКА");
    look.size = QSize(570, 189);
    look.stayOnTop = true;
    look.sizeable = true;
    look.outerSize = true;
    vb::applyWindowLook(this, look);
}
