// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <mutex>
#include <thread>
#include <vector>

// A small HTTP server on 127.0.0.1 for the update check's tests. It accepts connections one
// after another and plays one script per connection, step by step: read a request (up to its
// empty line, its bytes recorded), send bytes, close, reset, or hold the connection open until
// the client gives up. After its last step a connection stays open until the client closes it
// or another connection comes. Connections beyond the scripts are counted and left unanswered.
// Nothing waits without limit: stopping the server ends every wait.
// It runs on a thread of its own, on plain sockets, because the client under test blocks the
// test's thread for the whole request, and because the scripts need what a QTcpServer on an
// event loop cannot give exactly: a connection reset, a status line cut in two sends, a
// connection held silent. (The web panel's LocalSite is the other kind: a site answering
// whatever a browser asks, in parallel, on the test's event loop.)
class ScriptedServer {
public:
    struct Step {
        enum class Kind { Read, Send, Close, Reset, Hold };
        Kind kind;
        QByteArray bytes;
    };
    using Script = std::vector<Step>;

    static Step read() { return {Step::Kind::Read, {}}; }
    static Step send(QByteArray bytes) { return {Step::Kind::Send, std::move(bytes)}; }
    static Step close() { return {Step::Kind::Close, {}}; }
    static Step reset() { return {Step::Kind::Reset, {}}; }
    static Step hold() { return {Step::Kind::Hold, {}}; }

    // Listens on `port`, or on a free port when it is 0.
    explicit ScriptedServer(std::vector<Script> scripts, int port = 0);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // "127.0.0.1:<port>", the website host for the client.
    QString host() const;
    int port() const { return port_; }

    // Ends every wait and the server's thread; the records below are then complete.
    void stop();
    // The requests read, in order, as received.
    QList<QByteArray> requests() const;
    // How many connections were accepted.
    int connections() const;

private:
    void run();
    void play(int fd, const Script& script);
    // Waits until `fd` is readable; false when the server stops first. With `orNewConnection`,
    // a connection waiting on the listening socket also ends the wait (and gives false).
    bool waitReadable(int fd, bool orNewConnection = false);

    std::vector<Script> scripts_;
    int listenFd_ = -1;
    int stopFd_ = -1;
    int port_ = 0;
    std::vector<int> open_;
    mutable std::mutex mutex_;
    QList<QByteArray> requests_;
    int connections_ = 0;
    std::thread thread_;
};

// A listening socket on 127.0.0.1 whose queue is full, so that a connection attempt gets no
// answer at all until it gives up.
class FullListener {
public:
    FullListener();
    ~FullListener();
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    QString host() const;

private:
    int listenFd_ = -1;
    int queuedFd_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 taken by a socket that does not listen: connections are refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    QString host() const;

private:
    int fd_ = -1;
    int port_ = 0;
};
