// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace vb {

// The address of the encyclopedia article titled `term`: the prefix (ending in "/") followed
// by the term as one path segment. Spaces become "_", as the encyclopedia writes titles, and
// everything but letters, digits and "-._~" is percent-escaped (UTF-8), so "#", "?", "/" and
// "%" stay part of the title instead of starting a fragment, a query or another folder. The
// term is taken as typed: an empty term gives the prefix alone.
QUrl articleUrl(const QString& prefix, const QString& term);

} // namespace vb
