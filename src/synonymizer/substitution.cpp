#include "synonymizer/substitution.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <functional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
                cands_[c].keySpan = std::uint32_t(nextKey - cands_[c].key);
                continue;
            }
            keyOf[std::size_t(t)] = nextKey;
            cands_[c].key = nextKey++;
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
    keyChain_.resize(std::size_t(nextKey));
    for (std::size_t v = 0; v < states; ++v) {
        if (a.output[v] < 0)
            continue;
        const Candidate& c = cands_[std::size_t(a.output[v])];
        keyChain_[std::size_t(keyOf[v])] = {a.output[v], a.dictLink[v] >= 0 ? keyOf[std::size_t(a.dictLink[v])] : -1,
                                            c.drawStart, c.drawEnd};
    }

    std::int32_t pathUnits = 0;
    for (Candidate& c : cands_) {
        c.pathStart = pathUnits;
        pathUnits += c.length;
    }
    path_.resize(std::size_t(pathUnits));
    for (const Candidate& c : cands_) {
        std::int32_t s = 0;
        auto at = std::size_t(c.pathStart);
        for (const QChar ch : words_[std::size_t(c.word)]) {
            s = a.edge(s, ch.unicode());
            path_[at++] = {s, stateKey[std::size_t(s)]};
        }
    }

    // What a draw puts in, read from one record: the word's characters in one pool.
    std::vector<std::int32_t> textStart(words_.size());
    for (std::size_t w = 0; w < words_.size(); ++w) {
        textStart[w] = std::int32_t(text_.size());
        const auto* u = reinterpret_cast<const char16_t*>(words_[w].utf16());
        text_.insert(text_.end(), u, u + words_[w].size());
    }
    flat_.reserve(flatWord.size());
    for (const std::int32_t w : flatWord) {
        const std::int32_t c = wordCand[std::size_t(w)];
        flat_.push_back({w, textStart[std::size_t(w)], std::int32_t(words_[std::size_t(w)].size()),
                         c >= 0 ? cands_[std::size_t(c)].pathStart : -1});
    }
    a.fail = {};
    a.output = {};
    a.dictLink = {};
}

template <typename F>
void CompiledTable::forEachOutput(std::int32_t key, F&& onWord) const
{
    for (std::int32_t k = key; k >= 0;) {
        const KeyNode& x = keyChain_[std::size_t(k)];
        onWord(x);
        k = x.next;
    }
}

namespace {

// A piece of a line: its characters, the automaton's state after each and that state's key.
struct Block {
    std::vector<char16_t> text;
    std::vector<std::int32_t> states;
    std::vector<std::int32_t> keys;
    qsizetype size() const { return qsizetype(text.size()); }
};

// A candidate's next flat position waiting in the queue.
// It carries what the draw needs, so that handling it reads no table but the group's words.
struct Entry {
    std::int32_t position;
    std::int32_t candidate;
    std::int32_t index; // into the table's draws
    std::int32_t group; // first flat position of the group
    std::int32_t size;  // word count of the group
    bool operator>(const Entry& o) const { return position > o.position; }
};

// Where the automaton ran again after a replacement, beyond the replaced stretch.
struct Rescanned {
    std::int32_t block;
    std::int32_t at;
    std::int32_t state;
    std::int32_t key;
};

// Replaces v[at, at + oldLength) by n values from `from`.
template <typename T>
void splice(std::vector<T>& v, std::size_t at, std::size_t oldLength, const T* from, std::size_t n)
{
    if (n > oldLength)
        v.insert(v.begin() + std::ptrdiff_t(at + oldLength), n - oldLength, T{});
    else if (n < oldLength)
        v.erase(v.begin() + std::ptrdiff_t(at + n), v.begin() + std::ptrdiff_t(at + oldLength));
    std::copy(from, from + n, v.begin() + std::ptrdiff_t(at));
}

// The first index whose key lies in [low, low + span), or -1.
qsizetype findKey(const std::vector<std::int32_t>& keys, std::int32_t low, std::uint32_t span)
{
    const std::int32_t* k = keys.data();
    const auto n = qsizetype(keys.size());
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen keys at a time. (key - low) < span unsigned is a signed comparison once both
    // sides have their top bit flipped.
    const __m128i lowV = _mm_set1_epi32(low);
    const __m128i flip = _mm_set1_epi32(std::int32_t(0x80000000u));
    const __m128i spanV = _mm_set1_epi32(std::int32_t(span ^ 0x80000000u));
    const auto inRange = [&](qsizetype at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(k + at));
        return _mm_cmplt_epi32(_mm_xor_si128(_mm_sub_epi32(v, lowV), flip), spanV);
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i any = _mm_or_si128(_mm_or_si128(inRange(i), inRange(i + 4)),
                                         _mm_or_si128(inRange(i + 8), inRange(i + 12)));
        if (_mm_movemask_epi8(any) != 0)
            break;
    }
#else
    for (; i + 16 <= n; i += 16) {
        bool any = false;
        for (qsizetype j = 0; j < 16; ++j)
            any |= std::uint32_t(k[i + j] - low) < span;
        if (any)
            break;
    }
#endif
    for (; i < n; ++i) {
        if (std::uint32_t(k[i] - low) < span)
            return i;
    }
    return -1;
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
    std::vector<Entry> queue; // a heap, least position on top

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

    std::vector<std::int32_t> fresh;
    std::vector<std::int32_t> freshKeys;
    std::vector<Rescanned> rescanned;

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
        queue.clear();
    }
};

CompiledTable::Scratch::Scratch(const CompiledTable& table, qsizetype blockUnits) : d(std::make_unique<Impl>())
{
    d->blockUnits = std::max<qsizetype>(1, blockUnits);
    d->seen.assign(table.cands_.size(), Impl::Seen{});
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
    std::int32_t current = -1; // the flat position being handled
    std::uint64_t drawn = 0;   // draws made in this line so far

    Block& block(std::int32_t id) { return d.blocks[std::size_t(id)]; }
    bool several() const { return d.used > 1; }

    // Queues the first position after `current` of a candidate that has none queued.
    // The cursor only moves forward, as `current` does.
    void activate(std::int32_t c, std::int32_t end, Scratch::Impl::Seen& x)
    {
        if (x.active)
            return;
        // A word found late in the line may have many draws behind `current` already.
        std::int32_t i = x.cursor;
        while (i < end && t.draws_[std::size_t(i)].position <= current)
            ++i;
        x.cursor = i;
        if (i < end)
            enqueue(c, i, x);
    }
    void enqueue(std::int32_t c, std::int32_t index, Scratch::Impl::Seen& x)
    {
        const Draw& w = t.draws_[std::size_t(index)];
        x.active = 1;
        d.queue.push_back({w.position, c, index, w.group, w.size});
        std::push_heap(d.queue.begin(), d.queue.end(), std::greater<Entry>());
        // What handling the entry reads, fetched while other entries and replacements are
        // handled: the group's words (one of which the draw picks), the candidate, its next
        // draw.
        const auto* from = reinterpret_cast<const char*>(t.flat_.data() + w.group);
        const auto* to = reinterpret_cast<const char*>(t.flat_.data() + w.group + w.size);
        if (to - from > kPrefetchBytes)
            to = from + kPrefetchBytes;
        for (const char* p = from; p < to; p += 64)
            __builtin_prefetch(p);
        __builtin_prefetch(t.cands_.data() + c);
        __builtin_prefetch(&w + 1);
    }
    static constexpr std::ptrdiff_t kPrefetchBytes = 512;
    void setBit(std::int32_t c, std::int32_t blockId)
    {
        d.bits[std::size_t(c) * d.rowWords + std::size_t(blockId) / 64] |= std::uint64_t(1) << (blockId % 64);
    }
    // Counts the candidates ending at `state`, in block `blockId`.
    void count(std::int32_t key, std::int32_t blockId)
    {
        // The line's record of each candidate and its draws are fetched all at once before
        // they are used one after the other.
        t.forEachOutput(key, [&](const KeyNode& n) {
            __builtin_prefetch(d.seen.data() + n.cand);
            __builtin_prefetch(t.draws_.data() + n.drawStart);
        });
        t.forEachOutput(key, [&](const KeyNode& n) {
            Scratch::Impl::Seen& x = d.touch(n.cand, n.drawStart);
            if (x.count++ == 0)
                activate(n.cand, n.drawEnd, x);
            if (several())
                setBit(n.cand, blockId);
        });
    }
    void uncount(std::int32_t key)
    {
        t.forEachOutput(key, [&](const KeyNode& n) { --d.seen[std::size_t(n.cand)].count; });
    }
    void markBlock(std::int32_t id)
    {
        const Block& b = block(id);
        for (qsizetype i = 0; i < b.size(); ++i) {
            if (b.keys[std::size_t(i)] >= 0)
                t.forEachOutput(b.keys[std::size_t(i)], [&](const KeyNode& n) { setBit(n.cand, id); });
        }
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

    void load(const QString& line)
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
        for (std::size_t b = 0; b < blocks; ++b) {
            d.order[b] = d.rank[b] = std::int32_t(b);
            const qsizetype from = blocks == 1 ? 0 : qsizetype(b) * d.target;
            const qsizetype to = blocks == 1 ? n : std::min(n, from + d.target);
            Block& blk = d.blocks[b];
            blk.text.assign(units + from, units + to);
            blk.states.resize(std::size_t(to - from));
            blk.keys.resize(std::size_t(to - from));
        }
        if (several()) {
            // Room for the blocks that splits add while the line is rewritten. The bits are set
            // as the automaton runs over the line below.
            sizeBits(std::max<std::size_t>(blocks * 2, 64));
        }
        std::int32_t s = 0;
        for (std::size_t b = 0; b < blocks; ++b) {
            Block& blk = d.blocks[b];
            for (std::size_t i = 0; i < blk.text.size(); ++i) {
                s = a.step(s, blk.text[i]);
                blk.states[i] = s;
                const std::int32_t key = a.states[std::size_t(s)].key;
                blk.keys[i] = key;
                if (key >= 0)
                    count(key, std::int32_t(b));
            }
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

    // The first occurrence of candidate c: its block and the index of its last character.
    bool findFirst(std::int32_t c, std::int32_t& blockId, qsizetype& end)
    {
        const std::int32_t low = t.cands_[std::size_t(c)].key;
        const std::uint32_t span = t.cands_[std::size_t(c)].keySpan;
        if (!several()) {
            blockId = 0;
            end = findKey(block(0).keys, low, span);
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
            end = findKey(block(best).keys, low, span);
            if (end >= 0) {
                blockId = best;
                return true;
            }
            row[std::size_t(best) / 64] &= ~(std::uint64_t(1) << (best % 64));
        }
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
    void replace(std::int32_t id, qsizetype end, qsizetype length, const FlatWord& replacement)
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
            to.keys.insert(to.keys.begin(), from.keys.begin() + cut, from.keys.end());
            from.text.resize(std::size_t(cut));
            from.states.resize(std::size_t(cut));
            from.keys.resize(std::size_t(cut));
            for (qsizetype i = 0; i < m; ++i) {
                if (to.keys[std::size_t(i)] >= 0)
                    t.forEachOutput(to.keys[std::size_t(i)], [&](const KeyNode& n) { setBit(n.cand, id); });
            }
            start += m;
        }

        // The automaton over the replacement, then over the old text after it until it is
        // back in the state it had there. Within the replacement, once the automaton is on
        // the replacement's own trie path it stays on it: the rest is copied.
        const char16_t* units = t.text_.data() + replacement.textStart;
        const qsizetype unitCount = replacement.length;
        std::int32_t s = stateBefore(r, start);
        d.fresh.clear();
        d.freshKeys.clear();
        const PathStep* path = replacement.pathStart >= 0 ? t.path_.data() + replacement.pathStart : nullptr;
        for (qsizetype j = 0; j < unitCount; ++j) {
            s = a.step(s, units[j]);
            if (path && s == path[j].state) {
                for (qsizetype i = j; i < unitCount; ++i) {
                    d.fresh.push_back(path[i].state);
                    d.freshKeys.push_back(path[i].key);
                }
                s = path[unitCount - 1].state;
                break;
            }
            d.fresh.push_back(s);
            d.freshKeys.push_back(a.states[std::size_t(s)].key);
        }
        d.rescanned.clear();
        {
            qsizetype i = start + length;
            for (std::size_t rr = r; rr < d.used; ++rr, i = 0) {
                const std::int32_t bid = d.order[rr];
                const Block& b = block(bid);
                for (; i < b.size(); ++i) {
                    const std::int32_t next = a.step(s, b.text[std::size_t(i)]);
                    if (next == b.states[std::size_t(i)])
                        goto agreed;
                    s = next;
                    d.rescanned.push_back({bid, std::int32_t(i), s, a.states[std::size_t(s)].key});
                }
            }
        agreed:;
        }

        // Words ending in the new stretch: their records are fetched now, while the old
        // stretch is uncounted and the line spliced.
        for (const std::int32_t key : d.freshKeys) {
            if (key >= 0)
                __builtin_prefetch(t.keyChain_.data() + key);
        }
        for (const Rescanned& x : d.rescanned) {
            if (x.key >= 0)
                __builtin_prefetch(t.keyChain_.data() + x.key);
        }
        // Words ending in the old stretch are uncounted, those in the new one counted.
        Block& b = block(id);
        for (qsizetype i = start; i < start + length; ++i) {
            if (b.keys[std::size_t(i)] >= 0)
                uncount(b.keys[std::size_t(i)]);
        }
        for (Rescanned& x : d.rescanned) {
            Block& rb = block(x.block);
            if (rb.keys[std::size_t(x.at)] >= 0)
                uncount(rb.keys[std::size_t(x.at)]);
            rb.states[std::size_t(x.at)] = x.state;
            rb.keys[std::size_t(x.at)] = x.key;
        }
        splice(b.text, std::size_t(start), std::size_t(length), units, std::size_t(unitCount));
        splice(b.states, std::size_t(start), std::size_t(length), d.fresh.data(), d.fresh.size());
        splice(b.keys, std::size_t(start), std::size_t(length), d.freshKeys.data(), d.freshKeys.size());
        for (std::size_t j = 0; j < d.fresh.size(); ++j) {
            if (d.freshKeys[j] >= 0)
                count(d.freshKeys[j], id);
        }
        for (const Rescanned& x : d.rescanned) {
            if (x.key >= 0)
                count(x.key, x.block);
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
        tail.keys.assign(b.keys.begin() + half, b.keys.end());
        b.text.resize(std::size_t(half));
        b.states.resize(std::size_t(half));
        b.keys.resize(std::size_t(half));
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

    void rewrite(QString& line)
    {
        load(line);
        bool changed = false;
        while (!d.queue.empty()) {
            std::pop_heap(d.queue.begin(), d.queue.end(), std::greater<Entry>());
            const Entry e = d.queue.back();
            d.queue.pop_back();
            Scratch::Impl::Seen& x = d.seen[std::size_t(e.candidate)];
            x.active = 0;
            if (x.count == 0)
                continue; // gone from the line; comes back into the queue if a change brings it back
            current = e.position;
            gen.skip(std::uint64_t(current) - drawn);
            const std::uint32_t k = gen.draw(std::uint32_t(e.size - 1));
            drawn = std::uint64_t(current) + 1;
            const Candidate& cand = t.cands_[std::size_t(e.candidate)];
            x.cursor = e.index + 1;
            if (x.cursor < cand.drawEnd)
                enqueue(e.candidate, x.cursor, x);
            const FlatWord& replacementWord = t.flat_[std::size_t(e.group) + k + 1];
            if (replacementWord.word == cand.word)
                continue; // the word replaced by itself
            std::int32_t id = 0;
            qsizetype end = 0;
            if (!findFirst(e.candidate, id, end))
                continue; // cannot happen while the counts are right
            replace(id, end, cand.length, replacementWord);
            changed = true;
        }
        gen.skip(t.drawsPerLine() - drawn);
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
    Run{*this, *automaton_, *scratch.d, gen}.rewrite(line);
}

} // namespace vb::syn
