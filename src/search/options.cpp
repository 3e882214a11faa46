// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/options.h"

namespace vb::search {

// Derives the find options and the text to insert from the replace options, cutting find texts to
// kTextLimit: 300 code units become 255.
QString limitedText(const QString& text)
{
    return text.size() > kTextLimit ? text.left(kTextLimit) : text;
}

FindOptions findOptionsFor(const ReplaceOptions& options)
{
    FindOptions find;
    find.findText = limitedText(options.findText);
    find.direction = Direction::Down;
    find.matchCase = options.matchCase;
    find.wholeWord = options.wholeWord;
    return find;
}

QString insertedText(const ReplaceOptions& options)
{
    QString text = options.replaceText;
    // CR LF must go first: replacing the CR alone would turn one CR LF into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

} // namespace vb::search
