// SPDX-License-Identifier: GPL-3.0-or-later
#include "meter/measure.h"

#include "meter/mix.h"

#include <algorithm>
#include <cmath>

namespace vb::meter {

namespace {

// How many words of a text shingles are made of.
qsizetype contentWords(const TextWords& text)
{
    qsizetype n = 0;
    for (const Word& w : text.words)
        n += w.function ? 0 : 1;
    return n;
}

// Calls visit(hash, first, last) for every shingle of `n` words of the text, in order: first
// and last are its words at either end; order matters to the hash.
template <typename Visit>
void forEachShingle(const TextWords& text, int n, Visit visit)
{
    std::uint64_t run[kMaxShingle]; // the stems of the last n words, a ring from `next`
    const Word* ends[kMaxShingle];
    int next = 0;
    qsizetype seen = 0;
    for (const Word& w : text.words) {
        if (w.function)
            continue;
        run[next] = w.stem;
        ends[next] = &w;
        next = next + 1 == n ? 0 : next + 1;
        if (++seen < n)
            continue;
        std::uint64_t h = 0x9e3779b97f4a7c15ULL;
        for (int i = 0, j = next; i < n; ++i, j = j + 1 == n ? 0 : j + 1)
            h = mix(h ^ run[j]) + std::uint64_t(i);
        visit(h, *ends[next], w);
    }
}

// A set of shingle hashes, open addressing in one block: no allocation per shingle.
class HashSet {
public:
    explicit HashSet(std::size_t count)
    {
        std::size_t size = 16; // at most two thirds full
        while (2 * size < 3 * count)
            size *= 2;
        slots_.assign(size, 0);
        mask_ = size - 1;
    }
    void insert(std::uint64_t h)
    {
        if (h == kEmpty) {
            hasEmpty_ = true;
            return;
        }
        std::size_t i = std::size_t(h) & mask_;
        while (slots_[i] != kEmpty && slots_[i] != h)
            i = (i + 1) & mask_;
        slots_[i] = h;
    }
    bool contains(std::uint64_t h) const
    {
        if (h == kEmpty)
            return hasEmpty_;
        for (std::size_t i = std::size_t(h) & mask_;; i = (i + 1) & mask_) {
            if (slots_[i] == h)
                return true;
            if (slots_[i] == kEmpty)
                return false;
        }
    }

private:
    static constexpr std::uint64_t kEmpty = 0;
    std::vector<std::uint64_t> slots_;
    std::size_t mask_ = 0;
    bool hasEmpty_ = false;
};

} // namespace

Fragment followChanges(Fragment fragment, const std::vector<TextChange>& changes)
{
    qsizetype start = fragment.start;
    qsizetype end = fragment.start + fragment.length;
    for (const TextChange& c : changes) {
        // A boundary inside or at the edges of the replaced characters goes to the outside of
        // the new ones: a start after them, an end before them.
        const auto follow = [&c](qsizetype at, bool isEnd) {
            if (at < c.position)
                return at;
            if (at > c.position + c.removed)
                return at + c.added - c.removed;
            return isEnd ? c.position : c.position + c.added;
        };
        start = follow(start, false);
        end = std::max(start, follow(end, true));
    }
    return Fragment{start, end - start};
}

std::vector<TextPosition> fragmentPositions(QStringView text, const std::vector<Fragment>& fragments)
{
    std::vector<TextPosition> positions;
    positions.reserve(fragments.size());
    TextPosition at;
    qsizetype i = 0;
    for (const Fragment& f : fragments) {
        for (; i < f.start && i < text.size(); ++i) {
            if (text[i] == u'\n') {
                ++at.line;
                at.column = 1;
            } else if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())) {
                ++at.column;
            }
        }
        positions.push_back(at);
    }
    return positions;
}

double uniquenessPercent(qsizetype unique, qsizetype total)
{
    if (total <= 0)
        return 0.0;
    double tenths = std::round(1000.0 * double(unique) / double(total));
    if (unique < total)
        tenths = std::min(tenths, 999.0);
    if (unique > 0)
        tenths = std::max(tenths, 1.0);
    return tenths / 10.0;
}

Comparison compare(const TextWords& source, const TextWords& rewrite, int shingle)
{
    const int n = std::clamp(shingle, kMinShingle, kMaxShingle);
    Comparison result;
    result.shingle = n;
    const qsizetype ours = contentWords(rewrite);
    if (ours < n)
        return result;

    // Shingle hashes are 64 bits; two different shingles share one with a chance of about
    // one in 10^10 for texts of a million words.
    const qsizetype theirs = contentWords(source);
    HashSet sourceShingles(std::size_t(std::max<qsizetype>(0, theirs - n + 1)));
    forEachShingle(source, n, [&](std::uint64_t h, const Word&, const Word&) { sourceShingles.insert(h); });

    result.shingles = ours - n + 1;
    forEachShingle(rewrite, n, [&](std::uint64_t h, const Word& firstWord, const Word& lastWord) {
        if (!sourceShingles.contains(h)) {
            ++result.uniqueShingles;
            return;
        }
        const qsizetype start = firstWord.start;
        const qsizetype end = lastWord.end;
        if (!result.fragments.empty()) {
            Fragment& last = result.fragments.back();
            if (start <= last.start + last.length) {
                last.length = std::max(last.length, end - last.start);
                return;
            }
        }
        result.fragments.push_back(Fragment{start, end - start});
    });
    result.uniqueness = uniquenessPercent(result.uniqueShingles, result.shingles);
    return result;
}

Comparison compare(Lexicon& lexicon, QStringView source, QStringView rewrite, int shingle)
{
    return compare(lexicon.words(source), lexicon.words(rewrite), shingle);
}

} // namespace vb::meter
