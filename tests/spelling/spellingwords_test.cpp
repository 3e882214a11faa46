// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/spellingwords.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using vb::spell::checkedWords;

// Turns the spans found by checkedWords into the strings they cover, so the cases compare readable
// words and a wrong offset shows up as a wrong piece of text.
QStringList wordsOf(const QString& text)
{
    QStringList words;
    for (const auto& w : checkedWords(text))
        words.append(text.mid(w.start, w.length));
    return words;
}

struct WordsCase {
    const char* sentence;
    QString text;
    // In the order of the text, since the lists are compared element by element; an empty list
    // means nothing in the text is to be checked.
    QStringList words;
};

// Some rows apply two rules at once. In "mp3 и 5-й" the hyphen first splits "5-й", then "5" is
// dropped as a number and "й" stays a word.
const WordsCase kWords[] = {
    {"a plain word is one word", QStringLiteral("привет"), {QStringLiteral("привет")}},
    {"punctuation around a word is left out", QStringLiteral("«Привет»,"), {QStringLiteral("Привет")}},
    {"a hyphen splits words", QStringLiteral("сине-зелёный"), {QStringLiteral("сине"), QStringLiteral("зелёный")}},
    {"an apostrophe inside a word keeps it whole", QStringLiteral("don't!"), {QStringLiteral("don't")}},
    {"numbers are no words to check",
     QStringLiteral("в 2023 году 3,5 раза"),
     {QStringLiteral("в"), QStringLiteral("году"), QStringLiteral("раза")}},
    {"a word holding a digit is a number", QStringLiteral("mp3 и 5-й"), {QStringLiteral("и"), QStringLiteral("й")}},
    {"an e-mail address is no word", QStringLiteral("пишите: ivan.petrov@mail.ru!"), {QStringLiteral("пишите")}},
    {"a web address with a scheme is no word",
     QStringLiteral("(см. https://example.org/path?q=слово)"),
     {QStringLiteral("см")}},
    {"a www address is no word", QStringLiteral("www.example.info/страница,"), {}},
    {"a host under a common domain is no word",
     QStringLiteral("на vk.com и сайт.рф"),
     {QStringLiteral("на"), QStringLiteral("и")}},
    {"two words joined by a full stop under no common domain are two words",
     QStringLiteral("конец.начало"),
     {QStringLiteral("конец"), QStringLiteral("начало")}},
    {"a combining accent stays in its word",
     QStringLiteral("молоко\u0301 есть"),
     {QStringLiteral("молоко\u0301"), QStringLiteral("есть")}},
    {"a text without letters has no word", QStringLiteral("— … !"), {}},
    {"words of several lines are all found",
     QStringLiteral("один\nдва\tтри"),
     {QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три")}},
};

TEST(SpellingWords, AreTheUnicodeWordsLessNumbersAndAddresses)
{
    for (const WordsCase& c : kWords)
        EXPECT_EQ(wordsOf(c.text), c.words) << c.sentence;
}

TEST(SpellingWords, TheSearchStopsWhenAsked)
{
    int seen = 0;
    // The callback returns true for the first word (1 < 2) and false for the second, so the count
    // ends at 2. A search that ignored the answer would reach 3.
    vb::spell::forEachCheckedWord(QStringLiteral("один, два, три"), [&](vb::spell::Span) { return ++seen < 2; });
    EXPECT_EQ(seen, 2);
}

TEST(SpellingWords, ALongRunWithoutSpacesIsSplitToo)
{
    // Longer than the finder's buffer on the stack.
    QString text;
    // Each round adds six characters, 600 in the end, with commas as the only breaks. A word lost
    // or cut in two where the buffer ends would change the count of 100.
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("слово,");
    EXPECT_EQ(checkedWords(text).size(), 100u);
}

} // namespace
