// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/automaton.h"

#include <algorithm>
#include <numeric>
#include <string_view>

namespace vb::syn {

namespace {

constexpr std::int32_t kNoWord = -1;
// Units of a word packed into one number for sorting.
constexpr std::size_t kUnitBits = 16;
constexpr std::size_t kHeadUnits = 64 / kUnitBits;
// Stretches of text the scan takes forward side by side.
constexpr int kLanes = 4;

std::u16string_view unitsOf(QStringView word)
{
    return {reinterpret_cast<const char16_t*>(word.utf16()), std::size_t(word.size())};
}

// The first and last index of each item's run in a list grouped by item: counts of `itemOf`
// (items below `items`; negative entries stand for none) turned into the starts of the runs,
// with the end of the last at [items].
template <typename ItemOf>
std::vector<std::int32_t> runStarts(std::size_t items, std::size_t count, ItemOf itemOf)
{
    std::vector<std::int32_t> start(items + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t item = itemOf(i);
        if (item >= 0)
            ++start[std::size_t(item) + 1];
    }
    std::partial_sum(start.begin(), start.end(), start.begin());
    return start;
}

} // namespace

Automaton::Builder::Builder(const std::vector<QStringView>& words) : words_(words)
{
    buildTrie();
    linkFailures();
    numberKeys();
    layOut();
}

// Sorted, the words that share a prefix follow one another: each word adds the states after
// the prefix it shares with the word before it. So states are made depth first, and the
// children of every state in the order of their units.
void Automaton::Builder::buildTrie()
{
    // Sorted by their first units packed into one number, a shorter word padded with zeros,
    // then (when those are equal) by all their units.
    struct Sorted {
        std::uint64_t head;
        std::int32_t word;
    };
    std::vector<Sorted> byUnits(words_.size());
    for (std::size_t w = 0; w < words_.size(); ++w) {
        const std::u16string_view word = unitsOf(words_[w]);
        std::uint64_t head = 0;
        for (std::size_t i = 0; i < kHeadUnits; ++i)
            head = head << kUnitBits | (i < word.size() ? word[i] : 0);
        byUnits[w] = {head, std::int32_t(w)};
    }
    std::sort(byUnits.begin(), byUnits.end(), [this](const Sorted& x, const Sorted& y) {
        if (x.head != y.head)
            return x.head < y.head;
        return unitsOf(words_[std::size_t(x.word)]) < unitsOf(words_[std::size_t(y.word)]);
    });
    std::size_t units = 1;
    for (const QStringView w : words_)
        units += std::size_t(w.size());
    parent_.reserve(units);
    unit_.reserve(units);
    depth_.reserve(units);
    wordOf_.reserve(units);
    parent_.push_back(kNoState);
    unit_.push_back(0);
    depth_.push_back(0);
    wordOf_.push_back(kNoWord);
    wordEnd_.assign(words_.size(), kRoot);

    std::vector<std::int32_t> path{kRoot}; // the states of the word before, from the root
    std::u16string_view previous;
    for (const Sorted& sorted : byUnits) {
        const std::int32_t w = sorted.word;
        const std::u16string_view word = unitsOf(words_[std::size_t(w)]);
        const std::size_t most = std::min(previous.size(), word.size());
        std::size_t shared = 0;
        while (shared < most && previous[shared] == word[shared])
            ++shared;
        path.resize(shared + 1);
        std::int32_t s = path.back();
        for (std::size_t d = shared; d < word.size(); ++d) {
            const auto made = std::int32_t(parent_.size());
            parent_.push_back(s);
            unit_.push_back(word[d]);
            depth_.push_back(std::int32_t(d + 1));
            wordOf_.push_back(kNoWord);
            path.push_back(made);
            s = made;
        }
        wordOf_[std::size_t(s)] = w;
        wordEnd_[std::size_t(w)] = s;
        a_.longestWord_ = std::max(a_.longestWord_, qsizetype(word.size()));
        previous = word;
    }

    const std::size_t states = parent_.size();
    kidStart_ = runStarts(states, states, [this](std::size_t v) { return parent_[v]; });
    kids_.resize(states - 1);
    kidUnit_.resize(states - 1);
    std::vector<std::int32_t> fill(kidStart_.begin(), kidStart_.end() - 1);
    for (std::size_t v = 1; v < states; ++v) {
        const auto at = std::size_t(fill[std::size_t(parent_[v])]++);
        kids_[at] = std::int32_t(v);
        kidUnit_[at] = unit_[v];
    }
}

std::int32_t Automaton::Builder::child(std::int32_t state, char16_t unit) const
{
    if (state == kRoot)
        return a_.root_[unit];
    const auto first = kidUnit_.begin() + kidStart_[std::size_t(state)];
    const auto last = kidUnit_.begin() + kidStart_[std::size_t(state) + 1];
    const auto at = last - first > kRowFrom ? std::lower_bound(first, last, unit) : std::find(first, last, unit);
    return at != last && *at == unit ? kids_[std::size_t(at - kidUnit_.begin())] : kNoState;
}

// Breadth first, so that a state's fail link is known before those of its children.
void Automaton::Builder::linkFailures()
{
    const std::size_t states = parent_.size();
    a_.root_.assign(kUnits, kNoState);
    for (std::int32_t i = kidStart_[0]; i < kidStart_[1]; ++i)
        a_.root_[kidUnit_[std::size_t(i)]] = kids_[std::size_t(i)];
    byLevel_.reserve(states);
    byLevel_.push_back(kRoot);
    for (std::size_t i = 0; i < byLevel_.size(); ++i) {
        const auto s = std::size_t(byLevel_[i]);
        byLevel_.insert(byLevel_.end(), kids_.begin() + kidStart_[s], kids_.begin() + kidStart_[s + 1]);
    }
    fail_.assign(states, kRoot);
    outLink_.assign(states, kNoState);
    for (std::size_t i = 1; i < states; ++i) {
        const auto v = std::size_t(byLevel_[i]);
        const std::int32_t u = parent_[v];
        std::int32_t f = kRoot;
        if (u != kRoot) {
            for (std::int32_t t = fail_[std::size_t(u)];; t = fail_[std::size_t(t)]) {
                const std::int32_t e = child(t, unit_[v]);
                if (e != kNoState) {
                    f = e;
                    break;
                }
                if (t == kRoot)
                    break;
            }
        }
        fail_[v] = f;
        outLink_[v] = wordOf_[std::size_t(f)] != kNoWord ? f : outLink_[std::size_t(f)];
    }
}

// The states where words end, with their output links, form a forest; numbered depth first,
// the subtree of each is one range of keys.
void Automaton::Builder::numberKeys()
{
    const std::size_t states = parent_.size();
    const auto linkOf = [this](std::size_t v) { return wordOf_[v] != kNoWord ? outLink_[v] : kNoState; };
    const std::vector<std::int32_t> linkStart = runStarts(states, states, linkOf);
    std::vector<std::int32_t> linkKids(static_cast<std::size_t>(linkStart[states]));
    {
        std::vector<std::int32_t> fill(linkStart.begin(), linkStart.end() - 1);
        for (std::size_t v = 0; v < states; ++v) {
            const std::int32_t up = linkOf(v);
            if (up != kNoState)
                linkKids[std::size_t(fill[std::size_t(up)]++)] = std::int32_t(v);
        }
    }
    stateKey_.assign(states, kNoKey);
    wordKey_.assign(words_.size(), kNoKey);
    wordKeySpan_.assign(words_.size(), 0);
    wordNextKey_.assign(words_.size(), kNoKey);
    std::int32_t nextKey = 0;
    struct Visit {
        std::int32_t state;
        bool leaving;
    };
    std::vector<Visit> walk;
    for (std::size_t root = 0; root < states; ++root) {
        if (wordOf_[root] == kNoWord || outLink_[root] != kNoState)
            continue;
        walk.push_back({std::int32_t(root), false});
        while (!walk.empty()) {
            const Visit visit = walk.back();
            walk.pop_back();
            const auto t = std::size_t(visit.state);
            const auto w = std::size_t(wordOf_[t]);
            if (visit.leaving) {
                wordKeySpan_[w] = std::uint32_t(nextKey - wordKey_[w]);
                continue;
            }
            stateKey_[t] = wordKey_[w] = nextKey++;
            const std::int32_t up = outLink_[t];
            wordNextKey_[w] = up == kNoState ? kNoKey : stateKey_[std::size_t(up)];
            walk.push_back({visit.state, true});
            for (std::int32_t i = linkStart[t]; i < linkStart[t + 1]; ++i)
                walk.push_back({linkKids[std::size_t(i)], false});
        }
    }
    // A state where no word ends reads the key of the longest word ending there.
    for (std::size_t v = 0; v < states; ++v) {
        if (wordOf_[v] == kNoWord && outLink_[v] != kNoState)
            stateKey_[v] = stateKey_[std::size_t(outLink_[v])];
    }
}

void Automaton::Builder::layOut()
{
    const std::size_t states = parent_.size();
    // The upper levels, level by level; below them in the order made, which is depth first.
    newId_.assign(states, 0);
    std::vector<std::int32_t> oldOf;
    oldOf.reserve(states);
    for (const std::int32_t v : byLevel_) {
        if (depth_[std::size_t(v)] > kDenseDepth)
            break;
        newId_[std::size_t(v)] = std::int32_t(oldOf.size());
        oldOf.push_back(v);
    }
    for (std::size_t v = 0; v < states; ++v) {
        if (depth_[v] > kDenseDepth) {
            newId_[v] = std::int32_t(oldOf.size());
            oldOf.push_back(std::int32_t(v));
        }
    }
    const auto kidCount = [this](std::size_t v) { return kidStart_[v + 1] - kidStart_[v]; };

    // Unit classes for the rows: the units of the edges of the states that get one.
    std::uint32_t classes = 1;
    for (std::size_t v = 1; v < states; ++v) {
        if (kidCount(v) <= kRowFrom)
            continue;
        if (a_.unitClass_.empty())
            a_.unitClass_.assign(kUnits, 0);
        for (std::int32_t i = kidStart_[v]; i < kidStart_[v + 1]; ++i) {
            std::uint32_t& c = a_.unitClass_[kidUnit_[std::size_t(i)]];
            if (c == 0)
                c = classes++;
        }
    }

    a_.states_.resize(states);
    for (std::size_t n = 0; n < states; ++n) {
        const auto v = std::size_t(oldOf[n]);
        State& st = a_.states_[n];
        st.fail = newId_[std::size_t(fail_[v])];
        st.key = stateKey_[v];
        const std::int32_t count = kidCount(v);
        const auto first = std::size_t(kidStart_[v]);
        if (v == std::size_t(kRoot) || count == 0)
            continue;
        if (count == 1) {
            st.count = 1;
            st.unit = kidUnit_[first];
            st.link = newId_[std::size_t(kids_[first])];
        } else if (count <= kRowFrom) {
            st.count = std::uint16_t(count);
            st.link = std::int32_t(a_.edges_.size());
            for (std::size_t i = first; i < first + std::size_t(count); ++i)
                a_.edges_.push_back({kidUnit_[i], newId_[std::size_t(kids_[i])]});
        } else {
            st.count = kRowFrom + 1;
            st.link = std::int32_t(a_.rows_.size());
            a_.rows_.resize(a_.rows_.size() + classes, kNoState);
            for (std::size_t i = first; i < first + std::size_t(count); ++i)
                a_.rows_[std::size_t(st.link) + a_.unitClass_[kidUnit_[i]]] = newId_[std::size_t(kids_[i])];
        }
    }
    for (std::int32_t i = kidStart_[0]; i < kidStart_[1]; ++i)
        a_.root_[kidUnit_[std::size_t(i)]] = newId_[std::size_t(kids_[std::size_t(i)])];
}

void Automaton::Builder::writePath(std::size_t w, std::int32_t* path) const
{
    std::int32_t s = wordEnd_[w];
    for (std::int32_t d = depth_[std::size_t(s)]; d-- > 0; s = parent_[std::size_t(s)])
        path[d] = newId_[std::size_t(s)];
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
        jobs.push_back({line + at, std::min(at, longestWord_), std::min(segment, length - off), states + off,
                        keys + off});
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
