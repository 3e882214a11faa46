// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/application.h"

#include "widgets/appearance.h"
#include "widgets/failurebox.h"

namespace vb {

// Sets the application up as it is constructed, then delivers events inside runGuarded.
Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setUpApplication(*this);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Stays false when a handler throws, so the event is answered as not handled.
    bool result = false;
    runGuarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace vb
