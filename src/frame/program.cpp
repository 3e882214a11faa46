// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/program.h"

#include "frame/panessession.h"
#include "frame/termination.h"
#include "frame/tform1.h"
#include "frame/windowset.h"
#include "widgets/windowlook.h"

#include <QCoreApplication>
#include <QDir>

namespace vb {

// Builds the windows, fills the panes, runs the loop and takes everything down in reverse order.
int runProgram(const StartOptions& options)
{
    QuitOnTermination quitOnTermination;
    createWindowSet(WindowSetCompletion::AfterMainWindowPainted);
    int code = 0;
    {
        // The inner block destroys the session before the windows: it is a child of Form1 but
        // lives on the stack, so Form1 must not be left to delete it.
        PanesSession session(*Form1, QDir::currentPath());
        session.restore(options.files, options.newSession);
        if (options.beforeShow)
            options.beforeShow(*Form1);
        showWindow(Form1);
        code = QCoreApplication::exec();
        // Every way out of the loop ends here.
        session.end();
    }
    destroyWindowSet();
    return code;
}

} // namespace vb
