// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vb::syn {

// An Aho–Corasick automaton over a set of words, UTF-16 code units as its alphabet: after
// every character of a text its state is the longest word prefix that ends there, and that
// state tells, through its key, which of the words end there (see README.md: keys).
//
// States are numbered so that the text's usual paths share cache lines: the upper levels of
// the trie (depth up to kDenseDepth), which the text passes through at almost every character
// and which the fail links lead back to, level by level; below them depth first, so that a
// word's deeper states lie side by side. State 0 is the root (the empty prefix).
class Automaton {
public:
    static constexpr std::int32_t kRoot = 0;
    static constexpr std::int32_t kNoKey = -1;
    static constexpr std::int32_t kNoState = -1;
    // Levels of the trie numbered breadth first.
    static constexpr int kDenseDepth = 3;
    // Edges from which a state gets a row of targets by unit class instead of a list.
    static constexpr std::int32_t kRowFrom = 8;
    // UTF-16 code units: the root's row and the class table have one entry for each.
    static constexpr std::size_t kUnits = 0x10000;

    // What a step reads of a state, in 16 bytes, so that the upper levels stay in the caches.
    // Its edges: `count` 0 none; 1 the one edge (unit, link) in the record itself; 2 up to
    // kRowFrom edges[link, link + count), sorted by unit; kRowFrom + 1 a row of targets by
    // unit class in `rows`, starting at link. The root's edges are in a row of their own.
    struct alignas(16) State {
        std::int32_t fail = kRoot; // the longest proper suffix that is a state
        std::int32_t key = kNoKey; // key of the longest word ending here, or kNoKey
        std::int32_t link = 0;
        char16_t unit = 0;
        std::uint16_t count = 0;
    };

    class Builder;

    // The state after `unit` read in `state`.
    std::int32_t step(std::int32_t state, char16_t unit) const
    {
        for (;;) {
            const std::int32_t next = edge(state, unit);
            if (next != kNoState)
                return next;
            if (state == kRoot)
                return kRoot;
            state = states_[std::size_t(state)].fail;
        }
    }
    std::int32_t key(std::int32_t state) const { return states_[std::size_t(state)].key; }
    // The record a step reads, for fetching ahead.
    const State* record(std::int32_t state) const { return states_.data() + state; }
    // The length of the longest word: no state depends on more units of a text than that.
    qsizetype longestWord() const { return longestWord_; }

    // A stretch of text to run over: the states and keys after each of its `length` units are
    // stored. A stretch inside a line starts `warm` units earlier, unstored, from the root.
    struct ScanJob {
        const char16_t* text;
        qsizetype warm;
        qsizetype length;
        std::int32_t* states;
        std::int32_t* keys;
    };
    // Cuts [from, from + length) of a line into jobs of at most `segment` units, each warmed
    // up by the longest word's length (or as much of the line as stands before it).
    void addJobs(std::vector<ScanJob>& jobs, const char16_t* line, qsizetype from, qsizetype length,
                 std::int32_t* states, std::int32_t* keys, qsizetype segment) const;
    // Runs all jobs; a few at a time go forward side by side, one unit of each in turn.
    void scan(const ScanJob* jobs, std::size_t count) const;

private:
    // The target of the edge by `unit` out of `state`, or kNoState.
    std::int32_t edge(std::int32_t state, char16_t unit) const
    {
        if (state == kRoot)
            return root_[unit];
        const State& st = states_[std::size_t(state)];
        if (st.count == 1)
            return st.unit == unit ? st.link : kNoState;
        if (st.count > kRowFrom)
            return rows_[std::size_t(st.link) + unitClass_[unit]];
        const Edge* first = edges_.data() + st.link;
        const Edge* last = first + st.count;
        for (; first != last; ++first) {
            if (first->unit == unit)
                return first->target;
        }
        return kNoState;
    }

    struct Edge {
        char16_t unit;
        std::int32_t target;
    };
    std::vector<State> states_;
    std::vector<std::int32_t> root_;           // the root's target for every unit, or kNoState
    std::vector<Edge> edges_;                  // lists of states with 2 to kRowFrom edges
    std::vector<std::uint32_t> unitClass_;     // unit -> class for rows; 0: in no row
    std::vector<std::int32_t> rows_;           // rows of states with more than kRowFrom edges
    qsizetype longestWord_ = 0;
};

// Builds the automaton over `words` (distinct, none empty) in stages, and numbers its keys:
// the states where a word ends form a forest by their nearest shorter word that is a suffix;
// numbered depth first, the states where word w ends (its own end state and every state
// where a longer word with w as suffix ends) have the keys [key(w), key(w) + keySpan(w)).
class Automaton::Builder {
public:
    explicit Builder(const std::vector<QStringView>& words);

    // Word w's key, the number of keys that end it, and the key of the next shorter word
    // ending wherever it ends (kNoKey: none).
    std::int32_t key(std::size_t w) const { return wordKey_[w]; }
    std::uint32_t keySpan(std::size_t w) const { return wordKeySpan_[w]; }
    std::int32_t nextKey(std::size_t w) const { return wordNextKey_[w]; }
    // The states after each of word w's units, read from the root: its trie path.
    void writePath(std::size_t w, std::int32_t* path) const;
    // The automaton as built, to read states from; take() hands it over.
    const Automaton& result() const { return a_; }
    // The automaton; the builder is spent.
    Automaton take();

private:
    void buildTrie();
    void linkFailures();
    void numberKeys();
    void layOut();
    std::int32_t child(std::int32_t state, char16_t unit) const;

    const std::vector<QStringView>& words_;
    Automaton a_;
    // The trie, states numbered as made: depth first, children in the order of their units.
    std::vector<std::int32_t> parent_;
    std::vector<char16_t> unit_; // the unit of the edge into each state
    std::vector<std::int32_t> depth_;
    std::vector<std::int32_t> wordOf_;  // word ending at each state, or -1
    std::vector<std::int32_t> wordEnd_; // each word's end state
    std::vector<std::int32_t> kidStart_; // kids_[kidStart_[s], kidStart_[s + 1]): children of s
    std::vector<std::int32_t> kids_;
    std::vector<char16_t> kidUnit_;
    std::vector<std::int32_t> byLevel_; // the states breadth first
    std::vector<std::int32_t> fail_;
    std::vector<std::int32_t> outLink_; // nearest state on the fail chain where a word ends, or -1
    std::vector<std::int32_t> stateKey_;
    std::vector<std::int32_t> newId_;   // the state's number in the automaton
    std::vector<std::int32_t> wordKey_;
    std::vector<std::uint32_t> wordKeySpan_;
    std::vector<std::int32_t> wordNextKey_;
};

} // namespace vb::syn
