#include "synonymizer/substitution.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <cstring>

namespace vb::syn {

void substituteLineReference(QString& line, const SynonymTable& table, Generator& gen)
{
    for (const SynonymGroup& group : table) {
        const qsizetype n = group.size();
        for (qsizetype j = 0; j < n; ++j) {
            const std::uint32_t k = gen.draw(std::uint32_t(n - 1));
            // A group of one word has no word k + 1 to put in: its draw is made and the line
            // stays as it is.
            if (n < 2)
                continue;
            const QString& word = group[j];
            if (word.isEmpty())
                continue;
            const qsizetype at = line.indexOf(word);
            if (at >= 0)
                line.replace(at, word.size(), group[k + 1]);
        }
    }
}

// Aho–Corasick automaton over the candidates, UTF-16 code units as its alphabet. The trie's
// edges live in one open-addressing hash table keyed by (state, code unit).
struct CompiledTable::Automaton {
    struct Slot {
        std::uint64_t key = 0; // (state << 16 | unit) + 1; 0 marks a free slot
        std::int32_t value = -1;
    };
    std::vector<Slot> slots; // while the trie is built
    std::vector<std::int32_t> root; // the root's edges for every code unit (-1: none)
    // Once built: the upper levels numbered level by level, below them depth first, so that
    // a word's deeper states lie side by side, and each state's edges, sorted by code unit,
    // in one run of `edges`. What a step reads of a state lies in one record.
    bool compact = false;
    // What a step reads of a state, in 16 bytes so that the upper levels of the trie, which
    // the text passes through at almost every character, stay in the caches. Its edges:
    // `count` 0 none; 1 the one edge (unit, link) in the record itself (below the upper
    // levels the next record); up to kRowFrom edges[link, link + count), sorted by unit;
    // more a row of targets by unit class in `rows`, starting at link. What a state ends
    // (its candidates) is reached from its key, in the table's key chain.
    struct alignas(16) State {
        std::int32_t fail = 0;
        std::int32_t key = -1; // key of the longest candidate ending here, or -1
        std::int32_t link = 0;
        char16_t unit = 0;
        std::uint16_t count = 0;
    };
    static constexpr std::int32_t kRowFrom = 8; // edges from which a state gets a row
    static constexpr std::int32_t kDenseDepth = 3; // levels numbered breadth first
    std::vector<std::uint32_t> unitClass; // code unit -> class; 0: in no word
    std::vector<std::int32_t> rows;
    struct Edge {
        char16_t unit;
        std::int32_t target;
    };
    std::vector<State> states;
    std::vector<Edge> edges;
    std::uint64_t mask = 0;
    std::vector<std::int32_t> fail;
    std::vector<std::int32_t> output;   // candidate ending at this state, or -1
    std::vector<std::int32_t> dictLink; // nearest state on the fail chain with an output, or -1

    static std::uint64_t key(std::int32_t state, char16_t unit)
    {
        return ((std::uint64_t(std::uint32_t(state)) << 16) | unit) + 1;
    }
    std::size_t slot(std::uint64_t k) const
    {
        return std::size_t(((k * 0x9E3779B97F4A7C15ull) >> 20) & mask);
    }
    std::int32_t edge(std::int32_t state, char16_t unit) const
    {
        if (state == 0 && !root.empty())
            return root[unit];
        if (compact) {
            const State& st = states[std::size_t(state)];
            if (st.count == 1)
                return st.unit == unit ? st.link : -1;
            if (st.count > kRowFrom)
                return rows[std::size_t(st.link) + unitClass[unit]];
            const Edge* first = edges.data() + st.link;
            const Edge* last = first + st.count;
            for (; first != last; ++first) {
                if (first->unit == unit)
                    return first->target;
            }
            return -1;
        }
        const std::uint64_t k = key(state, unit);
        for (std::size_t i = slot(k);; i = (i + 1) & mask) {
            if (slots[i].key == k)
                return slots[i].value;
            if (slots[i].key == 0)
                return -1;
        }
    }
    void insertEdge(std::int32_t state, char16_t unit, std::int32_t child)
    {
        const std::uint64_t k = key(state, unit);
        std::size_t i = slot(k);
        while (slots[i].key != 0)
            i = (i + 1) & mask;
        slots[i] = {k, child};
    }
    std::int32_t step(std::int32_t state, char16_t unit) const
    {
        for (;;) {
            const std::int32_t next = edge(state, unit);
            if (next >= 0)
                return next;
            if (state == 0)
                return 0;
            state = compact ? states[std::size_t(state)].fail : fail[std::size_t(state)];
        }
    }
};

CompiledTable::~CompiledTable() = default;

CompiledTable::CompiledTable(const SynonymTable& table) : automaton_(std::make_unique<Automaton>())
{
    groupCount_ = qsizetype(table.size());
    QHash<QString, std::int32_t> wordIndex;
    words_.push_back(QString());
    wordIndex.insert(QString(), 0);
    std::vector<std::int32_t> wordCand(1, -1);

    std::size_t flatCount = 0;
    for (const SynonymGroup& g : table)
        flatCount += std::size_t(g.size());
    std::vector<std::int32_t> flatWord; // word of every flat position
    flatWord.reserve(flatCount);
    std::vector<std::int32_t> flatCand;
    flatCand.reserve(flatCount);
    std::vector<std::int32_t> flatGroup;
    flatGroup.reserve(flatCount);
    std::vector<std::int32_t> flatSize;
    flatSize.reserve(flatCount);

    std::vector<std::int32_t> drawCount;
    for (const SynonymGroup& g : table) {
        const auto first = std::int32_t(flatWord.size());
        const auto n = std::int32_t(g.size());
        for (const QString& w : g) {
            auto it = wordIndex.constFind(w);
            std::int32_t wi;
            if (it == wordIndex.constEnd()) {
                wi = std::int32_t(words_.size());
                words_.push_back(w);
                wordIndex.insert(w, wi);
                wordCand.push_back(-1);
            } else {
                wi = it.value();
            }
            std::int32_t cand = -1;
            if (n >= 2 && !w.isEmpty()) {
                if (wordCand[std::size_t(wi)] < 0) {
                    wordCand[std::size_t(wi)] = std::int32_t(cands_.size());
                    Candidate c{};
                    c.word = wi;
                    c.length = std::int32_t(w.size());
                    cands_.push_back(c);
                    drawCount.push_back(0);
                    maxLength_ = std::max(maxLength_, w.size());
                }
                cand = wordCand[std::size_t(wi)];
                ++drawCount[std::size_t(cand)];
            }
            flatWord.push_back(wi);
            flatGroup.push_back(first);
            flatSize.push_back(n);
            flatCand.push_back(cand);
        }
    }

    // Draws of each candidate, ascending (flat order is already ascending).
    std::int32_t drawsSoFar = 0;
    for (std::size_t c = 0; c < cands_.size(); ++c) {
        cands_[c].drawStart = drawsSoFar;
        drawsSoFar += drawCount[c];
        cands_[c].drawEnd = drawsSoFar;
    }
    draws_.resize(std::size_t(drawsSoFar));
    {
        std::vector<std::int32_t> fill(cands_.size());
        for (std::size_t c = 0; c < cands_.size(); ++c)
            fill[c] = cands_[c].drawStart;
        for (std::size_t p = 0; p < flatCand.size(); ++p) {
            const std::int32_t c = flatCand[p];
            if (c < 0)
                continue;
            draws_[std::size_t(fill[std::size_t(c)]++)] = {std::int32_t(p), flatGroup[p], flatSize[p]};
        }
    }


    // The trie.
    Automaton& a = *automaton_;
    std::size_t totalUnits = 1;
    for (const Candidate& c : cands_)
        totalUnits += std::size_t(c.length);
    std::size_t capacity = 16;
    while (capacity < totalUnits * 2)
        capacity <<= 1;
    a.slots.assign(capacity, Automaton::Slot{});
    a.mask = capacity - 1;
    std::vector<std::int32_t> parent{-1};
    std::vector<char16_t> unitOf{0};
    std::vector<std::int32_t> depth{0};
    a.output.push_back(-1);
    for (std::size_t c = 0; c < cands_.size(); ++c) {
        const QString& w = words_[std::size_t(cands_[c].word)];
        std::int32_t s = 0;
        for (const QChar ch : w) {
            std::int32_t next = a.edge(s, ch.unicode());
            if (next < 0) {
                next = std::int32_t(parent.size());
                parent.push_back(s);
                unitOf.push_back(ch.unicode());
                depth.push_back(depth[std::size_t(s)] + 1);
                a.output.push_back(-1);
                a.insertEdge(s, ch.unicode(), next);
            }
            s = next;
        }
        a.output[std::size_t(s)] = std::int32_t(c);
    }

    // The root is left at almost every character: its edges get a row of their own.
    std::vector<std::int32_t> rootRow(0x10000, -1);
    for (std::size_t u = 0; u < rootRow.size(); ++u)
        rootRow[u] = a.edge(0, char16_t(u));
    a.root = std::move(rootRow);

    // Fail links, breadth first (states ordered by depth).
    const std::size_t states = parent.size();
    std::vector<std::int32_t> order(states);
    for (std::size_t i = 0; i < states; ++i)
        order[i] = std::int32_t(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::int32_t x, std::int32_t y) { return depth[std::size_t(x)] < depth[std::size_t(y)]; });
    a.fail.assign(states, 0);
    a.dictLink.assign(states, -1);
    for (const std::int32_t v : order) {
        if (v == 0)
            continue;
        const std::int32_t u = parent[std::size_t(v)];
        std::int32_t f = 0;
        if (u != 0) {
            std::int32_t t = a.fail[std::size_t(u)];
            for (;;) {
                const std::int32_t e = a.edge(t, unitOf[std::size_t(v)]);
                if (e >= 0) {
                    f = e;
                    break;
                }
                if (t == 0)
                    break;
                t = a.fail[std::size_t(t)];
            }
        }
        a.fail[std::size_t(v)] = f;
        a.dictLink[std::size_t(v)] = a.output[std::size_t(f)] >= 0 ? f : a.dictLink[std::size_t(f)];
    }

    // Renumber (upper levels breadth first, the rest depth first) and lay the edges out
    // state by state.
    std::vector<std::int32_t> kidStart(states + 1, 0);
    for (std::size_t v = 1; v < states; ++v)
        ++kidStart[std::size_t(parent[v]) + 1];
    for (std::size_t v = 0; v < states; ++v)
        kidStart[v + 1] += kidStart[v];
    std::vector<std::int32_t> kids(states > 0 ? states - 1 : 0);
    {
        std::vector<std::int32_t> fillAt(kidStart.begin(), kidStart.end() - 1);
        for (std::size_t v = 1; v < states; ++v)
            kids[std::size_t(fillAt[std::size_t(parent[v])]++)] = std::int32_t(v);
    }
    for (std::size_t v = 0; v < states; ++v)
        std::sort(kids.begin() + kidStart[v], kids.begin() + kidStart[v + 1],
                  [&](std::int32_t x, std::int32_t y) { return unitOf[std::size_t(x)] < unitOf[std::size_t(y)]; });
    std::vector<std::int32_t> newId(states, 0);
    std::vector<std::int32_t> oldOf;
    oldOf.reserve(states);
    // The upper levels, which the text passes through at almost every character and which
    // the fail links lead back to, are numbered first, level by level, so that they fill few
    // cache lines; below them depth first.
    for (const std::int32_t v : order) {
        if (depth[std::size_t(v)] > Automaton::kDenseDepth)
            break;
        newId[std::size_t(v)] = std::int32_t(oldOf.size());
        oldOf.push_back(v);
    }
    std::vector<std::int32_t> stack{0};
    while (!stack.empty()) {
        const std::int32_t v = stack.back();
        stack.pop_back();
        if (depth[std::size_t(v)] > Automaton::kDenseDepth) {
            newId[std::size_t(v)] = std::int32_t(oldOf.size());
            oldOf.push_back(v);
        }
        for (std::int32_t i = kidStart[std::size_t(v) + 1]; i > kidStart[std::size_t(v)]; --i)
            stack.push_back(kids[std::size_t(i - 1)]);
    }
    a.states.assign(states, Automaton::State{});
    a.edges.resize(kids.size());
    std::vector<std::int32_t> fail(states), output(states), dictLink(states);
    std::vector<std::int32_t> edgeStart(states), edgeCount(states);
    std::size_t at = 0;
    for (std::size_t n = 0; n < states; ++n) {
        const auto v = std::size_t(oldOf[n]);
        const std::size_t first = at;
        for (std::int32_t i = kidStart[v]; i < kidStart[v + 1]; ++i) {
            const auto kid = std::size_t(kids[std::size_t(i)]);
            a.edges[at] = {unitOf[kid], newId[kid]};
            ++at;
        }
        edgeStart[n] = std::int32_t(first);
        edgeCount[n] = std::int32_t(at - first);
        Automaton::State& st = a.states[n];
        st.link = std::int32_t(first);
        st.count = std::uint16_t(std::min<std::size_t>(at - first, Automaton::kRowFrom));
        if (at - first == 1) {
            st.unit = a.edges[first].unit;
            st.link = a.edges[first].target;
        }
        fail[n] = newId[std::size_t(a.fail[v])];
        output[n] = a.output[v];
        dictLink[n] = a.dictLink[v] < 0 ? -1 : newId[std::size_t(a.dictLink[v])];
    }
    for (std::int32_t& r : a.root)
        r = r < 0 ? -1 : newId[std::size_t(r)];
    a.fail = std::move(fail);
    a.output = std::move(output);
    a.dictLink = std::move(dictLink);
    a.slots = {};
    // Rows for the states with many edges, the ones near the root that the text passes
    // through at almost every word.
    a.unitClass.assign(0x10000, 0);
    std::uint32_t classes = 1;
    for (const Automaton::Edge& e : a.edges) {
        if (a.unitClass[e.unit] == 0)
            a.unitClass[e.unit] = classes++;
    }
    for (std::size_t n = 0; n < states; ++n) {
        if (edgeCount[n] <= Automaton::kRowFrom)
            continue;
        const auto row = std::int32_t(a.rows.size());
        a.rows.resize(a.rows.size() + classes, -1);
        for (std::int32_t i = edgeStart[n]; i < edgeStart[n] + edgeCount[n]; ++i)
            a.rows[std::size_t(row) + a.unitClass[a.edges[std::size_t(i)].unit]] = a.edges[std::size_t(i)].target;
        a.states[n].link = row;
        a.states[n].count = Automaton::kRowFrom + 1;
    }
    a.compact = true;

    // Keys: the states that end a candidate form a forest by their nearest output link (the
    // longest shorter candidate that is a suffix); numbered depth first, each candidate's
    // subtree (the states where it ends) is one range.
    std::vector<std::int32_t> linkKids(states + 1, 0);
    for (std::size_t v = 0; v < states; ++v) {
        if (a.output[v] >= 0 && a.dictLink[v] >= 0)
            ++linkKids[std::size_t(a.dictLink[v]) + 1];
    }
    for (std::size_t v = 0; v < states; ++v)
        linkKids[v + 1] += linkKids[v];
    std::vector<std::int32_t> linkKid(static_cast<std::size_t>(linkKids[states]));
    {
        std::vector<std::int32_t> fillAt(linkKids.begin(), linkKids.end() - 1);
        for (std::size_t v = 0; v < states; ++v) {
            if (a.output[v] >= 0 && a.dictLink[v] >= 0)
                linkKid[std::size_t(fillAt[std::size_t(a.dictLink[v])]++)] = std::int32_t(v);
        }
    }
    std::vector<std::int32_t> keyOf(states, -1);
    std::vector<std::int32_t> candKey(cands_.size(), -1);
    std::vector<std::uint32_t> candSpan(cands_.size(), 0);
    std::int32_t nextKey = 0;
    std::vector<std::pair<std::int32_t, bool>> walk; // (state, leaving)
    for (std::size_t v = 0; v < states; ++v) {
        if (a.output[v] < 0 || a.dictLink[v] >= 0)
            continue; // not a root of the forest
        walk.push_back({std::int32_t(v), false});
        while (!walk.empty()) {
            const auto [t, leaving] = walk.back();
            walk.pop_back();
            const auto c = std::size_t(a.output[std::size_t(t)]);
            if (leaving) {
                candSpan[c] = std::uint32_t(nextKey - candKey[c]);
                continue;
            }
            keyOf[std::size_t(t)] = nextKey;
            candKey[c] = nextKey++;
            walk.push_back({t, true});
            for (std::int32_t i = linkKids[std::size_t(t)]; i < linkKids[std::size_t(t) + 1]; ++i)
                walk.push_back({linkKid[std::size_t(i)], false});
        }
    }
    std::vector<std::int32_t> stateKey(states, -1);
    for (std::size_t v = 0; v < states; ++v) {
        const std::int32_t o = a.output[v] >= 0 ? std::int32_t(v) : a.dictLink[v];
        stateKey[v] = o >= 0 ? keyOf[std::size_t(o)] : -1;
        Automaton::State& st = a.states[v];
        st.fail = a.fail[v];
        st.key = stateKey[v];
    }
    // The candidates in key order, each with the key of the next shorter one ending at the
    // same places.
    {
        std::vector<Candidate> byKey(cands_.size());
        for (std::size_t v = 0; v < states; ++v) {
            if (a.output[v] < 0)
                continue;
            const auto c = std::size_t(a.output[v]);
            Candidate& n = byKey[std::size_t(candKey[c])];
            n = cands_[c];
            n.keySpan = candSpan[c];
            n.next = a.dictLink[v] >= 0 ? keyOf[std::size_t(a.dictLink[v])] : -1;
        }
        cands_ = std::move(byKey);
        for (std::int32_t& c : wordCand) {
            if (c >= 0)
                c = candKey[std::size_t(c)];
        }
    }

    // What each candidate puts into a line, after that of the empty word.
    blobs_.assign(kBlobHead, 0);
    blobs_[kBlobEndKey] = std::uint32_t(-1);
    for (Candidate& c : cands_) {
        c.blob = std::int32_t(blobs_.size());
        const QString& w = words_[std::size_t(c.word)];
        const auto n = std::size_t(c.length);
        blobs_.resize(blobs_.size() + kBlobHead + n + (n + 1) / 2, 0);
        std::uint32_t* blob = blobs_.data() + c.blob;
        std::uint32_t* path = blob + kBlobHead;
        std::int32_t st = 0;
        for (std::size_t i = 0; i < n; ++i) {
            st = a.edge(st, w[qsizetype(i)].unicode());
            path[i] = std::uint32_t(st);
            if (i + 1 < n && stateKey[std::size_t(st)] >= 0)
                blob[kBlobInnerEnds] = 1;
        }
        std::memcpy(path + n, w.utf16(), n * sizeof(char16_t));
        const std::int32_t endKey = stateKey[std::size_t(st)];
        blob[kBlobLength] = std::uint32_t(n);
        blob[kBlobEndKey] = std::uint32_t(endKey);
    }
    for (const Candidate& c : cands_) {
        std::uint32_t* blob = blobs_.data() + c.blob;
        blob[kBlobEndDraws] = std::uint32_t(cands_[std::size_t(std::int32_t(blob[kBlobEndKey]))].drawStart);
    }

    flatCand_.resize(flatWord.size());
    flatBlob_.resize(flatWord.size());
    for (std::size_t p = 0; p < flatWord.size(); ++p) {
        flatCand_[p] = flatCand[p] >= 0 ? candKey[std::size_t(flatCand[p])] : -1;
        const std::int32_t w = flatWord[p];
        const std::int32_t c = wordCand[std::size_t(w)];
        flatBlob_[p] = c >= 0 ? cands_[std::size_t(c)].blob : w == 0 ? 0 : -1;
    }
    a.fail = {};
    a.output = {};
    a.dictLink = {};
}

namespace {

// Where a candidate ends in a block: the index of its last character, and the key read
// there.
struct End {
    std::int32_t at;
    std::int32_t key;
};

// A piece of a line: its characters, the automaton's state after each, and the places where
// candidates end, in order.
struct Block {
    std::vector<char16_t> text;
    std::vector<std::int32_t> states;
    std::vector<End> ends;
    qsizetype size() const { return qsizetype(text.size()); }
    // The first end at `at` or later.
    std::size_t endFrom(qsizetype at) const
    {
        return std::size_t(std::lower_bound(ends.begin(), ends.end(), at,
                                            [](const End& e, qsizetype v) { return e.at < v; }) -
                           ends.begin());
    }
};

// The flat positions waiting to be handled in a line: a set of numbers below a bound, as
// bits in levels of 64-bit words, each level marking the words of the one below that are
// not zero. Inserting, removing and taking the least are a few word operations a level.
class PositionSet {
public:
    void setBound(std::size_t bound)
    {
        levels_.clear();
        std::size_t n = std::max<std::size_t>(bound, 1);
        do {
            n = (n + 63) / 64;
            levels_.emplace_back(n, 0);
        } while (n > 1);
    }
    bool empty() const { return levels_.back()[0] == 0; }
    void insert(std::size_t p)
    {
        for (std::vector<std::uint64_t>& level : levels_) {
            std::uint64_t& w = level[p / 64];
            const bool was = w != 0;
            w |= std::uint64_t(1) << (p % 64);
            if (was)
                return;
            p /= 64;
        }
    }
    // Removes and gives the least; the set must not be empty.
    std::size_t takeLeast()
    {
        std::size_t p = 0;
        for (std::size_t l = levels_.size(); l-- > 0;)
            p = p * 64 + std::size_t(std::countr_zero(levels_[l][p]));
        const std::size_t least = p;
        for (std::vector<std::uint64_t>& level : levels_) {
            std::uint64_t& w = level[p / 64];
            w &= ~(std::uint64_t(1) << (p % 64));
            if (w != 0)
                break;
            p /= 64;
        }
        return least;
    }

private:
    std::vector<std::vector<std::uint64_t>> levels_;
};

// Where the automaton ran again after a replacement, beyond the replaced stretch.
struct Rescanned {
    std::int32_t block;
    std::int32_t at;
    std::int32_t key; // of the new state there
};

// Moves v[at, end) by `delta` places, the vector growing or shrinking with it.
template <typename T>
void openGap(std::vector<T>& v, std::size_t at, std::ptrdiff_t delta)
{
    const std::size_t tail = v.size() - at;
    if (delta > 0) {
        v.resize(v.size() + std::size_t(delta));
        std::memmove(v.data() + at + std::size_t(delta), v.data() + at, tail * sizeof(T));
    } else if (delta < 0) {
        std::memmove(v.data() + std::ptrdiff_t(at) + delta, v.data() + at, tail * sizeof(T));
        v.resize(v.size() - std::size_t(-delta));
    }
}

} // namespace

struct CompiledTable::Scratch::Impl {
    qsizetype blockUnits = kBlockUnits;
    // What the current line holds of each candidate.
    struct Seen {
        std::int32_t count = 0;  // occurrences in the line
        std::int32_t cursor = 0; // its first draw that may still come; earlier ones have passed
        std::uint8_t active = 0; // it has one entry in the queue
        std::uint8_t touched = 0;
    };
    std::vector<Seen> seen;
    std::vector<std::int32_t> touchedList;
    PositionSet queue; // the next draw of every candidate that has one queued

    std::vector<Block> blocks;       // kept from line to line for their memory
    std::size_t used = 0;            // blocks of the current line
    std::vector<std::int32_t> order; // blocks in line order
    std::vector<std::int32_t> rank;  // place of each block in line order
    bool inOrder = true;             // order[i] == i
    qsizetype target = 0;            // block size for the current line
    // With more than one block: for every candidate a row of bits, one per block, set when
    // the candidate may end in that block. A clear bit is always right; a set one may be
    // left over from a word that has gone, and is cleared when a search finds nothing.
    std::vector<std::uint64_t> bits;
    std::size_t rowWords = 0;

    std::vector<ScanJob> jobs;
    std::vector<std::int32_t> lineKeys;  // keys of a line scanned on its own
    std::vector<std::int32_t> preStates; // lines scanned together
    std::vector<std::int32_t> preKeys;
    std::vector<Rescanned> rescanned;
    std::vector<End> newEnds;

    Seen& touch(std::int32_t c, std::int32_t drawStart)
    {
        Seen& x = seen[std::size_t(c)];
        if (!x.touched) {
            x.touched = 1;
            x.cursor = drawStart;
            touchedList.push_back(c);
        }
        return x;
    }
    void reset()
    {
        for (const std::int32_t c : touchedList) {
            seen[std::size_t(c)] = Seen{};
            if (rowWords > 0)
                std::fill_n(bits.begin() + std::ptrdiff_t(std::size_t(c) * rowWords), rowWords, 0);
        }
        touchedList.clear();
    }
};

CompiledTable::Scratch::Scratch(const CompiledTable& table, qsizetype blockUnits) : d(std::make_unique<Impl>())
{
    d->blockUnits = std::max<qsizetype>(1, blockUnits);
    d->seen.assign(table.cands_.size(), Impl::Seen{});
    d->queue.setBound(std::size_t(table.drawsPerLine()));
}

CompiledTable::Scratch::~Scratch() = default;

std::unique_ptr<CompiledTable::Scratch> CompiledTable::makeScratch(qsizetype blockUnits) const
{
    return std::make_unique<Scratch>(*this, blockUnits);
}

// One line's substitution.
struct CompiledTable::Run {
    const CompiledTable& t;
    const Automaton& a;
    Scratch::Impl& d;
    Generator& gen;
    const lcg::Jumps& jumps = lcg::jumps();
    std::uint32_t lineStart = gen.state(); // the generator's state before the line's draws
    std::int32_t current = -1; // the flat position being handled

    Block& block(std::int32_t id) { return d.blocks[std::size_t(id)]; }
    bool several() const { return d.used > 1; }

    // Queues the first position after `current` of a candidate that has none queued.
    // The cursor only moves forward, as `current` does.
    void activate(const Candidate& cand, Scratch::Impl::Seen& x)
    {
        if (x.active)
            return;
        // A word found late in the line may have many draws behind `current` already.
        std::int32_t i = x.cursor;
        while (i < cand.drawEnd && t.draws_[std::size_t(i)].position <= current)
            ++i;
        x.cursor = i;
        if (i < cand.drawEnd)
            enqueue(i, x);
    }
    // Queues draw `index` of a candidate: its cursor stays on it until it is handled.
    void enqueue(std::int32_t index, Scratch::Impl::Seen& x)
    {
        const Draw& w = t.draws_[std::size_t(index)];
        x.active = 1;
        d.queue.insert(std::size_t(w.position));
        // What handling it reads is fetched while other draws and replacements are
        // handled: the position's candidate and the word the draw picks.
        __builtin_prefetch(t.flatCand_.data() + w.position);
        const std::int32_t blob = t.flatBlob_[std::size_t(pick(w))];
        __builtin_prefetch(t.blobs_.data() + blob);
        __builtin_prefetch(t.blobs_.data() + blob + 16);
    }
    // The flat position of the word that the draw `w` picks: the generator's state at every
    // flat position of a line follows from its state at the line's start, whatever the line
    // holds.
    std::int32_t pick(const Draw& w) const
    {
        const std::uint32_t state = Generator::stateAfter(jumps, lineStart, std::uint32_t(w.position) + 1);
        return w.group + 1 + std::int32_t((std::uint64_t(std::uint32_t(w.size - 1)) * state) >> 32);
    }
    // What the replacement by `blob` reads once its characters are in: the state where its
    // path ends, the records of the candidate ending there and its draws.
    void fetchForCount(const std::uint32_t* blob) const
    {
        const auto key = std::int32_t(blob[kBlobEndKey]);
        if (key < 0)
            return;
        __builtin_prefetch(t.cands_.data() + key);
        __builtin_prefetch(d.seen.data() + key);
        __builtin_prefetch(a.states.data() + blob[kBlobHead + blob[kBlobLength] - 1]);
        __builtin_prefetch(t.draws_.data() + blob[kBlobEndDraws]);
    }
    void setBit(std::int32_t c, std::int32_t blockId)
    {
        d.bits[std::size_t(c) * d.rowWords + std::size_t(blockId) / 64] |= std::uint64_t(1) << (blockId % 64);
    }
    // Counts the candidates ending where `key` was read, in block `blockId`.
    void count(std::int32_t key, std::int32_t blockId)
    {
        // The line's record of each candidate and its draws are fetched all at once before
        // they are used one after the other.
        for (std::int32_t k = key; k >= 0; k = t.cands_[std::size_t(k)].next) {
            __builtin_prefetch(d.seen.data() + k);
            __builtin_prefetch(t.draws_.data() + t.cands_[std::size_t(k)].drawStart);
        }
        for (std::int32_t k = key; k >= 0;) {
            const Candidate& cand = t.cands_[std::size_t(k)];
            Scratch::Impl::Seen& x = d.touch(k, cand.drawStart);
            if (x.count++ == 0)
                activate(cand, x);
            if (several())
                setBit(k, blockId);
            k = cand.next;
        }
    }
    void uncount(std::int32_t key)
    {
        for (std::int32_t k = key; k >= 0; k = t.cands_[std::size_t(k)].next)
            --d.seen[std::size_t(k)].count;
    }
    void markKey(std::int32_t key, std::int32_t blockId)
    {
        for (std::int32_t k = key; k >= 0; k = t.cands_[std::size_t(k)].next)
            setBit(k, blockId);
    }
    void markBlock(std::int32_t id)
    {
        for (const End& e : block(id).ends)
            markKey(e.key, id);
    }
    // Rows wide enough for `blocks` blocks. Between lines every bit is clear (see reset);
    // new rows start clear.
    void sizeBits(std::size_t blocks)
    {
        const std::size_t words = (blocks + 63) / 64;
        if (words != d.rowWords) {
            d.rowWords = words;
            d.bits.assign(t.cands_.size() * words, 0);
        }
    }
    // Rows wide enough for `blocks` blocks, all bits set again from the line.
    void rebuildBits(std::size_t blocks)
    {
        sizeBits(blocks);
        for (std::size_t id = 0; id < d.used; ++id)
            markBlock(std::int32_t(id));
    }

    // Takes in the line. Its automaton states and keys come from `preStates` and `preKeys`
    // when the line was scanned with others, else the automaton runs over it here.
    void load(const QString& line, const std::int32_t* preStates, const std::int32_t* preKeys)
    {
        const qsizetype n = line.size();
        d.target = std::max(d.blockUnits, (n + 1023) / 1024);
        const std::size_t blocks = n <= 2 * d.target ? 1 : std::size_t((n + d.target - 1) / d.target);
        if (d.blocks.size() < blocks)
            d.blocks.resize(blocks);
        d.used = blocks;
        d.order.resize(blocks);
        d.rank.resize(blocks);
        d.inOrder = true;
        const char16_t* units = reinterpret_cast<const char16_t*>(line.utf16());
        if (!preStates) {
            d.jobs.clear();
            d.lineKeys.resize(std::size_t(n));
        }
        for (std::size_t b = 0; b < blocks; ++b) {
            d.order[b] = d.rank[b] = std::int32_t(b);
            const qsizetype from = blocks == 1 ? 0 : qsizetype(b) * d.target;
            const qsizetype to = blocks == 1 ? n : std::min(n, from + d.target);
            Block& blk = d.blocks[b];
            blk.text.assign(units + from, units + to);
            blk.ends.clear();
            if (preStates) {
                blk.states.assign(preStates + from, preStates + to);
            } else {
                blk.states.resize(std::size_t(to - from));
                t.addJobs(d.jobs, units, from, to - from, blk.states.data(), d.lineKeys.data() + from, d.blockUnits);
            }
        }
        if (!preStates)
            t.scan(d.jobs.data(), d.jobs.size());
        if (several()) {
            // Room for the blocks that splits add while the line is rewritten. The bits are set
            // as the words are counted below.
            sizeBits(std::max<std::size_t>(blocks * 2, 64));
        }
        const std::int32_t* keys = preStates ? preKeys : d.lineKeys.data();
        qsizetype from = 0;
        for (std::size_t b = 0; b < blocks; ++b) {
            Block& blk = d.blocks[b];
            const std::int32_t* k = keys + from;
            for (qsizetype i = 0, size = blk.size(); i < size; ++i) {
                if (k[i] >= 0) {
                    blk.ends.push_back({std::int32_t(i), k[i]});
                    count(k[i], std::int32_t(b));
                }
            }
            from += blk.size();
        }
    }

    QString text() const
    {
        qsizetype n = 0;
        for (std::size_t r = 0; r < d.used; ++r)
            n += d.blocks[std::size_t(d.order[r])].size();
        QString line(n, Qt::Uninitialized);
        auto* out = reinterpret_cast<char16_t*>(line.data());
        for (std::size_t r = 0; r < d.used; ++r) {
            const Block& b = d.blocks[std::size_t(d.order[r])];
            out = std::copy(b.text.begin(), b.text.end(), out);
        }
        return line;
    }

    // The index of the first character where a key in [low, low + span) was read, or -1.
    static qsizetype findEnd(const Block& b, std::int32_t low, std::uint32_t span)
    {
        for (const End& e : b.ends) {
            if (std::uint32_t(e.key - low) < span)
                return e.at;
        }
        return -1;
    }

    // The first occurrence of candidate c: its block and the index of its last character.
    bool findFirst(std::int32_t c, std::int32_t& blockId, qsizetype& end)
    {
        const std::int32_t low = c;
        const std::uint32_t span = t.cands_[std::size_t(c)].keySpan;
        if (!several()) {
            blockId = 0;
            end = findEnd(block(0), low, span);
            return end >= 0;
        }
        std::uint64_t* row = d.bits.data() + std::size_t(c) * d.rowWords;
        for (;;) {
            std::int32_t best = -1;
            for (std::size_t w = 0; w < d.rowWords && (best < 0 || !d.inOrder); ++w) {
                for (std::uint64_t word = row[w]; word != 0; word &= word - 1) {
                    const auto id = std::int32_t(w * 64 + std::size_t(std::countr_zero(word)));
                    if (best < 0 || d.rank[std::size_t(id)] < d.rank[std::size_t(best)])
                        best = id;
                    if (d.inOrder)
                        break;
                }
            }
            if (best < 0)
                return false;
            end = findEnd(block(best), low, span);
            if (end >= 0) {
                blockId = best;
                return true;
            }
            row[std::size_t(best) / 64] &= ~(std::uint64_t(1) << (best % 64));
        }
    }

    // A word ends in the new stretch: its records are fetched now, before it is counted.
    void addEnd(std::int32_t at, std::int32_t key)
    {
        d.newEnds.push_back({at, key});
        __builtin_prefetch(t.cands_.data() + key);
        __builtin_prefetch(d.seen.data() + key);
    }

    // Uncounts and removes the ends of block b in [from, to); gives the place where they were.
    std::size_t dropEnds(Block& b, qsizetype from, qsizetype to)
    {
        const std::size_t lo = b.endFrom(from);
        std::size_t hi = lo;
        for (; hi < b.ends.size() && b.ends[hi].at < to; ++hi)
            uncount(b.ends[hi].key);
        b.ends.erase(b.ends.begin() + std::ptrdiff_t(lo), b.ends.begin() + std::ptrdiff_t(hi));
        return lo;
    }

    // The state before index `at` of the block at line place `r`.
    std::int32_t stateBefore(std::size_t r, qsizetype at)
    {
        if (at > 0)
            return block(d.order[r]).states[std::size_t(at - 1)];
        while (r-- > 0) {
            const Block& b = block(d.order[r]);
            if (b.size() > 0)
                return b.states.back();
        }
        return 0;
    }

    // Replaces the occurrence of `length` characters that ends at index `end` of block `id`.
    void replace(std::int32_t id, qsizetype end, qsizetype length, const std::uint32_t* blob)
    {
        const auto r = std::size_t(d.rank[std::size_t(id)]);
        qsizetype start = end + 1 - length;
        // A word that starts in earlier blocks: their characters move to this block's front.
        for (std::size_t pr = r; start < 0;) {
            Block& from = block(d.order[--pr]);
            Block& to = block(id);
            const qsizetype m = std::min(-start, from.size());
            const auto cut = std::ptrdiff_t(from.size() - m);
            to.text.insert(to.text.begin(), from.text.begin() + cut, from.text.end());
            to.states.insert(to.states.begin(), from.states.begin() + cut, from.states.end());
            from.text.resize(std::size_t(cut));
            from.states.resize(std::size_t(cut));
            for (End& e : to.ends)
                e.at += std::int32_t(m);
            const std::size_t kept = from.endFrom(cut);
            const std::size_t moved = from.ends.size() - kept;
            to.ends.insert(to.ends.begin(), from.ends.begin() + std::ptrdiff_t(kept), from.ends.end());
            from.ends.resize(kept);
            for (std::size_t i = 0; i < moved; ++i) {
                to.ends[i].at -= std::int32_t(cut);
                markKey(to.ends[i].key, id);
            }
            start += m;
        }

        // The old stretch's words are uncounted and the rest of the block moves to make room;
        // the ends after the stretch move with it.
        Block& b = block(id);
        const auto n = qsizetype(blob[kBlobLength]);
        const auto* path = reinterpret_cast<const std::int32_t*>(blob + kBlobHead);
        const auto delta = std::int32_t(n - length);
        std::int32_t s = stateBefore(r, start);
        const std::size_t first = dropEnds(b, start, start + length);
        if (delta != 0) {
            openGap(b.text, std::size_t(start + length), delta);
            openGap(b.states, std::size_t(start + length), delta);
            for (std::size_t i = first; i < b.ends.size(); ++i)
                b.ends[i].at += delta;
        }
        if (n > 0)
            std::memcpy(b.text.data() + start, path + n, std::size_t(n) * sizeof(char16_t));

        // The automaton over the replacement, then over the old text after it until it is
        // back in the state it had there. Within the replacement, once the automaton is on
        // the replacement's own trie path it stays on it: the rest is copied.
        d.newEnds.clear();
        const char16_t* units = b.text.data() + start;
        std::int32_t* states = b.states.data() + start;
        for (qsizetype j = 0; j < n; ++j) {
            s = a.step(s, units[j]);
            if (s == path[j]) {
                std::memcpy(states + j, path + j, std::size_t(n - j) * sizeof(std::int32_t));
                if (blob[kBlobInnerEnds] != 0) {
                    for (qsizetype i = j; i + 1 < n; ++i) {
                        const std::int32_t key = a.states[std::size_t(path[i])].key;
                        if (key >= 0)
                            addEnd(std::int32_t(start + i), key);
                    }
                }
                addEnd(std::int32_t(start + n - 1), std::int32_t(blob[kBlobEndKey]));
                s = path[n - 1];
                break;
            }
            states[j] = s;
            const std::int32_t key = a.states[std::size_t(s)].key;
            if (key >= 0)
                addEnd(std::int32_t(start + j), key);
        }
        // The rescanned places get their new states at once; their old ends go and new ones
        // come below.
        d.rescanned.clear();
        {
            qsizetype i = start + n;
            for (std::size_t rr = r; rr < d.used; ++rr, i = 0) {
                const std::int32_t bid = d.order[rr];
                Block& rb = block(bid);
                for (const qsizetype size = rb.size(); i < size; ++i) {
                    const std::int32_t next = a.step(s, rb.text[std::size_t(i)]);
                    if (next == rb.states[std::size_t(i)])
                        goto agreed;
                    s = next;
                    rb.states[std::size_t(i)] = s;
                    const std::int32_t key = a.states[std::size_t(s)].key;
                    d.rescanned.push_back({bid, std::int32_t(i), key});
                    if (key >= 0) {
                        __builtin_prefetch(t.cands_.data() + key);
                        __builtin_prefetch(d.seen.data() + key);
                    }
                }
            }
        agreed:;
        }

        // Words ending at the rescanned places are uncounted, then those of the new stretch
        // and of the rescanned places counted.
        std::size_t inThis = 0; // rescanned places in this block
        while (inThis < d.rescanned.size() && d.rescanned[inThis].block == id)
            ++inThis;
        if (inThis > 0)
            dropEnds(b, start + n, start + n + qsizetype(inThis));
        for (std::size_t i = inThis; i < d.rescanned.size();) {
            const std::int32_t other = d.rescanned[i].block;
            std::size_t j = i;
            while (j < d.rescanned.size() && d.rescanned[j].block == other)
                ++j;
            dropEnds(block(other), 0, qsizetype(j - i));
            i = j;
        }
        for (std::size_t i = 0; i < inThis; ++i) {
            if (d.rescanned[i].key >= 0)
                d.newEnds.push_back({d.rescanned[i].at, d.rescanned[i].key});
        }
        if (!d.newEnds.empty())
            b.ends.insert(b.ends.begin() + std::ptrdiff_t(first), d.newEnds.begin(), d.newEnds.end());
        for (std::size_t i = inThis; i < d.rescanned.size();) {
            const std::int32_t other = d.rescanned[i].block;
            Block& rb = block(other);
            std::size_t at = 0;
            for (; i < d.rescanned.size() && d.rescanned[i].block == other; ++i) {
                if (d.rescanned[i].key >= 0)
                    rb.ends.insert(rb.ends.begin() + std::ptrdiff_t(at++), End{d.rescanned[i].at, d.rescanned[i].key});
            }
        }
        for (const End& e : d.newEnds)
            count(e.key, id);
        for (std::size_t i = inThis; i < d.rescanned.size(); ++i) {
            if (d.rescanned[i].key >= 0)
                count(d.rescanned[i].key, d.rescanned[i].block);
        }
        if (b.size() > 2 * d.target)
            split(id);
    }

    // Cuts a block that has grown too long in two halves.
    void split(std::int32_t id)
    {
        const auto newId = std::int32_t(d.used);
        if (d.blocks.size() <= d.used)
            d.blocks.resize(d.used + 1);
        Block& b = block(id);
        Block& tail = block(newId);
        const auto half = std::ptrdiff_t(b.size() / 2);
        tail.text.assign(b.text.begin() + half, b.text.end());
        tail.states.assign(b.states.begin() + half, b.states.end());
        const std::size_t cut = b.endFrom(half);
        tail.ends.assign(b.ends.begin() + std::ptrdiff_t(cut), b.ends.end());
        for (End& e : tail.ends)
            e.at -= std::int32_t(half);
        b.text.resize(std::size_t(half));
        b.states.resize(std::size_t(half));
        b.ends.resize(cut);
        const bool hadBits = several();
        ++d.used;
        d.order.insert(d.order.begin() + d.rank[std::size_t(id)] + 1, newId);
        d.rank.resize(d.used);
        for (std::size_t r = 0; r < d.used; ++r)
            d.rank[std::size_t(d.order[r])] = std::int32_t(r);
        d.inOrder = false;
        if (!hadBits || d.used > d.rowWords * 64)
            rebuildBits(std::max<std::size_t>(d.used * 2, 64));
        else
            markBlock(newId);
    }

    void rewrite(QString& line, const std::int32_t* preStates, const std::int32_t* preKeys)
    {
        load(line, preStates, preKeys);
        bool changed = false;
        while (!d.queue.empty()) {
            const auto position = std::int32_t(d.queue.takeLeast());
            const std::int32_t c = t.flatCand_[std::size_t(position)];
            Scratch::Impl::Seen& x = d.seen[std::size_t(c)];
            x.active = 0;
            if (x.count == 0)
                continue; // gone from the line since it was queued
            current = position;
            const Candidate& cand = t.cands_[std::size_t(c)];
            const Draw& w = t.draws_[std::size_t(x.cursor)];
            const std::int32_t blob = t.flatBlob_[std::size_t(pick(w))];
            ++x.cursor;
            std::int32_t id = 0;
            qsizetype end = 0;
            // Unless the word replaced by itself (or, which cannot happen while the counts are
            // right, not found), the replacement is made; the candidate's next draw is queued
            // only if the line still holds it, as a candidate gone from the line comes back
            // into the queue when a change brings it back.
            if (blob != cand.blob && findFirst(c, id, end)) {
                const std::uint32_t* replacement = t.blobs_.data() + blob;
                fetchForCount(replacement);
                replace(id, end, cand.length, replacement);
                changed = true;
            }
            if (x.count > 0 && !x.active && x.cursor < cand.drawEnd)
                enqueue(x.cursor, x);
        }
        gen.setState(Generator::stateAfter(jumps, lineStart, std::uint32_t(t.drawsPerLine())));
        if (changed)
            line = text();
        d.reset();
    }
};

void CompiledTable::substituteLine(QString& line, Generator& gen) const
{
    substituteLine(line, gen, *makeScratch());
}

void CompiledTable::substituteLine(QString& line, Generator& gen, Scratch& scratch) const
{
    substituteLines(&line, 1, gen, scratch);
}

void CompiledTable::substituteLines(QString* lines, qsizetype count, Generator& gen, Scratch& scratch) const
{
    Scratch::Impl& d = *scratch.d;
    // Lines longer than this are scanned on their own, into their blocks, so that no line is
    // held twice.
    const qsizetype alone = std::max<qsizetype>(2 * d.blockUnits, 1 << 14);
    qsizetype total = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (lines[i].size() <= alone)
            total += lines[i].size();
    }
    d.preStates.resize(std::size_t(total));
    d.preKeys.resize(std::size_t(total));
    d.jobs.clear();
    qsizetype at = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype n = lines[i].size();
        if (n > alone)
            continue;
        addJobs(d.jobs, reinterpret_cast<const char16_t*>(lines[i].utf16()), 0, n, d.preStates.data() + at,
                d.preKeys.data() + at, d.blockUnits);
        at += n;
    }
    scan(d.jobs.data(), d.jobs.size());
    at = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype n = lines[i].size();
        Run run{*this, *automaton_, d, gen};
        if (n > alone) {
            run.rewrite(lines[i], nullptr, nullptr);
        } else {
            run.rewrite(lines[i], d.preStates.data() + at, d.preKeys.data() + at);
            at += n;
        }
    }
}

void CompiledTable::addJobs(std::vector<ScanJob>& jobs, const char16_t* line, qsizetype from, qsizetype length,
                            std::int32_t* states, std::int32_t* keys, qsizetype segment) const
{
    for (qsizetype off = 0; off < length; off += segment) {
        const qsizetype at = from + off;
        jobs.push_back({line + at, std::min<qsizetype>(at, maxLength_), std::min(segment, length - off), states + off,
                        keys + off});
    }
}

void CompiledTable::scan(const ScanJob* jobs, std::size_t count) const
{
    // A few stretches go forward side by side, one unit of each in turn: the automaton's
    // states are mostly outside the first-level cache, and the loads of different stretches
    // do not depend on one another.
    const Automaton& a = *automaton_;
    constexpr int kLanes = 4;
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
                lane = {j.text - j.warm, j.text, j.text + j.length, j.states, j.keys, 0};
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
            const std::int32_t s = a.step(lane.s, *lane.p);
            lane.s = s;
            if (lane.p >= lane.storeFrom) {
                const auto at = std::size_t(lane.p - lane.storeFrom);
                lane.states[at] = s;
                lane.keys[at] = a.states[std::size_t(s)].key;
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
