// SPDX-License-Identifier: GPL-3.0-or-later
// "Тезаурус" in the form of the word, through the morphology module as the program loads it.
#include "spelling/thesauruslookup.h"

#include "common/mappedlibrary.h"
#include "common/modulefolder.h"
#include "common/qstringprint.h"
#include "morphology/wordforms.h"
#include "tinydictionary.h"

#include <QFileInfo>

namespace {

using vb::spell::programThesaurus;

// Tests that synonyms come in the grammatical form of the word looked up, with the morphology
// module loaded on demand, and in their dictionary form when the module cannot be found. The
// fixture writes a tiny Russian thesaurus and points the program's own thesaurus at it, while a
// guard object names the folder of the modules. Both settings outlive a single call, so they are
// in place before a lookup and taken back after the test.
class ThesaurusInForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also skips the test body, so the inflected forms are not expected
        // where the generator's data is absent.
        if (!QFileInfo::exists(QString::fromLatin1(vb::morph::kRussianGenerator)))
            GTEST_SKIP() << "no Russian generator installed (apertium-bel-rus)";
        ASSERT_TRUE(dir_.isValid());
        tiny::writeThesaurus(dir_.path(), QStringLiteral("th_ru_RU_v2"),
                             {{QStringLiteral("дом"), {QStringLiteral("(синоним)|здание|изба|жилое помещение|домой")}},
                              {QStringLiteral("красивый"), {QStringLiteral("(синоним)|прекрасный|пригожий")}},
                              {QStringLiteral("время"), {QStringLiteral("(синоним)|пора")}},
                              {QStringLiteral("актер"), {QStringLiteral("(синоним)|артист")}}});
        // TearDown has to take this back, because the folder is deleted with dir_ right after it.
        vb::spell::setThesaurusFolderForTesting(dir_.path());
    }
    // GoogleTest calls this even after SetUp has skipped, so it must do no harm when no folder was
    // set.
    void TearDown() override { vb::spell::setThesaurusFolderForTesting(QString()); }

    QTemporaryDir dir_;
    // Members are built before SetUp runs, so the module folder already applies there.
    ModuleFolderForTest modules_{QStringLiteral(VB_MODULE_FOLDER)};
};

struct InFormCase {
    const char* sentence;
    // UTF-8 bytes, turned into a QString only for the lookup.
    const char* word;
    QStringList synonyms;
};

TEST_F(ThesaurusInForm, GivesEachSynonymInTheFormOfTheWord)
{
    // The row for "времени" shows how forms are merged: as a genitive it asks for "поры", as a
    // dative or prepositional for "поре". Three cases give two strings, and each is listed once.
    const InFormCase cases[] = {
        {"a noun's synonyms take its case and number; those that have no such form (a phrase, "
         "an adverb) come as the thesaurus has them",
         "домами",
         {"зданиями", "избами", "жилое помещение", "домой"}},
        {"an adjective's take its case, number and gender", "красивого", {"прекрасного", "пригожего"}},
        {"a word of several forms gets its synonyms in each, in the order of its readings",
         "времени",
         {"поре", "поры"}},
        {"a word in its dictionary form gets the synonyms as the thesaurus has them, though it is "
         "also another form (\"дом\": nominative, accusative)",
         "дом",
         {"здание", "изба", "жилое помещение", "домой"}},
        {"a word written without the dots of its \"ё\" finds its dictionary form", "актера", {"артиста"}},
        {"so does an adjective", "красивый", {"прекрасный", "пригожий"}},
    };
    for (const InFormCase& c : cases) {
        QStringList expected;
        for (const QString& s : c.synonyms)
            expected.append(s);
        EXPECT_EQ(programThesaurus().synonyms(QString::fromUtf8(c.word)), expected) << c.sentence;
    }
    // Capitals are the window's to put back (inCaseOf).
    EXPECT_EQ(programThesaurus().synonyms(QStringLiteral("Красивого")).first(), QStringLiteral("прекрасного"));
}

TEST_F(ThesaurusInForm, LoadsTheMorphologyAtTheFirstRussianLookupOnly)
{
    // Holds only in a process where no earlier lookup has left these libraries mapped.
    EXPECT_FALSE(mappedLibrary("liblttoolbox"));
    EXPECT_FALSE(mappedLibrary("verbalon-morphology"));
    // Getting the thesaurus without looking a word up must not load the module.
    programThesaurus();
    EXPECT_FALSE(mappedLibrary("liblttoolbox"));
    // The inflected answer shows that the module was used, not merely mapped.
    EXPECT_EQ(programThesaurus().synonyms(QStringLiteral("домами")).first(), QStringLiteral("зданиями"));
    EXPECT_TRUE(mappedLibrary("verbalon-morphology"));
    EXPECT_TRUE(mappedLibrary("liblttoolbox"));
}

TEST_F(ThesaurusInForm, GivesTheDictionaryFormsWithoutTheModule)
{
    QTemporaryDir empty;
    // Overrides the fixture's module folder for this test. As a local it is destroyed before
    // modules_, so the two guards end in the reverse order of their start.
    const ModuleFolderForTest nowhere(empty.path());
    vb::spell::setThesaurusFolderForTesting(dir_.path());
    // A word in its dictionary form needs no inflecting, so the list equals the one given with the
    // module.
    EXPECT_EQ(programThesaurus().synonyms(QStringLiteral("дом")),
              (QStringList{QStringLiteral("здание"), QStringLiteral("изба"), QStringLiteral("жилое помещение"),
                           QStringLiteral("домой")}));
    // An inflected form is not in the thesaurus: found only by its stems, as before.
    EXPECT_EQ(programThesaurus().synonyms(QStringLiteral("домами")), QStringList());
}

} // namespace
