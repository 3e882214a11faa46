// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/thesauruslookup.h"

#include "common/failuretext.h"
#include "spelling/speller.h"
#include "tinydictionary.h"

namespace {

using vb::spell::Thesaurus;

// Tests three steps of a synonym lookup: finding the word at a caret or selection, giving a
// synonym the capitals of that word, and reading the synonyms from thesaurus files. The first two
// work on plain strings. The others write small MyThes files into a temporary folder and open a
// Thesaurus on it, so the expected lists depend on nothing installed; only the last test reads the
// installed Russian thesaurus. The order of synonyms counts wherever whole lists are compared.
struct WordAtCase {
    const char* sentence;
    QString text; // '|' marks the caret, '[' and ']' the selection
    // QString() stands for no word. QString treats null and empty as equal, so a span of length 0
    // matches it.
    QString word;
};

const WordAtCase kWordAt[] = {
    {"the caret inside a word gives that word", QStringLiteral("большой д|ом стоит"), QStringLiteral("дом")},
    {"the caret at a word's start gives that word", QStringLiteral("большой |дом"), QStringLiteral("дом")},
    {"the caret right after a word gives that word", QStringLiteral("дом|, который"), QStringLiteral("дом")},
    {"punctuation around the caret's word is left out", QStringLiteral("«дом|»"), QStringLiteral("дом")},
    {"the caret between spaces gives no word", QStringLiteral("дом | кот"), QString()},
    {"a selection gives the selected text", QStringLiteral("[загородный дом] у реки"),
     QStringLiteral("загородный дом")},
    {"non-word characters at the selection's ends are left out", QStringLiteral("это[ «дом», ]так"),
     QStringLiteral("дом")},
    {"a selection of punctuation alone gives no word", QStringLiteral("дом[, ]кот"), QString()},
    {"an empty text gives no word", QStringLiteral("|"), QString()},
};

TEST(WordAt, IsTheSelectedTextOrTheWordAtTheCaret)
{
    for (const WordAtCase& c : kWordAt) {
        QString text = c.text;
        // Both branches below set start before it is read; a caret leaves length at 0.
        qsizetype start, length = 0;
        if (text.contains(u'|')) {
            // The marker is taken out so that start is an offset in the text that wordAt sees:
            // "большой д|ом стоит" gives 9 in "большой дом стоит".
            start = text.indexOf(u'|');
            text.remove(start, 1);
        } else {
            start = text.indexOf(u'[');
            text.remove(start, 1);
            // '[' is already gone, so the distance to ']' is the length itself: "дом[, ]кот" gives
            // start 3, then ']' at 5 and length 2.
            length = text.indexOf(u']') - start;
            text.remove(start + length, 1);
        }
        const vb::spell::Span w = vb::spell::wordAt(text, start, length);
        EXPECT_EQ(text.mid(w.start, w.length), c.word) << c.sentence;
    }
}

TEST(InCaseOf, CapitalisesASynonymForACapitalisedWord)
{
    EXPECT_EQ(vb::spell::inCaseOf(QStringLiteral("Дом"), QStringLiteral("здание")), QStringLiteral("Здание"));
    EXPECT_EQ(vb::spell::inCaseOf(QStringLiteral("дом"), QStringLiteral("здание")), QStringLiteral("здание"));
    // A lower-case word does not lower its synonym: an abbreviation keeps its capitals.
    EXPECT_EQ(vb::spell::inCaseOf(QStringLiteral("дом"), QStringLiteral("США")), QStringLiteral("США"));
}

class TinyThesaurus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(dir_.isValid());
        // The entry for "дом" holds what a lookup must drop: a repeated "здание", the word itself
        // with a capital, and a meaning marked as antonyms. The similar term "домой" must stay.
        tiny::writeThesaurus(dir_.path(), QStringLiteral("th_ru_RU_v2"),
                             {{QStringLiteral("дом"),
                               {QStringLiteral("(синоним)|здание|изба|Дом|здание"), QStringLiteral("(антоним)|улица"),
                                QStringLiteral("(сходный термин)|домой")}},
                              {QStringLiteral("америка"), {QStringLiteral("(синоним)|США|Штаты")}},
                              {QStringLiteral("кот"), {QStringLiteral("(синоним)|котяра")}}});
    }
    // Deleted with its files when the fixture goes. GoogleTest makes a new fixture for each test,
    // so no test sees another's files.
    QTemporaryDir dir_;
};

TEST_F(TinyThesaurus, GivesTheSynonymsOfAWordWithoutAntonymsRepeatsOrTheWordItself)
{
    Thesaurus thesaurus(dir_.path());
    // Synonyms of several meanings come as one list in the order of the file.
    EXPECT_EQ(thesaurus.synonyms(QStringLiteral("дом")),
              (QStringList{QStringLiteral("здание"), QStringLiteral("изба"), QStringLiteral("домой")}));
    // The entries are in lower case, yet "Америка" and "КОТ" find them. The synonyms come back as
    // written in the file, without the capitals of the word asked for.
    EXPECT_EQ(thesaurus.synonyms(QStringLiteral("Америка")),
              (QStringList{QStringLiteral("США"), QStringLiteral("Штаты")}));
    EXPECT_EQ(thesaurus.synonyms(QStringLiteral("КОТ")), QStringList{QStringLiteral("котяра")});
    // A word that an installed thesaurus lacks gives an empty list, not the failure of a missing
    // thesaurus.
    EXPECT_EQ(thesaurus.synonyms(QStringLiteral("стол")), QStringList());
    // No letters of a script with a thesaurus: nothing to look up, and nothing is missing.
    EXPECT_EQ(thesaurus.synonyms(QStringLiteral("42")), QStringList());
}

TEST_F(TinyThesaurus, FindsAnInflectedFormByItsStems)
{
    // The spelling dictionary has a folder of its own, apart from the thesaurus in dir_.
    QTemporaryDir dir;
    tiny::writeInflectingDictionary(dir.path());
    const vb::spell::Speller speller(dir.path());
    Thesaurus thesaurus(dir_.path());
    EXPECT_EQ(thesaurus.synonyms(QStringLiteral("домами")), QStringList());
    // The dictionary derives "домами" from "дом" by its one ending, so the speller can lead the
    // lookup back to the entry "дом". Without a speller the same word finds nothing.
    EXPECT_EQ(thesaurus.synonyms(QStringLiteral("домами"), &speller).first(), QStringLiteral("здание"));
}

TEST_F(TinyThesaurus, FailsNamingTheMissingThesaurusOfTheWordsScript)
{
    Thesaurus thesaurus(dir_.path());
    // Latin letters ask for the English thesaurus, and the folder holds only the Russian one.
    // arg() fills every %1, so one folder serves both paths in the message.
    EXPECT_EQ(failureText([&] { thesaurus.synonyms(QStringLiteral("house")); }),
              QStringLiteral("No English thesaurus is installed: %1/th_en_US_v2.idx and "
                             "%1/th_en_US_v2.dat are missing or cannot be read (Debian package mythes-en-us)")
                  .arg(dir_.path()));
    // The failure for one script must not spoil the same object for another.
    EXPECT_EQ(thesaurus.synonyms(QStringLiteral("кот")), QStringList{QStringLiteral("котяра")});

    QTemporaryDir empty;
    tiny::writeThesaurus(empty.path(), QStringLiteral("th_ru_RU_v2"), {});
    // Only the index is left, so the message must name the one missing file and say "is", not
    // "are".
    QFile::remove(empty.filePath(QStringLiteral("th_ru_RU_v2.dat")));
    Thesaurus none(empty.path());
    EXPECT_EQ(failureText([&] { none.synonyms(QStringLiteral("дом")); }),
              QStringLiteral("No Russian thesaurus is installed: %1/th_ru_RU_v2.dat is missing or "
                             "cannot be read (Debian package mythes-ru)")
                  .arg(empty.path()));
}

TEST_F(TinyThesaurus, ReadsAThesaurusInTheEncodingItsIndexDeclares)
{
    QTemporaryDir koi;
    QStringEncoder toKoi("KOI8-R");
    const QByteArray word = toKoi.encode(QStringLiteral("кот"));
    // The first line, "KOI8-R" and its LF, takes 7 bytes, so the entry starts at byte 7. The index
    // below gives that offset and must change if this line does.
    const QByteArray dat =
        "KOI8-R\n" + word + "|1\n" + QByteArray(toKoi.encode(QStringLiteral("(синоним)|котяра|котик"))) + "\n";
    QFile d(koi.filePath(QStringLiteral("th_ru_RU_v2.dat")));
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write(dat);
    // Closing writes out what QFile still buffers, before the thesaurus reads the file.
    d.close();
    QFile i(koi.filePath(QStringLiteral("th_ru_RU_v2.idx")));
    ASSERT_TRUE(i.open(QIODevice::WriteOnly));
    i.write("KOI8-R\n1\n" + word + "|7\n");
    i.close();
    Thesaurus thesaurus(koi.path());
    EXPECT_EQ(thesaurus.synonyms(QStringLiteral("Кот")),
              (QStringList{QStringLiteral("котяра"), QStringLiteral("котик")}));
}

// The installed Russian thesaurus (Debian's mythes-ru).
TEST(InstalledThesaurus, GivesRussianSynonyms)
{
    // Drops a folder that another test may have set, so that the lookup goes to the installed
    // files.
    vb::spell::setThesaurusFolderForTesting(QString());
    const QStringList synonyms = vb::spell::programThesaurus().synonyms(QStringLiteral("дом"));
    // The contents of an installed thesaurus can differ, so only single words are checked, and the
    // list is printed on failure.
    EXPECT_TRUE(synonyms.contains(QStringLiteral("здание"))) << synonyms.join(u',').toStdString();
    EXPECT_FALSE(synonyms.contains(QStringLiteral("дом")));
}

} // namespace
