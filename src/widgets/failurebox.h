// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

namespace vb {

// The one top-level place where failures end: shows the failure box (the application title
// as caption, the error icon, one OK button, the text with its final "." rule) and returns,
// so the event loop goes on.
void reportFailure(const QString& text);

// Tests replace the box by a recorder; pass an empty function to restore the box.
void setFailureReporter(std::function<void(const QString&)> reporter);

// Runs a handler; a failure it throws ends it and goes to reportFailure.
void runGuarded(const std::function<void()>& handler);

namespace detail {
// Calls a handler with the signal's arguments, or without them when it takes none.
template <class F, class... Args>
void callHandler(const F& f, Args&&... args)
{
    if constexpr (std::is_invocable_v<const F&, Args...>)
        f(std::forward<Args>(args)...);
    else
        f();
}
} // namespace detail

// Wraps a handler for connect(): every failure it throws is reported, none reaches Qt.
// Signal arguments the handler does not take are dropped.
template <class F>
auto guarded(F f)
{
    return [f = std::move(f)](auto&&... args) {
        runGuarded([&] { detail::callHandler(f, std::forward<decltype(args)>(args)...); });
    };
}

} // namespace vb
