// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <bitset>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vb::morph {

// One path of a letter transducer: the letters and tags of its input side and of its output
// side. For a generator the input is the lemma and its tags ("дом<n><m><nn><pl><ins>"), the
// output the word ("домами").
// The tags of a path by number (LetterTransducer::tagName); a dictionary's paths have a
// dozen at most.
using TagNumbers = QVarLengthArray<int32_t, 12>;

struct TransducerPath {
    QString lemma;   // the letters of the input side before its first tag
    TagNumbers tags; // the input side's tags
    QString form;    // the output side's letters
};

// A compiled lttoolbox transducer (the .bin files of Apertium's language data), read with
// lttoolbox and held as flat arrays for two walks that lttoolbox's FSTProcessor does not offer
// on strings: all the paths of one lemma (its paradigm), and the paths that write one word
// (the transducer read backwards, as lt-invert would make it). Both read "е" in the word or
// lemma asked for as "е" or "ё", since Russian text mostly leaves the dots out; a "ё" asked
// for matches only "ё". Letter case counts.
class LetterTransducer {
public:
    // Reads the file; throws vb::Failure naming it when it cannot be read or is not a
    // transducer file.
    explicit LetterTransducer(const QString& file);

    // The paths whose input side is `lemma` followed by tags only, in the order of their
    // input symbols (tags, then the empty symbol, then letters by code point).
    std::vector<TransducerPath> paradigm(const QString& lemma) const;
    // Calls `found` with the index of each of `lemmas` and its paradigm(), in the order of
    // `lemmas`, after one walk over the transducer instead of a walk for each lemma; the
    // paths are held in a compact form until they are handed over.
    using ParadigmTaker = std::function<void(qsizetype index, std::vector<TransducerPath> paths)>;
    void paradigms(const QStringList& lemmas, const ParadigmTaker& found) const;
    // The distinct lemmas of the paths whose output side is `word`.
    QStringList lemmasOf(const QString& word) const;
    // A path as a walk over all paths meets it: its lemma, tags and form, and the
    // undottedHash of its lemma and of its form, made along the way.
    struct PathView {
        std::u32string_view lemma;
        const TagNumbers& tags;
        std::u32string_view form;
        uint64_t lemmaKey;
        uint64_t formKey;
    };
    using PathVisitor = std::function<void(const PathView& path)>;
    // Calls `found` with every path whose input side is a lemma followed by tags, in the
    // sections without loops (a section with a loop, such as one that reads numbers, has no
    // end of paths), in the order of paradigm().
    void forEachPath(const PathVisitor& found) const;
    // The number of the tag `name` (without angle brackets); 0 when there is none.
    int32_t tagNumber(const QString& name) const;
    // A tag's name without angle brackets ("n", "pl"); empty for a number that is no tag.
    QString tagName(int32_t tag) const;

private:
    struct Transition {
        int32_t input; // a letter (> 0), a tag (< 0) or nothing (0)
        int32_t output;
        uint32_t to;
    };
    struct Walk;
    struct Loader;
    struct AllPaths;
    // The letters of the transducer by number; beyond the last number, letters share it.
    static constexpr std::size_t kLetterNumbers = 256;
    using LetterSet = std::bitset<kLetterNumbers>;
    enum Side { Input, Output };

    std::size_t letterNumber(char32_t letter) const;
    void findWaysOn(Side side);

    bool hasLoopFrom(uint32_t start) const;

    std::vector<uint32_t> starts_;          // one initial state per section
    std::vector<bool> loops_;               // of each section: whether it has a loop
    std::vector<uint32_t> firstTransition_; // of each state, and one past the last state
    std::vector<Transition> transitions_;
    // For each side, the numbers of each state's transitions ordered by their symbol on that
    // side: tags, then the empty symbol, then letters; a walk finds a letter's by halving.
    std::vector<uint32_t> bySymbol_[2];
    std::vector<bool> final_;
    std::vector<QString> tagNames_; // tag -t is tagNames_[t]
    std::unordered_map<char32_t, std::size_t> letterNumbers_;
    // What keeps a walk from exploring what cannot match, for each side and state: the
    // letters that can come next on that side (after any empty steps), and whether a final
    // state can be reached with no more letters on it.
    std::vector<LetterSet> nextLetters_[2];
    std::vector<bool> endsWithoutLetters_[2];
};

// FNV-1a over the letters, "ё" read as "е": the same for spellings that differ only in the
// dots, as a walk reads them.
uint64_t undottedHash(std::u32string_view letters);

} // namespace vb::morph
