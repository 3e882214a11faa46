// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "meter/words.h"

#include <QString>

#include <optional>
#include <vector>

namespace vb::meter {

inline constexpr int kTopStems = 10;

// A stem of a text, shown by its most frequent spelling, and how many words have it.
struct StemCount {
    QString form;
    qsizetype count = 0;
    friend bool operator==(const StemCount&, const StemCount&) = default;
};

// The word figures of one text. Stems are those of the words other than function words.
struct Figures {
    qsizetype words = 0; // every word, function words included
    qsizetype functionWords = 0;
    qsizetype distinctStems = 0;
    // The most frequent stems, at most kTopStems: by count, ties in order of first use.
    std::vector<StemCount> top;
    // "Вода": function words in percent of all words.
    std::optional<double> water;
    // Classic "тошнота": the square root of the most frequent stem's count.
    std::optional<double> classicNausea;
    // Academic "тошнота": the words of the top stems in percent of all words.
    std::optional<double> academicNausea;
};

// The figures of words that `lexicon` split.
Figures figures(const TextWords& text, const Lexicon& lexicon);

} // namespace vb::meter
