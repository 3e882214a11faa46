// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

namespace vb::search {

// Finds a find text in a text, comparing as a find step does: exactly with match case on,
// otherwise both lower-cased (casefold.h). Without match case it skips along the text as
// Boyer-Moore-Horspool does, lower-casing only the characters where the pattern may end, so
// that a search costs about what an exact search costs and never a copy of the text.
class Matcher {
public:
    Matcher(QStringView pattern, bool matchCase);

    qsizetype size() const { return pattern_.size(); }

    // The first start p >= `from` of the pattern in `text`, where the searched part of the
    // text starts at `first` <= `from` (it is lower-cased from there on); -1 when there is none
    // or the pattern is empty.
    qsizetype indexIn(QStringView text, qsizetype from, qsizetype first) const;
    // The last start p whose occurrence ends at or before `end` in `text`; the searched part
    // is text[0, end). -1 when there is none or the pattern is empty.
    qsizetype lastIndexIn(QStringView text, qsizetype end) const;
    // Whether the `size()` characters at `pos` are the pattern, lower-cased from `pos` on.
    bool matchesAt(QStringView text, qsizetype pos) const;

private:
    using Shifts = std::array<std::uint8_t, 256>;
    QString pattern_; // lower-cased without match case
    bool matchCase_;
    // Horspool shifts by the low byte of a code unit of the text as it stands, 0 where the
    // unit may lower-case to the pattern's last (forward) or first (backward) character; and
    // by the low byte of a lower-cased unit, for the shift after such a place.
    Shifts forwardByUnit_{};
    Shifts forwardByLower_{};
    Shifts backwardByUnit_{};
    Shifts backwardByLower_{};
};

} // namespace vb::search
