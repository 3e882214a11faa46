// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/scriptedserver.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A TCP socket bound to 127.0.0.1 on `*port`, or on a free port when it is 0; the port is
// returned in `*port`.
int boundSocket(int* port)
{
    // Close-on-exec keeps the socket out of programs the test process may start, which could
    // otherwise hold the port after the server has closed it.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(*port));
    socklen_t length = sizeof address;
    // getsockname() runs only after a successful bind; it fills in the port the kernel chose when
    // 0 was asked for.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    *port = ntohs(address.sin_port);
    return fd;
}

QString loopbackHost(int port)
{
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

bool sendAll(int fd, const QByteArray& bytes)
{
    // send() may take fewer bytes than offered: if 60 of 100 go out, the next round starts at
    // offset 60 with 40 left. Empty input sends nothing and succeeds.
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // With MSG_NOSIGNAL a client that has gone away gives an error here instead of a SIGPIPE
        // that would end the test process.
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

} // namespace

ScriptedServer::ScriptedServer(std::vector<Script> scripts, int port) : scripts_(std::move(scripts)), port_(port)
{
    listenFd_ = boundSocket(&port_);
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    // Once listen() succeeds the kernel queues connections by itself, so a client may connect
    // before the thread reaches its first accept.
    if (stopFd_ < 0 || ::listen(listenFd_, 8) != 0)
        throw std::runtime_error("listen");
    // Started last, because run() uses both descriptors and the scripts from its first step.
    thread_ = std::thread([this] { run(); });
}

ScriptedServer::~ScriptedServer()
{
    stop();
    ::close(listenFd_);
    ::close(stopFd_);
}

QString ScriptedServer::host() const
{
    return loopbackHost(port_);
}

void ScriptedServer::stop()
{
    // A test may call stop() itself; the destructor's call then finds no thread to join and does
    // nothing.
    if (!thread_.joinable())
        return;
    const uint64_t one = 1;
    // Nothing reads the counter back, so the descriptor stays readable and ends the current wait
    // as well as any later one.
    [[maybe_unused]] const ssize_t n = ::write(stopFd_, &one, sizeof one);
    // open_ has no lock: it belongs to the server's thread until the join, and only then may this
    // thread close what is left in it.
    thread_.join();
    for (const int fd : open_)
        ::close(fd);
    open_.clear();
}

QList<QByteArray> ScriptedServer::requests() const
{
    // Tests may ask while the server runs, so the list is copied under the lock.
    std::lock_guard lock(mutex_);
    return requests_;
}

int ScriptedServer::connections() const
{
    std::lock_guard lock(mutex_);
    return connections_;
}

void ScriptedServer::run()
{
    for (size_t next = 0;; ++next) {
        if (!waitReadable(listenFd_))
            return;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        {
            std::lock_guard lock(mutex_);
            ++connections_;
        }
        // Entered before the script starts, since closing the connection looks it up here.
        // Connection n plays scripts_[n]; one beyond the scripts just stays in this list until
        // stop().
        open_.push_back(fd);
        if (next < scripts_.size())
            play(fd, scripts_[next]);
    }
}

void ScriptedServer::play(int fd, const Script& script)
{
    // The entry leaves open_ together with the close; otherwise stop() would close the same number
    // again, perhaps after it was given to another socket. Lingering for zero seconds makes
    // close() send a reset instead of an orderly end.
    const auto closeNow = [&](bool reset) {
        if (reset) {
            const linger abortive{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        }
        ::close(fd);
        open_.erase(std::find(open_.begin(), open_.end(), fd));
    };
    const auto record = [&](const QByteArray& request) {
        std::lock_guard lock(mutex_);
        requests_.append(request);
    };
    char buffer[65536];
    for (const Step& step : script) {
        switch (step.kind) {
        case Step::Kind::Read: {
            QByteArray request;
            // The empty line may arrive split over two reads, so the search covers all bytes
            // gathered so far.
            while (!request.contains("\r\n\r\n")) {
                if (!waitReadable(fd))
                    return;
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    // A request cut off by the client is still recorded as far as it came; a
                    // connection closed without a byte leaves no record.
                    if (!request.isEmpty())
                        record(request);
                    return;
                }
                request.append(buffer, n);
            }
            record(request);
            break;
        }
        case Step::Kind::Send:
            // When sending fails the remaining steps are dropped, and the descriptor waits in
            // open_ for stop().
            if (!sendAll(fd, step.bytes))
                return;
            break;
        case Step::Kind::Close:
            closeNow(false);
            return;
        case Step::Kind::Reset:
            closeNow(true);
            return;
        case Step::Kind::Hold:
            while (waitReadable(fd)) {
                if (::recv(fd, buffer, sizeof buffer, 0) <= 0) {
                    closeNow(false);
                    return;
                }
            }
            return;
        }
    }
    // The script is over: what the client sends now is a request the script did not expect.
    QByteArray unexpected;
    // This runs on the thread that accepts, so a waiting connection has to end the wait or it
    // would never be served.
    while (waitReadable(fd, true)) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closeNow(false);
            // Leaves the loop rather than the method, so that bytes received before the close are
            // still recorded below.
            break;
        }
        unexpected.append(buffer, n);
    }
    if (!unexpected.isEmpty())
        record(unexpected);
}

bool ScriptedServer::waitReadable(int fd, bool orNewConnection)
{
    // The listening socket comes last so that passing a count of 2 leaves it out.
    pollfd fds[3] = {{fd, POLLIN, 0}, {stopFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
    while (::poll(fds, orNewConnection ? 3 : 2, -1) < 0) {
        if (errno != EINTR)
            return false;
    }
    // The stop is tested first, so a client that keeps sending cannot delay it.
    if (fds[1].revents != 0)
        return false;
    // Hang-ups and errors count as readable too; the following recv() then reports them. If only
    // the listening socket woke the poll, this is false.
    return fds[0].revents != 0;
}

FullListener::FullListener()
{
    listenFd_ = boundSocket(&port_);
    // A queue of one, taken by a connection that is never accepted: later attempts get no
    // answer to their first packet.
    if (::listen(listenFd_, 0) != 0)
        throw std::runtime_error("listen");
    // The kernel completes this connection without an accept, which is what fills the queue.
    queuedFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port_));
    if (queuedFd_ < 0 || ::connect(queuedFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("connect");
}

FullListener::~FullListener()
{
    ::close(queuedFd_);
    ::close(listenFd_);
}

QString FullListener::host() const
{
    return loopbackHost(port_);
}

RefusingPort::RefusingPort()
{
    // Keeping the socket bound reserves the port, so no other program can start listening on it
    // during the test.
    fd_ = boundSocket(&port_);
}

RefusingPort::~RefusingPort()
{
    ::close(fd_);
}

QString RefusingPort::host() const
{
    return loopbackHost(port_);
}
