#include "spelling/tfrspellcheck.h"

#include "widgets/windowlook.h"

TfrSpellCheck::TfrSpellCheck(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    vb::WindowLook look;
    look.caption = QStringLiteral("Орфография");
    look.size = QSize(225, 162);
    look.placement = vb::WindowLook::Placement::OverMainWindow;
    vb::applyWindowLook(this, look);
}

