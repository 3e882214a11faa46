// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/replaceall.h"

#include "common/fakepane.h"

#include <gtest/gtest.h>

namespace {

using vb::spell::replaceIgnoringCase;

// Checks replacing every occurrence of a word regardless of case, and carrying a text offset
// through such a replacement. Tables of rows drive the two pure parts: replaceIgnoringCase() gives
// the new text together with the starts of the occurrences, and FollowedOffset takes that result
// to move a position. The remaining tests cover repeated replacing, the length-keeping
// upper-casing and the pane wrapper, which should touch the pane only when something was found.
struct ReplaceCase {
    const char* sentence;
    QString text, find, with, result;
};

// In "ааааа" the search for "аа" matches at 0 and 2 and leaves one letter over, giving "бба". In
// "ab ab" the inserted "abab" is skipped, otherwise the replacement would not end. The "ß" row
// guards the offsets: its full capital is "SS", and matching that would make an occurrence differ
// in length from the search text.
const ReplaceCase kReplace[] = {
    {"every occurrence is replaced", QStringLiteral("превет и превет"), QStringLiteral("превет"),
     QStringLiteral("привет"), QStringLiteral("привет и привет")},
    {"matching ignores case, the replacement goes in as it stands", QStringLiteral("превет Превет ПРЕВЕТ пРеВеТ"),
     QStringLiteral("превет"), QStringLiteral("привет"), QStringLiteral("привет привет привет привет")},
    {"the search text's own case does not matter", QStringLiteral("Wrold wrold"), QStringLiteral("WROLD"),
     QStringLiteral("World"), QStringLiteral("World World")},
    {"occurrences inside longer words are replaced as well", QStringLiteral("кот котёнок скот"), QStringLiteral("кот"),
     QStringLiteral("пёс"), QStringLiteral("пёс пёсёнок спёс")},
    {"an empty replacement deletes every occurrence", QStringLiteral("а бэ а"), QStringLiteral("а"), QString(),
     QStringLiteral(" бэ ")},
    {"an empty search text finds nothing", QStringLiteral("текст"), QString(), QStringLiteral("x"),
     QStringLiteral("текст")},
    {"the scan goes on after each occurrence, so they do not overlap", QStringLiteral("ааааа"), QStringLiteral("аа"),
     QStringLiteral("б"), QStringLiteral("бба")},
    {"the replacement is never searched again", QStringLiteral("ab ab"), QStringLiteral("ab"), QStringLiteral("abab"),
     QStringLiteral("abab abab")},
    {"ё and Ё are one letter in two cases", QStringLiteral("Ёлка ёлка"), QStringLiteral("ёлка"), QStringLiteral("ель"),
     QStringLiteral("ель ель")},
    {"characters outside the occurrences keep their case", QStringLiteral("Мир, МИР!"), QStringLiteral("мир"),
     QStringLiteral("свет"), QStringLiteral("свет, свет!")},
    {"a letter whose capital is longer than itself matches only itself", QStringLiteral("straße STRASSE"),
     QStringLiteral("straße"), QStringLiteral("x"), QStringLiteral("x STRASSE")},
};

TEST(ReplaceIgnoringCase, ReplacesEveryOccurrenceByTheTextAsItStands)
{
    for (const ReplaceCase& c : kReplace)
        EXPECT_EQ(replaceIgnoringCase(c.text, c.find, c.with).text, c.result) << c.sentence;
}

// An empty list of starts is how a caller learns that nothing was found.
TEST(ReplaceIgnoringCase, ReplacingAgainFindsNothingUnlessTheReplacementHoldsTheWord)
{
    const QString once = replaceIgnoringCase(QStringLiteral("кот"), QStringLiteral("кот"), QStringLiteral("кит")).text;
    EXPECT_TRUE(replaceIgnoringCase(once, QStringLiteral("кот"), QStringLiteral("кит")).starts.empty());
    // "Кот" holds "кот" ignoring case: every press replaces again and the text grows.
    QString text = QStringLiteral("кот");
    // The text goes "Кот!", "Кот!!", "Кот!!!": each pass replaces the three letters and leaves the
    // earlier marks behind them.
    for (int press = 0; press < 3; ++press)
        text = replaceIgnoringCase(text, QStringLiteral("кот"), QStringLiteral("Кот!")).text;
    EXPECT_EQ(text, QStringLiteral("Кот!!!"));
}

// Offsets found in the upper-cased text are valid in the original only if the lengths agree. "ß"
// therefore stays as it is, and the Deseret letter, a surrogate pair, becomes another pair of the
// same two units.
TEST(UpperCaseKeepingLength, MapsEachCharacterAndKeepsEveryOffset)
{
    const QString text = QStringLiteral("привет, ёж! straße \U00010428x"); // a Deseret small letter
    const QString upper = vb::spell::upperCaseKeepingLength(text);
    EXPECT_EQ(upper, QStringLiteral("ПРИВЕТ, ЁЖ! STRAßE \U00010400X"));
    EXPECT_EQ(upper.size(), text.size());
}

// The offset counts in the text before the replacement, mapped in the text after it.
struct MapCase {
    const char* sentence;
    QString text, find, with;
    qsizetype offset, mapped;
};

// In "кот кот аб" offset 7 lies behind two occurrences that each shrink by 2, so it becomes 7 - 4
// = 3. An offset right at the end of an occurrence counts as after it: 3 becomes 5 when "кот"
// grows to "котик". In "абвгд" offset 2 is inside the occurrence starting at 1, so it goes to 1 +
// 2 = 3, the end of "xy".
const MapCase kMap[] = {
    {"an offset before every occurrence stays", QStringLiteral("аб кот"), QStringLiteral("кот"),
     QStringLiteral("котик"), 2, 2},
    {"an offset after an occurrence moves by the change in length", QStringLiteral("кот аб"), QStringLiteral("кот"),
     QStringLiteral("котик"), 3, 5},
    {"each occurrence before it counts", QStringLiteral("кот кот аб"), QStringLiteral("кот"), QStringLiteral("к"), 7,
     3},
    {"a shorter replacement moves it back", QStringLiteral("превет мир"), QStringLiteral("превет"),
     QStringLiteral("при"), 6, 3},
    {"an offset inside an occurrence goes to the end of its replacement", QStringLiteral("абвгд"),
     QStringLiteral("бвг"), QStringLiteral("xy"), 2, 3},
    {"occurrences after it change nothing", QStringLiteral("мир кот"), QStringLiteral("кот"), QStringLiteral("к"), 3,
     3},
};

TEST(ReplaceAllMap, FollowsAnOffsetThroughTheReplacements)
{
    for (const MapCase& c : kMap) {
        // A new object for each row, because follow() moves the value it holds.
        vb::spell::FollowedOffset offset(c.offset);
        offset.follow(replaceIgnoringCase(c.text, c.find, c.with));
        EXPECT_EQ(offset.value(), c.mapped) << c.sentence;
    }
}

// The counter shows that a search without a match leaves the pane alone, and that two occurrences
// go in as one change of the whole text, not one each.
TEST(ReplaceInPane, SetsTheWholeTextOnlyWhenSomethingWasReplaced)
{
    FakePane pane(QStringLiteral("кот и кот"));
    EXPECT_EQ(vb::spell::replaceInPane(pane, QStringLiteral("пёс"), QStringLiteral("x")).starts.size(), 0u);
    EXPECT_EQ(pane.wholeTextSets, 0);
    EXPECT_EQ(vb::spell::replaceInPane(pane, QStringLiteral("КОТ"), QStringLiteral("кит")).starts.size(), 2u);
    EXPECT_EQ(pane.text(), QStringLiteral("кит и кит"));
    EXPECT_EQ(pane.wholeTextSets, 1);
}

} // namespace
