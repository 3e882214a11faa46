#include "synonymizer/substitution.h"

#include <QHash>

#include <algorithm>
#include <queue>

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
    // Once built: states numbered depth first, so that a word's states lie side by side, and
    // each state's edges, sorted by code unit, in one run of childUnit/childTarget.
    bool compact = false;
    std::vector<std::int32_t> childStart;
    std::vector<char16_t> childUnit;
    std::vector<std::int32_t> childTarget;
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
            const auto begin = std::size_t(childStart[std::size_t(state)]);
            const auto end = std::size_t(childStart[std::size_t(state) + 1]);
            if (end - begin <= 8) {
                for (std::size_t i = begin; i < end; ++i) {
                    if (childUnit[i] == unit)
                        return childTarget[i];
                }
                return -1;
            }
            const auto first = childUnit.begin() + std::ptrdiff_t(begin);
            const auto last = childUnit.begin() + std::ptrdiff_t(end);
            const auto it = std::lower_bound(first, last, unit);
            return it != last && *it == unit ? childTarget[std::size_t(it - childUnit.begin())] : -1;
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
            state = fail[std::size_t(state)];
        }
    }
};

void CompiledTable::Scratch::touch(std::int32_t c)
{
    if (!touched[std::size_t(c)]) {
        touched[std::size_t(c)] = 1;
        touchedList.push_back(c);
    }
}

void CompiledTable::Scratch::reset()
{
    for (const std::int32_t c : touchedList) {
        count[std::size_t(c)] = 0;
        active[std::size_t(c)] = 0;
        touched[std::size_t(c)] = 0;
    }
    touchedList.clear();
}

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
    flatWord_.reserve(flatCount);
    flatGroup_.reserve(flatCount);
    flatSize_.reserve(flatCount);
    flatCand_.reserve(flatCount);

    std::vector<std::int32_t> posCount;
    for (const SynonymGroup& g : table) {
        const auto first = std::int32_t(flatWord_.size());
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
                    wordCand[std::size_t(wi)] = std::int32_t(candWord_.size());
                    candWord_.push_back(wi);
                    candLength_.push_back(std::int32_t(w.size()));
                    posCount.push_back(0);
                    maxLength_ = std::max(maxLength_, w.size());
                }
                cand = wordCand[std::size_t(wi)];
                ++posCount[std::size_t(cand)];
            }
            flatWord_.push_back(wi);
            flatGroup_.push_back(first);
            flatSize_.push_back(n);
            flatCand_.push_back(cand);
        }
    }

    // Positions of each candidate, ascending (flat order is already ascending).
    posStart_.assign(candWord_.size() + 1, 0);
    for (std::size_t c = 0; c < candWord_.size(); ++c)
        posStart_[c + 1] = posStart_[c] + posCount[c];
    positions_.resize(std::size_t(posStart_.back()));
    std::vector<std::int32_t> fill(posStart_.begin(), posStart_.end() - 1);
    for (std::size_t p = 0; p < flatCand_.size(); ++p) {
        const std::int32_t c = flatCand_[p];
        if (c >= 0)
            positions_[std::size_t(fill[std::size_t(c)]++)] = std::int32_t(p);
    }

    // The trie.
    Automaton& a = *automaton_;
    std::size_t totalUnits = 1;
    for (const std::int32_t wi : candWord_)
        totalUnits += std::size_t(words_[std::size_t(wi)].size());
    std::size_t capacity = 16;
    while (capacity < totalUnits * 2)
        capacity <<= 1;
    a.slots.assign(capacity, Automaton::Slot{});
    a.mask = capacity - 1;
    std::vector<std::int32_t> parent{-1};
    std::vector<char16_t> unitOf{0};
    std::vector<std::int32_t> depth{0};
    a.output.push_back(-1);
    for (std::size_t c = 0; c < candWord_.size(); ++c) {
        const QString& w = words_[std::size_t(candWord_[c])];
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

    // Renumber depth first and lay the edges out state by state.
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
    std::vector<std::int32_t> stack{0};
    while (!stack.empty()) {
        const std::int32_t v = stack.back();
        stack.pop_back();
        newId[std::size_t(v)] = std::int32_t(oldOf.size());
        oldOf.push_back(v);
        for (std::int32_t i = kidStart[std::size_t(v) + 1]; i > kidStart[std::size_t(v)]; --i)
            stack.push_back(kids[std::size_t(i - 1)]);
    }
    a.childStart.assign(states + 1, 0);
    a.childUnit.resize(kids.size());
    a.childTarget.resize(kids.size());
    std::vector<std::int32_t> fail(states), output(states), dictLink(states);
    std::size_t at = 0;
    for (std::size_t n = 0; n < states; ++n) {
        const auto v = std::size_t(oldOf[n]);
        a.childStart[n] = std::int32_t(at);
        for (std::int32_t i = kidStart[v]; i < kidStart[v + 1]; ++i) {
            const auto kid = std::size_t(kids[std::size_t(i)]);
            a.childUnit[at] = unitOf[kid];
            a.childTarget[at] = newId[kid];
            ++at;
        }
        fail[n] = newId[std::size_t(a.fail[v])];
        output[n] = a.output[v];
        dictLink[n] = a.dictLink[v] < 0 ? -1 : newId[std::size_t(a.dictLink[v])];
    }
    a.childStart[states] = std::int32_t(at);
    for (std::int32_t& r : a.root)
        r = r < 0 ? -1 : newId[std::size_t(r)];
    a.fail = std::move(fail);
    a.output = std::move(output);
    a.dictLink = std::move(dictLink);
    a.slots = {};
    a.compact = true;
}

template <typename F>
void CompiledTable::forEachOutput(std::int32_t state, F&& onWord) const
{
    const Automaton& a = *automaton_;
    for (std::int32_t t = a.output[std::size_t(state)] >= 0 ? state : a.dictLink[std::size_t(state)]; t >= 0;
         t = a.dictLink[std::size_t(t)])
        onWord(a.output[std::size_t(t)]);
}

template <typename F>
void CompiledTable::replaceAt(QString& line, qsizetype at, qsizetype oldLength, const QString& replacement,
                              Scratch& sc, F&& onWordCounted) const
{
    // States before `at` stay. From `at` on the automaton runs over the new text until its
    // state equals the old one at the same place of the old text: from there on everything
    // agrees. Words ending in the old stretch are uncounted, those in the new one counted
    // (a word ending in both is uncounted and counted again).
    const Automaton& a = *automaton_;
    std::vector<std::int32_t>& states = sc.states;
    std::vector<std::int32_t>& fresh = sc.changed;
    fresh.clear();
    const qsizetype oldSize = line.size();
    const qsizetype delta = replacement.size() - oldLength;
    const qsizetype newSize = oldSize + delta;
    const char16_t* oldUnits = reinterpret_cast<const char16_t*>(line.utf16());
    const char16_t* newUnits = reinterpret_cast<const char16_t*>(replacement.utf16());
    const qsizetype insertedEnd = at + replacement.size();
    std::int32_t s = at > 0 ? states[std::size_t(at - 1)] : 0;
    for (qsizetype i = at; i < newSize; ++i) {
        const bool inserted = i < insertedEnd;
        s = a.step(s, inserted ? newUnits[i - at] : oldUnits[i - delta]);
        fresh.push_back(s);
        if (!inserted && s == states[std::size_t(i - delta)])
            break;
    }
    const auto oldSpan = std::size_t(qsizetype(fresh.size()) - delta);
    const auto from = std::size_t(at);
    for (std::size_t j = from; j < from + oldSpan; ++j)
        forEachOutput(states[j], [&](std::int32_t m) { --sc.count[std::size_t(m)]; });
    for (const std::int32_t t : fresh)
        forEachOutput(t, [&](std::int32_t m) {
            sc.touch(m);
            onWordCounted(m);
        });

    if (fresh.size() > oldSpan)
        states.insert(states.begin() + std::ptrdiff_t(from + oldSpan), fresh.size() - oldSpan, 0);
    else
        states.erase(states.begin() + std::ptrdiff_t(from + fresh.size()),
                     states.begin() + std::ptrdiff_t(from + oldSpan));
    std::copy(fresh.begin(), fresh.end(), states.begin() + std::ptrdiff_t(from));
    line.replace(at, oldLength, replacement);
}

std::unique_ptr<CompiledTable::Scratch> CompiledTable::makeScratch() const
{
    auto s = std::make_unique<Scratch>();
    s->count.assign(candWord_.size(), 0);
    s->active.assign(candWord_.size(), 0);
    s->touched.assign(candWord_.size(), 0);
    return s;
}

void CompiledTable::substituteLine(QString& line, Generator& gen) const
{
    substituteLine(line, gen, *makeScratch());
}

void CompiledTable::substituteLine(QString& line, Generator& gen, Scratch& sc) const
{
    struct Entry {
        std::int32_t position;
        std::int32_t candidate;
        std::int32_t index; // into positions_
        bool operator>(const Entry& o) const { return position > o.position; }
    };
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    std::int32_t current = -1; // the flat position being handled
    std::uint64_t drawn = 0;   // draws made in this line so far

    // Queues the first position after `current` of a candidate that has none queued.
    auto activate = [&](std::int32_t c) {
        if (sc.active[std::size_t(c)])
            return;
        const auto begin = positions_.begin() + posStart_[std::size_t(c)];
        const auto end = positions_.begin() + posStart_[std::size_t(c) + 1];
        const auto it = std::upper_bound(begin, end, current);
        if (it != end) {
            sc.active[std::size_t(c)] = 1;
            queue.push({*it, c, std::int32_t(it - positions_.begin())});
        }
    };

    const Automaton& a = *automaton_;
    const char16_t* units = reinterpret_cast<const char16_t*>(line.utf16());
    std::vector<std::int32_t>& states = sc.states;
    states.resize(std::size_t(line.size()));
    {
        std::int32_t s = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            s = a.step(s, units[i]);
            states[std::size_t(i)] = s;
            forEachOutput(s, [&](std::int32_t c) {
                sc.touch(c);
                ++sc.count[std::size_t(c)];
            });
        }
    }
    for (const std::int32_t c : sc.touchedList)
        activate(c);

    while (!queue.empty()) {
        const Entry e = queue.top();
        queue.pop();
        const auto c = std::size_t(e.candidate);
        sc.active[c] = 0;
        if (sc.count[c] == 0)
            continue; // gone from the line; comes back into the queue if a change brings it back
        current = e.position;
        const auto p = std::size_t(current);
        gen.skip(std::uint64_t(current) - drawn);
        const std::uint32_t k = gen.draw(std::uint32_t(flatSize_[p] - 1));
        drawn = std::uint64_t(current) + 1;
        if (e.index + 1 < posStart_[c + 1]) {
            sc.active[c] = 1;
            queue.push({positions_[std::size_t(e.index + 1)], e.candidate, e.index + 1});
        }
        const std::int32_t replacementWord = flatWord_[std::size_t(flatGroup_[p]) + k + 1];
        if (replacementWord == candWord_[c])
            continue; // the word replaced by itself
        const QString& word = words_[std::size_t(candWord_[c])];
        const QString& replacement = words_[std::size_t(replacementWord)];
        const qsizetype at = line.indexOf(word);
        if (at < 0)
            continue; // cannot happen while the counts are right

        replaceAt(line, at, word.size(), replacement, sc, [&](std::int32_t m) {
            if (sc.count[std::size_t(m)]++ == 0)
                activate(m);
        });
    }
    gen.skip(drawsPerLine() - drawn);
    sc.reset();
}

} // namespace vb::syn
