// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/casefold.h"
#include "marked.h"

#include <gtest/gtest.h>

namespace {

using namespace vb::search;

// One text and the exact result lowerCased must give. In each row both strings have the same
// number of UTF-16 units, which is the rule the table pins.
struct LowerRow {
    const char* what;
    QString text;
    QString lowered;
};

const LowerRow kLowerCasing[] = {
    {"Latin capitals become small letters", QStringLiteral("ABC xyz"), QStringLiteral("abc xyz")},
    {"Cyrillic capitals too, Ё included", QStringLiteral("ЁЖИК Ъ Ї"), QStringLiteral("ёжик ъ ї")},
    {"digits, punctuation and line breaks stay", QStringLiteral("1-2.\n«»"), QStringLiteral("1-2.\n«»")},
    {"a capital whose small form would take two characters stays", QStringLiteral("İx"), QStringLiteral("İx")},
    {"the capital sharp s has a small letter of one character", QStringLiteral("ẞ"), QStringLiteral("ß")},
    {"letters beyond the Basic Multilingual Plane by their small letter", QStringLiteral("𐐀𐐁"), QStringLiteral("𐐨𐐩")},
    {"a lone surrogate stays", QString(QChar(0xD801)) + QChar(u'A') + QChar(0xDC00),
     QString(QChar(0xD801)) + QChar(u'a') + QChar(0xDC00)},
};

TEST(CaseFolding, LowerCasingMapsEachCharacterToOne)
{
    for (const LowerRow& row : kLowerCasing) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(lowerCased(row.text), row.lowered);
    }
}

// Where the toolkit's own lower-casing keeps a character one character long, ours agrees.
TEST(CaseFolding, AgreesWithTheToolkitWhereThatKeepsTheLength)
{
    // Counts the characters really compared, so that the skips below cannot empty the loop and let
    // the test pass.
    int compared = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        const QString one = QString::fromUcs4(&c, 1);
        const QString toolkit = one.toLower();
        // U+0130, for one, becomes an i and a combining dot here, two units against one; the table
        // above covers it instead.
        if (toolkit.size() != one.size())
            continue;
        ++compared;
        if (lowerCased(one) != toolkit)
            ADD_FAILURE() << "U+" << std::hex << unsigned(c);
    }
    // Without surrogates there are 1,112,064 code points, so the bound leaves room for only some
    // 112,000 skips.
    EXPECT_GT(compared, 1000000);
}

TEST(CaseFolding, WordCharactersAreLettersDigitsAndTheUnderscoreOfAnyScript)
{
    for (char32_t c : {U'a', U'Z', U'ж', U'Ё', U'7', U'٣', U'_', U'𐐀', U'中'})
        EXPECT_TRUE(isWordCharacter(c)) << "U+" << std::hex << unsigned(c);
    // U'\0' matters because characterBefore and characterAt give 0 past an edge of the text, which
    // must not pass for a letter.
    for (char32_t c : {U' ', U'-', U'.', U'«', U'\n', U'\0', U'\u00A0', U'€'})
        EXPECT_FALSE(isWordCharacter(c)) << "U+" << std::hex << unsigned(c);
}

TEST(CaseFolding, CharactersAroundAPlaceTakeSurrogatePairsTogether)
{
    // Positions count UTF-16 units: a is 0, the pair is 1 and 2, b is 3, and 4 is the end.
    const QString text = QStringLiteral("a𐐀b");
    EXPECT_EQ(characterBefore(text, 0), 0u);
    EXPECT_EQ(characterBefore(text, 3), U'𐐀');
    EXPECT_EQ(characterAt(text, 1), U'𐐀');
    EXPECT_EQ(characterAt(text, 4), 0u);
    EXPECT_TRUE(isWholeWord(QStringLiteral("(cat)"), 1, 3));
    // The word starts at 2 because the letter before it takes two units; both must be read
    // together to see a letter there.
    EXPECT_FALSE(isWholeWord(QStringLiteral("𐐀cat"), 2, 3));
}

} // namespace
