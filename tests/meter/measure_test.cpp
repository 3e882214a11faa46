// SPDX-License-Identifier: GPL-3.0-or-later
#include "meter/measure.h"
#include "meter/session.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>

using namespace vb::meter;

namespace {

// Tests how much of a rewrite is new compared with its source. compare() takes runs of words,
// called shingles, from the rewrite, looks them up in the source, and returns the share not found
// together with the matching stretches as positions in the rewrite. The other tests cover what is
// built around it: the rounding of the share, a Session that keeps split texts between measures,
// and followChanges(), which moves a stretch along with later edits. The expected percentages are
// written already rounded to a tenth.
struct Case {
    const char* what;
    const char16_t* source;
    const char16_t* rewrite;
    // Counted in words other than function words. A rewrite with w such words has w - shingle + 1
    // shingles, so 10 words at size 4 give 7.
    int shingle;
    // Absent when the rewrite has too few counted words for one shingle. A source that is too
    // short is another matter: nothing can match it, so the answer is 100.
    std::optional<double> uniqueness;
    QStringList fragments; // the rewrite's matching text, fragment by fragment
};

// Matching goes by stems and order, while fragments keep the rewrite's own spelling and
// punctuation. In the last row the counted words are 2024, году, курс, вырос, 16 and процентов: 4
// shingles of three, of which the two without 16 match, so 2 / 4 is 50. The fragment runs from the
// first matched word to the last, which leaves the leading "В" outside.
const Case kCases[] = {
    {"identical texts are not unique at all and match as one fragment",
     u"Старый рыбак каждое утро выходил в море на маленькой лодке.",
     u"Старый рыбак каждое утро выходил в море на маленькой лодке.",
     4,
     0.0,
     {u"Старый рыбак каждое утро выходил в море на маленькой лодке"_qs}},
    {"unrelated texts are wholly unique",
     u"Старый рыбак каждое утро выходил в море на маленькой лодке.",
     u"Программист долго искал ошибку в сложном коде сервера.",
     4,
     100.0,
     {}},
    {"reordered sentences match inside each sentence but not across the new seam",
     u"Осенний лес встретил путников густым туманом. Тропинка петляла между высокими соснами.",
     u"Тропинка петляла между высокими соснами. Осенний лес встретил путников густым туманом.",
     4,
     // 10 words, 7 shingles: 1 + 3 inside the sentences match, the 3 across the seam
     // (... соснами осенний лес ...) do not: 3 / 7.
     42.9,
     {u"Тропинка петляла между высокими соснами"_qs, u"Осенний лес встретил путников густым туманом"_qs}},
    {"a rewrite changing every fourth word leaves no shingle of four intact",
     u"Молодой врач внимательно осмотрел больного ребёнка, выписал горькое лекарство, назначил строгий режим",
     u"Молодой врач внимательно изучил больного ребёнка, выписал новое лекарство, назначил строгий покой",
     4,
     100.0,
     {}},
    {"a rewrite changing every fourth word leaves the runs of three between the changes",
     u"Молодой врач внимательно осмотрел больного ребёнка, выписал горькое лекарство, назначил строгий режим",
     u"Молодой врач внимательно изучил больного ребёнка, выписал новое лекарство, назначил строгий покой",
     3,
     // 12 words, 10 shingles of three: 1-3, 5-7 and 9-11 match, so 7 / 10.
     70.0,
     {u"Молодой врач внимательно"_qs, u"больного ребёнка, выписал"_qs, u"лекарство, назначил строгий"_qs}},
    {"letter case and ё against е make no difference",
     u"Ёжик шёл по тёмному лесу и нёс большое яблоко",
     u"ЕЖИК ШЕЛ ПО ТЕМНОМУ ЛЕСУ И НЕС БОЛЬШОЕ ЯБЛОКО",
     4,
     0.0,
     {u"ЕЖИК ШЕЛ ПО ТЕМНОМУ ЛЕСУ И НЕС БОЛЬШОЕ ЯБЛОКО"_qs}},
    {"other endings of the same words still match, as their stems are equal",
     u"Большая серая кошка ловит мышей",
     u"большой серой кошкой ловят мышь",
     4,
     0.0,
     {u"большой серой кошкой ловят мышь"_qs}},
    {"English words match by their English stems",
     u"The quick brown foxes jumped over lazy dogs.",
     u"the quick brown fox jumps over the lazy dog",
     4,
     0.0,
     {u"quick brown fox jumps over the lazy dog"_qs}},
    {"punctuation and line breaks between the words of a shingle do not break it",
     u"Красный автомобиль мчался пустой дорогой",
     u"«Красный» — автомобиль,\n\nмчался... пустой (дорогой)!",
     4,
     0.0,
     {u"Красный» — автомобиль,\n\nмчался... пустой (дорогой"_qs}},
    {"function words between the words of a shingle are left out on both sides",
     u"Мальчик читал интересную книгу",
     u"Мальчик же читал свою очень интересную книгу",
     4,
     // "очень" is an ordinary word, so it breaks the run
     100.0,
     {}},
    {"function words inserted between the words are skipped",
     u"Мальчик читал интересную книгу",
     u"Мальчик же читал эту свою интересную книгу",
     4,
     0.0,
     {u"Мальчик же читал эту свою интересную книгу"_qs}},
    {"two matching runs apart stay two fragments",
     u"Мальчик читал интересную книгу про далёкие южные страны и тёплые моря",
     u"Мальчик читал интересную книгу. Вечером снились далёкие южные страны и тёплые моря.",
     4,
     // 11 words, 8 shingles: the first and the last two match, the five over "вечером снились"
     // do not: 5 / 8.
     62.5,
     {u"Мальчик читал интересную книгу"_qs, u"далёкие южные страны и тёплые моря"_qs}},
    {"overlapping matches merge into one fragment",
     u"Солнце медленно садилось за горизонт, окрашивая облака розовым светом",
     u"Вечером солнце медленно садилось за горизонт, окрашивая облака",
     4,
     // вечером солнце медленно садилось горизонт окрашивая облака: 7 words, 4 shingles; the
     // first holds "вечером", the other three match: 1 / 4.
     25.0,
     {u"солнце медленно садилось за горизонт, окрашивая облака"_qs}},
    {"a rewrite with fewer words than a shingle has no figure", u"Кот спал", u"Кот спал тихо", 4, std::nullopt, {}},
    {"function words do not count towards the shingle", u"Кот спал", u"и кот на окне спал, а мы", 4, std::nullopt, {}},
    {"an empty rewrite has no figure", u"Кот спал на тёплой печке", u"", 4, std::nullopt, {}},
    {"a source shorter than a shingle leaves the rewrite wholly unique",
     u"Кот спал",
     u"Кот спал на тёплой печке",
     3,
     100.0,
     {}},
    {"a longer shingle needs longer runs to match",
     u"Утром пошёл сильный холодный дождь",
     u"Утром пошёл сильный холодный ветер",
     5,
     100.0,
     {}},
    {"the shortest shingle catches the same run",
     u"Утром пошёл сильный холодный дождь",
     u"Утром пошёл сильный холодный ветер",
     3,
     33.3,
     {u"Утром пошёл сильный холодный"_qs}},
    {"numbers are words",
     u"В 2024 году курс вырос на 15 процентов",
     u"В 2024 году курс вырос на 16 процентов",
     3,
     50.0,
     {u"2024 году курс вырос"_qs}},
};

// The positions in a Comparison refer to the rewrite, so `text` must be the very rewrite that was
// compared. With the source, or an edited copy, the slices would be wrong or out of range.
QStringList fragmentTexts(QStringView text, const Comparison& c)
{
    QStringList texts;
    for (const Fragment& f : c.fragments)
        texts.append(text.sliced(f.start, f.length).toString());
    return texts;
}

} // namespace

TEST(Measure, Cases)
{
    Lexicon lexicon;
    for (const Case& row : kCases) {
        SCOPED_TRACE(row.what);
        const QStringView rewrite(row.rewrite);
        // The source comes first and the rewrite second. The order matters, as the share is taken
        // over the rewrite's shingles and the fragments lie in it.
        const Comparison c = compare(lexicon, QStringView(row.source), rewrite, row.shingle);
        EXPECT_EQ(c.shingle, row.shingle);
        // Must come before the value is read below. A failure here ends the whole test, so the
        // rows after it are not run.
        ASSERT_EQ(c.uniqueness.has_value(), row.uniqueness.has_value());
        if (row.uniqueness) {
            // No tolerance for rounding is needed, because the result is itself rounded: 3 / 7 is
            // 42.857... and comes back as 42.9. The raw counts are printed on failure, as the
            // rounded figure hides them.
            EXPECT_DOUBLE_EQ(*c.uniqueness, *row.uniqueness) << c.uniqueShingles << " of " << c.shingles;
        }
        EXPECT_EQ(fragmentTexts(rewrite, c), row.fragments);
    }
}

// A text against itself matches from its first word other than a function word to its last,
// whatever the shingle size.
TEST(Measure, ATextAgainstItselfIsOneFragmentAtEveryShingleSize)
{
    Lexicon lexicon;
    const QString text = u"Над рекой поднимался густой утренний туман, и рыбаки один за другим "
                         u"сталкивали тяжёлые лодки в холодную воду."_qs;
    // The text must keep at least kMaxShingle words other than function words. With fewer, the
    // largest size would give no figure at all, and an absent figure does not equal 0.0.
    for (int n = kMinShingle; n <= kMaxShingle; ++n) {
        SCOPED_TRACE(n);
        const Comparison c = compare(lexicon, text, text, n);
        EXPECT_EQ(c.uniqueness, 0.0);
        // Guards the index below, and shows that the overlapping shingles were merged into one
        // stretch.
        ASSERT_EQ(c.fragments.size(), 1u);
        // "Над" and the full stop fall outside, since a fragment begins and ends at a counted
        // word. Function words between counted ones, such as "и" and "в", stay inside.
        EXPECT_EQ(text.sliced(c.fragments[0].start, c.fragments[0].length),
                  u"рекой поднимался густой утренний туман, и рыбаки один за другим сталкивали тяжёлые лодки "
                  u"в холодную воду"_qs);
    }
}

TEST(Measure, ShingleSizesOutsideTheRangeAreClamped)
{
    Lexicon lexicon;
    const QString text = u"один два три четыре пять шесть семь восемь"_qs;
    // The size actually used is reported back in the result, so a caller can see that its request
    // was changed.
    EXPECT_EQ(compare(lexicon, text, text, 1).shingle, kMinShingle);
    EXPECT_EQ(compare(lexicon, text, text, 100).shingle, kMaxShingle);
}

struct Rounding {
    const char* what;
    qsizetype unique;
    qsizetype total;
    double percent;
};

// Plain rounding would give a false whole answer at both ends. 1999 / 2000 is 99.95, which would
// become 100.0 and is held at 99.9; 1 / 20000 is 0.005, which would become 0.0 and is raised to
// 0.1. Exactly 0 and exactly 100 are kept for none and all. With a total of 0 the answer is 0 and
// not the NaN a division would give.
const Rounding kRounding[] = {
    {"all unique is 100 %", 7, 7, 100.0},
    {"none unique is 0 %", 0, 7, 0.0},
    {"one in three rounds down to 33.3", 1, 3, 33.3},
    {"two in three rounds up to 66.7", 2, 3, 66.7},
    {"a half tenth rounds up", 1, 2000, 0.1},
    {"one match in two thousand is not rounded up to 100", 1999, 2000, 99.9},
    {"one unique in twenty thousand is not rounded down to 0", 1, 20000, 0.1},
    {"one match in twenty thousand is not rounded up to 100", 19999, 20000, 99.9},
    {"nothing to count is 0", 0, 0, 0.0},
};

TEST(Measure, UniquenessRoundsToATenthButNeverToAWholeAnswerItIsNot)
{
    for (const Rounding& row : kRounding) {
        SCOPED_TRACE(row.what);
        EXPECT_DOUBLE_EQ(uniquenessPercent(row.unique, row.total), row.percent);
    }
}

// The window measures again after every pause in typing: only a text that changed is split.
TEST(Session, SplitsOnlyTheTextsThatChanged)
{
    Session session;
    const QString source = u"Осенний лес встретил путников густым туманом"_qs;
    const QString first = u"Осенний лес встретил путников холодным туманом"_qs;
    const QString second = u"Весенний лес встретил путников густым туманом"_qs;

    // 6 words, 3 shingles; the last two hold "холодным"
    EXPECT_EQ(session.measure(source, first, 4).comparison.uniqueness, 66.7);
    // One split for each of the two texts. The counter runs over the Session's whole life, so the
    // later checks look at how far it has grown.
    EXPECT_EQ(session.splits(), 2);
    // Only the shingle size differs here. The words of both texts are kept from the first call, so
    // the counter must stay at 2 although the figure is worked out anew.
    const auto three = session.measure(source, first, 3);
    EXPECT_EQ(session.splits(), 2);
    EXPECT_EQ(three.comparison.shingle, 3);
    EXPECT_EQ(three.comparison.uniqueness, 50.0); // 2 of 4
    // Only the rewrite differs from the call before, so one more split is due and the source's
    // words are used again.
    const auto changed = session.measure(source, second, 4);
    EXPECT_EQ(session.splits(), 3);
    EXPECT_EQ(changed.comparison.uniqueness, 33.3); // the first of 3 holds "весенний"
    EXPECT_EQ(changed.rewrite.words, 6);
    // The word figures of the source are still returned, although this call did not split it
    // again.
    EXPECT_EQ(changed.source.words, 6);
}

struct Follow {
    const char* what;
    // Each change holds a position, the characters removed there and the characters added. The
    // position refers to the text as the changes before it left it, not to the original text.
    std::vector<TextChange> changes;
    // Start and length, not start and end: {10, 10} covers [10, 20).
    Fragment after;
};

// The fragment [10, 20) of a text, after changes.
const Follow kFollow[] = {
    {"no change leaves it", {}, {10, 10}},
    {"text put in before it moves it on", {{3, 0, 5}}, {15, 10}},
    {"text removed before it moves it back", {{2, 4, 0}}, {6, 10}},
    {"text replaced before it moves it by the difference", {{0, 3, 1}}, {8, 10}},
    {"text put in right at its start stays outside", {{10, 0, 2}}, {12, 10}},
    {"text put in right at its end stays outside", {{20, 0, 2}}, {10, 10}},
    {"changes after it leave it", {{25, 3, 9}}, {10, 10}},
    {"text put in inside it widens it", {{15, 0, 3}}, {10, 13}},
    {"text removed inside it narrows it", {{12, 4, 0}}, {10, 6}},
    {"removing its head keeps the rest", {{5, 8, 0}}, {5, 7}},
    {"replacing its tail keeps the head only", {{15, 10, 4}}, {10, 5}},
    {"removing all of it leaves nothing where it was", {{8, 14, 0}}, {8, 0}},
    {"replacing all of it leaves nothing after the new text", {{10, 10, 3}}, {13, 0}},
    {"a typed letter and its Backspace leave it where it was", {{4, 0, 1}, {4, 1, 0}}, {10, 10}},
    {"changes apply in order", {{0, 0, 10}, {25, 2, 0}}, {20, 8}},
};

// Added text joins a fragment only when it lands strictly inside; at an edge it stays out.
// Removing 8 characters at 5 takes [5, 13), so [13, 20) is left and slides back to start 5 with
// length 7. In the last row the first change moves the fragment to [20, 30), so the removal at 25
// falls inside it and leaves length 8. Read against the original text, 25 would lie after the
// fragment and the length would stay 10.
TEST(Measure, FragmentsFollowTheChangesOfTheirText)
{
    for (const Follow& row : kFollow) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(followChanges(Fragment{10, 10}, row.changes), row.after);
    }
}
