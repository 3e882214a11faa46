// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vb::syn {

// Items 0 .. count - 1 worked on by a few threads, their results handed on in order by the
// calling thread. The contract of run():
// - work(item, worker) is called once for every item that is started, on a worker thread;
//   `worker` (0 .. threads - 1) is the same for all calls made on one thread, so that a worker
//   can keep working memory of its own. Items are started in increasing order.
// - deliver(item) is called on the calling thread for 0, 1, 2, ... in turn, each once its work
//   has finished.
// - Run-ahead is bounded: an item is started only when it is fewer than `ahead` items past the
//   next one to be delivered, so that a slow deliver does not gather every result in memory.
// - A failure of work(item) is thrown by run() when that item is next to be delivered: every
//   item before it has been delivered, none after it is.
// - A failure of deliver() stops the workers (each finishes the item in hand, none starts
//   another) and is thrown by run().
// - When run() returns or throws, no worker is running any more.
// - A thread that cannot be started leaves the work to the threads started; with none, the
//   calling thread does each item's work and delivers it, one after the other (worker 0).
class OrderedWork {
public:
    using Work = std::function<void(std::size_t item, std::size_t worker)>;
    using Deliver = std::function<void(std::size_t item)>;

    OrderedWork(std::size_t count, std::size_t threads, std::size_t ahead);
    ~OrderedWork();
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    void run(const Work& work, const Deliver& deliver);

private:
    void workOn(const Work& work, std::size_t worker);
    void deliverInOrder(const Deliver& deliver);
    void stopAndJoin();

    const std::size_t count_;
    const std::size_t threads_;
    const std::size_t ahead_;
    std::mutex mutex_;
    std::condition_variable finished_; // an item's work has finished
    std::condition_variable room_;     // an item was delivered, or the work stops
    // Guarded by the mutex:
    std::size_t next_ = 0;      // the next item to start
    std::size_t delivered_ = 0; // items delivered so far
    bool stop_ = false;
    std::vector<char> done_;
    std::vector<std::exception_ptr> errors_;
    std::vector<std::jthread> pool_;
};

// Two pieces of work side by side: `second` on a thread of its own (a std::jthread), `first` on
// the calling thread. Both have ended when it returns; a failure of either is thrown then (that
// of `first` when both fail). With no thread to be had, the calling thread does one after the
// other.
void runSideBySide(const std::function<void()>& first, const std::function<void()>& second);
// runSideBySide when the work is `worthAThread`; else `first`, then `second`, on the calling
// thread, for work too small to pay for starting one.
void runSideBySideIf(bool worthAThread, const std::function<void()>& first, const std::function<void()>& second);

} // namespace vb::syn
