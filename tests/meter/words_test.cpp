// SPDX-License-Identifier: GPL-3.0-or-later
#include "meter/words.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

using namespace vb::meter;

namespace {

// Checks how a lexicon cuts texts into words and numbers them. Lexicon::words() returns a word's
// offsets in the text, the id of its lower-cased spelling, the id of its stem and whether it is a
// function word; spelling() turns a spelling id back into text. Ids carry over from one text to
// the next within a lexicon, so texts whose ids are compared go through the same one. Tables of
// rows drive the splitting and stemming tests, and the helper here turns ids back into spellings
// for the first of them.
QStringList spellings(const Lexicon& lexicon, const TextWords& t, bool onlyFunctionWords = false)
{
    QStringList out;
    for (const Word& w : t.words) {
        if (w.function || !onlyFunctionWords)
            out.append(lexicon.spelling(w.form).toString());
    }
    return out;
}

// The expected words stand in text order and in lower case; functionWords lists those of them that
// must be marked, in the same order.
struct Split {
    const char* what;
    const char16_t* text;
    QStringList words;
    QStringList functionWords;
};

const Split kSplits[] = {
    {"words are lower-cased and punctuation is no word",
     u"Кот, СПАЛ — и видел сны!",
     {"кот", "спал", "и", "видел", "сны"},
     {"и"}},
    {"a hyphen splits a word, so both halves of из-за are prepositions",
     u"Из-за дождя",
     {"из", "за", "дождя"},
     {"из", "за"}},
    {"numbers are words, a decimal point or comma keeps one number",
     u"В 2024 году 3.14 и 1,5",
     {"в", "2024", "году", "3.14", "и", "1,5"},
     {"в", "и"}},
    {"an apostrophe inside a word keeps it whole", u"don't stop", {"don't", "stop"}, {}},
    {"letters and digits joined by a hyphen are two words", u"COVID-19", {"covid", "19"}, {}},
    {"a stress mark stays inside its word", u"заме\u0301тка", {u"заме\u0301тка"_qs}, {}},
    {"symbols and emoji are no words", u"😀 + = % кот", {"кот"}, {}},
    {"white space alone has no words", u"  \n\t \u00A0", {}, {}},
    {"function words in any case and with ё",
     u"ЕЁ Мне The OF они They",
     {"её", "мне", "the", "of", "они", "they"},
     {"её", "мне", "the", "of", "они", "they"}},
    {"ordinary words are not function words", u"очень дом house быстро", {"очень", "дом", "house", "быстро"}, {}},
};

} // namespace

TEST(Words, SplitsTextsIntoWords)
{
    // One lexicon serves all rows, so later rows run against a table already filled by earlier
    // ones.
    Lexicon lexicon;
    for (const Split& row : kSplits) {
        SCOPED_TRACE(row.what);
        const TextWords t = lexicon.words(QStringView(row.text));
        EXPECT_EQ(spellings(lexicon, t), row.words);
        EXPECT_EQ(spellings(lexicon, t, true), row.functionWords);
    }
}

TEST(Words, OffsetsAreThoseOfTheWordsInTheText)
{
    Lexicon lexicon;
    const QString text = u"  Кот,\n  спал.😀ёж"_qs;
    const TextWords t = lexicon.words(text);
    ASSERT_EQ(t.words.size(), 3u);
    for (const Word& w : t.words)
        EXPECT_EQ(text.sliced(w.start, w.end - w.start).toLower(), lexicon.spelling(w.form));
    // Offsets count UTF-16 units from 0: two spaces put the first word at 2; its 3 letters, the
    // comma, the line break and two spaces put the second at 9.
    EXPECT_EQ(t.words[0].start, 2);
    EXPECT_EQ(t.words[1].start, 9);
    EXPECT_EQ(t.words[2].start, 16); // after the two code units of the emoji
}

TEST(Words, EachSpellingIsRecordedOnceForAllTexts)
{
    Lexicon lexicon;
    const TextWords t = lexicon.words(u"кот Кот КОТ кота"_qs);
    ASSERT_EQ(t.words.size(), 4u);
    EXPECT_EQ(t.words[0].form, t.words[1].form);
    EXPECT_EQ(t.words[0].form, t.words[2].form);
    EXPECT_NE(t.words[0].form, t.words[3].form);
    EXPECT_EQ(lexicon.spellings(), 2);
    // two spellings, one stem: one id
    EXPECT_EQ(t.words[0].stem, t.words[3].stem);
    EXPECT_EQ(lexicon.stems(), 1);

    const TextWords again = lexicon.words(u"Кота кот"_qs);
    // A text made of known spellings adds none and gets their old ids.
    EXPECT_EQ(lexicon.spellings(), 2);
    EXPECT_EQ(again.words[0].form, t.words[3].form);
    EXPECT_EQ(again.words[1].form, t.words[0].form);
}

// Thousands of spellings, so that the table of spellings grows several times.
TEST(Words, ManySpellingsKeepTheirOwnForms)
{
    Lexicon lexicon;
    QString text;
    // The suffixes are base 36 numbers with lower-case digits, so the 5000 words all differ and
    // already equal their lower-cased spellings.
    for (int i = 0; i < 5000; ++i)
        text += u"слово"_qs + QString::number(i, 36) + u' ';
    const TextWords t = lexicon.words(text);
    ASSERT_EQ(t.words.size(), 5000u);
    for (const Word& w : t.words)
        ASSERT_EQ(lexicon.spelling(w.form), QStringView(text).sliced(w.start, w.end - w.start));
    const TextWords again = lexicon.words(text);
    // The second pass must find the same spellings after the table has grown: a lost entry would
    // raise the count or change an id.
    EXPECT_EQ(lexicon.spellings(), 5000);
    for (std::size_t i = 0; i < t.words.size(); ++i)
        ASSERT_EQ(again.words[i].form, t.words[i].form);
}

struct StemPair {
    const char* what;
    const char16_t* a;
    const char16_t* b;
    bool same;
};

const StemPair kStems[] = {
    {"Russian case endings share a stem", u"кошка", u"кошкой", true},
    {"Russian letter case does not matter", u"КОШКИ", u"кошку", true},
    {"ё is е", u"ёлка", u"елка", true},
    {"English plurals share a stem", u"Dogs", u"dog", true},
    {"English verb forms share a stem", u"running", u"runs", true},
    {"different Russian words differ", u"кошка", u"кошма", false},
    {"a Cyrillic word and its Latin look-alike differ", u"кот", u"kot", false},
    {"numbers stand for themselves", u"2024", u"2025", false},
    {"a number equals itself", u"2024", u"2024", true},
};

TEST(Words, StemsAreTheSnowballStemsOfTheirScript)
{
    Lexicon lexicon;
    for (const StemPair& row : kStems) {
        SCOPED_TRACE(row.what);
        const TextWords a = lexicon.words(QStringView(row.a));
        const TextWords b = lexicon.words(QStringView(row.b));
        ASSERT_EQ(a.words.size(), 1u);
        ASSERT_EQ(b.words.size(), 1u);
        // A row states whether the two words share a stem, not what the stem is, so the ids are
        // enough.
        EXPECT_EQ(a.words[0].stem == b.words[0].stem, row.same);
    }
}

// The lists are part of the program: they are found whatever the working folder holds.
TEST(Words, FunctionWordListsNeedNoDataFolder)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(empty.path()));
    // Created after the change of folder, so a list looked up relative to the working folder would
    // not be found.
    Lexicon lexicon;
    EXPECT_TRUE(lexicon.isFunctionWord(u"и"_qs));
    EXPECT_TRUE(lexicon.isFunctionWord(u"the"_qs));
    EXPECT_FALSE(lexicon.isFunctionWord(u"кот"_qs));
    // The working folder belongs to the whole process, and the temporary one is removed when the
    // test ends, so it has to be left first. The checks above are EXPECTs, so a failed one still
    // gets here.
    QDir::setCurrent(previous);
}
