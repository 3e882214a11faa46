// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/sessionkeeper.h"

#include "base/failure.h"
#include "panes/textfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace vb::session {

SessionKeeper::SessionKeeper(QString file, Snapshot take, Reporter report)
    : file_(std::move(file)), take_(std::move(take)), report_(std::move(report))
{
    timer_.setSingleShot(true);
    timer_.callOnTimeout([this] { handOver(); });
    worker_ = std::jthread([this](std::stop_token stop) { work(stop); });
}

SessionKeeper::~SessionKeeper()
{
    worker_.request_stop();
    if (worker_.joinable())
        worker_.join();
}

void SessionKeeper::setDelays(std::chrono::milliseconds quiet, std::chrono::milliseconds most)
{
    quiet_ = quiet;
    most_ = most;
}

std::array<SessionKeeper::Marks, 2> SessionKeeper::marksOf(const Session& s)
{
    std::array<Marks, 2> m;
    for (int i = 0; i < 2; ++i)
        m[i] = {s.panes[i].fileName, s.panes[i].selStart, s.panes[i].selLength, s.panes[i].scroll};
    return m;
}

void SessionKeeper::noteUnchanged()
{
    lastMarks_ = marksOf(take_());
    dirty_ = false;
}

void SessionKeeper::changed()
{
    holding_ = false;
    dirty_ = true;
    // Runs on every keystroke: only the timer is moved.
    if (!timer_.isActive())
        firstUnwritten_.start();
    const auto left = most_ - std::chrono::milliseconds(firstUnwritten_.elapsed());
    timer_.start(std::max(std::chrono::milliseconds(0), std::min(quiet_, left)));
}

void SessionKeeper::handOver()
{
    {
        const std::lock_guard lock(mutex_);
        // While the worker encodes the last snapshot it shares the panes' texts, and taking
        // one now would make the pane copy its whole text: a moment later instead.
        if (encoding_) {
            timer_.start(std::chrono::milliseconds(50));
            return;
        }
        // A snapshot still waiting shares the texts as well; it is replaced anyway.
        pending_.reset();
    }
    Numbered snapshot{++lastNumber_, take_()};
    lastMarks_ = marksOf(snapshot.session);
    dirty_ = false;
    {
        const std::lock_guard lock(mutex_);
        pending_ = std::move(snapshot);
    }
    wake_.notify_one();
}

void SessionKeeper::writeNow()
{
    if (holding_)
        return;
    timer_.stop();
    const Numbered snapshot{++lastNumber_, take_()};
    const std::array<Marks, 2> marks = marksOf(snapshot.session);
    if (!dirty_ && lastMarks_ == marks) {
        waitIdle(); // the last snapshot taken is on the disk when this returns
        return;
    }
    lastMarks_ = marks;
    dirty_ = false;
    {
        const std::lock_guard lock(mutex_);
        pending_.reset();
    }
    write(snapshot.number, encode(snapshot.session));
}

void SessionKeeper::waitIdle()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

void SessionKeeper::work(std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, stop, [this] { return pending_.has_value(); });
        if (!pending_)
            return; // stopped
        std::optional<Numbered> snapshot = std::move(pending_);
        pending_.reset();
        busy_ = true;
        encoding_ = true;
        lock.unlock();
        // The texts are let go as soon as they are encoded: while the worker holds them, the
        // next edit of a pane copies its whole text on the GUI thread.
        const std::uint64_t number = snapshot->number;
        QByteArray bytes = encode(snapshot->session);
        snapshot.reset();
        lock.lock();
        encoding_ = false;
        lock.unlock();
        write(number, bytes);
        bytes = QByteArray();
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

void SessionKeeper::write(std::uint64_t number, const QByteArray& bytes)
{
    const std::lock_guard lock(writeMutex_);
    if (number <= lastWritten_)
        return;
    lastWritten_ = number;
    // Without a data folder the program keeps no session (the missing dictionary is already
    // reported at start-up).
    if (!QFileInfo(QFileInfo(file_).path()).isDir())
        return;
    try {
        textfile::writeBytes(file_, bytes);
    } catch (const Failure& f) {
        if (!reported_) {
            reported_ = true;
            report(f.text());
        }
    }
}

void SessionKeeper::report(const QString& text)
{
    if (!report_)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // The reporter runs on the GUI thread; the keeper may be gone by then.
        QMetaObject::invokeMethod(
            app, [report = report_, text] { report(text); }, Qt::QueuedConnection);
        return;
    }
    report_(text);
}

} // namespace vb::session
