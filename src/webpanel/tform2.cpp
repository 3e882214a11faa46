#include "webpanel/tform2.h"

#include "widgets/windowlook.h"

TForm2::TForm2(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    vb::WindowLook look;
    look.caption = QStringLiteral("Вербалон 1.0.0 BETA");
    look.size = QSize(818, 571);
    look.stayOnTop = true;
    vb::applyWindowLook(this, look);
}

