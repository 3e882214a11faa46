// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "info/httpgetter.h"

#include <memory>

namespace vb::info {

// The program's HTTP client: the client of httpclient.h, which links libcurl, in the HTTP
// module, loaded at the first request so that start-up loads no part of libcurl. Limits set
// before then apply from the first request on. A module that cannot be loaded fails the
// request with a text that names it; the next request tries again.
class ModuleHttpClient final : public HttpGetter {
public:
    ModuleHttpClient();
    ~ModuleHttpClient() override;

    QByteArray get(const QString& url) override;
    void setLimits(const HttpLimits& limits) override;

private:
    std::unique_ptr<HttpGetter> client_;
    HttpLimits limits_;
};

// The module's file name without ".so", and its one entry point, of type CreateHttpClient: a
// new client, which the caller owns.
inline const QString kHttpModule = QStringLiteral("verbalon-http");
inline constexpr char kCreateHttpClient[] = "vbCreateHttpClient";
using CreateHttpClient = HttpGetter* (*)();

} // namespace vb::info
