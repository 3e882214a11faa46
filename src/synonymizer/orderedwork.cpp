// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/orderedwork.h"

#include <algorithm>
#include <system_error>

namespace vb::syn {

// Runs numbered items on worker threads and hands their results on in order; two helpers at the
// end run a pair of jobs side by side. Workers take the next number under the mutex and mark the
// item in done_; the calling thread waits for each item in turn, delivers it and raises
// delivered_, which lets workers start further ones. An object serves one run(), as nothing resets
// this state. `ahead` is raised to at least 1, since with 0 no worker could start an item.
OrderedWork::OrderedWork(std::size_t count, std::size_t threads, std::size_t ahead)
    : count_(count), threads_(std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(count, 1))),
      ahead_(std::max<std::size_t>(ahead, 1)), done_(count, 0), errors_(count)
{
}

OrderedWork::~OrderedWork()
{
    stopAndJoin();
}

void OrderedWork::run(const Work& work, const Deliver& deliver)
{
    if (threads_ > 1) {
        try {
            for (std::size_t w = 0; w < threads_; ++w)
                pool_.emplace_back([this, &work, w] { workOn(work, w); });
        } catch (const std::system_error&) {
            // No more threads to be had: those started do the work.
        }
    }
    if (pool_.empty()) {
        for (std::size_t item = 0; item < count_; ++item) {
            work(item, 0);
            deliver(item);
        }
        return;
    }
    try {
        deliverInOrder(deliver);
    } catch (...) {
        stopAndJoin();
        throw;
    }
    stopAndJoin();
}

void OrderedWork::workOn(const Work& work, std::size_t worker)
{
    for (;;) {
        std::size_t item = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // With ahead_ 4 and nothing delivered, items 0 to 3 may start; item 4 waits until
            // delivered_ is 1.
            room_.wait(lock, [this] { return stop_ || next_ >= count_ || next_ < delivered_ + ahead_; });
            if (stop_ || next_ >= count_)
                return;
            item = next_++;
        }
        try {
            work(item, worker);
        } catch (...) {
            // Written without the mutex: the delivering thread reads this slot only after it has
            // seen done_ set under the mutex, so done_ must be set afterwards.
            errors_[item] = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_[item] = 1;
        }
        finished_.notify_all();
    }
}

void OrderedWork::deliverInOrder(const Deliver& deliver)
{
    for (std::size_t item = 0; item < count_; ++item) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            finished_.wait(lock, [this, item] { return done_[item] != 0; });
        }
        if (errors_[item])
            std::rethrow_exception(errors_[item]);
        deliver(item);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++delivered_;
        }
        room_.notify_all();
    }
}

void OrderedWork::stopAndJoin()
{
    {
        // Set under the mutex, so that a worker between testing stop_ and falling asleep cannot
        // miss the wake-up.
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    room_.notify_all();
    for (std::jthread& t : pool_)
        t.join();
    // Lets the destructor call this again after run(): joining a thread twice would throw.
    pool_.clear();
}

void runSideBySide(const std::function<void()>& first, const std::function<void()>& second)
{
    std::exception_ptr secondFailure;
    std::jthread helper;
    try {
        helper = std::jthread([&] {
            try {
                second();
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it is kept
                // for the calling thread.
                secondFailure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        first();
        second();
        return;
    }
    std::exception_ptr firstFailure;
    try {
        first();
    } catch (...) {
        firstFailure = std::current_exception();
    }
    // Once joined, the helper no longer writes secondFailure, so it is read without a lock.
    helper.join();
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    if (secondFailure)
        std::rethrow_exception(secondFailure);
}

void runSideBySideIf(bool worthAThread, const std::function<void()>& first, const std::function<void()>& second)
{
    if (worthAThread) {
        runSideBySide(first, second);
        return;
    }
    first();
    second();
}

} // namespace vb::syn
