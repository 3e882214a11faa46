// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/httpclient.h"
#include "info/scriptedserver.h"
#include "info/updatecheck.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace {

using vb::info::downloadAddress;
using S = ScriptedServer;

// Tests the update check in three parts: the addresses it builds, how the bytes of the update file
// become text, and which address in that text may be opened. The text cases send a request to a
// scripted server inside the test, while the address cases call a function on a string and need no
// server. The website host is an override that outlasts a single case, so the loop that sets it
// also clears it before going on.
TEST(UpdateAddressTest, TheWebsiteIsAPlainHttpRootUnderTheReservedExampleDomain)
{
    const QUrl site(vb::info::websiteAddress());
    EXPECT_EQ(site.scheme(), QStringLiteral("http"));
    EXPECT_TRUE(site.host().endsWith(QStringLiteral(".example"))) << site.host().toStdString();
    // The file's path is appended to the root as plain text, so a root ending in a slash would
    // give "//files_rec/update.txt".
    EXPECT_TRUE(site.path().isEmpty());
    EXPECT_EQ(vb::info::updateFileAddress(), vb::info::websiteAddress() + QStringLiteral("/files_rec/update.txt"));
}

struct TextCase {
    const char* sentence;
    QByteArray body;
    QString text;
};

// The first body cannot pass for UTF-8: 0xC2 needs a continuation byte after it, and 0xE5 is not
// one. The NUL case ends in 0xFF 0xFE, bytes UTF-8 never contains, so judging the whole body would
// take the word before them for another encoding.
const TextCase kTexts[] = {
    {"Windows-1251 bytes read as Russian text", "\xc2\xe5\xf0\xf1\xe8\xff 2.1\r\nhttp://verbalon.example/v.zip",
     QStringLiteral("Версия 2.1\r\nhttp://verbalon.example/v.zip")},
    {"UTF-8 read as UTF-8", QStringLiteral("Версия 2.1").toUtf8(), QStringLiteral("Версия 2.1")},
    {"a UTF-8 byte-order mark is dropped", "\xef\xbb\xbf" + QStringLiteral("Версия").toUtf8(),
     QStringLiteral("Версия")},
    {"the text ends at its first NUL, and only that part is judged",
     QStringLiteral("Версия").toUtf8() + QByteArray("\0\xff\xfe", 3), QStringLiteral("Версия")},
    {"lone LF and lone CR line breaks are left for the memo to normalise", "one\ntwo\rthree",
     QStringLiteral("one\ntwo\rthree")},
};

TEST(UpdateTextTest, TheUpdateFileIsReadAsATextFile)
{
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.sentence);
        // The length counts bytes and does not stop at a NUL: for that case it is 12 for the word
        // and 3 after it, so 15.
        S server({{S::read(),
                   S::send("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(c.body.size()) + "\r\n\r\n"
                           + c.body)}});
        vb::info::setWebsiteHostForTest(server.host());
        vb::info::HttpClient client;
        EXPECT_EQ(vb::info::fetchUpdateText(client), c.text);
        // Cleared on each pass, because the server is destroyed at the end of it and the next user
        // of the website address must not be sent there.
        vb::info::setWebsiteHostForTest({});
    }
}

struct DownloadCase {
    const char* sentence;
    QString memoText;
    QString opened; // empty: nothing is opened
};

const DownloadCase kDownloads[] = {
    {"an http address on the second line is opened", QStringLiteral("Версия 2.1\nhttp://verbalon.example/v.zip\nnotes"),
     QStringLiteral("http://verbalon.example/v.zip")},
    {"an https address on the last line is opened", QStringLiteral("Версия 2.1\nhttps://verbalon.example/v.zip"),
     QStringLiteral("https://verbalon.example/v.zip")},
    {"the scheme is matched without regard to case", QStringLiteral("v\nHTTP://verbalon.example/"),
     QStringLiteral("http://verbalon.example/")},
    {"the second line of the text counts, however long the first is",
     QString(500, u'x') + QStringLiteral("\nhttp://verbalon.example/v.zip"),
     QStringLiteral("http://verbalon.example/v.zip")},
    {"a text of one line opens nothing", QStringLiteral("http://verbalon.example/v.zip"), {}},
    {"an empty second line opens nothing", QStringLiteral("Версия 2.1\n\nhttp://verbalon.example/v.zip"), {}},
    {"a local path opens nothing", QStringLiteral("Версия 2.1\n/usr/bin/xterm"), {}},
    {"a file address opens nothing", QStringLiteral("Версия 2.1\nfile:///etc/passwd"), {}},
    {"a script address opens nothing", QStringLiteral("Версия 2.1\njavascript:alert(1)"), {}},
    {"an address of another scheme opens nothing", QStringLiteral("Версия 2.1\nftp://verbalon.example/v.zip"), {}},
    {"an http address without a host opens nothing", QStringLiteral("Версия 2.1\nhttp:///v.zip"), {}},
    {"an empty memo opens nothing", QString(), {}},
};

TEST(DownloadAddressTest, OnlyAWebAddressOnTheSecondLineIsOpened)
{
    for (const DownloadCase& c : kDownloads) {
        SCOPED_TRACE(c.sentence);
        const std::optional<QUrl> url = downloadAddress(c.memoText);
        EXPECT_EQ(url ? url->toString() : QString(), c.opened);
    }
}

} // namespace
