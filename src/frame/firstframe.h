// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace vb {

// A measuring aid for start-up benchmarks: ends the process as soon as the first frame of
// `window` is on the display, that is once its first paint has been handed to the display and
// the display has answered a request sent after it (at once after that paint without a
// display). The process ends there without closing a window or running a destructor: what is
// timed is start-up, not shutting down.
void endOnFirstFrame(QWidget& window);

} // namespace vb
