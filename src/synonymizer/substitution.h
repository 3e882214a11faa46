#pragma once

#include "synonymizer/dictionary.h"
#include "synonymizer/generator.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace vb::syn {

// Line substitution, written step by step: for every group in table order and every word j
// of it, draw k over n - 1 and replace the first occurrence of word j (if it is not empty
// and occurs) by word k + 1. Kept as the reference that the fast form is checked against.
void substituteLineReference(QString& line, const SynonymTable& table, Generator& gen);

// A synonym table prepared for fast line substitution with the same result, byte for byte,
// and the same generator states as substituteLineReference.
//
// Draws are numbered by the "flat position" of their word (group by group, word by word),
// so a line makes draws 0 .. drawsPerLine - 1, and the generator's state at each of them
// follows from its state at the line's start. An automaton over all words that can change
// a line tells which of them occur; only their positions are visited, in increasing order,
// taken from a bit set of the positions queued. The automaton's state after every
// character of the line is kept: after a replacement the automaton runs again from the
// start of the change only until its states agree with the old ones, and the words that
// end in that stretch are all that can have appeared or disappeared.
//
// A line is held in blocks of a few thousand characters, so that a replacement moves only
// the rest of its block. Each block lists where words end, by key: a numbering where every
// word's own end states form one range, so the first occurrence of a word is the first
// entry of that list in its range, searched only in the blocks that may hold the word when
// the line has more than one.
class CompiledTable {
public:
    explicit CompiledTable(const SynonymTable& table);
    ~CompiledTable();
    CompiledTable(const CompiledTable&) = delete;
    CompiledTable& operator=(const CompiledTable&) = delete;

    std::uint64_t drawsPerLine() const { return std::uint64_t(flatBlob_.size()); }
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
    struct Automaton;
    struct Run;
    // A stretch of text for the automaton: the states and keys after each of its `length`
    // units are stored. A stretch inside a line starts `warm` units earlier, unstored: no
    // state depends on more units than the longest word has.
    struct ScanJob {
        const char16_t* text;
        qsizetype warm;
        qsizetype length;
        std::int32_t* states;
        std::int32_t* keys;
    };
    void scan(const ScanJob* jobs, std::size_t count) const;
    // Cuts a stretch of a line into jobs of at most `segment` units.
    void addJobs(std::vector<ScanJob>& jobs, const char16_t* line, qsizetype from, qsizetype length,
                 std::int32_t* states, std::int32_t* keys, qsizetype segment) const;

    qsizetype groupCount_ = 0;
    std::vector<QString> words_;             // distinct words, index 0 the empty word
    // Every flat position's word as what a draw of it puts into a line: its record in
    // blobs_, or -1 for a word that no draw can put in (one of a group of one word).
    std::vector<std::int32_t> flatBlob_;
    std::vector<std::int32_t> flatCand_; // every flat position's candidate, or -1
    // What a word puts into a line, in one run of 32-bit entries: a head of kBlobHead entries,
    // then its trie path (the automaton's state after each of its characters, read from the
    // start), then its characters, two to an entry. Candidates have one, and so has the empty
    // word, at 0. The head holds its length; 1 when a shorter candidate ends inside its path
    // (else 0); the key where the path ends and the first draw of that key's candidate, so
    // that what a replacement reads next can be fetched ahead.
    static constexpr std::size_t kBlobLength = 0;
    static constexpr std::size_t kBlobInnerEnds = 1;
    static constexpr std::size_t kBlobEndKey = 2;
    static constexpr std::size_t kBlobEndDraws = 3;
    static constexpr std::size_t kBlobHead = 4;
    std::vector<std::uint32_t> blobs_;
    // A draw that can change a line: its flat position, and its group's first flat position
    // and word count, from which the draw's pick gives the word put in.
    struct Draw {
        std::int32_t position;
        std::int32_t group;
        std::int32_t size;
    };
    // Candidates: the distinct non-empty words at positions of groups of two or more words,
    // numbered by their keys. A key stands for a state of the automaton where a candidate
    // ends; they are numbered so that those whose candidate is a suffix of another's follow
    // it, so candidate c ends at every state whose key lies in [c, c + keySpan). A state's
    // key is that of the longest candidate ending there (-1: none), and `next` leads to the
    // next shorter candidate ending at the same places (-1: none). A candidate's record holds
    // all that a line's count of its occurrences needs.
    struct Candidate {
        std::int32_t word;
        std::int32_t length;
        std::uint32_t keySpan;
        std::int32_t next;
        std::int32_t drawStart; // its draws in draws_, ascending by position
        std::int32_t drawEnd;
        std::int32_t blob; // its record in blobs_
        std::int32_t unused = 0;
    };
    std::vector<Candidate> cands_;
    std::vector<Draw> draws_;
    qsizetype maxLength_ = 0;
    std::unique_ptr<Automaton> automaton_;
};

} // namespace vb::syn
