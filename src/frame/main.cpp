// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/failure.h"
#include "frame/application.h"
#include "frame/firstframe.h"
#include "frame/tform1.h"
#include "frame/program.h"
#include "frame/workfolder.h"
#include "webpanel/webengineprocess.h"
#include "widgets/failurebox.h"

#include <QCommandLineParser>
#include <QDir>

// Turns the command line into a StartOptions and, with --own-folder, a new current folder, then
// hands both to runProgram, whose result is the exit code. The application object comes before the
// parsing and outlives runProgram, so the windows are gone before it is.
int main(int argc, char** argv)
{
    vb::disableWebSandboxForRoot();
    vb::Application app(argc, argv);

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Вербалон: a source text and its rewrite side by side."));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption ownFolder(
        QStringLiteral("own-folder"),
        QStringLiteral("Work in a folder of the program's own under the user's data home, with the "
                       "default dictionary (the desktop menu starts the program so)."));
    options.addOption(ownFolder);
    const QCommandLineOption newSession(
        QStringLiteral("new-session"),
        QStringLiteral("Start with empty panes instead of those kept from the last run in data/session.txt; "
                       "the kept session is replaced at the first change."));
    options.addOption(newSession);
    // The brackets of the two syntax strings join in the help as "[source [rewrite]]": a rewrite
    // can be named only after a source.
    options.addPositionalArgument(QStringLiteral("source"),
                                  QStringLiteral("A text file for the left pane, in place of the kept session's."),
                                  QStringLiteral("[source"));
    options.addPositionalArgument(QStringLiteral("rewrite"),
                                  QStringLiteral("A text file for the right pane, in place of the kept session's."),
                                  QStringLiteral("[rewrite]]"));
    // With --help, --version or an unknown option this prints its text and ends the process, so
    // nothing below runs.
    options.process(app);
    // Names are made absolute before --own-folder may change the current folder: "a.txt" given in
    // /home/u stays /home/u/a.txt. Names after the second are dropped.
    vb::StartOptions start;
    // Files named relative to the folder the program was started in.
    for (const QString& name : options.positionalArguments().mid(0, 2))
        start.files.append(QDir::current().absoluteFilePath(name));
    start.newSession = options.isSet(newSession);
    if (options.isSet(ownFolder)) {
        // Comes before runProgram, which takes the current folder as the session's. If the
        // preparation throws, setCurrent is not reached and the program goes on in the folder it
        // was started in.
        vb::runGuarded([] {
            QDir::setCurrent(vb::prepareOwnWorkingFolder(vb::userDataHome(), vb::installedDefaultDictionary()));
        });
    }
    // A measuring aid for the start-up benchmark (bench/frame/startup.sh): with
    // VERBALON_QUIT_AFTER_SHOW=1 the program ends as soon as the main window's first frame is
    // on the display.
    if (qEnvironmentVariableIntValue("VERBALON_QUIT_AFTER_SHOW") == 1)
        start.beforeShow = [](TForm1& form) { vb::endOnFirstFrame(form); };
    return vb::runProgram(start);
}
