#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>

namespace vb::info {

// How long the client waits. Nothing waits without limit: a server that does not accept the
// connection or stops sending would otherwise freeze the program for good.
struct HttpLimits {
    // Name lookup and connection; beyond it "Socket Error # 10060 ... Connection timed out.".
    std::chrono::milliseconds connect{15000};
    // Any wait for the next data of an answer; beyond it "Read Timeout".
    std::chrono::milliseconds dataWait{30000};
    // The wait for the next data of the body of a failed answer, which is read and dropped.
    std::chrono::milliseconds failedBodyWait{2000};
};

// The update check's HTTP client, over libcurl: GET over HTTP/1.1 with a fixed set of request
// headers in a fixed order, no proxy, no redirects followed, no decompression. It keeps its
// connection open between requests when the server allows it, and keeps the cookies that
// servers set until it is destroyed. It blocks the calling thread; one thread at a time.
//
// Request, each line ended by CR LF:
//   GET <path> HTTP/1.1
//   Content-Type: text/html
//   Host: <host>[:<port> when not 80]
//   Accept: text/html, */*
//   User-Agent: Mozilla/3.0 (compatible; Indy Library)
//   Cookie: <the cookies that apply>          (only when there are any)
//   <empty line>
//
// Answer: a 100 is skipped. An answer with a Location header, or a 3xx other than 304, fails
// with its status line and is not followed. A 2xx is a success, its body read by
// Content-Length, in chunks, or to the end of the connection (nothing for 204). Any other
// status fails with its status line, after its body has been read and dropped. A status or
// header line over 16 384 characters fails with "Max line length exceeded.".
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The body of the answer to GET `url` (http://host[:port]/path), its bytes unchanged.
    // Throws vb::Failure with the failure text. libcurl is set up at the first call.
    QByteArray get(const QString& url);

    const HttpLimits& limits() const;
    // Tests make the limits short.
    void setLimits(const HttpLimits& limits);

private:
    class Session;
    std::unique_ptr<Session> session_;
    HttpLimits limits_;
};

// The failure text of a socket error, "Socket Error # <code>\r\n<description>", the code and
// description being those the program's users know for the system's error number `error`
// (10061 "Connection refused." for ECONNREFUSED ...); an error without one keeps its number
// and the system's description.
QString socketErrorText(int error);
// The failure text of a host name that does not resolve.
QString hostNotFoundText();

} // namespace vb::info
