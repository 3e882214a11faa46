#include "search/matcher.h"

#include "search/casefold.h"
#include "search/options.h"

#include <algorithm>

namespace vb::search {

Matcher::Matcher(QStringView pattern, bool matchCase)
    : pattern_(matchCase ? pattern.toString() : lowerCased(pattern)), matchCase_(matchCase)
{
    // Shifts fit a byte: find texts are at most kTextLimit characters; a longer pattern only
    // shifts less.
    const qsizetype m = pattern_.size();
    const auto most = std::uint8_t(std::min<qsizetype>(m, 255));
    forwardShift_.fill(most);
    backwardShift_.fill(most);
    for (qsizetype j = 0; j + 1 < m; ++j)
        forwardShift_[pattern_[j].unicode() & 0xFF] = std::uint8_t(std::min<qsizetype>(m - 1 - j, 255));
    for (qsizetype j = m - 1; j >= 1; --j)
        backwardShift_[pattern_[j].unicode() & 0xFF] = std::uint8_t(std::min<qsizetype>(j, 255));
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
        i += forwardShift_[c & 0xFF];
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
        const char16_t c = lowerUnitAt(table, t, i, 0);
        if (c == head) {
            qsizetype j = 1;
            while (j < m && lowerUnitAt(table, t, i + j, 0) == p[j])
                ++j;
            if (j == m)
                return i;
        }
        i -= backwardShift_[c & 0xFF];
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
