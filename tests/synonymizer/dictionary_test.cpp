// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/dictionary.h"

#include <gtest/gtest.h>

#include <QStringList>

using vb::syn::parseSynonymTable;
using vb::syn::readLines;
using vb::syn::splitDictionaryLine;

namespace {

struct SplitCase {
    const char16_t* line;
    QStringList words;
};

class SynonymizerSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SynonymizerSplit, LineGivesTheseWords)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(splitDictionaryLine(QString::fromUtf16(c.line)), c.words)
        << QString::fromUtf16(c.line).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Examples, SynonymizerSplit,
    ::testing::Values(
        SplitCase{u"big|large|huge", {"big", "large", "huge"}},
        SplitCase{u"big||large", {"big", "large"}},
        SplitCase{u"big|||large", {"big", "", "large"}},
        SplitCase{u"big||||large", {"big", "", "large"}},
        SplitCase{u"big|||||large", {"big", "", "", "large"}},
        SplitCase{u"a|bc|d", {"a", "bc", "d"}},
        SplitCase{u"|big|large", {"big", "large"}},
        SplitCase{u"||big|large", {"", "big", "large"}},
        SplitCase{u"|||big|large", {"", "big", "large"}},
        SplitCase{u"||||big", {"", "", "big"}},
        SplitCase{u"big|large|", {"big", "large"}},
        SplitCase{u"big|large|||", {"big", "large"}},
        SplitCase{u"", {}},
        SplitCase{u"|", {}},
        SplitCase{u"|||", {}},
        SplitCase{u"'a|b'|c", {"'ab'", "c"}},
        SplitCase{u"\"a|b\"|c", {"\"ab\"", "c"}},
        SplitCase{u"'a\"|b'|c", {"'a\"b'", "c"}},
        SplitCase{u"don't|do not", {"don'tdo not"}},
        SplitCase{u"x| y |z", {"x", " y ", "z"}},
        SplitCase{u"big|large ", {"big", "large "}},
        SplitCase{u"big|big|large", {"big", "big", "large"}},
        SplitCase{u"«a|b»", {"«a", "b»"}},
        SplitCase{u"solo", {"solo"}},
        SplitCase{u" слово | синоним ", {" слово ", " синоним "}}));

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
    ::testing::Values(
        ReaderCase{"EmptyTextHasNoLines", "", {}},
        ReaderCase{"LastLineNeedsNoEnd", "a\r\nb", {"a", "b"}},
        ReaderCase{"FinalLineEndStartsNoLine", "a\r\nb\r\n", {"a", "b"}},
        ReaderCase{"TwoFinalLineEndsGiveAnEmptyLine", "a\r\n\r\n", {"a", ""}},
        ReaderCase{"BareLfEndsALine", "a\nb\n", {"a", "b"}},
        ReaderCase{"LoneCrIsDropped", "big|large\rfast|quick", {"big|largefast|quick"}},
        ReaderCase{"CrBeforeCrLfIsDropped", "a\r\r\nb", {"a", "b"}},
        ReaderCase{"CtrlZAtLineStartEndsTheText", QString("a\r\n") + QChar(26) + "b\r\nc", {"a"}},
        ReaderCase{"CtrlZInsideALineEndsThatLine", QString("ab") + QChar(26) + "cd\r\ne", {"ab", "e"}},
        ReaderCase{"OnlyLineEnd", "\r\n", {""}},
        ReaderCase{"NulIsAnOrdinaryCharacter", QString("a") + QChar(0) + "b", {QString("a") + QChar(0) + "b"}}),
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

} // namespace
