// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace vb {

// Ends the event loop with exit code 0 on SIGTERM, SIGINT or SIGHUP (a session logging out, a
// service manager, Ctrl+C in the terminal), so that the program leaves as it does through
// "Выход". The signal handler only writes a byte to a pipe; the loop reads it.
class QuitOnTermination : public QObject {
public:
    explicit QuitOnTermination(QObject* parent = nullptr);
    ~QuitOnTermination() override;

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace vb
