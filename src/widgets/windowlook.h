// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace vb {

// How a window of the program looks and where it goes when it is first shown.
struct WindowLook {
    enum class Placement { Desktop, OverMainWindow };
    QString caption;
    QSize size; // client size, or outer size when `outerSize`
    bool outerSize = false;
    bool sizeable = false;
    bool systemMenu = true; // without it the window has no title-bar buttons at all
    bool minimise = false;
    bool stayOnTop = false;
    bool icon = true;
    Placement placement = Placement::Desktop;
    // The main window's: the program's one taskbar entry. Every other window is a dialog-type
    // window, transient for the main window from its first showing on, so that it gets no
    // entry of its own while it stays a separate window placed by showWindow.
    bool taskbarEntry = false;
};

// Applies a look to a window (before it is shown).
void applyWindowLook(QWidget* window, const WindowLook& look);

// The main window, over which windows with Placement::OverMainWindow are centred.
void setMainWindow(QWidget* window);
QWidget* mainWindow();

// Runs `work` once, from the event loop, right after the main window's first paint (at once
// from the event loop when it has been painted already): for work that start-up need not wait
// for. Nothing runs when `context` is gone by then.
void afterMainWindowPainted(QObject* context, std::function<void()> work);

// Shows a window modeless and brings it to the front; the first showing centres it (on the
// desktop or over the main window), later showings keep the place where it was hidden.
void showWindow(QWidget* window);
// The first-showing placement of showWindow() alone, for a window about to be shown otherwise
// (a modal dialog); later calls do nothing.
void placeForFirstShowing(QWidget* window);

} // namespace vb
