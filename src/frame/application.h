#pragma once

#include <QApplication>

#include <thread>

namespace vb {

// The program's application object: its title, icon, font and style, and the backstop that
// keeps a failure thrown from any event handler out of Qt's event loop.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Reads the system's font configuration on another thread. Fontconfig loads its configuration
// files and font caches at first use, several milliseconds that the first widget to measure
// text would wait for; made before the application object, the reading overlaps with the
// application's set-up and its connection to the display. finish() waits for the reading (the
// destructor does too); fontconfig itself keeps a use from another thread meanwhile safe.
class FontConfigurationReading {
public:
    FontConfigurationReading();
    void finish();

private:
    std::jthread thread_;
};

} // namespace vb
