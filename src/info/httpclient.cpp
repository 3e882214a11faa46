// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/httpclient.h"

#include "base/failure.h"
#include "base/textcodec.h"

#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QUrl>

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace vb::info {
namespace {

using Clock = std::chrono::steady_clock;

// The longest status or header line the client takes, without its line break.
constexpr qsizetype kMaxLineLength = 16384;

const char kUserAgent[] = "Mozilla/3.0 (compatible; Indy Library)";

QString maxLineText()
{
    return QStringLiteral("Max line length exceeded.");
}

QString closedText()
{
    return QStringLiteral("Connection Closed Gracefully.");
}

QString readTimeoutText()
{
    return QStringLiteral("Read Timeout");
}

// The socket errors as the program's users know them from Windows: its numbers and wording.
struct SocketError {
    int error;
    int code;
    const char* description;
};

constexpr SocketError kSocketErrors[] = {
    {EADDRNOTAVAIL, 10049, "Cannot assign requested address."},
    {ENETDOWN, 10050, "Network is down."},
    {ENETUNREACH, 10051, "Network is unreachable."},
    {ENETRESET, 10052, "Net dropped connection or reset."},
    {ECONNABORTED, 10053, "Software caused connection abort."},
    {ECONNRESET, 10054, "Connection reset by peer."},
    // Linux reports a send on a connection the server has reset as a broken pipe.
    {EPIPE, 10054, "Connection reset by peer."},
    {ETIMEDOUT, 10060, "Connection timed out."},
    {ECONNREFUSED, 10061, "Connection refused."},
    {EHOSTDOWN, 10064, "Host is down."},
    {EHOSTUNREACH, 10065, "No route to host."},
};

QString socketErrorText(int code, const QString& description)
{
    return QStringLiteral("Socket Error # %1\r\n%2").arg(code).arg(description);
}

// A line as received, up to its LF, without the LF and a CR before it.
QByteArrayView withoutLineBreak(QByteArrayView line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool hasName(QByteArrayView headerLine, QByteArrayView name)
{
    const qsizetype colon = headerLine.indexOf(':');
    return colon >= 0 && headerLine.first(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

QByteArrayView valueOf(QByteArrayView headerLine)
{
    return headerLine.sliced(headerLine.indexOf(':') + 1).trimmed();
}

void setUpCurl()
{
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK)
        throw Failure(QString::fromUtf8(curl_easy_strerror(result)));
}

class HeaderList {
public:
    HeaderList() = default;
    HeaderList(HeaderList&& other) noexcept : list_(std::exchange(other.list_, nullptr)) {}
    HeaderList& operator=(HeaderList&&) = delete;
    ~HeaderList() { curl_slist_free_all(list_); }
    void append(const QByteArray& line)
    {
        curl_slist* list = curl_slist_append(list_, line.constData());
        if (!list)
            throw Failure(QString::fromUtf8(curl_easy_strerror(CURLE_OUT_OF_MEMORY)));
        list_ = list;
    }
    curl_slist* get() const { return list_; }

private:
    curl_slist* list_ = nullptr;
};

} // namespace

QString socketErrorText(int error)
{
    for (const SocketError& known : kSocketErrors) {
        if (known.error == error)
            return socketErrorText(known.code, QString::fromLatin1(known.description));
    }
    return socketErrorText(error, QString::fromLocal8Bit(std::strerror(error)));
}

QString hostNotFoundText()
{
    return socketErrorText(11001, QStringLiteral("Host not found."));
}

// One libcurl handle with its connection cache, and the cookie jar; the state of the answer
// being read lives here while a request runs, for the callbacks.
class HttpClient::Session {
public:
    Session()
    {
        setUpCurl();
        handle_ = curl_easy_init();
        if (!handle_)
            throw Failure(QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT)));
        setFixedOptions();
    }
    ~Session() { curl_easy_cleanup(handle_); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    QByteArray get(const QUrl& url, const HttpLimits& limits);

private:
    // Where the answer being read stands.
    enum class Stage { StatusLine, Headers, Body };

    struct Answer {
        Stage stage = Stage::StatusLine;
        QByteArray statusLine;
        bool location = false;
        QList<QByteArray> setCookies;
        bool keepBody = false; // a success: the body is the result
        QByteArray body;
        QByteArray unframed; // the start of an answer without a status line
        QString failure;     // set by a callback that stops the transfer
        bool connected = false;
        Clock::time_point lastData;
        std::chrono::milliseconds dataWait{0};
        std::chrono::milliseconds failedBodyWait{0};
    };

    void setFixedOptions();
    HeaderList requestHeaders(const QUrl& url) const;
    QString transferFailureText(CURLcode code) const;

    // Each returns what libcurl expects to go on, or stops the transfer with answer_.failure.
    bool takeHeaderLine(QByteArrayView line);
    bool endOfHeader();
    bool takeBody(QByteArrayView data);

    static size_t onHeader(char* data, size_t size, size_t count, void* session);
    static size_t onBody(char* data, size_t size, size_t count, void* session);
    static int onProgress(void* session, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static int onConnected(void* session, char*, char*, int, int);

    CURL* handle_ = nullptr;
    char errorText_[CURL_ERROR_SIZE] = {};
    QNetworkCookieJar cookies_;
    QUrl url_;
    Answer answer_;
};

void HttpClient::Session::setFixedOptions()
{
    curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, errorText_);
    curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, "http");
    // An empty proxy: none, whatever the environment names.
    curl_easy_setopt(handle_, CURLOPT_PROXY, "");
    curl_easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle_, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 0L);
    // The body's bytes unchanged, whatever Content-Encoding says; chunks are still joined.
    curl_easy_setopt(handle_, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // An answer without a status line reaches onBody, which fails with its first line.
    curl_easy_setopt(handle_, CURLOPT_HTTP09_ALLOWED, 1L);
    curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, &Session::onHeader);
    curl_easy_setopt(handle_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &Session::onBody);
    curl_easy_setopt(handle_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, &Session::onProgress);
    curl_easy_setopt(handle_, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(handle_, CURLOPT_PREREQFUNCTION, &Session::onConnected);
    curl_easy_setopt(handle_, CURLOPT_PREREQDATA, this);
}

// libcurl writes its own Host line first and then the list. An empty "Host:" at the head of
// the list removes libcurl's line, and the list's own Host line then goes out in its place in
// the list. libcurl's cookie engine is not used: it would put its Cookie line before the whole
// list, so the jar's line is the list's last.
HeaderList HttpClient::Session::requestHeaders(const QUrl& url) const
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int port = url.port(80);
    if (port != 80)
        host += ':' + QByteArray::number(port);

    HeaderList headers;
    headers.append("Host:");
    headers.append("Content-Type: text/html");
    headers.append("Host: " + host);
    headers.append("Accept: text/html, */*");
    headers.append(QByteArray("User-Agent: ") + kUserAgent);
    const QList<QNetworkCookie> cookies = cookies_.cookiesForUrl(url);
    if (!cookies.isEmpty()) {
        QByteArray line = "Cookie: ";
        for (qsizetype i = 0; i < cookies.size(); ++i) {
            if (i > 0)
                line += "; ";
            line += cookies[i].toRawForm(QNetworkCookie::NameAndValueOnly);
        }
        headers.append(line);
    }
    return headers;
}

QByteArray HttpClient::Session::get(const QUrl& url, const HttpLimits& limits)
{
    const HeaderList headers = requestHeaders(url);
    url_ = url;
    answer_ = Answer();
    answer_.dataWait = limits.dataWait;
    answer_.failedBodyWait = limits.failedBodyWait;
    errorText_[0] = '\0';
    curl_easy_setopt(handle_, CURLOPT_URL, url.toEncoded().constData());
    curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connect.count()));
    const CURLcode code = curl_easy_perform(handle_);
    curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));

    if (!answer_.failure.isEmpty())
        throw Failure(answer_.failure);
    // libcurl holds one status or header line at a time, in a buffer of 100 KiB that runs
    // out only for a line far beyond the limit, before the line reaches onHeader.
    if (code == CURLE_OUT_OF_MEMORY && answer_.stage != Stage::Body)
        throw Failure(maxLineText());
    if (code != CURLE_OK)
        throw Failure(transferFailureText(code));
    // The connection ended before the answer's header did.
    if (answer_.stage != Stage::Body)
        throw Failure(closedText());
    if (!answer_.keepBody)
        throw Failure(textfile::decode(answer_.statusLine));
    return std::move(answer_.body);
}

QString HttpClient::Session::transferFailureText(CURLcode code) const
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return hostNotFoundText();
    case CURLE_OPERATION_TIMEDOUT: // only the connection has a time limit of libcurl's
        return socketErrorText(ETIMEDOUT);
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: {
        long error = 0;
        if (curl_easy_getinfo(handle_, CURLINFO_OS_ERRNO, &error) == CURLE_OK && error != 0)
            return socketErrorText(int(error));
        break;
    }
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return closedText();
    default:
        break;
    }
    return QString::fromUtf8(errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(code));
}

bool HttpClient::Session::takeHeaderLine(QByteArrayView received)
{
    answer_.lastData = Clock::now();
    const QByteArrayView line = withoutLineBreak(received);
    if (answer_.stage == Stage::Body)
        return true; // the trailer of a chunked body
    if (line.size() > kMaxLineLength) {
        answer_.failure = maxLineText();
        return false;
    }
    if (answer_.stage == Stage::StatusLine) {
        answer_.statusLine = line.toByteArray();
        answer_.location = false;
        answer_.setCookies.clear();
        answer_.stage = Stage::Headers;
        return true;
    }
    if (line.isEmpty())
        return endOfHeader();
    if (hasName(line, "Location"))
        answer_.location = true;
    else if (hasName(line, "Set-Cookie"))
        answer_.setCookies.append(valueOf(line).toByteArray());
    return true;
}

bool HttpClient::Session::endOfHeader()
{
    // libcurl has read the status line by now; 0 when its code is not a number.
    long status = 0;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
    if (status == 100) {
        answer_.stage = Stage::StatusLine;
        return true;
    }
    for (const QByteArray& setCookie : std::as_const(answer_.setCookies))
        cookies_.setCookiesFromUrl(QNetworkCookie::parseCookies(setCookie), url_);
    const bool redirect = answer_.location || (status >= 300 && status < 400 && status != 304);
    // Any other informational answer fails at once: what follows it is not its body.
    if (redirect || (status >= 101 && status < 200)) {
        answer_.failure = textfile::decode(answer_.statusLine);
        return false;
    }
    answer_.stage = Stage::Body;
    answer_.keepBody = status >= 200 && status < 300;
    if (!answer_.keepBody)
        answer_.dataWait = answer_.failedBodyWait;
    return true;
}

bool HttpClient::Session::takeBody(QByteArrayView data)
{
    answer_.lastData = Clock::now();
    if (answer_.stage == Stage::Body) {
        if (answer_.keepBody)
            answer_.body.append(data);
        return true;
    }
    // Not HTTP: the first line stands where the status line should.
    answer_.unframed.append(data);
    const qsizetype lf = answer_.unframed.indexOf('\n');
    const QByteArrayView line =
        withoutLineBreak(QByteArrayView(answer_.unframed).first(lf < 0 ? answer_.unframed.size() : lf + 1));
    if (line.size() > kMaxLineLength)
        answer_.failure = maxLineText();
    else if (lf >= 0)
        answer_.failure = textfile::decode(line);
    return answer_.failure.isEmpty();
}

size_t HttpClient::Session::onHeader(char* data, size_t size, size_t count, void* session)
{
    const size_t length = size * count;
    return static_cast<Session*>(session)->takeHeaderLine(QByteArrayView(data, qsizetype(length))) ? length : 0;
}

size_t HttpClient::Session::onBody(char* data, size_t size, size_t count, void* session)
{
    const size_t length = size * count;
    return static_cast<Session*>(session)->takeBody(QByteArrayView(data, qsizetype(length))) ? length : 0;
}

// libcurl calls this often while data flows and about once a second while it waits.
// CURLOPT_LOW_SPEED_LIMIT and _TIME do not give this rule: they measure an average speed over
// whole seconds, where the wait here is in milliseconds, counts from the last byte, and changes
// in the middle of an answer (a failed status's body gets its own, shorter wait).
int HttpClient::Session::onProgress(void* session, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    Answer& answer = static_cast<Session*>(session)->answer_;
    if (!answer.connected || Clock::now() - answer.lastData < answer.dataWait)
        return 0;
    answer.failure = readTimeoutText();
    return 1;
}

// Called once the connection stands, new or kept, just before the request goes out.
int HttpClient::Session::onConnected(void* session, char*, char*, int, int)
{
    Answer& answer = static_cast<Session*>(session)->answer_;
    answer.connected = true;
    answer.lastData = Clock::now();
    return CURL_PREREQFUNC_OK;
}

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;

QByteArray HttpClient::get(const QString& url)
{
    if (!session_)
        session_ = std::make_unique<Session>();
    return session_->get(QUrl(url), limits_);
}

void HttpClient::setLimits(const HttpLimits& limits)
{
    limits_ = limits;
}

} // namespace vb::info
