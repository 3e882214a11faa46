#pragma once

#include <QApplication>

namespace vb {

// The program's application object: its title, icon, font and style, and the backstop that
// keeps a failure thrown from any event handler out of Qt's event loop.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// "Вербалон 2.0.1"
QString applicationTitle();
// The program icon: 16 × 16 and 32 × 32 images.
QIcon programIcon();
// Title, icon, a narrow sans font at a pixel height of 11, the Fusion style and Qt's
// translations for the user's language. Tests call it too, so windows look as in the program.
void setUpApplication(QApplication& app);

} // namespace vb
