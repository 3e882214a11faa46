// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Values of the program that are not the user's to change: names of online services and
// addresses. Tests point the addresses elsewhere through the overrides next to each use.
namespace vb::settings {

// The two online spelling checkers of the checker list (second and third items).
inline const QString kChecker1Host = QStringLiteral("orfogrammka.ru");
inline const QString kChecker2Host = QStringLiteral("text.ru");

// The program's website: its host (a name under the reserved .example domain until the site
// exists), and the path of the update file on it.
inline const QString kWebsiteHost = QStringLiteral("verbalon.example");
inline const QString kUpdateFilePath = QStringLiteral("/files_rec/update.txt");

// Where the spelling check finds its Hunspell dictionaries and the "Тезаурус" button its MyThes
// thesauri (Debian's hunspell-ru, hunspell-en-us, mythes-ru, mythes-en-us).
inline const QString kHunspellFolder = QStringLiteral("/usr/share/hunspell");
inline const QString kMythesFolder = QStringLiteral("/usr/share/mythes");

// The online services of the web panel. They are reached over HTTPS, since the user's texts
// go into their pages.
// The online synonymizer: its host and the page of its form.
inline const QString kSynonymizerAddress = QStringLiteral("https://synonymizer.ru/synonymizer.php");
// A checker's address is the scheme followed by its host, with no path.
inline const QString kChecker1Address = QStringLiteral("https://") + kChecker1Host;
inline const QString kChecker2Address = QStringLiteral("https://") + kChecker2Host;
// Articles of the Russian Wikipedia: this prefix, then the article's title.
inline const QString kEncyclopediaPrefix = QStringLiteral("https://ru.wikipedia.org/wiki/");

} // namespace vb::settings
