// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/matcher.h"

#include "search/casefold.h"

#include <algorithm>

namespace vb::search {

namespace {

// Lowers the shift by low byte `b` to `shift` (a byte at most).
template <class Shifts>
void lowerShift(Shifts& shifts, unsigned b, qsizetype shift)
{
    shifts[b & 0xFF] = std::min(shifts[b & 0xFF], std::uint8_t(std::min<qsizetype>(shift, 255)));
}

// Lowers the shift to `shift` for the low byte of every code unit that may lower-case to
// `lower`: the unit itself and its capitals; a low surrogate lower-cases by the high surrogate
// before it, so every low surrogate may.
template <class Shifts>
void allowUnitsOf(Shifts& shifts, char16_t lower, qsizetype shift)
{
    if (QChar::isLowSurrogate(lower)) {
        for (unsigned b = 0; b < 256; ++b)
            lowerShift(shifts, b, shift);
        return;
    }
    lowerShift(shifts, lower, shift);
    const auto [capital, end] = capitalsOf(lower);
    for (const char16_t* c = capital; c != end; ++c)
        lowerShift(shifts, *c, shift);
}

} // namespace

Matcher::Matcher(QStringView pattern, bool matchCase)
    : pattern_(matchCase ? pattern.toString() : lowerCased(pattern)), matchCase_(matchCase)
{
    // Shifts fit a byte: find texts are at most 255 characters; a longer pattern only shifts
    // less than it could.
    const qsizetype m = pattern_.size();
    if (matchCase_ || m == 0)
        return;
    const auto most = std::uint8_t(std::min<qsizetype>(m, 255));
    for (Shifts* s : {&forwardByUnit_, &forwardByLower_, &backwardByUnit_, &backwardByLower_})
        s->fill(most);
    const auto at = [this](qsizetype j) { return pattern_[j].unicode(); };
    for (qsizetype j = 0; j < m; ++j) {
        allowUnitsOf(forwardByUnit_, at(j), m - 1 - j);
        allowUnitsOf(backwardByUnit_, at(j), j);
    }
    for (qsizetype j = 0; j + 1 < m; ++j)
        lowerShift(forwardByLower_, at(j), m - 1 - j);
    for (qsizetype j = m - 1; j >= 1; --j)
        lowerShift(backwardByLower_, at(j), j);
}

qsizetype Matcher::indexIn(QStringView text, qsizetype from, qsizetype first) const
{
    const qsizetype m = pattern_.size();
    const qsizetype n = text.size();
    if (m == 0 || from < 0 || from > n - m)
        return -1;
    if (matchCase_)
        return text.indexOf(QStringView(pattern_), from);
    const char16_t* table = lowerCaseTable();
    const auto* t = reinterpret_cast<const char16_t*>(text.utf16());
    const auto* p = reinterpret_cast<const char16_t*>(pattern_.utf16());
    const char16_t last = p[m - 1];
    for (qsizetype i = from + m - 1; i < n;) {
        // Most units cannot end an occurrence: skip them by their own value.
        if (const std::uint8_t skip = forwardByUnit_[t[i] & 0xFF]) {
            i += skip;
            continue;
        }
        const char16_t c = lowerUnitAt(table, t, i, first);
        if (c == last) {
            qsizetype j = m - 2;
            qsizetype k = i - 1;
            while (j >= 0 && lowerUnitAt(table, t, k, first) == p[j]) {
                --j;
                --k;
            }
            if (j < 0)
                return i - m + 1;
        }
        i += forwardByLower_[c & 0xFF];
    }
    return -1;
}

qsizetype Matcher::lastIndexIn(QStringView text, qsizetype end) const
{
    const qsizetype m = pattern_.size();
    if (m == 0 || end > text.size() || end < m)
        return -1;
    if (matchCase_)
        return text.first(end).lastIndexOf(QStringView(pattern_), end - m);
    const char16_t* table = lowerCaseTable();
    const auto* t = reinterpret_cast<const char16_t*>(text.utf16());
    const auto* p = reinterpret_cast<const char16_t*>(pattern_.utf16());
    const char16_t head = p[0];
    for (qsizetype i = end - m; i >= 0;) {
        if (const std::uint8_t skip = backwardByUnit_[t[i] & 0xFF]) {
            i -= skip;
            continue;
        }
        const char16_t c = lowerUnitAt(table, t, i, 0);
        if (c == head) {
            qsizetype j = 1;
            while (j < m && lowerUnitAt(table, t, i + j, 0) == p[j])
                ++j;
            if (j == m)
                return i;
        }
        i -= backwardByLower_[c & 0xFF];
    }
    return -1;
}

bool Matcher::matchesAt(QStringView text, qsizetype pos) const
{
    const qsizetype m = pattern_.size();
    if (m == 0 || pos < 0 || pos > text.size() - m)
        return false;
    if (matchCase_)
        return text.sliced(pos, m) == QStringView(pattern_);
    const char16_t* table = lowerCaseTable();
    const auto* t = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype j = 0; j < m; ++j) {
        if (lowerUnitAt(table, t, pos + j, pos) != pattern_[j].unicode())
            return false;
    }
    return true;
}

} // namespace vb::search
