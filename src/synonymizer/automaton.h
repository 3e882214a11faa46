// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/pages.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace vb::syn {

// An Aho–Corasick automaton over a set of words, UTF-16 code units as its alphabet: after
// every character of a text its state is the longest word prefix that ends there, and that
// state tells, through its key, which of the words end there (see README.md: keys).
//
// States are numbered breadth first, level by level, each level in the order of its prefixes:
// the upper levels, which the text passes through at almost every character and which the
// fail links lead back to, share cache lines, and the children of a state are one run of
// numbers in the order of their units. State 0 is the root (the empty prefix).
class Automaton {
public:
    static constexpr std::int32_t kRoot = 0;
    static constexpr std::int32_t kNoKey = -1;
    static constexpr std::int32_t kNoState = -1;
    // Edges from which a state gets a row of targets by unit class instead of a list.
    static constexpr std::int32_t kRowFrom = 8;
    // UTF-16 code units: the root's row and the class table have one entry for each.
    static constexpr std::size_t kUnits = 0x10000;

    // What a step reads of a state, in 16 bytes, so that the upper levels stay in the caches.
    // Its edges: `count` 0 none; 1 the one edge (unit, link) in the record itself; 2 up to
    // kRowFrom edges to the states [link, link + count), whose units are
    // units_[link, link + count); kRowFrom + 1 a row of targets by unit class in `rows`,
    // starting at link. The root's edges are in a row of their own.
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
        const char16_t* first = units_.data() + st.link;
        for (std::uint16_t i = 0; i < st.count; ++i) {
            if (first[i] == unit)
                return st.link + i;
        }
        return kNoState;
    }

    std::vector<State> states_;
    RawVector<char16_t> units_;            // the unit of the edge into each state
    std::vector<std::int32_t> root_;       // the root's target for every unit, or kNoState
    std::vector<std::uint32_t> unitClass_; // unit -> class for rows; 0: in no row
    std::vector<std::int32_t> rows_;       // rows of states with more than kRowFrom edges
    qsizetype longestWord_ = 0;
};

// Builds the automaton over `words` (distinct, none empty) in stages, and numbers its keys:
// the states where a word ends form a forest by their nearest shorter word that is a suffix;
// numbered depth first, the states where word w ends (its own end state and every state
// where a longer word with w as suffix ends) have the keys [key(w), key(w) + keySpan(w)).
// The words are sorted, and the trie made from them level by level in linear passes (see
// README.md: the automaton's build).
class Automaton::Builder {
public:
    // `wordsCopied`, when given, is called once the builder has its own copy of the words'
    // units, and no longer reads those the views point to (only their lengths).
    explicit Builder(const std::vector<std::u16string_view>& words, const std::function<void()>& wordsCopied = {});

    // Word w's key, the number of keys that end it, and the key of the next shorter word
    // ending wherever it ends (kNoKey: none).
    std::int32_t key(std::size_t w) const { return wordKey_[w]; }
    std::uint32_t keySpan(std::size_t w) const { return wordKeySpan_[w]; }
    std::int32_t nextKey(std::size_t w) const { return wordNextKey_[w]; }
    // Where word w's units start in units(): the words one after the other, sorted.
    std::uint32_t unitsAt(std::size_t w) const { return wordAt_[w]; }
    // The words' units; the builder gives them up.
    RawVector<char16_t> takeUnits() { return std::move(sorted_); }
    // The automaton; the builder is spent.
    Automaton take();

private:
    void sortWords();
    void sizeLevels();
    void buildTrie();
    void linkFailures();
    void numberKeys();
    void layOut();
    std::int32_t child(std::int32_t state, char16_t unit) const;

    const std::vector<std::u16string_view>& words_;
    Automaton a_;
    // The words in the order of their units, one after the other in `sorted_`, and how many
    // units each shares with the one before it.
    RawVector<std::int32_t> order_;
    RawVector<char16_t> sorted_;
    RawVector<std::uint32_t> sortedAt_;
    RawVector<std::uint32_t> shared_;
    std::vector<std::int32_t> levelStart_; // the first state of every depth, and the count after
    // While the automaton is built, each state's record holds in `link` its first child (the
    // children of s are the states from link(s) up to link(s + 1)) and in `key` the nearest
    // state on its fail chain, itself included, where a word ends, or kNoState.
    std::vector<std::int32_t> wordOf_; // the word ending at each state, or -1
    std::vector<std::int32_t> wordUp_; // the longest shorter word ending where each ends, or -1
    RawVector<std::uint32_t> wordAt_;  // each word's place in sorted_
    RawVector<std::int32_t> wordKey_;
    RawVector<std::uint32_t> wordKeySpan_;
    RawVector<std::int32_t> wordNextKey_;
};

} // namespace vb::syn
