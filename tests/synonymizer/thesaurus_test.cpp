// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/thesaurus.h"

#include "common/failuretext.h"

#include <gtest/gtest.h>

#include <QStringDecoder>

#include <functional>

using namespace vb::syn;

namespace {

// The failure text of parsing `bytes`, or "<no failure>".
QString parseFailure(const QByteArray& bytes)
{
    return failureText([&] { parseThesaurus(bytes); });
}

// The first line names the encoding. Each entry is a word with the number of lines that belong to
// it, here 3 for дом and 1 for я, and those lines start with their kind.
TEST(SynonymizerThesaurus, SynonymEntriesBecomeGroupsAndOtherKindsAreLeftOut)
{
    const QByteArray syn = "(\xd3\xc9\xce\xcf\xce\xc9\xcd)";                        // (синоним)
    const QByteArray ant = "(\xc1\xce\xd4\xcf\xce\xc9\xcd)";                        // (антоним)
    const QByteArray koi8 = QByteArray("KOI8-R\n") + QByteArray("\xc4\xcf\xcd|3\n") // дом
        + syn + "|\xda\xc4\xc1\xce\xc9\xc5|\xc4\xcf\xcd|'q'\n"                      // здание|дом|'q'
        + syn + "|\xda\xc4\xc1\xce\xc9\xc5|\xd1\n"                                  // здание|я
        + ant + "|\xd5\xcc\xc9\xc3\xc1\n"                                           // улица
        + "\xd1|1\n" + syn + "|\xcf\xce\n";                                         // я: он
    // Which encodings Qt can decode depends on how it was built, so a missing one skips the test
    // instead of failing it.
    QStringDecoder probe("KOI8-R");
    if (!probe.isValid())
        GTEST_SKIP() << "this Qt has no KOI8-R";
    const auto entries = parseThesaurus(koi8);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].word, QString::fromUtf8("дом"));
    // Two synonym lines merge in file order: здание comes twice but is kept once, дом is dropped
    // as the entry's own word, and улица stays out with its antonym line.
    EXPECT_EQ(entries[0].synonyms, QStringList({QString::fromUtf8("здание"), "'q'", QString::fromUtf8("я")}));
    // Parsing keeps 'q' and я, but building drops them, one for its quotes and the other for its
    // single letter. The second entry loses its word я in the same way, and он alone makes no
    // line.
    EXPECT_EQ(QString::fromUtf8(buildDictionary(entries)), QString::fromUtf8(" дом | здание \r\n"));
}

// The mark has to go before the encoding name is compared, and the CR before the count and the
// last synonym are taken; otherwise UTF-8, 1 or huge would carry extra characters.
TEST(SynonymizerThesaurus, MarkCrLfAndEmptyLinesAreRead)
{
    const auto entries = parseThesaurus(QByteArray("\xEF\xBB\xBFUTF-8\r\n\r\nbig|1\r\n(синоним)|large|huge\r\n"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].word, QStringLiteral("big"));
    EXPECT_EQ(entries[0].synonyms, QStringList({"large", "huge"}));
}

struct FailureCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    QByteArray bytes;
    const char* text;
};

class SynonymizerThesaurusFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SynonymizerThesaurusFailure, SaysWhatIsWrong)
{
    // Compares the whole message; a parse that succeeds gives "<no failure>" and so fails the case
    // too.
    EXPECT_EQ(parseFailure(GetParam().bytes), QString::fromUtf8(GetParam().text));
}

// A count must be present, numeric and not negative. In SecondEntryBroken the count 1 uses up the
// line with large, so the next line is read as a new entry, and that one has no count.
INSTANTIATE_TEST_SUITE_P(
    Cases, SynonymizerThesaurusFailure,
    ::testing::Values(FailureCase{"EmptyFile", "", "The thesaurus is empty"},
                      FailureCase{"UnknownEncoding", "NO-SUCH-CODEPAGE\nword|1\n(x)|other\n",
                                  "Unknown thesaurus encoding NO-SUCH-CODEPAGE"},
                      FailureCase{"EntryWithoutCount", "UTF-8\nword\n(синоним)|other\n", "Not a thesaurus entry: word"},
                      FailureCase{"CountNotANumber", "UTF-8\nword|many\n", "Not a thesaurus entry: word|many"},
                      FailureCase{"NegativeCount", "UTF-8\nword|-1\n", "Not a thesaurus entry: word|-1"},
                      FailureCase{"SecondEntryBroken", "UTF-8\nbig|1\n(синоним)|large\nслово без счёта\n",
                                  "Not a thesaurus entry: слово без счёта"}),
    [](const auto& info) { return std::string(info.param.name); });

// A bad line is quoted by its first 40 characters only: the line may be a whole file.
struct LongLineCase {
    const char* name;
    // Builds a file around the given line, so that one line can stand as the encoding name or as
    // an entry.
    std::function<QByteArray(const QByteArray& line)> thesaurus;
    const char* message;
};

class SynonymizerThesaurusLongLine : public ::testing::TestWithParam<LongLineCase> {};

TEST_P(SynonymizerThesaurusLongLine, IsQuotedByItsStart)
{
    // 32 letters and 8 digits are 40 characters but 72 bytes in UTF-8, so a cut by bytes would
    // quote too little.
    const QString start = QString::fromUtf8("абвгдежзийклмнопрстуфхцчшщъыьэюя01234567");
    ASSERT_EQ(start.size(), 40);
    const QByteArray line = start.toUtf8() + QByteArray(1 << 20, 'x');
    EXPECT_EQ(parseFailure(GetParam().thesaurus(line)), QString::fromUtf8(GetParam().message) + start + u'…');

    // A line of exactly 40 characters is quoted whole.
    EXPECT_EQ(parseFailure(GetParam().thesaurus(start.toUtf8())), QString::fromUtf8(GetParam().message) + start);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SynonymizerThesaurusLongLine,
    ::testing::Values(LongLineCase{"EncodingLine", [](const QByteArray& line) { return line + "\nword|0\n"; },
                                   "Unknown thesaurus encoding "},
                      LongLineCase{"EntryLine", [](const QByteArray& line) { return "UTF-8\n" + line + "\n"; },
                                   "Not a thesaurus entry: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SynonymizerThesaurus, CutQuoteKeepsACharacterOutsideTheBasicPlaneWhole)
{
    // 39 letters and then a character made of two UTF-16 units: the cut falls between them.
    const QString line = QString(39, u'a') + QString::fromUtf8("𝔸") + QString(20, u'b');
    // 39 + 2 + 20 = 61 units exceed the limit of 40, and a plain cut at 40 would leave half a
    // pair. The quote therefore stops after 39 units.
    EXPECT_EQ(parseFailure("UTF-8\n" + line.toUtf8() + "\n"),
              QStringLiteral("Not a thesaurus entry: ") + QString(39, u'a') + u'…');
}

struct WordCase {
    const char* word;
    bool usable;
};

class SynonymizerDictionaryWord : public ::testing::TestWithParam<WordCase> {};

TEST_P(SynonymizerDictionaryWord, IsUsableOnlyWithoutCharactersTheSplitReads)
{
    EXPECT_EQ(isDictionaryWord(QString::fromUtf8(GetParam().word)), GetParam().usable) << GetParam().word;
}

// A hyphen and an inner space are allowed. One letter, nothing and blanks alone are refused, and
// the others fail for a bar, a quote, a line end or the character 0x1A.
INSTANTIATE_TEST_SUITE_P(Table, SynonymizerDictionaryWord,
                         ::testing::Values(WordCase{"дом", true}, WordCase{"по-моему", true}, WordCase{"в силу", true},
                                           WordCase{"я", false}, WordCase{"", false}, WordCase{"  ", false},
                                           WordCase{"a|b", false}, WordCase{"\"цитата\"", false},
                                           WordCase{"don't", false}, WordCase{"ab\r", false}, WordCase{"ab\n", false},
                                           WordCase{"ab\x1a", false}));

} // namespace
