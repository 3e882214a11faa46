// SPDX-License-Identifier: GPL-3.0-or-later
// The HTTP module: the update check's HTTP client on libcurl, which nothing else of the
// program links, so that start-up does not load it (see modulehttpclient.h).
#include "info/httpclient.h"
#include "info/modulehttpclient.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT vb::info::HttpGetter* vbCreateHttpClient()
{
    return new vb::info::HttpClient;
}

static_assert(std::is_same_v<decltype(&vbCreateHttpClient), vb::info::CreateHttpClient>);
