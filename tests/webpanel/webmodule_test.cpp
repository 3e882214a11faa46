// SPDX-License-Identifier: GPL-3.0-or-later
// The web panel in a process set up as the program's: this test links no part of the web
// engine, so the engine can come only from the web view module.
#include "common/controls.h"
#include "common/windowset_fixture.h"
#include "common/mappedlibrary.h"

#include "localsite.h"
#include "webpanel/tform2.h"
#include "webpanel/webview.h"

#include <QFile>
#include <QOpenGLContext>
#include <QSignalSpy>

using vb::test::control;

namespace {

// Takes the same four readings twice in one process: two library mappings, the global OpenGL share
// context and the sharing attribute. All four must be off at first and on after a click on Button2
// has made Form2 load a page from a local site. The order matters, since the first readings mean
// something only while nothing in the process has navigated yet.
constexpr int kLoadLimitMs = 60000;

using WebModule = WindowSetTest;

TEST_F(WebModule, TheWebEngineAndItsOpenGLSharingComeAtTheFirstNavigationNotAtStartUp)
{
    EXPECT_FALSE(mappedLibrary("libQt6WebEngineCore"));
    EXPECT_FALSE(mappedLibrary("verbalon-webview.so"));
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));

    LocalSite site;
    site.addPage("/synonymizer.php", QStringLiteral("Онлайн-синонимайзер"));
    // Port 1 on the loopback address is not expected to answer, so a click that opened one of the
    // other three addresses would end in a failed load.
    const QString nowhere = QStringLiteral("http://127.0.0.1:1/");
    vb::setWebAddressesForTest(
        vb::WebAddresses{site.address(QStringLiteral("/synonymizer.php")), nowhere, nowhere, nowhere});
    // The spy is connected before the click, so that no emission goes unrecorded.
    QSignalSpy finished(Form2, &TForm2::loadFinished);
    QTest::mouseClick(control<QPushButton>(Form1, "Button2"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(kLoadLimitMs));
    EXPECT_EQ(finished.first().first().toBool(), true);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();

    EXPECT_TRUE(mappedLibrary("libQt6WebEngineCore"));
    EXPECT_TRUE(mappedLibrary("verbalon-webview.so"));
    EXPECT_NE(QOpenGLContext::globalShareContext(), nullptr);
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    // Stops the test here on null, because the next lines dereference the view.
    ASSERT_NE(Form2->webView(), nullptr);
    EXPECT_EQ(Form2->webView()->url(), QUrl(site.address(QStringLiteral("/synonymizer.php"))));
    EXPECT_EQ(Form2->webView()->title(), QStringLiteral("Онлайн-синонимайзер"));
    // The whole list is compared, so a second recorded request fails the test too.
    EXPECT_EQ(site.requests(), QList<QByteArray>{"/synonymizer.php"});
    EXPECT_TRUE(Form2->isVisible());
}

} // namespace
