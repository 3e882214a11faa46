// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/modulehttpclient.h"

#include "base/module.h"

namespace vb::info {

// Forwards each request to a client that the first get() makes through the module's entry point
// and keeps for later ones.
ModuleHttpClient::ModuleHttpClient() = default;
ModuleHttpClient::~ModuleHttpClient() = default;

QByteArray ModuleHttpClient::get(const QString& url)
{
    if (!client_) {
        // The cast holds only while the module's function has exactly this type, which
        // httpmodule.cpp asserts.
        const auto create = reinterpret_cast<CreateHttpClient>(
            moduleFunction(QStringLiteral("the HTTP client"), kHttpModule, kCreateHttpClient));
        client_.reset(create());
        client_->setLimits(limits_);
    }
    return client_->get(url);
}

void ModuleHttpClient::setLimits(const HttpLimits& limits)
{
    limits_ = limits;
    if (client_)
        client_->setLimits(limits);
}

} // namespace vb::info
