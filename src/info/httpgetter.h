// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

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

// What fetches the update file: the HTTP client (httpclient.h), or in the program the one
// of the HTTP module, loaded at the first request (modulehttpclient.h).
class HttpGetter {
public:
    virtual ~HttpGetter() = default;
    // The body of the answer to GET `url`; throws vb::Failure with the failure text.
    virtual QByteArray get(const QString& url) = 0;
    virtual void setLimits(const HttpLimits& limits) = 0;
};

} // namespace vb::info
