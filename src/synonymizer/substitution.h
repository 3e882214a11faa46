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
// so a line makes draws 0 .. drawsPerLine - 1. An automaton over all words that can change
// a line tells which of them occur; only their positions are visited, in increasing order,
// and the generator jumps over the draws in between. The automaton's state after every
// character of the line is kept: after a replacement the automaton runs again from the
// start of the change only until its states agree with the old ones, and the words that
// end in that stretch are all that can have appeared or disappeared.
class CompiledTable {
public:
    explicit CompiledTable(const SynonymTable& table);
    ~CompiledTable();
    CompiledTable(const CompiledTable&) = delete;
    CompiledTable& operator=(const CompiledTable&) = delete;

    std::uint64_t drawsPerLine() const { return std::uint64_t(flatWord_.size()); }
    qsizetype groupCount() const { return groupCount_; }

    // Per-run working memory: counters per word, reused from line to line.
    class Scratch {
    public:
        std::vector<std::int32_t> count;  // occurrences of each word in the current line
        std::vector<std::uint8_t> active; // the word has one entry in the queue
        std::vector<std::uint8_t> touched;
        std::vector<std::int32_t> touchedList;
        std::vector<std::int32_t> states;   // automaton state after each character of the line
        std::vector<std::int32_t> changed;  // states of a changed stretch

        void touch(std::int32_t c);
        void reset();
    };
    std::unique_ptr<Scratch> makeScratch() const;

    void substituteLine(QString& line, Generator& gen, Scratch& scratch) const;
    void substituteLine(QString& line, Generator& gen) const;

private:
    struct Automaton;
    template <typename F>
    void forEachOutput(std::int32_t state, F&& onWord) const;
    template <typename F>
    void replaceAt(QString& line, qsizetype at, qsizetype oldLength, const QString& replacement,
                   Scratch& sc, F&& onWordCounted) const;

    qsizetype groupCount_ = 0;
    std::vector<QString> words_;             // distinct words, index 0 the empty word
    std::vector<std::int32_t> flatWord_;     // word of every flat position
    std::vector<std::int32_t> flatGroup_;    // first flat position of its group
    std::vector<std::int32_t> flatSize_;     // word count of its group
    // Candidates: distinct non-empty words at positions of groups of two or more words.
    std::vector<std::int32_t> candWord_;     // candidate -> word
    std::vector<std::int32_t> candLength_;   // candidate -> length
    std::vector<std::int32_t> posStart_;     // candidate -> its first entry in positions_
    std::vector<std::int32_t> positions_;    // flat positions of each candidate, ascending
    std::vector<std::int32_t> flatCand_;     // candidate of every flat position, or -1
    qsizetype maxLength_ = 0;
    std::unique_ptr<Automaton> automaton_;
};

} // namespace vb::syn
