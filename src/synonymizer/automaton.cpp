// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/automaton.h"

#include "base/pages.h"
#include "synonymizer/orderedwork.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>
#include <string_view>

namespace vb::syn {

namespace {

constexpr std::int32_t kNoWord = -1;
// Units of a word packed into one number for sorting.
constexpr std::size_t kUnitBits = 16;
constexpr std::size_t kHeadUnits = 64 / kUnitBits;
// Stretches of text the scan takes forward side by side.
constexpr int kLanes = 4;
// Words from which the stages of the build that take two threads take them.
constexpr std::size_t kSideBySideFrom = 4096;

// Units [from, from + kHeadUnits) of a word packed into one number, a shorter word padded
// with zeros (no word holds a NUL).
std::uint64_t packUnits(std::u16string_view word, std::size_t from)
{
    std::uint64_t packed = 0;
    for (std::size_t i = from; i < from + kHeadUnits; ++i)
        packed = packed << kUnitBits | (i < word.size() ? word[i] : 0);
    return packed;
}

// Sorts words by their units without comparing them one by one: each word's first
// kChunkUnits units go into a key of two numbers, the keys are sorted by their bytes (a radix
// sort, a few passes over the keys and no branch on their order), and words whose keys tie
// get keys of their next kChunkUnits units, and so on, each run of ties sorted on its own.
// A word is thus read once for each chunk that it shares with another word. The keys are first
// parted at a pivot into those below it and the rest, and the two parts sorted side by side.
class WordSorter {
public:
    explicit WordSorter(const std::vector<std::u16string_view>& words) : words_(words) {}

    // The words' numbers in sorted order, and where each would start in a run of all of them
    // one after the other (one more entry: where the last ends).
    RawVector<std::int32_t> sorted(RawVector<std::uint32_t>& at)
    {
        const std::size_t n = words_.size();
        resizePresent(keys_, n);
        resizePresent(other_, n);
        const std::size_t half = n / 2;
        const bool large = n >= kSideBySideFrom;
        runSideBySideIf(
            large, [&] { makeKeys(0, half); }, [&] { makeKeys(half, n); });
        const std::size_t below = partAtPivot();
        runSideBySideIf(
            large, [&] { sortPart(0, below); }, [&] { sortPart(below, n); });
        RawVector<std::int32_t> order;
        resizePresent(order, n);
        resizePresent(at, n + 1);
        std::uint32_t units = 0;
        for (std::size_t i = 0; i < n; ++i) {
            order[i] = keys_[i].word;
            at[i] = units;
            units += keys_[i].length;
        }
        at[n] = units;
        return order;
    }

private:
    static constexpr std::size_t kChunkUnits = 2 * kHeadUnits;
    static constexpr int kDigitBits = 8;
    static constexpr std::size_t kDigits = 2 * 64 / kDigitBits;
    static constexpr std::size_t kDigitValues = std::size_t(1) << kDigitBits;
    // Keys sampled to choose the pivot.
    static constexpr std::size_t kSamples = 255;

    struct Key {
        std::uint64_t head;
        std::uint64_t next;
        std::int32_t word;
        std::uint32_t length; // the word's
        bool operator<(const Key& o) const { return head != o.head ? head < o.head : next < o.next; }
        bool tiesWith(const Key& o) const { return head == o.head && next == o.next; }
    };
    struct Run {
        std::size_t from;
        std::size_t to;
    };

    Key keyOf(std::int32_t w, std::size_t chunk) const
    {
        const std::u16string_view word = words_[std::size_t(w)];
        const std::size_t from = chunk * kChunkUnits;
        return {packUnits(word, from), packUnits(word, from + kHeadUnits), w, std::uint32_t(word.size())};
    }
    static unsigned digit(const Key& k, std::size_t d)
    {
        const std::uint64_t half = d < kDigits / 2 ? k.next : k.head;
        return unsigned(half >> (d % (kDigits / 2) * kDigitBits)) & (kDigitValues - 1);
    }

    void makeKeys(std::size_t from, std::size_t to)
    {
        for (std::size_t w = from; w < to; ++w)
            keys_[w] = keyOf(std::int32_t(w), 0);
    }
    // Moves the keys whose head is below a pivot, the middle one of a sample, to the front:
    // their number. Every key at the front sorts before every key after it.
    std::size_t partAtPivot()
    {
        const std::size_t n = keys_.size();
        if (n < 2 * kSamples)
            return n;
        std::uint64_t sample[kSamples];
        for (std::size_t i = 0; i < kSamples; ++i)
            sample[i] = keys_[i * (n / kSamples)].head;
        std::nth_element(sample, sample + kSamples / 2, sample + kSamples);
        const std::uint64_t pivot = sample[kSamples / 2];
        return std::size_t(std::partition(keys_.begin(), keys_.end(), [&](const Key& k) { return k.head < pivot; })
                           - keys_.begin());
    }
    // Sorts the keys [from, to) for good.
    void sortPart(std::size_t from, std::size_t to)
    {
        radixSort(from, to);
        std::vector<Run> ties;
        addTies(from, to, ties);
        for (std::size_t chunk = 1; !ties.empty(); ++chunk)
            ties = sortTies(ties, chunk);
    }

    // Least significant digit first; a digit that is the same in every key is passed over.
    // other_[from, to) is the room the keys move through.
    void radixSort(std::size_t from, std::size_t to)
    {
        const std::size_t n = to - from;
        std::vector<std::array<std::uint32_t, kDigitValues>> counts(kDigits);
        Key* keys = keys_.data() + from;
        Key* other = other_.data() + from;
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t d = 0; d < kDigits; ++d)
                ++counts[d][digit(keys[i], d)];
        }
        for (std::size_t d = 0; d < kDigits; ++d) {
            std::array<std::uint32_t, kDigitValues>& count = counts[d];
            if (std::find(count.begin(), count.end(), std::uint32_t(n)) != count.end())
                continue;
            std::uint32_t at = 0;
            for (std::uint32_t& c : count)
                at += std::exchange(c, at);
            for (std::size_t i = 0; i < n; ++i)
                other[count[digit(keys[i], d)]++] = keys[i];
            std::swap(keys, other);
        }
        if (keys != keys_.data() + from)
            std::copy(keys, keys + n, keys_.data() + from);
    }
    // The runs of keys in [from, to) that tie, of words that go on past `chunk`.
    void addTies(std::size_t from, std::size_t to, std::vector<Run>& ties) const
    {
        for (std::size_t i = from; i < to;) {
            std::size_t j = i + 1;
            while (j < to && keys_[j].tiesWith(keys_[i]))
                ++j;
            if (j - i > 1)
                ties.push_back({i, j});
            i = j;
        }
    }
    // Each run sorted by the words' chunk `chunk`; the runs that still tie.
    std::vector<Run> sortTies(const std::vector<Run>& ties, std::size_t chunk)
    {
        std::vector<Run> still;
        for (const Run& r : ties) {
            for (std::size_t i = r.from; i < r.to; ++i)
                keys_[i] = keyOf(keys_[i].word, chunk);
            std::sort(keys_.begin() + std::ptrdiff_t(r.from), keys_.begin() + std::ptrdiff_t(r.to));
            addTies(r.from, r.to, still);
        }
        return still;
    }

    const std::vector<std::u16string_view>& words_;
    RawVector<Key> keys_;
    RawVector<Key> other_;
};

} // namespace

Automaton::Builder::Builder(const std::vector<std::u16string_view>& words, const std::function<void()>& wordsCopied)
    : words_(words)
{
    sortWords();
    if (wordsCopied)
        wordsCopied();
    sizeLevels();
    buildTrie();
    linkFailures();
    numberKeys();
    layOut();
}

// Sorted by their units, then copied in that order into one run of units, each with the
// number of units it shares with the word before it.
void Automaton::Builder::sortWords()
{
    order_ = WordSorter(words_).sorted(sortedAt_);
    const std::size_t n = words_.size();
    resizePresent(shared_, n);
    resizePresent(sorted_, sortedAt_[n]);
    // Words [from, to) copied, each compared with the one before it. The words lie scattered
    // over the dictionary's text: each is fetched kCopyAhead words before it is copied.
    constexpr std::size_t kCopyAhead = 8;
    const auto copy = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (i + kCopyAhead < to)
                __builtin_prefetch(words_[std::size_t(order_[i + kCopyAhead])].data());
            if (i + 2 * kCopyAhead < to)
                __builtin_prefetch(&words_[std::size_t(order_[i + 2 * kCopyAhead])]);
            const std::u16string_view w = words_[std::size_t(order_[i])];
            std::copy(w.begin(), w.end(), sorted_.begin() + std::ptrdiff_t(sortedAt_[i]));
            if (i == 0) {
                shared_[0] = 0;
                continue;
            }
            const std::u16string_view before = words_[std::size_t(order_[i - 1])];
            const std::size_t most = std::min(before.size(), w.size());
            std::size_t s = 0;
            while (s < most && before[s] == w[s])
                ++s;
            shared_[i] = std::uint32_t(s);
        }
    };
    runSideBySideIf(
        n >= kSideBySideFrom, [&] { copy(0, n / 2); }, [&] { copy(n / 2, n); });
}

// A word adds a state at every depth past the units it shares with the word before it: the
// number of states of each level, and so where each level starts.
void Automaton::Builder::sizeLevels()
{
    std::size_t longest = 0;
    for (std::size_t i = 0; i < order_.size(); ++i)
        longest = std::max<std::size_t>(longest, sortedAt_[i + 1] - sortedAt_[i]);
    a_.longestWord_ = qsizetype(longest);
    std::vector<std::int32_t> added(longest + 2, 0); // states added at each depth, as steps
    for (std::size_t i = 0; i < order_.size(); ++i) {
        ++added[shared_[i] + 1];
        --added[sortedAt_[i + 1] - sortedAt_[i] + 1];
    }
    levelStart_.assign(longest + 2, 0);
    levelStart_[1] = 1; // the root alone is level 0
    std::int32_t count = 0;
    for (std::size_t d = 1; d <= longest; ++d) {
        count += added[d];
        levelStart_[d + 1] = levelStart_[d] + count;
    }
}

// The sorted words, one after the other, walk the trie depth first: each state is made when
// the walk first reaches it, and takes the next number of its level. Levels are thus in the
// order of their prefixes, the children of a state one run of numbers, and parents in the
// order of their children.
void Automaton::Builder::buildTrie()
{
    const auto states = std::size_t(levelStart_.back());
    resizePresent(a_.states_, states);
    resizePresent(a_.units_, states);
    resizePresent(wordOf_, states, kNoWord);
    resizePresent(wordAt_, words_.size());
    std::vector<std::int32_t> next(levelStart_.begin(), levelStart_.end() - 1);
    std::vector<std::int32_t> path(levelStart_.size(), kRoot); // the states of the word before
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const char16_t* units = sorted_.data() + sortedAt_[i];
        const std::size_t length = sortedAt_[i + 1] - sortedAt_[i];
        for (std::size_t d = shared_[i] + 1; d <= length; ++d) {
            const std::int32_t made = next[d]++;
            ++a_.states_[std::size_t(path[d - 1])].link; // children counted, for now
            a_.units_[std::size_t(made)] = units[d - 1];
            path[d] = made;
        }
        const auto w = std::size_t(order_[i]);
        wordOf_[std::size_t(path[length])] = std::int32_t(w);
        wordAt_[w] = sortedAt_[i];
    }
    // Counts into first children: the root's are the states from 1 on.
    std::int32_t first = 1;
    for (State& st : a_.states_)
        first += std::exchange(st.link, first);
}

std::int32_t Automaton::Builder::child(std::int32_t state, char16_t unit) const
{
    if (state == kRoot)
        return a_.root_[unit];
    const auto s = std::size_t(state);
    const std::int32_t end = s + 1 < a_.states_.size() ? a_.states_[s + 1].link : std::int32_t(a_.states_.size());
    const auto first = a_.units_.begin() + a_.states_[s].link;
    const auto last = a_.units_.begin() + end;
    const auto at = std::find(first, last, unit);
    return at != last ? std::int32_t(at - a_.units_.begin()) : kNoState;
}

// State by state, which is breadth first, so that a state's fail link is known before those
// of its children: each state's children get theirs.
void Automaton::Builder::linkFailures()
{
    const std::size_t states = a_.states_.size();
    a_.root_.assign(kUnits, kNoState);
    for (std::int32_t k = 1; k < (states > 1 ? a_.states_[1].link : 1); ++k)
        a_.root_[a_.units_[std::size_t(k)]] = k;
    a_.states_[kRoot].key = kNoState;
    resizePresent(wordUp_, words_.size(), kNoWord);
    for (std::size_t u = 0; u < states; ++u) {
        const std::int32_t kidsEnd = u + 1 < states ? a_.states_[u + 1].link : std::int32_t(states);
        const std::int32_t uFail = a_.states_[u].fail;
        for (std::int32_t v = a_.states_[u].link; v < kidsEnd; ++v) {
            std::int32_t f = kRoot;
            if (u != std::size_t(kRoot)) {
                for (std::int32_t t = uFail;; t = a_.states_[std::size_t(t)].fail) {
                    const std::int32_t e = child(t, a_.units_[std::size_t(v)]);
                    if (e != kNoState) {
                        f = e;
                        break;
                    }
                    if (t == kRoot)
                        break;
                }
            }
            State& st = a_.states_[std::size_t(v)];
            st.fail = f;
            const std::int32_t up = a_.states_[std::size_t(f)].key;
            const std::int32_t w = wordOf_[std::size_t(v)];
            st.key = w != kNoWord ? v : up;
            if (w != kNoWord && up != kNoState)
                wordUp_[std::size_t(w)] = wordOf_[std::size_t(up)];
        }
    }
}

// The words, each linked to the longest shorter word ending wherever it ends (the nearest on
// its end state's fail chain), form a forest; numbered depth first, the subtree of each is
// one range of keys.
void Automaton::Builder::numberKeys()
{
    const std::size_t n = words_.size();
    const std::vector<std::int32_t>& up = wordUp_;
    std::vector<std::int32_t> kidStart;
    resizePresent(kidStart, n + 1, 0);
    for (std::size_t w = 0; w < n; ++w) {
        if (up[w] != kNoWord)
            ++kidStart[std::size_t(up[w]) + 1];
    }
    std::partial_sum(kidStart.begin(), kidStart.end(), kidStart.begin());
    std::vector<std::int32_t> kids(static_cast<std::size_t>(kidStart[n]));
    {
        std::vector<std::int32_t> fill(kidStart.begin(), kidStart.end() - 1);
        for (std::size_t w = 0; w < n; ++w) {
            if (up[w] != kNoWord)
                kids[std::size_t(fill[std::size_t(up[w])]++)] = std::int32_t(w);
        }
    }
    resizePresent(wordKey_, n);
    resizePresent(wordKeySpan_, n);
    resizePresent(wordNextKey_, n);
    std::int32_t nextKey = 0;
    struct Visit {
        std::int32_t word;
        bool leaving;
    };
    std::vector<Visit> walk;
    for (std::size_t root = 0; root < n; ++root) {
        if (up[root] != kNoWord)
            continue;
        walk.push_back({std::int32_t(root), false});
        while (!walk.empty()) {
            const Visit visit = walk.back();
            walk.pop_back();
            const auto w = std::size_t(visit.word);
            if (visit.leaving) {
                wordKeySpan_[w] = std::uint32_t(nextKey - wordKey_[w]);
                continue;
            }
            wordKey_[w] = nextKey++;
            wordNextKey_[w] = up[w] == kNoWord ? kNoKey : wordKey_[std::size_t(up[w])];
            walk.push_back({visit.word, true});
            for (std::int32_t i = kidStart[w]; i < kidStart[w + 1]; ++i)
                walk.push_back({kids[std::size_t(i)], false});
        }
    }
}

// Each state's key (that of the longest word ending there) and edges.
void Automaton::Builder::layOut()
{
    const std::size_t states = a_.states_.size();
    const auto kidsEnd = [&](std::size_t v) { return v + 1 < states ? a_.states_[v + 1].link : std::int32_t(states); };
    // Unit classes for the rows: the units of the edges of the states that get one.
    std::uint32_t classes = 1;
    for (std::size_t v = 1; v < states; ++v) {
        if (kidsEnd(v) - a_.states_[v].link <= kRowFrom)
            continue;
        if (a_.unitClass_.empty())
            a_.unitClass_.assign(kUnits, 0);
        for (std::int32_t k = a_.states_[v].link; k < kidsEnd(v); ++k) {
            std::uint32_t& c = a_.unitClass_[a_.units_[std::size_t(k)]];
            if (c == 0)
                c = classes++;
        }
    }
    // In order, so that the next state's first child is still there to read.
    for (std::size_t v = 0; v < states; ++v) {
        State& st = a_.states_[v];
        const std::int32_t out = st.key;
        st.key = out == kNoState ? kNoKey : wordKey_[std::size_t(wordOf_[std::size_t(out)])];
        const std::int32_t first = st.link;
        const std::int32_t count = kidsEnd(v) - first;
        if (v == std::size_t(kRoot) || count == 0) {
            st.link = 0;
        } else if (count <= kRowFrom) {
            st.count = std::uint16_t(count);
            st.unit = a_.units_[std::size_t(first)];
        } else {
            st.count = kRowFrom + 1;
            st.link = std::int32_t(a_.rows_.size());
            a_.rows_.resize(a_.rows_.size() + classes, kNoState);
            for (std::int32_t k = first; k < first + count; ++k)
                a_.rows_[std::size_t(st.link) + a_.unitClass_[a_.units_[std::size_t(k)]]] = k;
        }
    }
}

Automaton Automaton::Builder::take()
{
    return std::move(a_);
}

void Automaton::addJobs(std::vector<ScanJob>& jobs, const char16_t* line, qsizetype from, qsizetype length,
                        std::int32_t* states, std::int32_t* keys, qsizetype segment) const
{
    for (qsizetype off = 0; off < length; off += segment) {
        const qsizetype at = from + off;
        jobs.push_back(
            {line + at, std::min(at, longestWord_), std::min(segment, length - off), states + off, keys + off});
    }
}

// The states are mostly outside the first-level cache, and the loads of different stretches
// do not depend on one another: taken in turn, they overlap instead of waiting for each other.
void Automaton::scan(const ScanJob* jobs, std::size_t count) const
{
    struct Lane {
        const char16_t* p;
        const char16_t* storeFrom;
        const char16_t* end;
        std::int32_t* states;
        std::int32_t* keys;
        std::int32_t s;
    };
    Lane lanes[kLanes];
    std::size_t next = 0;
    const auto take = [&](Lane& lane) {
        while (next < count) {
            const ScanJob& j = jobs[next++];
            if (j.length > 0) {
                lane = {j.text - j.warm, j.text, j.text + j.length, j.states, j.keys, kRoot};
                return true;
            }
        }
        return false;
    };
    int live = 0;
    while (live < kLanes && take(lanes[live]))
        ++live;
    while (live > 0) {
        for (int i = 0; i < live;) {
            Lane& lane = lanes[i];
            const std::int32_t s = step(lane.s, *lane.p);
            lane.s = s;
            if (lane.p >= lane.storeFrom) {
                const auto at = std::size_t(lane.p - lane.storeFrom);
                lane.states[at] = s;
                lane.keys[at] = states_[std::size_t(s)].key;
            }
            if (++lane.p == lane.end && !take(lane)) {
                lane = lanes[--live];
                continue;
            }
            ++i;
        }
    }
}

} // namespace vb::syn
