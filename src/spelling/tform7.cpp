#include "spelling/tform7.h"

#include "widgets/windowlook.h"

TForm7::TForm7(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    vb::WindowLook look;
    look.caption = QStringLiteral("Орфография");
    look.size = QSize(521, 321);
    vb::applyWindowLook(this, look);
}


void TForm7::FormCreate()
{
}
