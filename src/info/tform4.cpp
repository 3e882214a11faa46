// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/tform4.h"

#include "widgets/failurebox.h"
#include "widgets/windowlook.h"

// Sets up a window that stays on top and closes it from Button1, which takes the focus at every
// showing so that the keyboard can dismiss it.
TForm4::TForm4(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    vb::WindowLook look;
    look.caption = QStringLiteral("Автор программы");
    look.size = QSize(396, 177);
    look.stayOnTop = true;
    vb::applyWindowLook(this, look);

    connect(Button1, &QPushButton::clicked, this, vb::guarded([this] { Button1Click(); }));
}

void TForm4::Button1Click()
{
    close();
}

void TForm4::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Button1->setFocus();
}
