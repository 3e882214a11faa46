// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vb {

// Chromium, inside the web engine, refuses to start its sandbox as root and ends the
// process. Run as root (as in CI containers) the sandbox is switched off; a normal user keeps
// it. Call before the web engine starts, first thing in main().
void disableWebSandboxForRoot();

} // namespace vb
