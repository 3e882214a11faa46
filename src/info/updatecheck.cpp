// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/updatecheck.h"

#include "base/textcodec.h"
#include "info/httpgetter.h"

namespace vb::info {
namespace {

// Builds the update file's address, fetches and decodes that file, and picks the download address
// out of a text's second line. The website and update file addresses both start from
// websiteHost(), so a test host redirects the fetch as well.
QString hostForTest;

QString websiteHost()
{
    return hostForTest.isEmpty() ? kWebsiteHost : hostForTest;
}

} // namespace

QString websiteAddress()
{
    return QStringLiteral("http://") + websiteHost();
}

QString updateFileAddress()
{
    return websiteAddress() + kUpdateFilePath;
}

void setWebsiteHostForTest(const QString& host)
{
    hostForTest = host;
}

QString fetchUpdateText(HttpGetter& client)
{
    const QByteArray body = client.get(updateFileAddress());
    // A negative end means that no NUL was found, and the whole body is decoded.
    const qsizetype end = textfile::textEnd(body, 0);
    return textfile::decode(end < 0 ? QByteArrayView(body) : QByteArrayView(body).first(end));
}

std::optional<QUrl> downloadAddress(QStringView text)
{
    const qsizetype firstBreak = text.indexOf(u'\n');
    if (firstBreak < 0)
        return std::nullopt;
    QStringView line = text.sliced(firstBreak + 1);
    const qsizetype secondBreak = line.indexOf(u'\n');
    if (secondBreak >= 0)
        line.truncate(secondBreak);
    const QUrl url(line.toString(), QUrl::StrictMode);
    // QUrl gives the scheme in lower case, so "HTTP" in the file passes the test below.
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace vb::info
