// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace vb {

namespace {

// A signal handler may call only a few functions, so onSignal just writes to this pipe, and the
// notifier leaves the event loop from ordinary code. The pipe is made once and kept for later
// objects; -1 means not yet made.
int pipeEnds[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(pipeEnds[1], &byte, 1);
}

} // namespace

QuitOnTermination::QuitOnTermination(QObject* parent) : QObject(parent)
{
    // Without a pipe no handler is installed, and the signals keep their previous effect.
    if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        char bytes[16];
        // Empties the pipe; being non-blocking, it makes read() fail rather than wait once no byte
        // is left.
        while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {}
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

QuitOnTermination::~QuitOnTermination()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace vb
