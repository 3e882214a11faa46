// SPDX-License-Identifier: GPL-3.0-or-later
// How a CompiledTable is made from a dictionary's words, stage by stage.
#include "synonymizer/substitution.h"

#include "base/pages.h"
#include "synonymizer/orderedwork.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace vb::syn {

namespace {

// Flat positions hashed ahead of the one looked up, so that the slots they will read are
// fetched while it is compared.
constexpr std::size_t kHashAhead = 16;
// Candidates from which the draws are listed on a thread of their own while the automaton is
// built.
constexpr std::size_t kSideBySideFrom = 4096;

// A word's hash: its units four at a time, each step a multiplication.
std::uint64_t hashUnits(std::u16string_view w)
{
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = w.size() * kMultiplier;
    std::size_t i = 0;
    for (; i + 4 <= w.size(); i += 4) {
        std::uint64_t chunk;
        std::memcpy(&chunk, w.data() + i, sizeof chunk);
        h = std::rotl((h ^ chunk) * kMultiplier, 29);
    }
    std::uint64_t tail = 0;
    for (; i < w.size(); ++i)
        tail = tail << 16 | w[i];
    h = (h ^ tail) * kMultiplier;
    return h ^ (h >> 31);
}

// The distinct words of a dictionary, numbered as they first appear: open addressing over
// slots that hold a word's number and part of its hash, so that most slots that are not the
// word are passed over without reading one.
class WordNumbers {
public:
    explicit WordNumbers(std::size_t most)
    {
        const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, most + most / 4));
        mask_ = capacity - 1;
        resizePresent(slots_, capacity, Slot{0, kEmpty});
    }
    void prefetch(std::uint64_t hash) const { __builtin_prefetch(slots_.data() + (hash & mask_)); }
    // The number of `w`, whose hash is `hash`, given a new one (words.size()) if it is new.
    std::int32_t number(std::u16string_view w, std::uint64_t hash, std::vector<std::u16string_view>& words)
    {
        const auto tag = std::uint32_t(hash >> 32);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.word == kEmpty) {
                s = {tag, std::int32_t(words.size())};
                words.push_back(w);
                return s.word;
            }
            if (s.tag == tag && words[std::size_t(s.word)] == w)
                return s.word;
        }
    }

private:
    static constexpr std::int32_t kEmpty = -1;
    struct Slot {
        std::uint32_t tag;
        std::int32_t word;
    };
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

} // namespace

// Each stage reads what the ones before it left, in the builder or already in the table.
class CompiledTable::Builder {
public:
    Builder(CompiledTable& table, DictionaryWords& dictionary) : t_(table), d_(dictionary) {}

    void build()
    {
        collectCandidates();
        // The draws do not depend on the automaton: they are listed while it is built.
        std::unique_ptr<Automaton::Builder> automaton;
        runSideBySideIf(
            words_.size() >= kSideBySideFrom,
            [&] {
                automaton = std::make_unique<Automaton::Builder>(words_, [&] { RawVector<char16_t>().swap(d_.units); });
            },
            [&] { listDraws(); });
        numberCandidates(*automaton);
        t_.wordUnits_ = automaton->takeUnits();
        t_.automaton_ = automaton->take();
    }

private:
    void collectCandidates();
    void numberCandidates(const Automaton::Builder& automaton);
    void listDraws();

    CompiledTable& t_;
    DictionaryWords& d_;
    // The candidates in the order they first appear, and every flat position's one in that
    // numbering (or kNoCandidate, kEmptyWord).
    std::vector<std::u16string_view> words_;
    std::vector<std::int32_t> flatWord_;
    // Where each candidate's draws start in draws_, by number, and where the last one's end.
    RawVector<std::int32_t> drawStart_;
};

CompiledTable::CompiledTable(DictionaryWords&& dictionary)
{
    Builder(*this, dictionary).build();
}

CompiledTable::CompiledTable(const SynonymTable& table) : CompiledTable(dictionaryWords(table)) {}

CompiledTable::~CompiledTable() = default;

// The distinct non-empty words of groups of two or more. Each word's hash is worked out
// kHashAhead words before it is looked up, and its slot fetched, so that the lookups do not
// wait for memory one after the other.
void CompiledTable::Builder::collectCandidates()
{
    const std::size_t flat = d_.words.size();
    t_.groupCount_ = qsizetype(d_.groupCount());
    resizePresent(flatWord_, flat, std::int32_t(kNoCandidate));
    std::size_t looked = 0;
    for (std::size_t g = 0; g < d_.groupCount(); ++g) {
        if (d_.groupStart[g + 1] - d_.groupStart[g] < 2)
            continue;
        for (std::size_t p = d_.groupStart[g]; p < d_.groupStart[g + 1]; ++p) {
            flatWord_[p] = d_.words[p].length == 0 ? kEmptyWord : 0; // 0: looked up below
            looked += d_.words[p].length != 0;
        }
    }
    reserveLarge(words_, looked);
    WordNumbers numbers(looked);
    std::uint64_t ahead[kHashAhead];
    std::size_t hashed = 0; // flat positions hashed so far
    std::size_t taken = 0;  // hashes taken
    std::size_t next = 0;   // the next flat position to hash
    const auto hashNext = [&] {
        while (next < flat && flatWord_[next] < 0)
            ++next;
        if (next == flat)
            return;
        const std::uint64_t h = hashUnits(d_.word(next++));
        numbers.prefetch(h);
        ahead[hashed++ % kHashAhead] = h;
    };
    for (std::size_t i = 0; i < kHashAhead; ++i)
        hashNext();
    for (std::size_t p = 0; p < flat; ++p) {
        if (flatWord_[p] < 0)
            continue;
        const std::uint64_t h = ahead[taken++ % kHashAhead];
        hashNext();
        flatWord_[p] = numbers.number(d_.word(p), h, words_);
    }
}

// The candidates in key order, and every flat position's by key (in place of its number).
void CompiledTable::Builder::numberCandidates(const Automaton::Builder& a)
{
    resizePresent(t_.cands_, words_.size());
    for (std::size_t w = 0; w < words_.size(); ++w) {
        Candidate& c = t_.cands_[std::size_t(a.key(w))];
        c.length = std::int32_t(words_[w].size());
        c.keySpan = a.keySpan(w);
        c.next = a.nextKey(w);
        c.unitsAt = a.unitsAt(w);
        c.drawStart = drawStart_[w];
        c.drawEnd = drawStart_[w + 1];
    }
    for (std::int32_t& w : flatWord_) {
        if (w >= 0)
            w = a.key(std::size_t(w));
    }
    t_.flatCand_ = std::move(flatWord_);
}

// Each candidate's draws, in flat order, one run of draws_ after the other in the order of
// their numbers.
void CompiledTable::Builder::listDraws()
{
    const std::size_t n = words_.size();
    resizePresent(drawStart_, n + 1, std::int32_t(0));
    for (const std::int32_t w : flatWord_) {
        if (w >= 0)
            ++drawStart_[std::size_t(w) + 1];
    }
    for (std::size_t w = 0; w < n; ++w)
        drawStart_[w + 1] += drawStart_[w];
    resizePresent(t_.draws_, std::size_t(drawStart_[n]));
    RawVector<std::int32_t> next(drawStart_.begin(), drawStart_.end() - 1);
    for (std::size_t g = 0; g < d_.groupCount(); ++g) {
        const auto first = std::int32_t(d_.groupStart[g]);
        const auto size = std::int32_t(d_.groupStart[g + 1] - d_.groupStart[g]);
        for (std::int32_t p = first; p < first + size; ++p) {
            const std::int32_t w = flatWord_[std::size_t(p)];
            if (w >= 0)
                t_.draws_[std::size_t(next[std::size_t(w)]++)] = {p, first, size};
        }
    }
}

} // namespace vb::syn
