// SPDX-License-Identifier: GPL-3.0-or-later
#include "webpanel/articleurl.h"

namespace vb {

// Spaces are swapped before the escaping, which would turn them into %20: "a b/c" ends as
// "a_b%2Fc".
QUrl articleUrl(const QString& prefix, const QString& term)
{
    QString title = term;
    title.replace(QLatin1Char(' '), QLatin1Char('_'));
    const QByteArray segment = QUrl::toPercentEncoding(title);
    return QUrl(prefix + QString::fromLatin1(segment), QUrl::StrictMode);
}

} // namespace vb
