// SPDX-License-Identifier: GPL-3.0-or-later
#include "oracles/synonymizer_reference.h"
#include "synonymizer/dictionary.h"
#include "synonymizer/pass.h"
#include "synonymizer/substitution.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <initializer_list>
#include <random>

using namespace vb::syn;

namespace {

// Both forms of the line substitution, so every case below checks each of them.
enum class Form { Reference, Fast };

class SynonymizerSubstitution : public ::testing::TestWithParam<Form> {
protected:
    // Rewrites `text` with the dictionary `dictionary` from generator state `state`.
    QByteArray rewrite(const QString& dictionary, const QString& text, Generator& gen)
    {
        const SynonymTable table = parseSynonymTable(dictionary);
        QByteArray out;
        auto sink = [&](QByteArrayView b) { out.append(b); };
        if (GetParam() == Form::Reference) {
            rewriteTextReference(text, table, gen, sink);
        } else {
            const CompiledTable compiled(table);
            rewriteText(text, compiled, gen, sink);
        }
        return out;
    }
    QByteArray rewrite(const QString& dictionary, const QString& text)
    {
        Generator gen;
        return rewrite(dictionary, text, gen);
    }
};

TEST_P(SynonymizerSubstitution, WorkedExample)
{
    Generator gen;
    EXPECT_EQ(rewrite("big|large|huge\r\nfast|quick\r\n", "a big house was built fast\nbig big fast", gen),
              QByteArray("a large house was built quick\r\nlarge big quick\r\n"));
    EXPECT_EQ(gen.state(), 1828254910u); // ten draws
}

struct LineCase {
    const char* name;
    const char16_t* dictionary;
    const char16_t* text;
    const char* output;
};

const LineCase kLineCases[] = {
    {"LetterCaseCounts", u"big|large", u"Big", "Big\r\n"},
    {"MatchesInsideLongerWords", u"cat|feline", u"concatenate", "confelineenate\r\n"},
    {"OnlyTheFirstOccurrence", u"big|large", u"big big", "large big\r\n"},
    {"NoWordOfTheDictionary", u"big|large", u"nothing here", "nothing here\r\n"},
    {"EmptyDictionary", u"", u"one\ntwo\n", "one\r\ntwo\r\n"},
    {"DictionaryOfOneSeparator", u"|", u"a|b", "a|b\r\n"},
    {"EmptyHeadWordNeverMatches", u"||big", u"big", "big\r\n"},
    {"OneWordGroupLeavesTheLine", u"big", u"big big", "big big\r\n"},
    {"LoneCrIsDropped", u"x|y", u"a\rb", "ab\r\n"},
    {"CtrlZAtLineStartEndsInput", u"x|y",
     u"a\n\x1A"
     u"b\nc",
     "a\r\n"},
    {"EmptyText", u"big|large", u"", ""},
    {"TextEndingInLineBreakHasNoExtraLine", u"big|large", u"big\n", "large\r\n"},
    {"EmptyLinesKept", u"big|large", u"\n\nbig", "\r\n\r\nlarge\r\n"},
    {"QuotedWord", u"'a|b'|c", u"x'ab'y", "xcy\r\n"},
    {"Cyrillic", u"дом|здание", u"большой дом", "большой здание\r\n"},
};

TEST_P(SynonymizerSubstitution, SingleLineCases)
{
    for (const LineCase& c : kLineCases) {
        EXPECT_EQ(rewrite(QString::fromUtf16(c.dictionary), QString::fromUtf16(c.text)), QByteArray(c.output))
            << c.name;
    }
}

TEST_P(SynonymizerSubstitution, DrawsAdvanceForEveryWordOfEveryGroupPerLine)
{
    // Three lines, groups of 3, 0 and 1 words: four draws per line whatever the text.
    Generator gen;
    rewrite("a|b|c\r\n\r\nsolo\r\n", "zzz\na\nsolo", gen);
    Generator expected;
    expected.skip(12);
    EXPECT_EQ(gen.state(), expected.state());
}

TEST_P(SynonymizerSubstitution, EmptySecondWordDeletesTheMatch)
{
    // "big|||large" gives big, "", large: the draw over 2 picks "" or "large".
    bool deleted = false;
    bool replaced = false;
    Generator gen;
    for (int i = 0; i < 20; ++i) {
        const QByteArray out = rewrite("big|||large", "xbigx", gen);
        deleted |= out == "xx\r\n";
        replaced |= out == "xlargex\r\n";
        EXPECT_TRUE(out == "xx\r\n" || out == "xlargex\r\n") << out.toStdString();
    }
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(replaced);
}

TEST_P(SynonymizerSubstitution, InsertedWordIsReplacedAgainByALaterGroup)
{
    // With two-word groups the draw is always 0: a -> b, then b -> c.
    EXPECT_EQ(rewrite("a|b\r\nb|c\r\n", "a"), QByteArray("c\r\n"));
    // Replacement made from the joint of two pieces: "xa" + "b" gives the word "ab".
    EXPECT_EQ(rewrite("c|b\r\nab|Z\r\n", "ac"), QByteArray("Z\r\n"));
}

INSTANTIATE_TEST_SUITE_P(BothForms, SynonymizerSubstitution, ::testing::Values(Form::Reference, Form::Fast),
                         [](const auto& info) { return info.param == Form::Fast ? "Fast" : "Reference"; });

// The fast form with lines cut into blocks (and scanned in stretches) of `blockUnits`
// characters, all lines as one batch, so that words fall
// across block ends, blocks split as they grow and empty out as they shrink.
QByteArray rewriteInBlocks(const QString& text, const CompiledTable& compiled, Generator& gen, qsizetype blockUnits)
{
    const auto scratch = compiled.makeScratch(blockUnits);
    QStringList lines = readLines(text);
    compiled.substituteLines(lines.data(), lines.size(), gen, *scratch);
    QByteArray out;
    for (const QString& line : lines) {
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

// Random dictionaries and texts over a tiny alphabet, so that words overlap, nest, repeat
// and are created by replacements; quotes and separator runs exercise the split.
class SynonymizerRandomized : public ::testing::Test {
protected:
    std::mt19937 rng{20240611};

    int pick(int n) { return int(rng() % unsigned(n)); }

    QString randomDictionary()
    {
        static const char16_t kDictChars[] = u"abcab|||  '\"";
        QString text;
        const int lines = pick(8);
        for (int l = 0; l < lines; ++l) {
            const int len = pick(14);
            for (int i = 0; i < len; ++i)
                text += QChar(kDictChars[pick(int(std::size(kDictChars)) - 1)]);
            text += pick(4) == 0 ? u"\n" : u"\r\n";
        }
        return text;
    }
    // Rewrites `text` by the reference and by the fast form, whole and in blocks of each
    // size, from one random start: outputs and end states must agree. `changed` tells
    // whether the text was rewritten at all.
    void compareForms(const QString& dictionary, const QString& text, std::initializer_list<qsizetype> blockSizes,
                      bool& changed)
    {
        const SynonymTable table = parseSynonymTable(dictionary);
        const CompiledTable compiled(table);
        const std::uint32_t start = rng();
        Generator reference(start);
        Generator fast(start);
        QByteArray expected;
        QByteArray actual;
        rewriteTextReference(text, table, reference, [&](QByteArrayView b) { expected.append(b); });
        rewriteText(text, compiled, fast, [&](QByteArrayView b) { actual.append(b); });
        ASSERT_EQ(actual, expected) << "dictionary:\n" << dictionary.toStdString() << "\ntext:\n" << text.toStdString();
        ASSERT_EQ(fast.state(), reference.state());
        // Chunks of a line or two, rewritten by three threads at once.
        Generator threaded(start);
        QByteArray inChunks;
        rewriteText(
            text, compiled, threaded, [&](QByteArrayView b) { inChunks.append(b); }, 3, 2);
        ASSERT_EQ(inChunks, expected) << "threads, dictionary:\n"
                                      << dictionary.toStdString() << "\ntext:\n"
                                      << text.toStdString();
        ASSERT_EQ(threaded.state(), reference.state());
        for (const qsizetype blockUnits : blockSizes) {
            Generator blocked(start);
            ASSERT_EQ(rewriteInBlocks(text, compiled, blocked, blockUnits), expected)
                << "blocks of " << blockUnits << ", dictionary:\n"
                << dictionary.toStdString() << "\ntext:\n"
                << text.toStdString();
            ASSERT_EQ(blocked.state(), reference.state());
        }
        QByteArray unchanged = text.toUtf8();
        unchanged.replace("\n", "\r\n");
        changed = expected != unchanged;
    }
    // 20 to 79 groups of 2 to 5 words, each word made by `word`.
    template <typename Word>
    QString randomGroups(Word&& word)
    {
        QString dictionary;
        const int groups = 20 + pick(60);
        for (int g = 0; g < groups; ++g) {
            const int n = 2 + pick(4);
            for (int j = 0; j < n; ++j) {
                if (j)
                    dictionary += u'|';
                dictionary += word();
            }
            dictionary += u"\r\n";
        }
        return dictionary;
    }
    QString randomText(int maxLen)
    {
        static const char16_t kTextChars[] = u"aabbcc '\"|";
        QString text;
        const int lines = 1 + pick(5);
        for (int l = 0; l < lines; ++l) {
            const int len = pick(maxLen);
            for (int i = 0; i < len; ++i)
                text += QChar(kTextChars[pick(int(std::size(kTextChars)) - 1)]);
            text += u'\n';
        }
        return text;
    }
};

TEST_F(SynonymizerRandomized, FastEqualsReferenceOutputAndGeneratorState)
{
    int changed = 0; // rounds where the text was rewritten at all
    for (int round = 0; round < 4000; ++round) {
        const QString dictionary = randomDictionary();
        const QString text = randomText(round % 10 == 0 ? 300 : 30);
        bool rewritten = false;
        ASSERT_NO_FATAL_FAILURE(compareForms(dictionary, text, {1, 2, 3, 7}, rewritten));
        changed += rewritten;
    }
    EXPECT_GT(changed, 1000);
}

TEST_F(SynonymizerRandomized, ManyGroupsSharingWords)
{
    // Larger tables where one word stands in many groups and at many positions.
    for (int round = 0; round < 200; ++round) {
        QString dictionary;
        const int groups = 5 + pick(40);
        for (int g = 0; g < groups; ++g) {
            const int n = pick(5);
            for (int j = 0; j < n; ++j) {
                if (j)
                    dictionary += u'|';
                const int len = pick(4);
                for (int i = 0; i < len; ++i)
                    dictionary += QChar(u"abc "[pick(4)]);
            }
            dictionary += u"\r\n";
        }
        const QString text = randomText(200);
        bool rewritten = false;
        ASSERT_NO_FATAL_FAILURE(compareForms(dictionary, text, {1, 4}, rewritten));
    }
}

// Random tables whose states have many edges, so that states with a row of targets stand
// near the root, in the upper levels that are numbered level by level and below them, with
// fail links crossing between them. The words use a wide alphabet; texts also hold
// characters of no word.
const char16_t kWideLetters[] = u"abcdefghijklmnopqrsабвгдежз";
constexpr int kWideLetterCount = int(std::size(kWideLetters)) - 1;

class SynonymizerManyEdges : public SynonymizerRandomized {
public: // the table below names them
    // Short words over the first `letters` letters, most after a space as in the default
    // dictionary: the root and the space's state get many edges.
    QString shortWord(int letters)
    {
        QString w = pick(4) ? QStringLiteral(" ") : QString();
        const int len = 1 + pick(3);
        for (int i = 0; i < len; ++i)
            w += QChar(kWideLetters[pick(letters)]);
        return w;
    }
    // Up to 300 characters: spaces, characters of no word (x, я, ✓), the dictionary's letters
    // and the one past them.
    QString letterLine(int letters)
    {
        QString line;
        const int len = pick(300);
        for (int i = 0; i < len; ++i) {
            const int r = pick(20);
            line += r < 4 ? QChar(u' ')
                : r == 4  ? QChar(u"xя✓"[pick(3)])
                          : QChar(kWideLetters[pick(std::min(letters + 1, kWideLetterCount))]);
        }
        return line;
    }
    // A shared stem of 0 to 6 characters and one or two letters: states with many edges at
    // every depth.
    QString stemmedWord(int letters)
    {
        static const QString kStems[] = {QString(),
                                         QStringLiteral(" "),
                                         QStringLiteral(" ab"),
                                         QStringLiteral("ab"),
                                         QStringLiteral(" abab"),
                                         QStringLiteral("ababab")};
        QString w = kStems[pick(int(std::size(kStems)))];
        const int len = 1 + pick(2);
        for (int i = 0; i < len; ++i)
            w += QChar(kWideLetters[pick(letters)]);
        return w;
    }
    // Up to 60 such words and x's, run together.
    QString stemmedLine(int letters)
    {
        QString line;
        const int pieces = pick(60);
        for (int i = 0; i < pieces; ++i)
            line += pick(5) ? stemmedWord(letters) : QStringLiteral("x");
        return line;
    }
};

struct ManyEdgesCase {
    const char* name;
    QString (SynonymizerManyEdges::*word)(int letters);
    QString (SynonymizerManyEdges::*line)(int letters);
    bool fewerLetters; // the dictionary uses 9 letters or more, drawn each round (else all)
    qsizetype blockUnits;
};

const ManyEdgesCase kManyEdgesCases[] = {
    {"ShortWordsGiveTheRootAndTheSpaceManyEdges", &SynonymizerManyEdges::shortWord, &SynonymizerManyEdges::letterLine,
     true, 5},
    {"SharedStemsGiveManyEdgesAboveAndBelowTheUpperLevels", &SynonymizerManyEdges::stemmedWord,
     &SynonymizerManyEdges::stemmedLine, false, 6},
};

TEST_F(SynonymizerManyEdges, FastEqualsReference)
{
    for (const ManyEdgesCase& c : kManyEdgesCases) {
        SCOPED_TRACE(c.name);
        int changed = 0;
        for (int round = 0; round < 150; ++round) {
            const int letters = c.fewerLetters ? 9 + pick(kWideLetterCount - 9) : kWideLetterCount;
            const QString dictionary = randomGroups([&] { return (this->*c.word)(letters); });
            QString text;
            for (int l = 0; l < 3; ++l)
                text += (this->*c.line)(letters) + u'\n';
            bool rewritten = false;
            ASSERT_NO_FATAL_FAILURE(compareForms(dictionary, text, {1, c.blockUnits}, rewritten));
            changed += rewritten;
        }
        EXPECT_GT(changed, 100);
    }
}

// Thousands of words over stems as long as one or two sort keys, as a word's forms share
// their stem: the words are sorted in two parts side by side and tie over whole chunks of
// their units, and the draws are listed while the automaton is built.
TEST_F(SynonymizerManyEdges, ThousandsOfWordsWithLongSharedStems)
{
    static const QString kStems[] = {QStringLiteral(" "), QStringLiteral(" абв"), QStringLiteral(" абвгдеж"),
                                     QStringLiteral("абвгдежзаб"), QStringLiteral(" абвгдежзабвгдеж")};
    const auto word = [&] {
        QString w = kStems[pick(int(std::size(kStems)))];
        const int len = 1 + pick(3);
        for (int i = 0; i < len; ++i)
            w += QChar(kWideLetters[pick(kWideLetterCount)]);
        return w;
    };
    for (int round = 0; round < 2; ++round) {
        QString dictionary;
        for (int g = 0; g < 4000; ++g) {
            const int n = 2 + pick(3);
            for (int j = 0; j < n; ++j)
                dictionary += (j ? QStringLiteral("|") : QString()) + word();
            dictionary += u"\r\n";
        }
        QString text;
        for (int l = 0; l < 20; ++l) {
            for (int i = 0; i < 30; ++i)
                text += pick(5) ? word() : QStringLiteral("x");
            text += u'\n';
        }
        bool rewritten = false;
        ASSERT_NO_FATAL_FAILURE(compareForms(dictionary, text, {7}, rewritten));
        EXPECT_TRUE(rewritten);
    }
}

// A line with marked words spread all along it, in an order unrelated to the table's:
// groups "#k#|==k==" and, later in the table, "==k==|<k>". Each marker stands twice; with
// two-word groups every draw is 0, so the first of each pair ends as "<k>" (growing, then
// shrinking the line around it) and the second stays.
struct MarkedLine {
    QString dictionary;
    QString line;
    QString expected;
};

MarkedLine markedLine(int groups, qsizetype length)
{
    MarkedLine m;
    for (int k = 0; k < groups; ++k)
        m.dictionary += QStringLiteral("#%1#|==%1==\r\n").arg(k);
    for (int k = 0; k < groups; ++k)
        m.dictionary += QStringLiteral("==%1==|<%1>\r\n").arg(k);
    std::vector<int> slots; // marker k twice: 2k first, 2k + 1 second
    for (int i = 0; i < 2 * groups; ++i)
        slots.push_back(i);
    std::mt19937 rng(7);
    std::shuffle(slots.begin(), slots.end(), rng);
    std::vector<bool> seen(std::size_t(groups), false);
    const qsizetype gap = length / qsizetype(slots.size() + 1);
    for (const int slot : slots) {
        const int k = slot / 2;
        const QString filler(gap, QChar(u'x'));
        m.line += filler;
        m.expected += filler;
        const QString marker = QStringLiteral("#%1#").arg(k);
        m.line += marker;
        m.expected += seen[std::size_t(k)] ? marker : QStringLiteral("<%1>").arg(k);
        seen[std::size_t(k)] = true;
    }
    return m;
}

TEST(SynonymizerLongLine, ShortMarkedLineMatchesTheReference)
{
    const MarkedLine m = markedLine(60, 20000);
    const SynonymTable table = parseSynonymTable(m.dictionary);
    QString reference = m.line;
    Generator referenceGen;
    substituteLineReference(reference, table, referenceGen);
    EXPECT_EQ(reference, m.expected);
    const CompiledTable compiled(table);
    for (const qsizetype blockUnits : {CompiledTable::kBlockUnits, qsizetype(64), qsizetype(5)}) {
        QString fast = m.line;
        Generator gen;
        compiled.substituteLine(fast, gen, *compiled.makeScratch(blockUnits));
        EXPECT_EQ(fast, reference) << "blocks of " << blockUnits;
        EXPECT_EQ(gen.state(), referenceGen.state());
    }
}

TEST(SynonymizerLongLine, TenMegabyteLineIsRewrittenAllAlongIt)
{
    // Far too long for the step-by-step form; the result is known from the line's make-up.
    const MarkedLine m = markedLine(3000, 10 << 20);
    const CompiledTable compiled(parseSynonymTable(m.dictionary));
    QString line = m.line;
    Generator gen;
    compiled.substituteLine(line, gen);
    EXPECT_EQ(line.size(), m.expected.size());
    EXPECT_TRUE(line == m.expected);
    Generator expected;
    expected.skip(compiled.drawsPerLine());
    EXPECT_EQ(gen.state(), expected.state());
}

} // namespace
