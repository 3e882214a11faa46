#pragma once

#include <QSize>
#include <QString>

class QWidget;
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TfrSpellCheck;

// The window set: one instance of each window, created hidden at start-up, living to exit.
extern TForm1* Form1;
extern TForm2* Form2;
extern TForm3* Form3;
extern TForm4* Form4;
extern TForm5* Form5;
extern TForm6* Form6;
extern TForm7* Form7;
extern TfrSpellCheck* frSpellCheck;

namespace vb {

// How a window of the set looks and where it goes when it is first shown.
struct WindowLook {
    enum class Placement { Desktop, OverMainWindow };
    QString caption;
    QSize size;              // client size, or outer size when `outerSize`
    bool outerSize = false;
    bool sizeable = false;
    bool systemMenu = true;  // without it the window has no title-bar buttons at all
    bool minimise = false;
    bool stayOnTop = false;
    bool icon = true;
    Placement placement = Placement::Desktop;
};

// Applies a look to a window of the set (before it is shown).
void applyWindowLook(QWidget* window, const WindowLook& look);

// Creates the eight windows in their order, hidden, each running its creation-time handler;
// a failure of a creation-time handler is shown at once and start-up goes on.
void createWindowSet();
// Destroys the window set (at exit, and between tests).
void destroyWindowSet();

// Shows a window modeless and brings it to the front; the first showing centres it (on the
// desktop or over the main window), later showings keep the place where it was hidden.
void showWindow(QWidget* window);

} // namespace vb
