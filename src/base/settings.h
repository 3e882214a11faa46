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

} // namespace vb::settings
