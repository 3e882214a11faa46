// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/casefold.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vb::search {

// Lower-cases text one code unit at a time through a table of 65,536 entries, so lengths and
// positions never change. The table's inverse, built from it, lists the capitals of a small
// letter. Surrogate pairs are outside the table's reach and are lower-cased by looking at both
// halves. The character readers at the end use the text as it stands and join such pairs into one
// character.
const char16_t* lowerCaseTable()
{
    // Built once, on the first call; the pointer handed out stays valid until the program exits.
    static const auto table = [] {
        std::array<char16_t, 0x10000> t{};
        for (char32_t u = 0; u < 0x10000; ++u) {
            const char32_t lower = QChar::isSurrogate(u) ? u : QChar::toLower(u);
            // A BMP character whose small letter lies outside the plane stays as it is.
            t[u] = char16_t(lower < 0x10000 && !QChar::isSurrogate(lower) ? lower : u);
        }
        return t;
    }();
    return table.data();
}

// Several capitals can share a small letter: 'k' gives 'K' and the Kelvin sign U+212A. A unit
// without capitals gives an empty range, its two pointers equal.
std::pair<const char16_t*, const char16_t*> capitalsOf(char16_t lower)
{
    // (small letter, capital) pairs sorted by small letter.
    static const auto pairs = [] {
        const char16_t* table = lowerCaseTable();
        std::vector<std::pair<char16_t, char16_t>> p;
        for (char32_t u = 0; u < 0x10000; ++u) {
            if (table[u] != u)
                p.emplace_back(table[u], char16_t(u));
        }
        // The binary search below needs this order, and ties sort by capital, which keeps each
        // range ascending.
        std::sort(p.begin(), p.end());
        std::vector<char16_t> smalls;
        std::vector<char16_t> capitals;
        for (const auto& [small, capital] : p) {
            smalls.push_back(small);
            capitals.push_back(capital);
        }
        return std::pair{smalls, capitals};
    }();
    const auto& [smalls, capitals] = pairs;
    const auto [from, to] = std::equal_range(smalls.begin(), smalls.end(), lower);
    return {capitals.data() + (from - smalls.begin()), capitals.data() + (to - smalls.begin())};
}

// U+10400 is D801 DC00 and its small letter U+10428 is D801 DC28, so DC28 comes back.
char16_t lowerLowSurrogate(char16_t high, char16_t low)
{
    const char32_t lower = QChar::toLower(QChar::surrogateToUcs4(high, low));
    if (QChar::requiresSurrogates(lower) && QChar::highSurrogate(lower) == high)
        return QChar::lowSurrogate(lower);
    return low;
}

QString lowerCased(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    const char16_t* table = lowerCaseTable();
    const auto* in = reinterpret_cast<const char16_t*>(text.utf16());
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        o[i] = lowerUnitAt(table, in, i, 0);
    return out;
}

bool isWordCharacter(char32_t c)
{
    return c == U'_' || QChar::isLetter(c) || QChar::isDigit(c);
}

// `pos` may equal the text's size here, unlike in characterAt. An unpaired surrogate is returned
// as it is.
char32_t characterBefore(QStringView text, qsizetype pos)
{
    if (pos <= 0 || pos > text.size())
        return 0;
    const char16_t u = text[pos - 1].unicode();
    if (QChar::isLowSurrogate(u) && pos >= 2 && QChar::isHighSurrogate(text[pos - 2].unicode()))
        return QChar::surrogateToUcs4(text[pos - 2].unicode(), u);
    return u;
}

char32_t characterAt(QStringView text, qsizetype pos)
{
    if (pos < 0 || pos >= text.size())
        return 0;
    const char16_t u = text[pos].unicode();
    if (QChar::isHighSurrogate(u) && pos + 1 < text.size() && QChar::isLowSurrogate(text[pos + 1].unicode()))
        return QChar::surrogateToUcs4(u, text[pos + 1].unicode());
    return u;
}

} // namespace vb::search
