// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchtexts.h"

#include "base/failure.h"
#include "synonymizer/iofile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStringDecoder>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace vb::syn::bench {

namespace {

// Builds reproducible inputs for benchmarks and times work on them. Both generated texts come from
// one routine that draws words from the pseudo-random sequence held here; its two callers differ
// in vocabulary, line shape and seed. Each sets the seed before drawing, so a text depends on its
// arguments and not on what ran earlier. The state is an unguarded global, so texts must not be
// built on two threads at once.
std::uint32_t benchState = 12345;
// Scales the new state to 0..range-1 through the upper half of a 64-bit product: for range 3,
// states below a third of 2^32 give 0. The low bits of such a generator repeat in short cycles, so
// a plain remainder would draw worse. Range 0 gives 0.
std::uint32_t next(std::uint32_t range)
{
    benchState = benchState * 1664525u + 1013904223u;
    return std::uint32_t((std::uint64_t(range) * benchState) >> 32);
}

const QStringList& functionWords()
{
    static const QStringList words = QString::fromUtf8("и в на не что с по к а но как из за он мы они это то же "
                                                       "бы для от до так уже")
                                         .split(u' ');
    return words;
}

// How the lines of a generated text look.
struct Shape {
    bool byWords;              // line length counted in words (else in characters)
    std::uint32_t low, spread; // length: low + a draw over spread
    bool sentences;            // sentence ends start the next word with a capital
    std::uint32_t markOdds;    // a mark follows one word in markOdds
    QStringList marks;
};

// Lines of words until the text has `bytes` bytes of UTF-8, about a third of the words
// function words.
QString makeText(const QStringList& vocabulary, qsizetype bytes, const Shape& shape)
{
    const QStringList& small = functionWords();
    QString text;
    QString line;
    qsizetype utf8 = 0;
    while (utf8 < bytes) {
        line.clear();
        const std::uint32_t length = shape.low + next(shape.spread);
        bool capital = shape.sentences;
        // In character mode the limit is tested before a word is added, so the last word may run
        // past it.
        for (std::uint32_t i = 0; shape.byWords ? i < length : line.size() < qsizetype(length); ++i) {
            if (i)
                line += u' ';
            // The vocabulary must not be empty, as index 0 would still be read. Adding or
            // reordering draws changes every word after them.
            QString word = next(3) == 0 ? small[next(std::uint32_t(small.size()))]
                                        : vocabulary[next(std::uint32_t(vocabulary.size()))];
            if (capital && !word.isEmpty())
                word[0] = word[0].toUpper();
            line += word;
            const bool mark = next(shape.markOdds) == 0;
            const QString& m = mark ? shape.marks[next(std::uint32_t(shape.marks.size()))] : QString();
            line += m;
            capital = shape.sentences && (m == u"." || m == u"?" || m == u"!");
        }
        line += u'.';
        // Counts two bytes for the line end, while the text gets a single '\n'.
        utf8 += line.toUtf8().size() + 2;
        text += line;
        text += u'\n';
    }
    return text;
}

} // namespace

double seconds(const std::function<void()>& work, int repeats)
{
    double best = 1e100;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
    }
    return best;
}

// Runs every work once per round, so that a slow spell of the machine touches all of them rather
// than one. ThisThread leaves out time spent on worker threads; the process clock adds up all
// threads. With no repeats each result stays 1e100.
std::vector<double> bestInTurn(const std::vector<std::function<void()>>& works, int repeats, Clock clock)
{
    const auto now = [clock] {
        timespec t{};
        clock_gettime(clock == Clock::Wall             ? CLOCK_MONOTONIC
                          : clock == Clock::ThisThread ? CLOCK_THREAD_CPUTIME_ID
                                                       : CLOCK_PROCESS_CPUTIME_ID,
                      &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    std::vector<double> best(works.size(), 1e100);
    for (int i = 0; i < repeats; ++i) {
        for (std::size_t w = 0; w < works.size(); ++w) {
            const double start = now();
            works[w]();
            best[w] = std::min(best[w], now() - start);
        }
    }
    return best;
}

QString makeDenseText(const std::vector<ThesaurusEntry>& entries, qsizetype bytes)
{
    QStringList vocabulary;
    for (const ThesaurusEntry& e : entries) {
        // Duplicates stay, so a synonym listed under several entries is drawn more often.
        vocabulary.append(e.word);
        for (const QString& s : e.synonyms)
            vocabulary.append(s);
    }
    benchState = 12345;
    return makeText(vocabulary, bytes, {true, 40, 80, false, 8, {",", ",", ".", ";", ":", "!", "?", " —"}});
}

QStringList hunspellStems(const QString& dicPath, const QString& affPath)
{
    QByteArray encoding = "UTF-8";
    QByteArray affix;
    QByteArray words;
    try {
        affix = readFileBytes(affPath);
        words = readFileBytes(dicPath);
    } catch (const vb::Failure&) {
        return {};
    }
    for (const QByteArray& line : affix.split('\n')) {
        if (line.startsWith("SET ")) {
            encoding = line.mid(4).trimmed();
            break;
        }
    }
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid()) {
        std::fprintf(stderr, "unknown encoding %s\n", encoding.constData());
        return {};
    }
    const QString text = decoder.decode(words);
    QStringList stems;
    const QStringList lines = text.split(u'\n');
    // Starts at 1 because a .dic file opens with its word count. Flags after the slash are cut,
    // and trimming also drops a carriage return.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString stem = lines[i].section(u'/', 0, 0).trimmed();
        if (!stem.isEmpty())
            stems.append(stem);
    }
    return stems;
}

QString makeTypicalText(const QStringList& stems, qsizetype bytes)
{
    benchState = 777;
    // Lines reach 300 to 799 characters before the last word's overrun. One word in 5 gets a mark
    // and 4 of the 10 marks end a sentence, so a capital follows about 2 words in 25.
    return makeText(stems, bytes, {false, 300, 500, true, 5, {",", ",", ",", ".", ".", ".", "?", ";", ":", " —"}});
}

BenchInput benchInput(int argc, char** argv)
{
    BenchInput in;
    const QString thesaurus = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromLatin1(kDefaultThesaurus);
    in.spelling = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/usr/share/hunspell/ru_RU");
    in.folder = std::make_unique<QTemporaryDir>();
    // Relative paths resolve in the temporary folder from here on, including those read below.
    QDir::setCurrent(in.folder->path());
    in.entries = parseThesaurus(readFileBytes(thesaurus));
    // Another dictionary than the one of dictionary forms, such as the build's default one.
    const QString dictionary = qEnvironmentVariable("VERBALON_BENCH_DICTIONARY");
    in.dictionary = dictionary.isEmpty() ? buildDictionary(in.entries) : readFileBytes(dictionary);
    return in;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    OutputFile f(path);
    f.write(bytes);
    f.close();
}

} // namespace vb::syn::bench
