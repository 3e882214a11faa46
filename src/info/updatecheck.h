// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace vb::info {

// The program's website: its host (a name under the reserved .example domain until the site
// exists), and the path of the update file on it.
inline const QString kWebsiteHost = QStringLiteral("verbalon.example");
inline const QString kUpdateFilePath = QStringLiteral("/files_rec/update.txt");

class HttpGetter;

// The program's website, "http://" and its host, without a final "/".
QString websiteAddress();
// The update file's address on the website.
QString updateFileAddress();
// Test only: the website's host (with ":port" when needed) in place of the setting; an empty
// host restores the setting.
void setWebsiteHostForTest(const QString& host);

// Fetches the update file and returns its text, read as a text file is: it ends at its first
// NUL, and its encoding is judged as a file's. Line breaks are left as received. Throws
// vb::Failure with the client's failure text.
QString fetchUpdateText(HttpGetter& client);

// The address "Скачать" opens: the second line of `text` (lines separated by '\n'), when it is
// an http or https address with a host. Any other line, an empty one or none, gives nothing:
// the line comes from a downloaded file and must not start a program or open a local file.
std::optional<QUrl> downloadAddress(QStringView text);

} // namespace vb::info
