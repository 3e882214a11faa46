// SPDX-License-Identifier: GPL-3.0-or-later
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

enum class WindowSetCompletion {
    Now,
    // The main window now, the others right after its first paint, or before the first input
    // event reaches the program if that comes first: the main window is seen sooner, and no
    // command can meet a window not yet built. A dictionary that cannot be read makes it Now,
    // so that its failure is still shown before the main window.
    AfterMainWindowPainted,
};

// Creates the nine windows in their order, hidden, each running its creation-time handler;
// a failure of a creation-time handler is shown at once and start-up goes on.
void createWindowSet(WindowSetCompletion completion = WindowSetCompletion::Now);
// Builds the windows of the set not built yet (nothing once the set is whole).
void completeWindowSet();
// Destroys the window set (at exit, and between tests).
void destroyWindowSet();

} // namespace vb
