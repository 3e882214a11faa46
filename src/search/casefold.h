// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <utility>

namespace vb::search {

// Letter case as a search without "С учетом регистра" ignores it: every character becomes its
// small letter (Latin, Cyrillic with Ё, Greek, ...), every other character stays. The mapping
// is one character to one character and never changes a text's length, so a position found in
// lower-cased text is the same position in the pane.

// Small letters of the Basic Multilingual Plane, one entry per code unit; surrogates map to
// themselves.
const char16_t* lowerCaseTable();

// Every code unit of the Basic Multilingual Plane that lower-cases to `lower` other than
// `lower` itself (its capitals), as a sorted range.
std::pair<const char16_t*, const char16_t*> capitalsOf(char16_t lower);

// The small letter of the character made of `high` and `low`, as its low surrogate: a
// character outside the Basic Multilingual Plane keeps its high surrogate when lower-cased
// (where it would not, the character is left as it is).
char16_t lowerLowSurrogate(char16_t high, char16_t low);

// `text` lower-cased as a whole.
QString lowerCased(QStringView text);

// The unit at `i` of `text` lower-cased, where the lower-cased part of the text starts at
// `first` (a low surrogate at `first` has no partner). `table` is lowerCaseTable().
inline char16_t lowerUnitAt(const char16_t* table, const char16_t* text, qsizetype i, qsizetype first)
{
    const char16_t c = table[text[i]];
    if (Q_UNLIKELY(QChar::isLowSurrogate(c)) && i > first && QChar::isHighSurrogate(text[i - 1]))
        return lowerLowSurrogate(text[i - 1], c);
    return c;
}

// Letters, digits and the underscore, of any script: what a whole word may not touch.
bool isWordCharacter(char32_t c);

// The character that ends right before `pos` / starts at `pos` (surrogate pairs taken
// together); 0 outside the text.
char32_t characterBefore(QStringView text, qsizetype pos);
char32_t characterAt(QStringView text, qsizetype pos);

// Whether the `length` characters at `pos` stand as a whole word: no word character right
// before or after them.
inline bool isWholeWord(QStringView text, qsizetype pos, qsizetype length)
{
    return !isWordCharacter(characterBefore(text, pos)) && !isWordCharacter(characterAt(text, pos + length));
}

} // namespace vb::search
