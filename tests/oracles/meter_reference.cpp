// SPDX-License-Identifier: GPL-3.0-or-later
#include "oracles/meter_reference.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <set>
#include <vector>

namespace vb::meter::reference {

namespace {

// Splits both texts into content words, gathers the runs of n consecutive stems of the source, and
// looks each run of the rewrite up among them. Runs that are not found count towards the
// uniqueness; those found mark the characters they span, and marked neighbours are joined into
// fragments. Word positions are offsets into the text as given, not into its folded form, so a
// fragment's start and length apply to the rewrite directly.
struct PlainWord {
    qsizetype start = 0;
    qsizetype end = 0;
    QByteArray stem;
};

// The words of a text other than function words, with their stems.
std::vector<PlainWord> contentWords(Lexicon& lexicon, QStringView text)
{
    std::vector<PlainWord> words;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.data(), text.size());
    qsizetype start = 0;
    // The first call gives the end of the first segment. Past the last boundary the finder returns
    // -1, as it does at once for an empty text.
    for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
        const QStringView segment = text.sliced(start, end - start);
        QString folded;
        bool word = false;
        for (const char32_t c : segment.toUcs4()) {
            word = word || QChar::isLetter(c) || QChar::isDigit(c);
            // Folding "ё" comes before the lookup and the stemming, so "Ёлка" and "елка" both go
            // on as "елка".
            const char32_t lower = c == U'ё' || c == U'Ё' ? U'е' : QChar::toLower(c);
            folded += QString::fromUcs4(&lower, 1);
        }
        if (word && !lexicon.isFunctionWord(folded))
            words.push_back(PlainWord{start, end, lexicon.stem(folded, Lexicon::StemPath::Utf8)});
        start = end;
    }
    return words;
}

std::vector<QByteArray> shingleAt(const std::vector<PlainWord>& words, std::size_t i, int n)
{
    std::vector<QByteArray> stems;
    for (std::size_t k = i; k < i + std::size_t(n); ++k)
        stems.push_back(words[k].stem);
    return stems;
}

} // namespace

Comparison compare(Lexicon& lexicon, QStringView source, QStringView rewrite, int shingle)
{
    const int n = std::clamp(shingle, kMinShingle, kMaxShingle);
    Comparison result;
    result.shingle = n;
    const std::vector<PlainWord> ours = contentWords(lexicon, rewrite);
    if (qsizetype(ours.size()) < n)
        return result;
    const std::vector<PlainWord> theirs = contentWords(lexicon, source);
    std::set<std::vector<QByteArray>> sourceShingles;
    // Adding n to i, rather than taking it from the unsigned size, keeps a source of fewer than n
    // words from wrapping round. The set then stays empty and each shingle of the rewrite is
    // unique.
    for (std::size_t i = 0; i + n <= theirs.size(); ++i)
        sourceShingles.insert(shingleAt(theirs, i, n));

    std::vector<bool> covered(std::size_t(rewrite.size()) + 1, false);
    for (std::size_t i = 0; i + n <= ours.size(); ++i) {
        ++result.shingles;
        if (!sourceShingles.contains(shingleAt(ours, i, n))) {
            ++result.uniqueShingles;
            continue;
        }
        // Mark the characters the shingle spans: ranges that overlap or touch run together.
        for (qsizetype c = ours[i].start; c < ours[i + n - 1].end; ++c)
            covered[std::size_t(c)] = true;
    }
    // With n = 2, if both shingles of "aa bb cc" are found, they mark 0 to 4 and 3 to 7, giving
    // one fragment at 0 of length 8.
    for (qsizetype c = 0; c < rewrite.size(); ++c) {
        if (!covered[std::size_t(c)])
            continue;
        if (c > 0 && covered[std::size_t(c - 1)])
            ++result.fragments.back().length;
        else
            result.fragments.push_back(Fragment{c, 1});
    }
    result.uniqueness = uniquenessPercent(result.uniqueShingles, result.shingles);
    return result;
}

} // namespace vb::meter::reference
