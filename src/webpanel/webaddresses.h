// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace vb {

// The online services of the web panel. They are reached over HTTPS, since the user's texts go
// into their pages.
// The two online spelling checkers of the main window's checker list (its second and third
// items), by their hosts; a checker's address is the scheme followed by its host, with no path.
inline const QString kChecker1Host = QStringLiteral("orfogrammka.ru");
inline const QString kChecker2Host = QStringLiteral("text.ru");
// The online synonymizer: its host and the page of its form.
inline const QString kSynonymizerAddress = QStringLiteral("https://synonymizer.ru/synonymizer.php");
// Articles of the Russian Wikipedia: this prefix, then the article's title.
inline const QString kEncyclopediaPrefix = QStringLiteral("https://ru.wikipedia.org/wiki/");

// The addresses the web panel's commands open.
struct WebAddresses {
    QString synonymizer;        // the online synonymizer's page
    QString checker1;           // the first online checker
    QString checker2;           // the second online checker
    QString encyclopediaPrefix; // an article's address without its title, ending in "/"
};

// The addresses above, or those a test put in their place.
const WebAddresses& webAddresses();
// Test only: the services at other addresses (servers of the test's own); nothing restores
// the addresses above.
void setWebAddressesForTest(const std::optional<WebAddresses>& addresses);

} // namespace vb
