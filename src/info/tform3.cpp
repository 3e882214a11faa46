#include "info/tform3.h"

#include "widgets/windowlook.h"

TForm3::TForm3(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    vb::WindowLook look;
    look.caption = QStringLiteral("Подключение...");
    look.size = QSize(465, 142);
    look.stayOnTop = true;
    vb::applyWindowLook(this, look);
}


void TForm3::FormCreate()
{
}
