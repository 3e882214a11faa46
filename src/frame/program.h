// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <functional>

class TForm1;

namespace vb {

struct StartOptions {
    // Full names of the files for the left and the right pane (none, one or two).
    QStringList files;
    // Start with empty panes, keeping the old session file until the first change.
    bool newSession = false;
    // Runs right before the main window is first shown.
    std::function<void(TForm1&)> beforeShow;
};

// The program in the current working folder, from the window set's creation to its end: the
// panes restored from the kept session, the event loop, and the session written on every way
// out of the loop ("Выход", closing the main window, SIGTERM, SIGINT, SIGHUP). Returns the
// exit code.
int runProgram(const StartOptions& options);

} // namespace vb
