// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/controls.h"
#include "common/windowset_fixture.h"
#include "common/mappedlibrary.h"

#include "common/modulefolder.h"

#include "info/openedurls.h"
#include "info/scriptedserver.h"
#include "info/tform3.h"
#include "info/updatecheck.h"
#include "panes/textfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using vb::test::control;

using namespace std::chrono_literals;
using S = ScriptedServer;

namespace {

// The length is counted in bytes, as HTTP wants it: "v1" gives "Content-Length: 2". It lets the
// client see the end of the body even when the server leaves the connection open.
QByteArray answer200(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Shows the update window, active and with short client limits, before each test. A test points
// the website at a local server or port, clicks the buttons as a user would, and reads the memo,
// the failures list and the recorded addresses.
class UpdateWindow : public WindowSetTest {
protected:
    void SetUp() override
    {
        WindowSetTest::SetUp();
        // Set before any check, so that a request left without an answer cannot hold up the test
        // for long.
        Form3->IdHTTP1.setLimits({2000ms, 2000ms, 1000ms});
        vb::showWindow(Form3);
        // A failed assertion in SetUp() makes the framework skip the test body, so no test runs on
        // an inactive window.
        ASSERT_TRUE(waitUntilActive(Form3));
    }
    void TearDown() override
    {
        // Both overrides are set through free functions and do not end with the fixture object;
        // without this they would carry over into the next test.
        vb::info::setWebsiteHostForTest({});
        vb::textfile::setPaneCapacityForTest(0);
        WindowSetTest::TearDown();
    }
    // The website is `server` from now on.
    static void serveFrom(const ScriptedServer& server) { vb::info::setWebsiteHostForTest(server.host()); }
    static void clickCheck() { QTest::mouseClick(control<QPushButton>(Form3, "Button1"), Qt::LeftButton); }
    static void clickDownload() { QTest::mouseClick(control<QPushButton>(Form3, "Button2"), Qt::LeftButton); }
    // A check that succeeds with `body`, on a server of its own.
    void checkWith(const QByteArray& body)
    {
        // The server lives only until this method returns. That is enough because the click blocks
        // until the request is over, but a later check needs a host of its own.
        S server({{S::read(), S::send(answer200(body)), S::close()}});
        serveFrom(server);
        clickCheck();
    }

    // As a member it covers the whole test, so no click on "Скачать" can reach the real browser.
    OpenedUrls opened;
};

TEST_F(UpdateWindow, StartsEmptyWithDownloadDisabledAndTheFocusOnCheck)
{
    EXPECT_EQ(control<vb::PaneEdit>(Form3, "memo3")->text(), QString());
    EXPECT_FALSE(control<QPushButton>(Form3, "Button2")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), control<QPushButton>(Form3, "Button1"));
    EXPECT_EQ(control<QLabel>(Form3, "Label1")->text(),
              QStringLiteral("Подключение к серверу с целью проверки обновлений и получении новых параметров"));
    EXPECT_EQ(control<QLabel>(Form3, "Label2")->text(), vb::info::websiteAddress() + u'/');
    EXPECT_EQ(control<QLabel>(Form3, "Label1")->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(control<QLabel>(Form3, "Label2")->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_EQ(control<vb::PaneEdit>(Form3, "memo3")->geometry(), QRect(8, 56, 449, 81));
    EXPECT_EQ(control<QPushButton>(Form3, "Button1")->text(), QStringLiteral("Проверить"));
    EXPECT_EQ(control<QPushButton>(Form3, "Button2")->text(), QStringLiteral("Скачать"));
}

TEST_F(UpdateWindow, TheFocusGoesToCheckEachTimeTheWindowIsShown)
{
    // The focus is first moved away from the button; otherwise the last expectation would hold
    // even if showing the window did nothing about it.
    control<vb::PaneEdit>(Form3, "memo3")->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), control<vb::PaneEdit>(Form3, "memo3"));
    Form3->close();
    vb::showWindow(Form3);
    ASSERT_TRUE(waitUntilActive(Form3));
    EXPECT_EQ(QApplication::focusWidget(), control<QPushButton>(Form3, "Button1"));
}

TEST_F(UpdateWindow, CheckShowsTheUpdateFileAndEnablesDownload)
{
    // The body mixes what the check has to cope with: Cyrillic in a one-byte encoding, and both a
    // line feed and a lone carriage return as line ends. The memo must show "Версия" and two plain
    // line breaks.
    S server({{S::read(), S::send(answer200("\xc2\xe5\xf0\xf1\xe8\xff 2.1\nhttp://verbalon.example/v.zip\rend"))}});
    serveFrom(server);
    clickCheck();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'|').toStdString();
    EXPECT_EQ(control<vb::PaneEdit>(Form3, "memo3")->text(),
              QStringLiteral("Версия 2.1\nhttp://verbalon.example/v.zip\nend"));
    // The cursor stands at the start, so a long file is shown from its first line.
    EXPECT_EQ(control<vb::PaneEdit>(Form3, "memo3")->selStart(), 0);
    EXPECT_TRUE(control<QPushButton>(Form3, "Button2")->isEnabled());
    ASSERT_EQ(server.requests().size(), 1);
    // The server records a request before it sends the answer, so the record is already there when
    // the click returns, without stopping the server.
    EXPECT_TRUE(server.requests()[0].startsWith("GET /files_rec/update.txt HTTP/1.1\r\n"));
}

TEST_F(UpdateWindow, AFailedCheckShowsTheFailureAndChangesNothing)
{
    // Before any success: the memo stays as the user left it and "Скачать" stays disabled.
    control<vb::PaneEdit>(Form3, "memo3")->setWholeText(QStringLiteral("typed"));
    {
        // A zero length ends the answer at its headers, leaving the status line as the only text
        // to report.
        S server({{S::read(), S::send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")}});
        serveFrom(server);
        clickCheck();
    }
    // The failure box adds its full stop to the status line.
    EXPECT_EQ(failures, QStringList{QStringLiteral("HTTP/1.1 404 Not Found.")});
    EXPECT_EQ(control<vb::PaneEdit>(Form3, "memo3")->text(), QStringLiteral("typed"));
    EXPECT_FALSE(control<QPushButton>(Form3, "Button2")->isEnabled());

    // After a success, a failure leaves the shown file and the enabled "Скачать".
    checkWith("v2\nhttp://verbalon.example/v2.zip");
    // Drops the first failure, so that the exact comparison below sees only the second.
    failures.clear();
    {
        // Has to outlive the click: while it holds the port, the connection is refused and not
        // taken by some other listener.
        const RefusingPort refusing;
        vb::info::setWebsiteHostForTest(refusing.host());
        clickCheck();
    }
    EXPECT_EQ(failures, QStringList{QStringLiteral("Socket Error # 10061\r\nConnection refused.")});
    EXPECT_EQ(control<vb::PaneEdit>(Form3, "memo3")->text(), QStringLiteral("v2\nhttp://verbalon.example/v2.zip"));
    EXPECT_TRUE(control<QPushButton>(Form3, "Button2")->isEnabled());
}

TEST_F(UpdateWindow, AnUpdateFileBeyondTheMemosCapacityFailsAndChangesNothing)
{
    checkWith("v1");
    failures.clear();
    // Lowered only after the first check: "v1" has 2 characters, while the next body has 25
    // against a capacity of 8. The old text must stay whole, not be replaced by a part of the new
    // one.
    vb::textfile::setPaneCapacityForTest(8);
    checkWith("far too long for the memo");
    EXPECT_EQ(failures, QStringList{QStringLiteral("Text exceeds memo capacity.")});
    EXPECT_EQ(control<vb::PaneEdit>(Form3, "memo3")->text(), QStringLiteral("v1"));
}

TEST_F(UpdateWindow, DownloadOpensTheSecondLineOnlyWhenItIsAWebAddress)
{
    struct Case {
        const char* sentence;
        QByteArray updateFile;
        QList<QUrl> opened;
    };
    // With 300 characters the line is far wider than the memo, so its second screen row still
    // belongs to line one.
    const QString longFirstLine(300, u'x'); // wraps in the memo: the file's second line still counts
    const Case cases[] = {
        {"an http address is opened in the browser",
         "v2\nhttp://verbalon.example/v2.zip",
         {QUrl(QStringLiteral("http://verbalon.example/v2.zip"))}},
        {"the second line of the text counts, not of the screen",
         longFirstLine.toLatin1() + "\nhttps://verbalon.example/v2.zip",
         {QUrl(QStringLiteral("https://verbalon.example/v2.zip"))}},
        {"a local path opens nothing", "v2\n/usr/bin/xterm", {}},
        {"an empty second line opens nothing", "v2\n\nhttp://verbalon.example/v2.zip", {}},
        {"a file of one line opens nothing", "v2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        // The cases share one window and one recorder; without clearing, an address from an
        // earlier case would count for the next.
        opened.urls.clear();
        checkWith(c.updateFile);
        // "Скачать" is enabled after any successful check, even when the second line is no
        // address; the decision falls at the click.
        ASSERT_TRUE(control<QPushButton>(Form3, "Button2")->isEnabled());
        clickDownload();
        EXPECT_EQ(opened.urls, c.opened);
    }
    // Declining to open something is silent: no case may report a failure.
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'|').toStdString();
}

TEST_F(UpdateWindow, DownloadOpensWhatTheUserTypedOnTheSecondLine)
{
    checkWith("v2\nhttp://verbalon.example/v2.zip");
    control<vb::PaneEdit>(Form3, "memo3")->setFocus();
    // Ctrl+End goes to the end of the text, which is also the end of the second line.
    QTest::keyClick(control<vb::PaneEdit>(Form3, "memo3"), Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(control<vb::PaneEdit>(Form3, "memo3"), Qt::Key_Backspace);
    typeText(control<vb::PaneEdit>(Form3, "memo3"), QStringLiteral("v3.zip"));
    clickDownload();
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(QStringLiteral("http://verbalon.example/v3.zip"))});
}

TEST_F(UpdateWindow, ChecksKeepTheirConnectionAndCookies)
{
    // One script answers both checks on a single connection. A second connection would find no
    // script and get no answer, so a client that does not reuse the first cannot pass.
    S server({{S::read(), S::send("HTTP/1.1 200 OK\r\nSet-Cookie: seen=1\r\nContent-Length: 2\r\n\r\nv1"), S::read(),
               S::send(answer200("v2"))}});
    serveFrom(server);
    clickCheck();
    clickCheck();
    EXPECT_EQ(control<vb::PaneEdit>(Form3, "memo3")->text(), QStringLiteral("v2"));
    // Stopping joins the server's thread, so the counts below are final.
    server.stop();
    EXPECT_EQ(server.connections(), 1);
    ASSERT_EQ(server.requests().size(), 2);
    // The ending shows that the cookie is the last header and that nothing follows the empty line.
    EXPECT_TRUE(server.requests()[1].endsWith("Cookie: seen=1\r\n\r\n"));
}

// This test program links no HTTP library: libcurl can come only with the HTTP module.
TEST_F(UpdateWindow, LibcurlComesWithTheHttpModuleAtTheFirstCheckNotAtStartUp)
{
    // Tested before any check in this test, since a loaded library is visible in the whole
    // process.
    EXPECT_FALSE(mappedLibrary("libcurl"));
    EXPECT_FALSE(mappedLibrary("verbalon-http.so"));
    checkWith("2.0.1");
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    EXPECT_EQ(control<vb::PaneEdit>(Form3, "memo3")->text(), QStringLiteral("2.0.1"));
    EXPECT_TRUE(mappedLibrary("libcurl"));
    EXPECT_TRUE(mappedLibrary("verbalon-http.so"));
}

TEST_F(UpdateWindow, WithoutAWorkingHttpModuleACheckFailsAndChangesNothingAndTheNextTriesAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        // Points the module search at the empty folder until the closing brace; the check after
        // the block uses the usual folder again.
        const ModuleFolderForTest modules(folder.path());
        // No server is set up: loading the module has to fail before any connection is tried.
        clickCheck();
        // a file of that name that is no library
        QFile broken(folder.filePath(QStringLiteral("verbalon-http.so")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a library\n");
        // Closing writes the buffered text out, so the next click finds a complete but unusable
        // file.
        broken.close();
        clickCheck();
    }
    // Each click must report once. Fatal, because the lines below index both entries.
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures[0],
              QStringLiteral("Cannot load the HTTP client: verbalon-http.so not found in ") + folder.path() + u'.');
    // For the broken file only the beginning and the path are compared, so the wording of the
    // reason in between is left open.
    EXPECT_TRUE(failures[1].startsWith(QStringLiteral("Cannot load the HTTP client: ")));
    EXPECT_TRUE(failures[1].contains(folder.filePath(QStringLiteral("verbalon-http.so")))) << failures[1].toStdString();
    EXPECT_EQ(control<vb::PaneEdit>(Form3, "memo3")->text(), QString());
    EXPECT_FALSE(control<QPushButton>(Form3, "Button2")->isEnabled());

    failures.clear();
    // A failed load must not be remembered: with the module back in reach, the same window checks
    // successfully without a restart.
    checkWith("v2\nhttp://verbalon.example/v2.zip");
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'|').toStdString();
    EXPECT_EQ(control<vb::PaneEdit>(Form3, "memo3")->text(), QStringLiteral("v2\nhttp://verbalon.example/v2.zip"));
    EXPECT_TRUE(control<QPushButton>(Form3, "Button2")->isEnabled());
}

} // namespace
