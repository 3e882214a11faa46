// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/pages.h"
#include "synonymizer/automaton.h"
#include "synonymizer/dictionary.h"
#include "synonymizer/generator.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace vb::syn {

// A synonym table prepared for fast line substitution with the same result, byte for byte,
// and the same generator states as the line substitution written step by step
// (tests/oracles/synonymizer_reference.h): for every group in table order and every word j of
// it, draw k over n - 1 and replace the first occurrence of word j (if it is not empty and
// occurs) by word k + 1. How it works, its terms (flat position, candidate, key, draw, word
// record) and the invariants it keeps: README.md in this folder.
//
// In short: draws are numbered by the flat position of their word, so the generator's state
// at each of them follows from its state at the line's start. An automaton over the
// candidates tells which of them occur; only their draws are visited, in increasing order,
// taken from a set of the positions queued. The automaton's state after every character of
// the line is kept: after a replacement it runs again from the start of the change only until
// its states agree with the old ones. A line is held in blocks of a few thousand characters,
// so that a replacement moves only the rest of its block; each block lists where candidates
// end, by key, so a candidate's first occurrence is the first entry in its key range.
class CompiledTable {
public:
    // The dictionary's units are freed while the table is built, once it no longer needs them.
    explicit CompiledTable(DictionaryWords&& dictionary);
    explicit CompiledTable(const SynonymTable& table);
    ~CompiledTable();
    CompiledTable(const CompiledTable&) = delete;
    CompiledTable& operator=(const CompiledTable&) = delete;

    std::uint64_t drawsPerLine() const { return std::uint64_t(flatCand_.size()); }
    qsizetype groupCount() const { return groupCount_; }

    // Characters per block of a line; a line of up to twice this is held in one block.
    static constexpr qsizetype kBlockUnits = 4096;

    // Per-run working memory, reused from line to line.
    class Scratch {
    public:
        struct Impl;
        Scratch(const CompiledTable& table, qsizetype blockUnits);
        ~Scratch();
        Scratch(const Scratch&) = delete;
        Scratch& operator=(const Scratch&) = delete;
        std::unique_ptr<Impl> d;
    };
    // `blockUnits` other than the default is for tests, which make blocks tiny so that
    // words fall across block ends.
    std::unique_ptr<Scratch> makeScratch(qsizetype blockUnits = kBlockUnits) const;

    void substituteLine(QString& line, Generator& gen, Scratch& scratch) const;
    void substituteLine(QString& line, Generator& gen) const;
    // Lines one after the other, as substituteLine does them. The automaton first runs over
    // all of them at once, several stretches interleaved, so that their memory accesses
    // overlap instead of waiting for one another.
    void substituteLines(QString* lines, qsizetype count, Generator& gen, Scratch& scratch) const;

private:
    class Builder;
    struct Run;

    // What a draw puts into a line: a candidate's units, or nothing.
    struct WordView {
        const char16_t* units;
        qsizetype length;
    };
    // A flat position's entry in flatCand_ when it is not a candidate: the empty word of a
    // group of two or more (a draw may put it in, but it never occurs), or a word of a group
    // of one (no draw puts it in).
    static constexpr std::int32_t kNoCandidate = -1;
    static constexpr std::int32_t kEmptyWord = -2;

    // A draw that can change a line: its flat position, and its group's first flat position
    // and word count, from which the draw's outcome gives the word put in.
    struct Draw {
        std::int32_t position;
        std::int32_t group;
        std::int32_t size;
    };
    // A candidate, numbered by its key: all that a line's count of its occurrences needs.
    // It ends at every state whose key lies in [its key, its key + keySpan); `next` is the
    // key of the next shorter candidate ending at the same places (Automaton::kNoKey: none).
    struct Candidate {
        std::int32_t length = 0;
        std::uint32_t keySpan = 0;
        std::int32_t next = Automaton::kNoKey;
        std::int32_t drawStart = 0; // its draws in draws_, ascending by position
        std::int32_t drawEnd = 0;
        std::uint32_t unitsAt = 0; // its units in wordUnits_
    };
    // The word a flat position's entry in flatCand_ stands for, as a draw puts it in.
    WordView wordOf(std::int32_t entry) const
    {
        if (entry == kEmptyWord)
            return {nullptr, 0};
        const Candidate& c = cands_[std::size_t(entry)];
        return {wordUnits_.data() + c.unitsAt, c.length};
    }

    qsizetype groupCount_ = 0;
    // Every flat position's candidate, or kNoCandidate or kEmptyWord.
    std::vector<std::int32_t> flatCand_;
    RawVector<char16_t> wordUnits_; // the candidates' units, one after the other
    std::vector<Candidate> cands_;
    RawVector<Draw> draws_;
    Automaton automaton_;
};

} // namespace vb::syn
