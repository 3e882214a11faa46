// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary with word forms, built on a small thesaurus with Debian's Russian generator.
#include "synonymizer/formsdictionary.h"

#include "common/qstringprint.h"
#include "morphology/morphology.h"
#include "synonymizer/dictionary.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>

#include <memory>

namespace {

using namespace vb::syn;

// The small thesaurus: each entry's word and synonyms.
const std::vector<ThesaurusEntry> kThesaurus{
    {QStringLiteral("дом"),
     {QStringLiteral("здание"), QStringLiteral("строение"), QStringLiteral("жилое помещение"),
      QStringLiteral("домашний"), QStringLiteral("люди")}},
    {QStringLiteral("здание"), {QStringLiteral("дом"), QStringLiteral("строение")}},
    {QStringLiteral("красивый"),
     {QStringLiteral("прекрасный"), QStringLiteral("пригожий"), QStringLiteral("хорошенький"),
      QStringLiteral("миловидный"), QStringLiteral("симпатичный")}},
    {QStringLiteral("бежать"), {QStringLiteral("мчаться"), QStringLiteral("нестись"), QStringLiteral("побежать")}},
    {QStringLiteral("построить"), {QStringLiteral("возвести"), QStringLiteral("соорудить")}},
    {QStringLiteral("стать"), {QStringLiteral("сделаться")}},
    {QStringLiteral("время"), {QStringLiteral("пора")}},
    {QStringLiteral("нога"), {QStringLiteral("лапа")}},
};

// The generator is read once for all the tests of this file.
vb::morph::Morphology* morphology()
{
    // Created on the first call that finds the generator file, and kept until the program ends.
    // Without the file the result is null, which SetUp() turns into a skipped test.
    static std::unique_ptr<vb::morph::Morphology> once;
    if (!once && QFileInfo::exists(QString::fromLatin1(vb::morph::kRussianGenerator)))
        once = std::make_unique<vb::morph::Morphology>();
    return once.get();
}

// The dictionary's lines without their line ends.
QStringList linesOf(const QByteArray& dictionary)
{
    // Text that ends in CR LF splits into one more piece than it has lines: "a\r\nb\r\n" gives
    // "a", "b" and an empty piece, which is checked and then removed. An empty dictionary gives
    // just the empty piece, so last() has something to look at and the result is an empty list.
    QStringList lines = QString::fromUtf8(dictionary).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.last().isEmpty()) << "every line ends in CR LF";
    lines.removeLast();
    return lines;
}

// The line that starts with `word`, or an empty text.
QString lineOf(const QStringList& lines, const QString& word)
{
    for (const QString& line : lines) {
        // The space before and the " |" after make this a match of the whole first word: "дом"
        // does not find " домами | ...". Case counts, so a capitalised copy is found only by its
        // capitalised word.
        if (line.startsWith(u' ' + word + QStringLiteral(" |")))
            return line;
    }
    // A null QString compares equal to an empty one, so this matches the empty `line` of a case
    // that expects no line.
    return {};
}

// `sentence` states the rule the row shows and is printed when the row fails, so it should read as
// a rule by itself.
struct LineCase {
    const char* sentence;
    const char* first; // the line's first word
    const char* line;  // the whole line; empty: there is no such line
};

// A skip in SetUp() keeps the test body from running, so build() dereferences morphology() only
// when there is a generator. Tests that call buildFormsDictionary() directly rely on this too.
class FormsDictionary : public ::testing::Test {
protected:
    // Each case's line in the dictionary of the small thesaurus.
    template <std::size_t N>
    void expectLines(const LineCase (&cases)[N])
    {
        // Built once for the whole table; the rows only look lines up, so their order does not
        // matter and one failing row does not hide the next.
        const QStringList lines = build();
        for (const LineCase& c : cases)
            EXPECT_EQ(lineOf(lines, QString::fromUtf8(c.first)), QString::fromUtf8(c.line)) << c.sentence;
    }
    void SetUp() override
    {
        if (!morphology())
            GTEST_SKIP() << "no Russian generator installed (apertium-bel-rus)";
    }
    // By default every form counts as correctly spelled, so what is missing from the lines is
    // missing because of the forms and not because of spelling.
    QStringList build(const WordCheck& isWord = [](const QString&) { return true; })
    {
        return linesOf(buildFormsDictionary(kThesaurus, *morphology(), isWord));
    }
};

TEST_F(FormsDictionary, HasALineForEachFormWithTheSameFormOfTheSynonyms)
{
    // "красивый" has five synonyms and a form's line stops at three. For "красивого" those are the
    // first three; for "красивое" the second, "пригожее", drops out and the fourth, "миловидное",
    // moves up. Reordering or shortening that thesaurus entry therefore changes the expected
    // lines. The entries "стать", "время" and "нога" are there for the rows about forms with
    // several readings at the end.
    const LineCase cases[] = {
        {"the dictionary-form line keeps a phrase and leaves out another part of speech (an adjective "
         "for a noun) and another word's form (\"люди\" of \"человек\")",
         "дом", " дом | здание | строение | жилое помещение "},
        {"a noun's form takes the synonyms' same case and number, and leaves the phrase out", "домами",
         " домами | зданиями | строениями "},
        {"a form of several readings takes a synonym whose form is the same in all of them", "дома",
         " дома | здания | строения "},
        {"an adjective's form takes the synonyms' same case, number and gender: the first three that have it",
         "красивого", " красивого | прекрасного | пригожего | хорошенького "},
        {"a synonym whose form reads as more than the word's (\"пригожее\" is also a comparative) leaves its "
         "place to the next",
         "красивое", " красивое | прекрасное | хорошенькое | миловидное "},
        {"a verb's form takes the same tense, number and gender, without the verb of the other aspect, "
         "and spelled with \"е\" as the thesaurus spells the synonym",
         "бежал", " бежал | мчался | несся "},
        {"the dictionary-form line keeps the verb of the other aspect", "бежать",
         " бежать | мчаться | нестись | побежать "},
        {"a line starts capitalised too, with its synonyms capitalised alike", "Красивого",
         " Красивого | Прекрасного | Пригожего | Хорошенького "},
        {"a form that is also another word's has no line (\"стали\": \"стать\", \"сталь\")", "стали", ""},
        {"a form whose readings would take different forms of the synonym has no line "
         "(\"времени\": \"поры\", \"поре\")",
         "времени", ""},
        {"the generator's dative of \"нога\" (\"ногу\") is mended to the prepositional's form, "
         "so \"ноге\" reads as \"лапе\" does",
         "ноге", " ноге | лапе "},
        {"and \"ногу\" is the accusative alone, as \"лапу\"", "ногу", " ногу | лапу "},
    };
    expectLines(cases);
}

TEST_F(FormsDictionary, LeavesOutWhatTheSpellingDictionaryDoesNotKnow)
{
    // Each word is needed by a different check below: the first has no synonym to follow it, the
    // second has, and the third is looked up as the first word of a line.
    const QSet<QString> unknown{QStringLiteral("строениями"), QStringLiteral("прекрасного"), QStringLiteral("мчался")};
    // All other words count as known, so any difference from the lines of the default build comes
    // from these three.
    const QStringList lines = build([&](const QString& word) { return !unknown.contains(word); });
    // With every word known this line also has "строениями". The phrase and the words of other
    // kinds have no matching form to offer, so nothing moves up and the line just gets shorter.
    EXPECT_EQ(lineOf(lines, QStringLiteral("домами")), QStringLiteral(" домами | зданиями "));
    // The next synonyms take the places of those left out.
    EXPECT_EQ(lineOf(lines, QStringLiteral("красивого")),
              QStringLiteral(" красивого | пригожего | хорошенького | миловидного "));
    // A line whose first word is unknown is left out, and its words do not start others.
    EXPECT_EQ(lineOf(lines, QStringLiteral("мчался")), QString());
    // The dictionary-form line is the thesaurus's and is not checked.
    EXPECT_EQ(lineOf(lines, QStringLiteral("дом")), QStringLiteral(" дом | здание | строение | жилое помещение "));
}

TEST_F(FormsDictionary, LeavesOutWhatARewriteHardlyNeeds)
{
    // An empty expectation for a capitalised word concerns the copy alone: " домами | зданиями |
    // строениями " is in the dictionary, as the test above shows, while "Домами" is not. Likewise
    // "бегущий" has a line in this table and "Бегущий" has none. "зданиями" is missing for another
    // reason: its words would be the same three as those of the "домами" line, which comes first
    // because "дом" stands first in the thesaurus.
    const LineCase cases[] = {
        {"a line with the same words as an earlier one, in another order, is left out (\"здание\"'s forms, "
         "after \"дом\"'s)",
         "зданиями", ""},
        {"but an entry's dictionary-form line stays as the thesaurus has it", "здание", " здание | дом | строение "},
        {"a participle keeps its case, number and gender", "бегущий", " бегущий | мчащийся | несущийся "},
        {"a present active participle has no line in an oblique case, where prose seldom uses it", "бегущим", ""},
        {"nor has a past active one", "бежавшем", ""},
        {"in the accusative it has one", "бежавшую", " бежавшую | мчавшуюся | несшуюся "},
        {"a past passive participle has lines in every case, as an adjective has", "построенном",
         " построенном | возведенном | сооруженном "},
        {"a noun in the instrumental does not open a sentence, so its line has no capitalised copy", "Домами", ""},
        {"nor has an adjective's dative", "Красивому", ""},
        {"nor a full participle's, which seldom opens one", "Бегущий", ""},
        {"a nominative has one", "Дома", " Дома | Здания | Строения "},
        {"so has a verb's form", "Бежал", " Бежал | Мчался | Несся "},
        {"and a short participle's", "Построен", " Построен | Возведен | Сооружен "},
        {"and a gerund's", "Построив", " Построив | Возведя | Соорудив "},
        {"and every dictionary-form line", "Здание", " Здание | Дом | Строение "},
    };
    expectLines(cases);
}

// The pass reads the dictionary with the rules it has always had: one group per line, every
// word between spaces, no word twice in a group; no two groups of the same words, and every
// capitalised line the copy of a line before it.
TEST_F(FormsDictionary, IsADictionaryInTheUsualFormat)
{
    // Called directly because the same bytes are needed twice: split into lines, and parsed as the
    // pass would parse them.
    const QByteArray dictionary = buildFormsDictionary(kThesaurus, *morphology(), [](const QString&) { return true; });
    const QStringList lines = linesOf(dictionary);
    const SynonymTable table = parseSynonymTable(QString::fromUtf8(dictionary));
    // An ASSERT, since the loop below uses the line number as an index into the table; with fewer
    // groups than lines it would read past the end.
    ASSERT_EQ(table.size(), std::size_t(lines.size()));
    // `groups` holds the sorted words of each group, to find repeats in any order; `earlier` holds
    // the lines as written, to find the original of a capitalised copy.
    QSet<QString> groups;
    QSet<QString> earlier;
    int capitalised = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const SynonymGroup& group = table[std::size_t(i)];
        // A group of one word would offer nothing to replace it with.
        ASSERT_GE(group.size(), 2);
        // A set drops repeats, so equal sizes mean that no word occurs twice in the group.
        EXPECT_EQ(QSet<QString>(group.begin(), group.end()).size(), group.size()) << group.join(u'|').toStdString();
        // The parser keeps the spaces around a word. For " дом ", five characters long, the
        // trimmed text must equal the three characters in the middle; a second space at either end
        // would make the two differ.
        for (const QString& word : group)
            EXPECT_TRUE(word.size() > 2 && word.startsWith(u' ') && word.endsWith(u' ')
                        && word.trimmed() == word.mid(1, word.size() - 2))
                << word.toStdString();
        // Sorting makes the order of the words irrelevant, so " дом | здание " and " здание | дом
        // " get the same key. Case is kept, so a capitalised copy does not count as a repeat of
        // its original.
        QStringList sorted = group;
        sorted.sort();
        EXPECT_FALSE(groups.contains(sorted.join(u'|'))) << lines[i].toStdString();
        groups.insert(sorted.join(u'|'));
        // Character 0 is the space, so the first letter is at 1.
        if (group.first().at(1).isUpper()) {
            ++capitalised;
            QStringList lower;
            // Undoes the capital in each word: " Дома " becomes " дома ". As the words still have
            // their spaces, joining them with "|" gives the text of the original line exactly.
            for (const QString& word : group)
                lower.append(u' ' + word.at(1).toLower() + word.mid(2));
            EXPECT_TRUE(earlier.contains(lower.join(u'|'))) << lines[i].toStdString();
        }
        // Inserted after the check, so that a line is compared only with those before it and an
        // original that follows its copy is an error.
        earlier.insert(lines[i]);
    }
    // Without any capitalised line the check inside the loop would never have run.
    EXPECT_GT(capitalised, 0);
}

} // namespace
