// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#ifdef VB_TEST_GUI
#include "base/module.h"
#include "webpanel/webengineprocess.h"
#include "widgets/appearance.h"

#include <QApplication>
#else
#include <QCoreApplication>
#endif

// Logic tests run with a QCoreApplication; window tests with a QApplication on the offscreen
// platform, set up as the program sets up its own (the web engine's sandbox included), the
// program's modules taken from the build tree.
int main(int argc, char** argv)
{
#ifdef VB_TEST_GUI
    vb::disableWebSandboxForRoot();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vb::setUpApplication(app);
    // The program's modules, from the build tree.
    vb::setModuleFolderForTest(QStringLiteral(VB_MODULE_FOLDER));
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
