// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/failure.h"
#include "info/httpclient.h"
#include "info/scriptedserver.h"
#include "info/updatecheck.h"

#include "common/failuretext.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <functional>

namespace {

using namespace std::chrono_literals;
using vb::info::HttpClient;
using S = ScriptedServer;

// Tests the HTTP client of the update check against servers that play a fixed script. A
// ScriptedServer takes one script for each connection it expects, made of steps that read a
// request, send bytes, hold, close or reset; the fixture's client fetches the update address from
// it, and the body or the failure's text is compared. Single answers are rows of two tables,
// kBodies for success and kFailures for failure. The later tests make several requests with one
// client to check what lasts between them: the connection and the cookies. They read the server's
// counts after server.stop().
const QByteArray kUserAgentLine = "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";

// The request of the update check, as it must leave the client.
QByteArray expectedRequest(const QString& host, const QByteArray& cookieLine = {})
{
    // Compared byte for byte, so the order, spelling and spacing of the lines all count.
    // cookieLine brings its own CR LF; when it is empty, the blank line that ends the header
    // follows the User-Agent line directly.
    return "GET /files_rec/update.txt HTTP/1.1\r\n"
           "Content-Type: text/html\r\n"
           "Host: "
        + host.toLatin1()
        + "\r\n"
          "Accept: text/html, */*\r\n"
        + kUserAgentLine + cookieLine + "\r\n";
}

// The host includes the port where that is not 80, so the same string serves for the address and
// for the expected Host line.
QString updateFileOn(const QString& host)
{
    return QStringLiteral("http://%1/files_rec/update.txt").arg(host);
}

QByteArray repeated(char c, qsizetype count)
{
    return QByteArray(count, c);
}

// One client lasts for a whole test, so its connection and cookies carry over from one get() to
// the next. GoogleTest builds a new fixture for each test, so nothing of the client reaches
// another test.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Short waits, so that the cases that run into a limit end soon.
        client.setLimits({2000ms, 1000ms, 1000ms});
    }
    // The host set for a test is kept outside the fixture and would otherwise stay in force for
    // later tests in the same process. TearDown also runs after a failed assertion.
    void TearDown() override { vb::info::setWebsiteHostForTest({}); }

    QByteArray get(const ScriptedServer& server) { return client.get(updateFileOn(server.host())); }

    HttpClient client;
};

// Sets an environment variable for the life of the object.
class EnvironmentVariable {
public:
    // Only the pointer to the name is kept, so the name must outlive the object, as a string
    // literal does. The value may be a temporary, because setenv copies it.
    EnvironmentVariable(const char* name, const char* value) : name_(name)
    {
        // Copied before setenv runs, since changing the variable can invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv(name))
            old_ = QByteArray(old);
        ::setenv(name, value, 1);
    }
    ~EnvironmentVariable()
    {
        // Null means that the variable was not set before. One set to an empty string gives an
        // empty but not null QByteArray, so it is put back as empty rather than removed.
        if (old_.isNull())
            ::unsetenv(name_);
        else
            ::setenv(name_, old_.constData(), 1);
    }

private:
    const char* name_;
    QByteArray old_;
};

TEST_F(HttpClientTest, TheRequestIsExactlyTheFixedLinesInTheirOrder)
{
    // A proxy named by the environment is not used: the request reaches the server directly.
    const RefusingPort noProxy;
    // Were either variable obeyed, the request would go to a port that refuses connections, and
    // the fetch below would fail instead of returning "new".
    const EnvironmentVariable httpProxy("http_proxy", ("http://" + noProxy.host()).toLatin1().constData());
    const EnvironmentVariable allProxy("ALL_PROXY", ("http://" + noProxy.host()).toLatin1().constData());
    S server({{S::read(), S::send("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nnew"), S::close()}});
    vb::info::setWebsiteHostForTest(server.host());

    // Goes through fetchUpdateText rather than get(), so the address the program builds itself is
    // checked along with the request.
    EXPECT_EQ(vb::info::fetchUpdateText(client), QStringLiteral("new"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0], expectedRequest(server.host()));
}

// The Host line names the port only when it is not 80. Port 80 may be taken or not ours to
// bind; the case is then skipped.
TEST_F(HttpClientTest, TheHostLineLeavesOutPort80)
{
    // Declared outside the try block so that the server outlives it; only the binding of the port
    // may lead to the skip, not a failure of the request.
    std::unique_ptr<S> server;
    try {
        server =
            std::make_unique<S>(std::vector<S::Script>{{S::read(), S::send("HTTP/1.1 204 No Content\r\n\r\n")}}, 80);
    } catch (const std::exception&) {
        GTEST_SKIP() << "port 80 on 127.0.0.1 cannot be bound here";
    }
    EXPECT_EQ(client.get(QStringLiteral("http://127.0.0.1/files_rec/update.txt")), QByteArray());
    ASSERT_EQ(server->requests().size(), 1);
    EXPECT_EQ(server->requests()[0], expectedRequest(QStringLiteral("127.0.0.1")));
}

struct BodyCase {
    const char* sentence;
    // Made from a string literal, a QByteArray ends at the first NUL, so a row with a zero byte in
    // its answer or body would need an explicit length.
    QByteArray answer;
    QByteArray body;
};

// The longest header line allowed is 16384 characters without its CR LF: "X-Long: " takes 8 and
// the repeated letter the other 16384 - 8. The row with 16384 - 7 in kFailures is one character
// longer and must fail.
const BodyCase kBodies[] = {
    {"a body of as many bytes as Content-Length says", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", "hello"},
    {"a chunked body is joined from its chunks",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", "hello world"},
    {"a body without Content-Length is read to the end of the connection",
     "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nto the end\r\nof it", "to the end\r\nof it"},
    {"an HTTP/1.0 answer without Content-Length is read to the end of the connection",
     "HTTP/1.0 200 OK\r\n\r\nold server", "old server"},
    {"a 204 has no body", "HTTP/1.1 204 No Content\r\n\r\n", ""},
    {"a Content-Length of 0 is an empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", ""},
    {"any status in the 200s is a success", "HTTP/1.1 203 Non-Authoritative\r\nContent-Length: 2\r\n\r\nok", "ok"},
    {"a 100 is skipped and the answer after it is read",
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nafter", "after"},
    {"a compressed body is returned as its bytes, not decompressed",
     "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\n\x1f\x8b\x08\x08", "\x1f\x8b\x08\x08"},
    {"bytes of any encoding are returned unchanged",
     "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=windows-1251\r\nContent-Length: 4\r\n\r\n\xcd\xee\xe2\xe0",
     "\xcd\xee\xe2\xe0"},
    {"a header line of exactly 16384 characters is taken",
     "HTTP/1.1 200 OK\r\nX-Long: " + repeated('a', 16384 - 8) + "\r\nContent-Length: 2\r\n\r\nok", "ok"},
};

TEST_F(HttpClientTest, SuccessfulAnswersGiveTheirBody)
{
    for (const BodyCase& c : kBodies) {
        SCOPED_TRACE(c.sentence);
        // The close is what ends the body in the rows without a Content-Length or chunks; if the
        // connection stayed open, the client would go on waiting for data there.
        S server({{S::read(), S::send(c.answer), S::close()}});
        try {
            EXPECT_EQ(get(server), c.body);
        } catch (const vb::Failure& failure) {
            // Caught here so that a failing row is reported under its sentence and the rows after
            // it still run.
            ADD_FAILURE() << failure.what();
        }
    }
}

struct FailureCase {
    const char* sentence;
    // The steps of a single connection. After hold() the server stays silent without closing, so
    // the client's own limit has to end the wait; close() and reset() end the connection from the
    // server's side.
    S::Script script;
    QString failure;
};

// Expected wherever the connection closes before the answer is complete. A body with neither a
// length nor chunks is complete at the close, so kBodies has that case as a success.
const QString kClosed = QStringLiteral("Connection Closed Gracefully.");

// An answer read in full fails with its status line, without the line end. Trouble while reading
// takes precedence over the status: the 404 that announces 100 bytes but sends only 9 fails with
// Read Timeout, not with "HTTP/1.1 404 Not Found". A Location header makes even a 200 a redirect,
// and its name is matched in any letter case.
const FailureCase kFailures[] = {
    {"a 302 is not followed and fails with its status line",
     {S::read(), S::send("HTTP/1.1 302 Found\r\nLocation: http://elsewhere.example/\r\nContent-Length: 0\r\n\r\n")},
     QStringLiteral("HTTP/1.1 302 Found")},
    {"a 301 without a Location is a redirect too",
     {S::read(), S::send("HTTP/1.1 301 Moved Permanently\r\nContent-Length: 0\r\n\r\n")},
     QStringLiteral("HTTP/1.1 301 Moved Permanently")},
    {"a Location on a 200 makes it a redirect",
     {S::read(), S::send("HTTP/1.1 200 OK\r\nlocation: /elsewhere\r\nContent-Length: 2\r\n\r\nok")},
     QStringLiteral("HTTP/1.1 200 OK")},
    {"a 304 fails with its status line",
     {S::read(), S::send("HTTP/1.1 304 Not Modified\r\n\r\n")},
     QStringLiteral("HTTP/1.1 304 Not Modified")},
    {"a 404 fails with its status line once its body is read",
     {S::read(), S::send("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found")},
     QStringLiteral("HTTP/1.1 404 Not Found")},
    {"a 500 fails with its status line once its chunked body is read",
     {S::read(),
      S::send("HTTP/1.1 500 Internal Server Error\r\nTransfer-Encoding: chunked\r\n\r\n4\r\noops\r\n0\r\n\r\n")},
     QStringLiteral("HTTP/1.1 500 Internal Server Error")},
    {"a 401 fails, since no credentials are configured",
     {S::read(),
      S::send("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\nContent-Length: 0\r\n\r\n")},
     QStringLiteral("HTTP/1.1 401 Unauthorized")},
    {"an informational answer other than 100 fails with its status line",
     {S::read(), S::send("HTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")},
     QStringLiteral("HTTP/1.1 102 Processing")},
    {"a 404 whose body does not come in time fails with Read Timeout",
     {S::read(), S::send("HTTP/1.1 404 Not Found\r\nContent-Length: 100\r\n\r\nonly this"), S::hold()},
     QStringLiteral("Read Timeout")},
    {"a server that answers nothing fails with Read Timeout", {S::read(), S::hold()}, QStringLiteral("Read Timeout")},
    {"a server that stops in the middle of the header fails with Read Timeout",
     {S::read(), S::send("HTTP/1.1 200 OK\r\nContent-Len"), S::hold()},
     QStringLiteral("Read Timeout")},
    {"a reset connection fails with the socket error",
     {S::read(), S::reset()},
     QStringLiteral("Socket Error # 10054\r\nConnection reset by peer.")},
    {"a close before any answer fails as closed", {S::read(), S::close()}, kClosed},
    {"a close in the middle of the status line fails as closed",
     {S::read(), S::send("HTTP/1.1 2"), S::close()},
     kClosed},
    {"a close in the middle of the header fails as closed",
     {S::read(), S::send("HTTP/1.1 200 OK\r\nContent-Len"), S::close()},
     kClosed},
    {"a close in the middle of a body of known length fails as closed",
     {S::read(), S::send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial"), S::close()},
     kClosed},
    {"a close in the middle of a chunked body fails as closed",
     {S::read(), S::send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n"), S::close()},
     kClosed},
    {"a header line over 16384 characters fails",
     {S::read(), S::send("HTTP/1.1 200 OK\r\nX-Long: " + repeated('a', 16384 - 7) + "\r\nContent-Length: 2\r\n\r\nok")},
     QStringLiteral("Max line length exceeded.")},
    {"a header line beyond libcurl's own line buffer fails as too long too",
     {S::read(), S::send("HTTP/1.1 200 OK\r\nX-Long: " + repeated('a', 200000) + "\r\nContent-Length: 2\r\n\r\nok")},
     QStringLiteral("Max line length exceeded.")},
    {"a status line over 16384 characters fails",
     {S::read(), S::send("HTTP/1.1 200 " + repeated('K', 16384) + "\r\nContent-Length: 2\r\n\r\nok")},
     QStringLiteral("Max line length exceeded.")},
    {"an answer that is not HTTP fails with its first line",
     {S::read(), S::send("SSH-2.0-OpenSSH_9.2\r\nmore\r\n")},
     QStringLiteral("SSH-2.0-OpenSSH_9.2")},
};

TEST_F(HttpClientTest, FailingAnswersFailWithTheirText)
{
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.sentence);
        // The server is new for each row but the client is the same, so what one failure leaves
        // behind must not disturb the next row.
        S server({c.script});
        EXPECT_EQ(failureText([&] { get(server); }), c.failure);
    }
}

// Only the short wait applies to a failed answer's body: were it the wait for data, this case
// would hang until the test run gives up on it.
TEST_F(HttpClientTest, AFailedAnswersBodyIsWaitedForOnlyBriefly)
{
    // Replaces the fixture's limits. The second value is the wait for data, so a Read Timeout that
    // comes soon can only be due to another limit.
    client.setLimits({2000ms, 24h, 1000ms});
    // The header is complete but no chunk follows, so the client already knows the status and
    // waits for the body alone.
    S server(
        {{S::read(), S::send("HTTP/1.1 503 Service Unavailable\r\nTransfer-Encoding: chunked\r\n\r\n"), S::hold()}});
    EXPECT_EQ(failureText([&] { get(server); }), QStringLiteral("Read Timeout"));
}

TEST_F(HttpClientTest, ARefusedConnectionFailsWithTheSocketError)
{
    // The expected number is the socket error number that socketErrorText gives for ECONNREFUSED,
    // not the system's own errno value.
    const RefusingPort port;
    EXPECT_EQ(failureText([&] { client.get(updateFileOn(port.host())); }),
              QStringLiteral("Socket Error # 10061\r\nConnection refused."));
}

TEST_F(HttpClientTest, AConnectionThatGetsNoAnswerTimesOut)
{
    // The attempt must stay unanswered rather than be refused, so that the client's limit ends it.
    // A timeout while connecting has the socket error text; "Read Timeout" is for waits on a
    // connection already made.
    const FullListener listener;
    EXPECT_EQ(failureText([&] { client.get(updateFileOn(listener.host())); }),
              QStringLiteral("Socket Error # 10060\r\nConnection timed out."));
}

TEST_F(HttpClientTest, TwoChecksGoOverOneConnection)
{
    // Both answers are in one script, so the second is sent only if the second request arrives on
    // the same connection.
    S server({{S::read(), S::send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst"), S::read(),
               S::send("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecond")}});
    EXPECT_EQ(get(server), "first");
    EXPECT_EQ(get(server), "second");
    server.stop();
    EXPECT_EQ(server.connections(), 1);
    // The second request must equal the first to the byte: reusing the connection adds or changes
    // no line.
    EXPECT_EQ(server.requests(), QList<QByteArray>(2, expectedRequest(server.host())));
}

TEST_F(HttpClientTest, AServerThatClosesGetsANewConnectionForTheNextCheck)
{
    const QByteArray answer = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok";
    // Two scripts stand for two connections. After "Connection: close" the client must not send
    // its next request on the old one.
    S server({{S::read(), S::send(answer)}, {S::read(), S::send(answer)}});
    EXPECT_EQ(get(server), "ok");
    EXPECT_EQ(get(server), "ok");
    server.stop();
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(server.requests().size(), 2);
}

// A failed answer's unread rest must not be taken for the next answer.
TEST_F(HttpClientTest, TheCheckAfterARedirectStartsOnANewConnection)
{
    // The redirect announces 40 bytes of body that are not sent. On the same connection the next
    // answer would be swallowed as that body: its two header lines, blank line and "ok" make 17 +
    // 19 + 2 + 2 = 40 bytes.
    S server({{S::read(), S::send("HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 40\r\n\r\n")},
              {S::read(), S::send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")}});
    EXPECT_EQ(failureText([&] { get(server); }), QStringLiteral("HTTP/1.1 302 Found"));
    EXPECT_EQ(get(server), "ok");
    server.stop();
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(HttpClientTest, TheCheckAfterAFailedStatusReusesTheConnection)
{
    // Unlike after the redirect, all 4 bytes of the failed answer's body are read, so the next
    // bytes on the connection begin the next answer and it can be kept.
    S server({{S::read(), S::send("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"), S::read(),
               S::send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nback")}});
    EXPECT_EQ(failureText([&] { get(server); }), QStringLiteral("HTTP/1.1 404 Not Found"));
    EXPECT_EQ(get(server), "back");
    server.stop();
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(HttpClientTest, CookiesSetByAnAnswerAreSentBackWithLaterChecks)
{
    // The cookie for /elsewhere does not match the path of the update file, so it is not sent
    // back. The second answer is a 404, which shows that cookies are also taken from an answer
    // that fails; its Max-Age=0 deletes lang.
    S server(
        {{S::read(),
          S::send("HTTP/1.1 200 OK\r\nSet-Cookie: session=abc; Path=/\r\nSet-Cookie: lang=ru\r\n"
                  "Set-Cookie: other=1; Path=/elsewhere\r\nContent-Length: 2\r\n\r\nok"),
          S::read(), S::send("HTTP/1.1 404 Not Found\r\nSet-Cookie: lang=; Max-Age=0\r\nContent-Length: 0\r\n\r\n"),
          S::read(), S::send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")}});
    get(server);
    // The 404 makes get() throw, and failureText catches that so the third check can follow. The
    // text itself is covered by kFailures.
    failureText([&] { get(server); });
    get(server);
    server.stop();
    const QList<QByteArray> requests = server.requests();
    // Stops the test here if a request is lacking, since the lines below index the list.
    ASSERT_EQ(requests.size(), 3);
    // None on the first check; the cookies that apply after the User-Agent line then; a
    // cookie the server deletes is no longer sent.
    EXPECT_EQ(requests[0], expectedRequest(server.host()));
    // lang comes first although session was set first: cookies with the longer path go first, and
    // lang, set without a Path, gets /files_rec from the request's address, while session has /.
    EXPECT_EQ(requests[1], expectedRequest(server.host(), "Cookie: lang=ru; session=abc\r\n"));
    EXPECT_EQ(requests[2], expectedRequest(server.host(), "Cookie: session=abc\r\n"));
}

// Needs neither a server nor a client, since the texts are made from errno values alone. EMFILE
// stands for the errors without a number of their own; its expected text is built from the running
// system's number and strerror.
TEST(SocketErrorTextTest, SystemErrorsGetTheirSocketErrorNumbersAndDescriptions)
{
    EXPECT_EQ(vb::info::socketErrorText(ECONNREFUSED), QStringLiteral("Socket Error # 10061\r\nConnection refused."));
    EXPECT_EQ(vb::info::socketErrorText(ETIMEDOUT), QStringLiteral("Socket Error # 10060\r\nConnection timed out."));
    EXPECT_EQ(vb::info::socketErrorText(ECONNRESET),
              QStringLiteral("Socket Error # 10054\r\nConnection reset by peer."));
    // Takes no errno value, because a failed name lookup is not reported through errno.
    EXPECT_EQ(vb::info::hostNotFoundText(), QStringLiteral("Socket Error # 11001\r\nHost not found."));
    // An error without a socket error number keeps the system's number and description.
    EXPECT_EQ(vb::info::socketErrorText(EMFILE),
              QStringLiteral("Socket Error # %1\r\n%2").arg(EMFILE).arg(QString::fromLocal8Bit(std::strerror(EMFILE))));
}

} // namespace
