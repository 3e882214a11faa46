// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "meter/words.h"

#include <optional>
#include <vector>

namespace vb::meter {

// Shingle sizes: runs of this many consecutive words other than function words.
inline constexpr int kDefaultShingle = 4;
inline constexpr int kMinShingle = 3;
inline constexpr int kMaxShingle = 6;

// A range of characters of the rewrite.
struct Fragment {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const Fragment&, const Fragment&) = default;
};

struct Comparison {
    int shingle = kDefaultShingle;
    qsizetype shingles = 0;       // shingle positions of the rewrite
    qsizetype uniqueShingles = 0; // of them, those whose shingle does not occur in the source
    // uniquenessPercent(uniqueShingles, shingles); none with fewer words than a shingle.
    std::optional<double> uniqueness;
    // The rewrite's ranges covered by shingles that occur in the source, in text order,
    // merged where they touch or overlap.
    std::vector<Fragment> fragments;
};

// A change of a text: `removed` characters at `position` replaced by `added` new ones.
struct TextChange {
    qsizetype position = 0;
    qsizetype removed = 0;
    qsizetype added = 0;
};

// Where a fragment stands after the changes, applied in order: it moves with the text before
// it, and shrinks where its own characters were removed (to nothing, at the change, when all
// were); text put in at its ends stays outside it.
Fragment followChanges(Fragment fragment, const std::vector<TextChange>& changes);

// Where a fragment starts: its line and column, both counted from 1; a column counts
// characters (Unicode code points), a line ends at '\n'.
struct TextPosition {
    qsizetype line = 1;
    qsizetype column = 1;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// The positions of the fragments' starts in `text`, in one pass over the text.
std::vector<TextPosition> fragmentPositions(QStringView text, const std::vector<Fragment>& fragments);

// The share in percent, to one decimal, rounded to the nearest tenth but never to 100.0 while
// a shingle matches nor to 0.0 while one is unique.
double uniquenessPercent(qsizetype unique, qsizetype total);

// How unique `rewrite` is against `source`, with shingles of `shingle` words (clamped to
// kMinShingle..kMaxShingle).
Comparison compare(const TextWords& source, const TextWords& rewrite, int shingle);
// The same for two texts, split into words with `lexicon`.
Comparison compare(Lexicon& lexicon, QStringView source, QStringView rewrite, int shingle);

} // namespace vb::meter
