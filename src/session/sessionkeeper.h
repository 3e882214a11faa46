// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "session/sessionfile.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace vb::session {

// Keeps the session file up to date while the program runs. The main window tells it of every
// change of a pane; a moment after the user stops changing (`quiet`, 1 s), and at the latest
// `most` (1.5 s) after the first change not yet written, it takes a snapshot of the panes on
// the GUI thread (the texts are shared, not copied) and hands it to its one worker thread,
// which encodes and writes it through the atomic writer, so that typing never waits for the
// disk. A newer snapshot replaces one still waiting. No snapshot is taken while the worker
// still holds the texts of the last one (it lets them go once they are encoded): the next edit
// of a pane would copy its whole text on the GUI thread. writeNow() writes on the calling thread,
// for the ways the program ends.
//
// Invariants: a write never puts an older snapshot over a newer one (each snapshot has a number,
// and a write of one not newer than the last written is dropped); nothing is written while
// the working folder has no `data` folder; a failure to write is reported once a run, on the GUI
// thread.
//
// Only text and file-name changes start a write; the caret and scroll position go with them,
// and with writeNow().
class SessionKeeper {
public:
    using Snapshot = std::function<Session()>;
    // Called on the GUI thread with a failure text.
    using Reporter = std::function<void(const QString&)>;

    SessionKeeper(QString file, Snapshot take, Reporter report);
    ~SessionKeeper();
    SessionKeeper(const SessionKeeper&) = delete;
    SessionKeeper& operator=(const SessionKeeper&) = delete;

    // A pane's text or file name changed.
    void changed();
    // Leaves the session file as it is until the first change (a start with --new-session):
    // neither the worker nor writeNow() writes before it.
    void holdUntilChange() { holding_ = true; }
    // Writes the panes now, on this thread, unless the file is held or nothing has changed
    // since the last snapshot (texts, file names, selections, scroll positions); a write in
    // progress on the worker is waited for first, and a waiting one dropped.
    void writeNow();
    // The panes as they are now match the session file (just restored from it).
    void noteUnchanged();
    // Waits until the worker has written everything handed to it (tests and benchmarks).
    void waitIdle();
    // Tests: shorter delays.
    void setDelays(std::chrono::milliseconds quiet, std::chrono::milliseconds most);
    const QString& file() const { return file_; }

private:
    struct Numbered {
        std::uint64_t number = 0;
        Session session;
    };
    // Hands a snapshot to the worker (the timer's end).
    void handOver();
    void work(std::stop_token stop);
    // Writes snapshot `number`, encoded, unless a newer one is already written.
    void write(std::uint64_t number, const QByteArray& bytes);
    void report(const QString& text);
    // All of a snapshot but its texts, which are not kept: holding them would make the next
    // edit copy a whole text.
    struct Marks {
        QString fileName;
        qsizetype selStart = 0;
        qsizetype selLength = 0;
        int scroll = 0;
        bool operator==(const Marks&) const = default;
    };
    static std::array<Marks, 2> marksOf(const Session& s);

    QString file_;
    Snapshot take_;
    Reporter report_;
    std::chrono::milliseconds quiet_{1000};
    std::chrono::milliseconds most_{1500};
    QTimer timer_;
    QElapsedTimer firstUnwritten_;
    bool holding_ = false;
    bool dirty_ = true; // a text changed since the last snapshot
    std::optional<std::array<Marks, 2>> lastMarks_;
    std::uint64_t lastNumber_ = 0; // GUI thread: the last snapshot taken

    std::mutex mutex_; // guards pending_, busy_ and encoding_
    std::condition_variable_any wake_;
    std::condition_variable idle_;
    std::optional<Numbered> pending_;
    bool busy_ = false;
    bool encoding_ = false; // the worker holds the texts of a snapshot

    std::mutex writeMutex_; // one write at a time; guards lastWritten_ and reported_
    std::uint64_t lastWritten_ = 0;
    bool reported_ = false;

    std::jthread worker_; // last: started when the rest is ready, joined first
};

} // namespace vb::session
