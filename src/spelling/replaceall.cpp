// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/replaceall.h"

#include "panes/pane.h"

namespace vb::spell {

// Replaces text without regard to letter case and remembers where each occurrence began, so that
// old offsets can be carried over. replaceIgnoringCase() searches upper-cased copies but cuts the
// pieces from the original, which works only because both have equal length. ReplaceAll::map()
// later walks the recorded starts and relies on their ascending order.
QString upperCaseKeepingLength(QStringView text)
{
    QString upper(text.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(upper.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t u = QChar::toUpper(QChar::surrogateToUcs4(c, text[i + 1]));
            // An upper case that fits in one code unit would shorten the text, so the original
            // pair is kept then.
            if (QChar::requiresSurrogates(u)) {
                out[i] = QChar::highSurrogate(u);
                out[i + 1] = QChar::lowSurrogate(u);
            } else {
                out[i] = c.unicode();
                out[i + 1] = text[i + 1].unicode();
            }
            ++i;
            continue;
        }
        out[i] = c.toUpper().unicode();
    }
    return upper;
}

qsizetype ReplaceAll::map(qsizetype offset) const
{
    const qsizetype change = withLength - findLength;
    qsizetype shift = 0;
    for (qsizetype start : starts) {
        // With findLength 2, withLength 5 and starts 3 and 10, offset 12 becomes 18, offset 11
        // also becomes 18, and offset 10, where an occurrence starts, becomes 13.
        if (start + findLength <= offset)
            shift += change;
        else if (start < offset)
            return start + shift + withLength;
        else
            break;
    }
    return offset + shift;
}

ReplaceAll replaceIgnoringCase(QStringView text, QStringView find, QStringView with)
{
    ReplaceAll result;
    result.findLength = find.size();
    result.withLength = with.size();
    // An empty search string would match without moving `from` forward, and the loop below would
    // not end.
    if (find.isEmpty()) {
        result.text = text.toString();
        return result;
    }
    const QString upperText = upperCaseKeepingLength(text);
    const QString upperFind = upperCaseKeepingLength(find);
    qsizetype from = 0;
    for (qsizetype at; (at = upperText.indexOf(upperFind, from)) >= 0; from = at + find.size()) {
        result.text += text.sliced(from, at - from);
        result.text += with;
        result.starts.push_back(at);
    }
    result.text += text.sliced(from);
    return result;
}

ReplaceAll replaceInPane(Pane& pane, QStringView find, QStringView with)
{
    ReplaceAll result = replaceIgnoringCase(pane.text(), find, with);
    if (!result.starts.empty())
        pane.setWholeText(result.text);
    return result;
}

} // namespace vb::spell
