// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "info/httpgetter.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace vb::info {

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
class HttpClient final : public HttpGetter {
public:
    HttpClient();
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The body of the answer to GET `url` (http://host[:port]/path), its bytes unchanged.
    // Throws vb::Failure with the failure text. libcurl is set up at the first call.
    QByteArray get(const QString& url) override;

    // Tests make the limits short.
    void setLimits(const HttpLimits& limits) override;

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
