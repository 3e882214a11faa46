// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/spellingwords.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <array>

namespace vb::spell {

namespace {

// A letter that never starts or ends a Unicode word inside a run of such letters: Latin and
// Cyrillic letters and the combining accent. A text of these alone is one word, which spares
// the boundary search for nearly every word of a real text.
bool isPlainLetter(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'))
        return true;
    if (u >= 0x0400 && u <= 0x04FF)
        return c.isLetter();
    if (u >= 0x00C0 && u <= 0x024F)
        return u != 0x00D7 && u != 0x00F7;
    return u == 0x0301;
}

bool mayHoldAddress(QStringView text)
{
    for (QChar c : text) {
        if (c == u'@' || c == u'.' || c == u':')
            return true;
    }
    return false;
}

const QRegularExpression& addressPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(
            // e-mail
            R"([\w.%+-]+@[\w-]+(?:\.[\w-]+)+)"
            // a scheme and what follows it up to the next space
            R"(|\b[A-Za-z][A-Za-z0-9+.-]*://\S+)"
            R"(|\bwww\.\S+)"
            // a host name under a common top-level domain, with its path
            R"(|\b(?:[\w-]+\.)+(?:ru|com|org|net|info|su|ua|by|kz|de|uk|io|рф)\b(?:/\S*)?)"),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool holdsDigit(QStringView word)
{
    for (QChar c : word) {
        if (c.isDigit())
            return true;
    }
    return false;
}

// The e-mail and web addresses in a text ("name@host.ru", "https://…", "www.…", and host
// names under a few common top-level domains such as "vk.com" or "сайт.рф").
std::vector<Span> addressSpans(QStringView text)
{
    std::vector<Span> spans;
    if (!mayHoldAddress(text))
        return spans;
    auto matches = addressPattern().globalMatch(text);
    while (matches.hasNext()) {
        const auto m = matches.next();
        spans.push_back({m.capturedStart(), m.capturedLength()});
    }
    return spans;
}

} // namespace

void forEachCheckedWord(QStringView text, const std::function<bool(Span)>& word)
{
    if (text.isEmpty())
        return;
    bool plain = true;
    for (QChar c : text) {
        if (!isPlainLetter(c)) {
            plain = false;
            break;
        }
    }
    if (plain) {
        word({0, text.size()});
        return;
    }

    const std::vector<Span> addresses = addressSpans(text);
    auto inAddress = [&](Span w) {
        for (const Span& a : addresses) {
            if (w.start < a.end() && a.start < w.end())
                return true;
        }
        return false;
    };
    // The finder's working buffer, one byte a character, on the stack for ordinary words.
    std::array<unsigned char, 256> buffer;
    const bool fits = text.size() + 1 <= qsizetype(buffer.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text, fits ? buffer.data() : nullptr,
                               fits ? qsizetype(buffer.size()) : 0);
    qsizetype start = -1;
    for (qsizetype at = finder.position(); at >= 0; at = finder.toNextBoundary()) {
        const auto reasons = finder.boundaryReasons();
        if (start >= 0 && (reasons & QTextBoundaryFinder::EndOfItem)) {
            const Span w{start, at - start};
            start = -1;
            if (!holdsDigit(text.sliced(w.start, w.length)) && !inAddress(w) && !word(w))
                return;
        }
        if (reasons & QTextBoundaryFinder::StartOfItem)
            start = at;
    }
}

std::vector<Span> checkedWords(QStringView text)
{
    std::vector<Span> words;
    forEachCheckedWord(text, [&](Span w) {
        words.push_back(w);
        return true;
    });
    return words;
}

} // namespace vb::spell
