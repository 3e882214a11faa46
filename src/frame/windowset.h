#pragma once

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TfrSpellCheck;
class TFormMeter;

// The window set: one instance of each window, created hidden at start-up, living to exit.
// windowset.cpp is the one place that knows every window.
extern TForm1* Form1;
extern TForm2* Form2;
extern TForm3* Form3;
extern TForm4* Form4;
extern TForm5* Form5;
extern TForm6* Form6;
extern TForm7* Form7;
extern TfrSpellCheck* frSpellCheck;
// "Анализ рерайта", opened from the main menu.
extern TFormMeter* FormMeter;

namespace vb {

// Creates the eight windows in their order, hidden, each running its creation-time handler;
// a failure of a creation-time handler is shown at once and start-up goes on.
void createWindowSet();
// Destroys the window set (at exit, and between tests).
void destroyWindowSet();

} // namespace vb
