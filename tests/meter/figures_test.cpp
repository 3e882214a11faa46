// SPDX-License-Identifier: GPL-3.0-or-later
#include "meter/figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace vb::meter;

namespace {

// Checks the word figures of a text against rows worked out by hand. The Lexicon splits a row's
// text into words, figures() counts them with the same Lexicon, and the test compares the counts,
// the list of top stems and three derived figures. Counts are compared exactly, the derived
// figures within a small tolerance, and a figure that cannot be formed must be absent rather than
// zero.
struct Case {
    const char* what;
    const char16_t* text;
    qsizetype words;
    qsizetype functionWords;
    qsizetype distinctStems;
    // Most frequent first, equal counts in the order of first use, ten at most. The comparison is
    // of vectors, so the order matters as well.
    std::vector<StemCount> top;
    // A percentage, 1 of 10 words giving 10.0 in the first row. It is absent only when there are
    // no words; no function words give 0.0.
    std::optional<double> water;
    // Absent when no stem is left to count, even if the text has words, as in the row of function
    // words alone.
    std::optional<double> classic;
    // A percentage too: with eleven stems the top ten hold 3 + 2 + 8 = 13 of the 14 words, about
    // 92.9.
    std::optional<double> academic;
};

// Figures worked out by hand from the definitions: "вода" = function words / words,
// classic "тошнота" = sqrt(count of the top stem), academic = words of the top ten stems / words.
const Case kCases[] = {
    {"a short text: кошк- and лов- three times each, мыш- twice, one function word",
     u"Кошка ловит мышь. Кошки ловят мышей, а кошку ловит собака.",
     10,
     1,
     4,
     {{u"кошка"_qs, 3}, {u"ловит"_qs, 3}, {u"мышь"_qs, 2}, {u"собака"_qs, 1}},
     10.0,
     std::sqrt(3.0),
     90.0},
    {"eleven stems: the one used last falls out of the top ten and out of the academic figure",
     u"Дом, сад, дом, река, лес, поле, гора, дом, сад, море, небо, город, мост, остров.",
     14,
     0,
     11,
     {{u"дом"_qs, 3},
      {u"сад"_qs, 2},
      {u"река"_qs, 1},
      {u"лес"_qs, 1},
      {u"поле"_qs, 1},
      {u"гора"_qs, 1},
      {u"море"_qs, 1},
      {u"небо"_qs, 1},
      {u"город"_qs, 1},
      {u"мост"_qs, 1}},
     0.0,
     std::sqrt(3.0),
     100.0 * 13 / 14},
    {"a stem is shown by its most frequent spelling, in lower case",
     u"Кошки, КОШКИ, кошка",
     3,
     0,
     1,
     {{u"кошки"_qs, 3}},
     0.0,
     std::sqrt(3.0),
     100.0},
    {"spellings used equally often show the one used first",
     u"кошка кошки",
     2,
     0,
     1,
     {{u"кошка"_qs, 2}},
     0.0,
     std::sqrt(2.0),
     100.0},
    {"ё and е spell one stem, shown as written",
     u"ёлка, елка, ёлка",
     3,
     0,
     1,
     {{u"ёлка"_qs, 3}},
     0.0,
     std::sqrt(3.0),
     100.0},
    {"English words count with their English stems",
     u"The dogs and the dog ran.",
     6,
     3,
     2,
     {{u"dogs"_qs, 2}, {u"ran"_qs, 1}},
     50.0,
     std::sqrt(2.0),
     50.0},
    {"only function words: all water, no stems, no nausea", u"и в на", 3, 3, 0, {}, 100.0, std::nullopt, std::nullopt},
    {"an empty text has no figures", u"", 0, 0, 0, {}, std::nullopt, std::nullopt, std::nullopt},
    {"punctuation alone has no words", u" — ... !? \n", 0, 0, 0, {}, std::nullopt, std::nullopt, std::nullopt},
};

void expectNear(const std::optional<double>& actual, const std::optional<double>& expected, const char* name)
{
    // Keeps an absent value from being dereferenced below. It leaves this helper only, so the
    // caller still checks its next figure.
    ASSERT_EQ(actual.has_value(), expected.has_value()) << name;
    if (expected) {
        EXPECT_NEAR(*actual, *expected, 1e-9) << name;
    }
}

} // namespace

TEST(Figures, Cases)
{
    // One Lexicon serves every row, so nothing counted in one text may carry over: кошка stands at
    // 3 in the first row and at 2 in the fourth.
    Lexicon lexicon;
    for (const Case& row : kCases) {
        SCOPED_TRACE(row.what);
        const Figures f = figures(lexicon.words(QStringView(row.text)), lexicon);
        EXPECT_EQ(f.words, row.words);
        EXPECT_EQ(f.functionWords, row.functionWords);
        EXPECT_EQ(f.distinctStems, row.distinctStems);
        EXPECT_EQ(f.top, row.top);
        expectNear(f.water, row.water, "water");
        expectNear(f.classicNausea, row.classic, "classic nausea");
        expectNear(f.academicNausea, row.academic, "academic nausea");
    }
}
