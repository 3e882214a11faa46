#pragma once

class QApplication;
class QIcon;

namespace vb {

// The program icon: 16 × 16 and 32 × 32 images.
QIcon programIcon();
// Title, icon, a narrow sans font at a pixel height of 11, the Fusion style and Qt's
// translations for the user's language. Tests call it too, so windows look as in the program.
void setUpApplication(QApplication& app);

} // namespace vb
