// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/failure.h"
#include "base/version.h"
#include "frame/application.h"
#include "frame/termination.h"
#include "frame/tform1.h"
#include "frame/windowset.h"
#include "frame/workfolder.h"
#include "panes/textfile.h"
#include "webpanel/webengineprocess.h"
#include "widgets/failurebox.h"
#include "frame/firstframe.h"
#include "widgets/windowlook.h"

#include <QCommandLineParser>
#include <QDir>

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
    options.addPositionalArgument(QStringLiteral("source"), QStringLiteral("A text file for the left pane."),
                                  QStringLiteral("[source"));
    options.addPositionalArgument(QStringLiteral("rewrite"), QStringLiteral("A text file for the right pane."),
                                  QStringLiteral("[rewrite]]"));
    options.process(app);
    // Files named relative to the folder the program was started in.
    QStringList files;
    for (const QString& name : options.positionalArguments().mid(0, 2))
        files.append(QDir::current().absoluteFilePath(name));
    if (options.isSet(ownFolder)) {
        vb::runGuarded([] {
            QDir::setCurrent(vb::prepareOwnWorkingFolder(vb::userDataHome(), vb::installedDefaultDictionary()));
        });
    }

    vb::QuitOnTermination quitOnTermination;
    vb::createWindowSet(vb::WindowSetCompletion::AfterMainWindowPainted);
    if (files.size() > 0)
        vb::runGuarded([&] { vb::paneLoad(*Form1->Memo1, files[0]); });
    if (files.size() > 1)
        vb::runGuarded([&] { vb::paneLoad(*Form1->Memo2, files[1]); });
    // A measuring aid for the start-up benchmark (bench/frame/startup.sh): with
    // VERBALON_QUIT_AFTER_SHOW=1 the program ends as soon as the main window's first frame is
    // on the display.
    if (qEnvironmentVariableIntValue("VERBALON_QUIT_AFTER_SHOW") == 1)
        vb::endOnFirstFrame(*Form1);
    vb::showWindow(Form1);
    const int code = app.exec();
    vb::destroyWindowSet();
    return code;
}
