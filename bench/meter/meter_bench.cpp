// SPDX-License-Identifier: GPL-3.0-or-later
// The rewrite meter on a 100 KB source against a 100 KB rewrite of it (generated Russian
// prose, see russian_text.h), against the baseline of splitting both texts into words with
// QTextBoundaryFinder alone. The two are timed in turn, round after round, and the best round
// of each is kept, so that a machine slowing down for a while slows both.
// Arguments: [kilobytes of each text] [rounds]. Goal: measure / baseline <= 4.
#include "meter/figures.h"
#include "meter/measure.h"
#include "russian_text.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>
#include <time.h>

namespace {

// The baseline: the ranges of the segments between word boundaries that hold a letter or a
// digit.
std::vector<std::pair<qsizetype, qsizetype>> splitIntoWords(const QString& text)
{
    std::vector<std::pair<qsizetype, qsizetype>> words;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
        for (qsizetype i = start; i < end; ++i) {
            if (text[i].isLetterOrNumber()) {
                words.emplace_back(start, end);
                break;
            }
        }
        start = end;
    }
    return words;
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The processor time this thread spends on `work` (the kernel's share, page faults among it,
// included): on a machine shared with other jobs it varies far less than the wall clock.
double timed(const std::function<void()>& work)
{
    const double start = threadSeconds();
    work();
    return threadSeconds() - start;
}

qsizetype utf8Size(const QString& s)
{
    return s.toUtf8().size();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qsizetype kilobytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 15;

    RussianText generator;
    const auto sentences = generator.sentences(kilobytes * 1024);
    const QString source = RussianText::join(sentences);
    const QString rewrite = RussianText::join(generator.rewrite(sentences, kilobytes * 1024));
    if (generator.lemmas() == 0)
        std::printf("(mythes-ru is not installed: a small built-in vocabulary is used)\n");

    // The measure starts from a new Lexicon each round, so every spelling is stemmed anew, as in
    // the tool; the window keeps its Lexicon, which has met most spellings before ("warm").
    vb::meter::Lexicon warmLexicon;
    vb::meter::Comparison result;
    qsizetype words = 0;
    double baseline = 1e100;
    double measure = 1e100;
    double warm = 1e100;
    for (int round = 0; round < rounds; ++round) {
        baseline =
            std::min(baseline,
                     timed([&] { words = qsizetype(splitIntoWords(source).size() + splitIntoWords(rewrite).size()); }));
        measure = std::min(measure, timed([&] {
                               vb::meter::Lexicon lexicon;
                               result = vb::meter::compare(lexicon, source, rewrite, vb::meter::kDefaultShingle);
                           }));
        warm = std::min(warm, timed([&] {
                            result = vb::meter::compare(warmLexicon, source, rewrite, vb::meter::kDefaultShingle);
                        }));
    }
    const auto figures = vb::meter::figures(warmLexicon.words(source), warmLexicon);

    std::printf(
        "source %lld bytes, rewrite %lld bytes, %lld words in both; %lld lemmas; %d rounds (best, thread CPU time)\n",
        static_cast<long long>(utf8Size(source)), static_cast<long long>(utf8Size(rewrite)),
        static_cast<long long>(words), static_cast<long long>(generator.lemmas()), rounds);
    std::printf("  the source's distinct stems %lld, water %.1f %%; the rewrite's uniqueness %.1f %%, %zu fragments\n",
                static_cast<long long>(figures.distinctStems), figures.water.value_or(0),
                result.uniqueness.value_or(-1), result.fragments.size());
    std::printf("  baseline: split both into words with QTextBoundaryFinder  %9.3f ms\n", baseline * 1e3);
    std::printf("  measure: words, stems, shingles, uniqueness, fragments     %9.3f ms\n", measure * 1e3);
    std::printf("  ratio %.2f x (goal <= 4)\n", measure / baseline);
    std::printf("  measure with a Lexicon that has met the texts before         %9.3f ms, ratio %.2f x\n", warm * 1e3,
                warm / baseline);
    return 0;
}
