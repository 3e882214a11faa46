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
