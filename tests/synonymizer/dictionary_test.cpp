// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/dictionary.h"

#include "base/textcodec.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include <cctype>
#include <random>

using vb::syn::DictionaryWords;
using vb::syn::parseSynonymTable;
using vb::syn::readDictionaryWords;
using vb::syn::readLines;
using vb::syn::splitDictionaryLine;
using vb::syn::SynonymTable;

namespace {

struct SplitCase {
    const char16_t* line;
    QStringList words;
};

class SynonymizerSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SynonymizerSplit, LineGivesTheseWords)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(splitDictionaryLine(QString::fromUtf16(c.line)), c.words) << QString::fromUtf16(c.line).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Examples, SynonymizerSplit,
    ::testing::Values(SplitCase{u"big|large|huge", {"big", "large", "huge"}},
                      SplitCase{u"big||large", {"big", "large"}}, SplitCase{u"big|||large", {"big", "", "large"}},
                      SplitCase{u"big||||large", {"big", "", "large"}},
                      SplitCase{u"big|||||large", {"big", "", "", "large"}}, SplitCase{u"a|bc|d", {"a", "bc", "d"}},
                      SplitCase{u"|big|large", {"big", "large"}}, SplitCase{u"||big|large", {"", "big", "large"}},
                      SplitCase{u"|||big|large", {"", "big", "large"}}, SplitCase{u"||||big", {"", "", "big"}},
                      SplitCase{u"big|large|", {"big", "large"}}, SplitCase{u"big|large|||", {"big", "large"}},
                      SplitCase{u"", {}}, SplitCase{u"|", {}}, SplitCase{u"|||", {}},
                      SplitCase{u"'a|b'|c", {"'ab'", "c"}}, SplitCase{u"\"a|b\"|c", {"\"ab\"", "c"}},
                      SplitCase{u"'a\"|b'|c", {"'a\"b'", "c"}}, SplitCase{u"don't|do not", {"don'tdo not"}},
                      SplitCase{u"x| y |z", {"x", " y ", "z"}}, SplitCase{u"big|large ", {"big", "large "}},
                      SplitCase{u"big|big|large", {"big", "big", "large"}}, SplitCase{u"«a|b»", {"«a", "b»"}},
                      SplitCase{u"solo", {"solo"}}, SplitCase{u" слово | синоним ", {" слово ", " синоним "}}));

struct ReaderCase {
    const char* name;
    QString text;
    QStringList lines;
};

class SynonymizerLineReader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(SynonymizerLineReader, TextGivesTheseLines)
{
    EXPECT_EQ(readLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SynonymizerLineReader,
    ::testing::Values(ReaderCase{"EmptyTextHasNoLines", "", {}}, ReaderCase{"LastLineNeedsNoEnd", "a\r\nb", {"a", "b"}},
                      ReaderCase{"FinalLineEndStartsNoLine", "a\r\nb\r\n", {"a", "b"}},
                      ReaderCase{"TwoFinalLineEndsGiveAnEmptyLine", "a\r\n\r\n", {"a", ""}},
                      ReaderCase{"BareLfEndsALine", "a\nb\n", {"a", "b"}},
                      ReaderCase{"LoneCrIsDropped", "big|large\rfast|quick", {"big|largefast|quick"}},
                      ReaderCase{"CrBeforeCrLfIsDropped", "a\r\r\nb", {"a", "b"}},
                      ReaderCase{"CtrlZAtLineStartEndsTheText", QString("a\r\n") + QChar(26) + "b\r\nc", {"a"}},
                      ReaderCase{"CtrlZInsideALineEndsThatLine", QString("ab") + QChar(26) + "cd\r\ne", {"ab", "e"}},
                      ReaderCase{"OnlyLineEnd", "\r\n", {""}},
                      ReaderCase{
                          "NulIsAnOrdinaryCharacter", QString("a") + QChar(0) + "b", {QString("a") + QChar(0) + "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SynonymizerTable, OneGroupPerLineEmptyLinesIncluded)
{
    const auto table = parseSynonymTable(u"big|large\r\n\r\n|||\r\nfast|quick\r\n");
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0], (QStringList{"big", "large"}));
    EXPECT_TRUE(table[1].isEmpty());
    EXPECT_TRUE(table[2].isEmpty());
    EXPECT_EQ(table[3], (QStringList{"fast", "quick"}));
}

TEST(SynonymizerTable, NulKeepsTheWordsBeforeIt)
{
    const QString text = QString("a|b|c") + QChar(0) + "d|e\r\nx|y";
    const auto table = parseSynonymTable(text);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0], (QStringList{"a", "b", "c"}));
    EXPECT_EQ(table[1], (QStringList{"x", "y"}));
}

TEST(SynonymizerTable, EmptyTextGivesEmptyTable)
{
    EXPECT_TRUE(parseSynonymTable(u"").empty());
}

// The words read from a dictionary's bytes in one pass, as groups of strings.
SynonymTable tableOf(const DictionaryWords& d)
{
    SynonymTable table;
    for (std::size_t g = 0; g < d.groupCount(); ++g) {
        QStringList& group = table.emplace_back();
        for (std::uint32_t p = d.groupStart[g]; p < d.groupStart[g + 1]; ++p) {
            const std::u16string_view w = d.word(p);
            group.append(QString(reinterpret_cast<const QChar*>(w.data()),
                                 qsizetype(w.size()))); // fromUtf16 would drop a U+FEFF at the start
        }
    }
    return table;
}

// What the plain form reads from the same bytes: the decoded text, its lines, each cut at a
// NUL and split.
SynonymTable plainTable(const QByteArray& bytes)
{
    return parseSynonymTable(vb::textfile::decode(bytes));
}

struct BytesCase {
    const char* name;
    QByteArray bytes;
};

class SynonymizerDictionaryBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(SynonymizerDictionaryBytes, ReadInOnePassAsThePlainFormReadsIt)
{
    const QByteArray& bytes = GetParam().bytes;
    EXPECT_EQ(tableOf(readDictionaryWords(bytes)), plainTable(bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SynonymizerDictionaryBytes,
    ::testing::Values(BytesCase{"Utf8WithCrLf", "big|large|huge\r\nfast|quick\r\n"},
                      BytesCase{"Utf8Cyrillic",
                                " \xD0\xB4\xD0\xBE\xD0\xBC | \xD0\xB7\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xB8\xD0\xB5 \r\n"},
                      BytesCase{"Utf8ByteOrderMark",
                                "\xEF\xBB\xBF\xEF\xBB\xBF"
                                "a|b\r\n"},
                      BytesCase{"Utf8MarkThenInvalidBytes", "\xEF\xBB\xBF\xE4|b\r\n"},
                      BytesCase{"Windows1251", "\xE4\xEE\xEC|\xE7\xE4\xE0\xED\xE8\xE5\r\n"},
                      BytesCase{"Utf16Le",
                                QByteArray("\xFF\xFE"
                                           "a\0|\0b\0\r\0\n\0\x34\x04|\0",
                                           16)},
                      BytesCase{"Utf16BeWithALoneSurrogate", QByteArray("\xFE\xFF\0a\0|\xD8\x01\0\n", 10)},
                      BytesCase{"Utf16LeWithANul",
                                QByteArray("\xFF\xFE"
                                           "a\0|\0\0\0b\0\n\0x\0|\0y\0",
                                           18)},
                      BytesCase{"LoneCrInsideAWord", "bi\rg|large\r\r\nfast|quick\r"},
                      BytesCase{"QuotedSeparatorsAndALoneCr", "'a|\rb'|c\r\n\"x|y\"|z|"},
                      BytesCase{"CtrlZInsideALineAndAtTheStartOfOne",
                                "a|b\x1A|c\r\nd|e\r\n\x1A"
                                "f|g"},
                      BytesCase{"NulEndsTheWordsOfItsLine", QByteArray("a|b\0|c\r\nd|e", 12)},
                      BytesCase{"SeparatorRunsAndEmptyLines", "||a|||b||||\r\n\r\n|||\n\n"},
                      BytesCase{"ZeroWidthNoBreakSpaceAfterALoneCr",
                                "\r\xEF\xBB\xBF"
                                "a|b\r\n"},
                      BytesCase{"ZeroWidthNoBreakSpaceAfterALineEnd",
                                "a|b\n\xEF\xBB\xBF"
                                "c|d\r\n"},
                      BytesCase{"EmptyFile", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Random bytes of the kinds that matter to the reading: line ends, Ctrl-Z, NUL, separators,
// quotes, UTF-8 letters and bytes that are not UTF-8, and sometimes a byte-order mark.
TEST(SynonymizerDictionaryBytesRandomized, ReadInOnePassAsThePlainFormReadsIt)
{
    // The last two are not UTF-8: one round in three may hold them.
    static const char* const kPieces[] = {"a",    "b",   " ",    "|",    "|",        "\"",       "'",
                                          "\r",   "\n",  "\r\n", "\x1A", "\xD0\xB4", "\xD0\xBE", "\xF0\x9F\x98\x80",
                                          "\xD0", "\xFF"};
    static const char* const kStarts[] = {"", "", "", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    std::mt19937 rng(20261218);
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes = kStarts[rng() % std::size(kStarts)];
        const int pieces = int(rng() % 40);
        const std::size_t kinds = std::size(kPieces) - (round % 3 == 0 ? 0 : 2);
        for (int i = 0; i < pieces; ++i) {
            if (rng() % 50 == 0)
                bytes += '\0';
            else
                bytes += kPieces[rng() % kinds];
        }
        ASSERT_EQ(tableOf(readDictionaryWords(bytes)), plainTable(bytes)) << bytes.toHex().toStdString();
    }
}

// Dictionaries large enough to be decoded and read in two parts, each split after the first
// LF past the middle: what stands at the split, and a text ending before it, read as the
// plain form reads them. Each row reads "a large dictionary <what>".
struct LargeCase {
    const char* what;
    const char* atTheSplit;  // put right after the LF where the second part starts
    const char* inFirstHalf; // put after a LF early in the first half
    const char* atTheEnd;    // the file's last bytes
    const char* atTheStart = "";
};

class SynonymizerLargeDictionaryBytes : public ::testing::TestWithParam<LargeCase> {};

// Random dictionary lines of `bytes` bytes or more: words of ASCII and Cyrillic letters,
// separators, quotes, line ends of every kind and NULs; no Ctrl-Z and nothing but UTF-8.
QByteArray randomLines(std::mt19937& rng, qsizetype bytes)
{
    static const char* const kPieces[] = {
        "a",           "b", " ", "|", "|", "\"", "'", "\r", "\n", "\r\n", "\xD0\xB4", "\xD0\xBE", "\xF0\x9F\x98\x80",
        "\xEF\xBB\xBF"};
    QByteArray out;
    while (out.size() < bytes)
        out += rng() % 200 == 0 ? QByteArray(1, '\0') : QByteArray(kPieces[rng() % std::size(kPieces)]);
    return out;
}

TEST_P(SynonymizerLargeDictionaryBytes, ReadInTwoPartsAsThePlainFormReadsIt)
{
    const LargeCase& c = GetParam();
    std::mt19937 rng(7);
    // The first half ends in a long line without a line end, so that the middle of the bytes
    // and that of the decoded text both fall inside it, and the split is after its LF.
    QByteArray bytes =
        c.atTheStart + randomLines(rng, 100 * 1000) + '\n' + c.inFirstHalf + randomLines(rng, 600 * 1000) + '\n';
    for (int i = 0; i < 30 * 1000; ++i)
        bytes += "w|x ";
    bytes += '\n';
    bytes += c.atTheSplit;
    bytes += randomLines(rng, 650 * 1000);
    bytes += c.atTheEnd;
    const SynonymTable plain = plainTable(bytes);
    ASSERT_GT(plain.size(), 1000u);
    EXPECT_EQ(tableOf(readDictionaryWords(bytes)), plain);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SynonymizerLargeDictionaryBytes,
    ::testing::Values(LargeCase{"of plain lines", "big|large\r\n", "", ""},
                      LargeCase{"whose second part starts with U+FEFF", "\xEF\xBB\xBF|a|b\n", "", ""},
                      LargeCase{"whose second part starts with a Ctrl-Z, which ends the text", "\x1A|a\n", "", ""},
                      LargeCase{"with a Ctrl-Z at the start of a line in the first half", "", "\x1A|b\n", ""},
                      LargeCase{"with a Ctrl-Z inside its last line", "", "",
                                "a|b\x1A"
                                "c|d"},
                      LargeCase{"whose second part starts inside a quote left open", "'a|b\r\n|c'|d\n", "", ""},
                      LargeCase{"whose last bytes are not UTF-8", "", "", "\xD0"},
                      LargeCase{"marked as UTF-8, its second part starting with U+FEFF",
                                "\xEF\xBB\xBF"
                                "a|b\n",
                                "", "", "\xEF\xBB\xBF"}),
    [](const auto& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

} // namespace
