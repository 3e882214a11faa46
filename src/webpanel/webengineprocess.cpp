// SPDX-License-Identifier: GPL-3.0-or-later
#include "webpanel/webengineprocess.h"

#include <QByteArray>

#include <unistd.h>

namespace vb {

// Switches the sandbox off through an environment variable, judging root by the effective user ID.
void disableWebSandboxForRoot()
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
}

} // namespace vb
