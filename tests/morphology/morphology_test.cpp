// SPDX-License-Identifier: GPL-3.0-or-later
// Russian word forms over Debian's Russian generator, and the reading of transducer files.
#include "morphology/morphology.h"

#include "common/failuretext.h"
#include "common/qstringprint.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <random>

namespace {

using namespace vb::morph;

Morphology* generator()
{
    static std::unique_ptr<Morphology> once;
    if (!once && QFileInfo::exists(QString::fromLatin1(kRussianGenerator)))
        once = std::make_unique<Morphology>();
    return once.get();
}

class RussianForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!generator())
            GTEST_SKIP() << "no Russian generator installed (apertium-bel-rus)";
    }
    // The readings of a word as "lemma slot" texts.
    QStringList readingsOf(const char* word)
    {
        QStringList texts;
        for (const WordForm& r : generator()->readings(QString::fromUtf8(word)))
            texts.append(r.lemma + u' ' + generator()->slotName(r.slot));
        texts.sort();
        return texts;
    }
};

struct ReadingCase {
    const char* sentence;
    const char* word;
    QStringList readings;
};

TEST_F(RussianForms, ReadsAWordByEveryLemmaAndForm)
{
    const ReadingCase cases[] = {
        {"a noun form has its number and case", "домами", {"дом n pl ins"}},
        {"a form of several cases has each",
         "времени",
         {"временить vblex impf imp p2 sg", "время n sg dat", "время n sg gen", "время n sg prp"}},
        {"a verb form has its aspect, tense, gender and number", "бежал", {"бежать vblex impf past m sg"}},
        {"\"е\" in a word also reads \"ё\" (the generator writes \"актёра\")",
         "актера",
         {"актер n sg acc", "актер n sg gen"}},
        {"the mended dative of a noun in \"-га\"", "ноге", {"нога n sg dat", "нога n sg prp"}},
        {"the mended prepositional of \"женщина\"", "женщины", {"женщина n pl nom", "женщина n sg gen"}},
        {"a word the generator does not make has none", "абвгд", {}},
    };
    for (const ReadingCase& c : cases)
        EXPECT_EQ(readingsOf(c.word), c.readings) << c.sentence;
}

TEST_F(RussianForms, PutsALemmaIntoTheFormOfAReading)
{
    const auto formOf = [&](const char* lemma, const char* word) {
        QStringList forms;
        for (const WordForm& r : generator()->readings(QString::fromUtf8(word)))
            forms.append(generator()->inflect(QString::fromUtf8(lemma), r));
        return forms;
    };
    EXPECT_EQ(formOf("здание", "домами"), QStringList{QStringLiteral("зданиями")});
    EXPECT_EQ(formOf("прекрасный", "красивая"), QStringList{QStringLiteral("прекрасная")});
    EXPECT_EQ(formOf("мчаться", "бежала"), QStringList{QStringLiteral("мчалась")});
    // No form of the other aspect, nor of another part of speech.
    EXPECT_EQ(formOf("побежать", "бежала"), QStringList{QString()});
    EXPECT_EQ(formOf("прекрасный", "домами"), QStringList{QString()});
}

TEST_F(RussianForms, TellsWhetherAFormIsOnlyOneLemmas)
{
    EXPECT_TRUE(generator()->onlyLemmaOf(QStringLiteral("домами"), QStringLiteral("дом")));
    EXPECT_FALSE(generator()->onlyLemmaOf(QStringLiteral("стали"), QStringLiteral("стать")));
    EXPECT_FALSE(generator()->onlyLemmaOf(QStringLiteral("стали"), QStringLiteral("сталь")));
    EXPECT_TRUE(generator()->onlyLemmaOf(QStringLiteral("актера"), QStringLiteral("актер")));
    // A transitive verb's passive in "-ся" is the reflexive verb's form.
    EXPECT_TRUE(generator()->onlyLemmaOf(QStringLiteral("мчался"), QStringLiteral("мчаться")));
    EXPECT_TRUE(generator()->isForm(QStringLiteral("люди")));
    EXPECT_FALSE(generator()->isForm(QStringLiteral("абвгд")));
    EXPECT_EQ(generator()->partsOfSpeech(QStringLiteral("люди")), QStringList());
    EXPECT_EQ(generator()->partsOfSpeech(QStringLiteral("красивый")), QStringList{QStringLiteral("adj")});
}

// The index of forms is made by the first question that needs it, whichever that is.
TEST_F(RussianForms, AnswersTheFirstQuestionOfTheIndexOfForms)
{
    Morphology fresh;
    EXPECT_FALSE(fresh.isForm(QStringLiteral("large")));
    Morphology another;
    EXPECT_TRUE(another.isForm(QStringLiteral("люди")));
    Morphology third;
    EXPECT_FALSE(third.onlyLemmaOf(QStringLiteral("стали"), QStringLiteral("стать")));
}

// A walk over all paths makes the hashes of each path's lemma and form letter by letter, as
// it goes (the index of forms and the paradigms of many lemmas are found by them): they are
// the hashes of the whole lemma and form, "ё" read as "е", on a random sample of the paths.
TEST_F(RussianForms, HashesEachPathsLemmaAndFormAsAWhole)
{
    const LetterTransducer fst(QString::fromLatin1(kRussianGenerator));
    std::mt19937 random(20251218);
    std::size_t checked = 0;
    std::size_t dotted = 0;
    fst.forEachPath([&](const LetterTransducer::PathView& path) {
        // One path in 200 on average, each as likely.
        if (random() % 200 != 0)
            return;
        ++checked;
        dotted += path.form.find(U'ё') != std::u32string_view::npos;
        EXPECT_EQ(path.lemmaKey, undottedHash(path.lemma))
            << QString::fromStdU32String(std::u32string(path.lemma)).toStdString();
        EXPECT_EQ(path.formKey, undottedHash(path.form))
            << QString::fromStdU32String(std::u32string(path.form)).toStdString();
    });
    EXPECT_GT(checked, std::size_t(1000));
    EXPECT_GT(dotted, std::size_t(0)) << "the sample has forms with \"ё\"";
    EXPECT_EQ(undottedHash(U"ёж"), undottedHash(U"еж"));
    EXPECT_NE(undottedHash(U"еж"), undottedHash(U"уж"));
}

// The paradigms of many lemmas from one walk (what the dictionary's builder uses) against a
// walk for each lemma (what the "Тезаурус" lookup uses): a random sample of the generator's
// lemmas and the cases where the walks differ most, a lemma written without the dots of its
// "ё", a capital "Е" that also reads "Ё", a lemma asked twice and one the generator lacks.
TEST_F(RussianForms, GivesInOneWalkWhatAWalkForEachLemmaGives)
{
    const LetterTransducer fst(QString::fromLatin1(kRussianGenerator));
    QStringList lemmas{QStringLiteral("актер"), QStringLiteral("Елена"), QStringLiteral("дом"),
                       QStringLiteral("дом"),   QStringLiteral("абвгд"), QStringLiteral("времена")};
    std::mt19937 random(20240917);
    std::size_t seen = 0;
    std::u32string last;
    fst.forEachPath([&](const LetterTransducer::PathView& path) {
        const std::u32string_view lemma = path.lemma;
        if (lemma == last)
            return;
        last = lemma;
        // One lemma in 500 on average, each as likely.
        if (random() % 500 == 0)
            lemmas.append(QString::fromUcs4(lemma.data(), qsizetype(lemma.size())));
        ++seen;
    });
    ASSERT_GT(lemmas.size(), 100) << "of " << seen;
    qsizetype handed = 0;
    fst.paradigms(lemmas, [&](qsizetype i, std::vector<TransducerPath> paths) {
        EXPECT_EQ(i, handed++) << "in the order asked";
        const std::vector<TransducerPath> alone = fst.paradigm(lemmas[i]);
        ASSERT_EQ(paths.size(), alone.size()) << lemmas[i].toStdString();
        for (std::size_t p = 0; p < paths.size(); ++p) {
            EXPECT_EQ(paths[p].lemma, alone[p].lemma) << lemmas[i].toStdString();
            EXPECT_EQ(paths[p].tags, alone[p].tags) << lemmas[i].toStdString();
            EXPECT_EQ(paths[p].form, alone[p].form) << lemmas[i].toStdString();
        }
    });
    EXPECT_EQ(handed, lemmas.size());

    // The morphology's paradigms, and its index of forms when made along, are those of the
    // questions asked one by one.
    Morphology inOneWalk;
    Morphology oneByOne;
    inOneWalk.forEachParadigm(lemmas, [&](qsizetype i, const std::vector<WordForm>& forms) {
        const std::vector<WordForm>& alone = oneByOne.paradigm(lemmas[i]);
        ASSERT_EQ(forms.size(), alone.size()) << lemmas[i].toStdString();
        for (std::size_t f = 0; f < forms.size(); ++f) {
            EXPECT_EQ(forms[f].text, alone[f].text) << lemmas[i].toStdString();
            EXPECT_EQ(inOneWalk.slotName(forms[f].slot), oneByOne.slotName(alone[f].slot)) << lemmas[i].toStdString();
            EXPECT_EQ(forms[f].rare, alone[f].rare) << lemmas[i].toStdString();
            EXPECT_EQ(inOneWalk.onlyLemmaOf(forms[f].text, lemmas[i]), oneByOne.onlyLemmaOf(forms[f].text, lemmas[i]))
                << forms[f].text.toStdString();
        }
    });
}

TEST(LetterTransducerFile, IsReadOnlyWhenItIsOne)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.bin"));
    EXPECT_EQ(failureText([&] { LetterTransducer t(missing); }),
              QStringLiteral("Cannot read the transducer ") + missing);
    const QString text = dir.filePath(QStringLiteral("text.bin"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("UTF-8\nдом|1\n");
    file.close();
    EXPECT_EQ(failureText([&] { LetterTransducer t(text); }), QStringLiteral("Not an lttoolbox transducer: ") + text);
}

} // namespace
