#include "info/tform4.h"

#include "widgets/windowlook.h"

TForm4::TForm4(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    vb::WindowLook look;
    look.caption = QStringLiteral("Автор программы");
    look.size = QSize(396, 177);
    look.stayOnTop = true;
    vb::applyWindowLook(this, look);
}

