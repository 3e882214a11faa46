// SPDX-License-Identifier: GPL-3.0-or-later
// How a CompiledTable is made from a synonym table, stage by stage.
#include "synonymizer/substitution.h"

#include <QHash>

#include <cstring>

namespace vb::syn {

namespace {
// A flat position's word when it is the empty word of a group of two or more: a draw may put
// it in, but it never occurs.
constexpr std::int32_t kEmptyInGroup = -2;
} // namespace

// Each stage reads what the ones before it left, in the builder or already in the table.
class CompiledTable::Builder {
public:
    Builder(CompiledTable& table, const SynonymTable& groups) : t_(table), groups_(groups) {}

    void build()
    {
        collectCandidates();
        automaton_ = std::make_unique<Automaton::Builder>(words_);
        numberCandidates();
        listDraws();
        writeRecords();
        mapFlatPositions();
        t_.automaton_ = automaton_->take();
    }

private:
    void collectCandidates();
    void numberCandidates();
    void listDraws();
    void writeRecords();
    void mapFlatPositions();

    CompiledTable& t_;
    const SynonymTable& groups_;
    // The candidates in the order they first appear, and every flat position's one in that
    // numbering (kNoCandidate in a group of one word, kEmptyInGroup for an empty word).
    std::vector<QStringView> words_;
    std::vector<std::int32_t> flatWord_;
    std::unique_ptr<Automaton::Builder> automaton_;
    std::vector<std::int32_t> wordOfKey_; // the candidate of each key, in order of appearance
};

CompiledTable::CompiledTable(const SynonymTable& table)
{
    Builder(*this, table).build();
}

CompiledTable::~CompiledTable() = default;

// The distinct non-empty words of groups of two or more.
void CompiledTable::Builder::collectCandidates()
{
    std::size_t flat = 0;
    for (const SynonymGroup& g : groups_)
        flat += std::size_t(g.size());
    flatWord_.reserve(flat);
    t_.groupCount_ = qsizetype(groups_.size());
    // A word's number plus one, so that a new entry's 0 tells it was not there.
    QHash<QStringView, std::int32_t> numbers;
    numbers.reserve(qsizetype(flat));
    for (const SynonymGroup& g : groups_) {
        const bool drawsChange = g.size() >= 2;
        for (const QString& w : g) {
            if (!drawsChange) {
                flatWord_.push_back(kNoCandidate);
            } else if (w.isEmpty()) {
                flatWord_.push_back(kEmptyInGroup);
            } else {
                std::int32_t& number = numbers[QStringView(w)];
                if (number == 0) {
                    words_.push_back(w);
                    number = std::int32_t(words_.size());
                }
                flatWord_.push_back(number - 1);
            }
        }
    }
}

// The candidates in key order, and every flat position's by key.
void CompiledTable::Builder::numberCandidates()
{
    const Automaton::Builder& a = *automaton_;
    t_.cands_.resize(words_.size());
    wordOfKey_.resize(words_.size());
    for (std::size_t w = 0; w < words_.size(); ++w) {
        const std::int32_t key = a.key(w);
        Candidate& c = t_.cands_[std::size_t(key)];
        c.length = std::int32_t(words_[w].size());
        c.keySpan = a.keySpan(w);
        c.next = a.nextKey(w);
        wordOfKey_[std::size_t(key)] = std::int32_t(w);
    }
    t_.flatCand_.resize(flatWord_.size());
    for (std::size_t p = 0; p < flatWord_.size(); ++p) {
        const std::int32_t w = flatWord_[p];
        t_.flatCand_[p] = w >= 0 ? a.key(std::size_t(w)) : kNoCandidate;
    }
}

// Each candidate's draws, in flat order, one run of draws_ after the other in key order.
void CompiledTable::Builder::listDraws()
{
    std::vector<Candidate>& cands = t_.cands_;
    for (const std::int32_t c : t_.flatCand_) {
        if (c != kNoCandidate)
            ++cands[std::size_t(c)].drawEnd;
    }
    std::int32_t total = 0;
    for (Candidate& c : cands) {
        c.drawStart = total;
        total += c.drawEnd;
        c.drawEnd = c.drawStart;
    }
    t_.draws_.resize(std::size_t(total));
    std::int32_t first = 0;
    for (const SynonymGroup& g : groups_) {
        const auto size = std::int32_t(g.size());
        for (std::int32_t p = first; p < first + size; ++p) {
            const std::int32_t c = t_.flatCand_[std::size_t(p)];
            if (c != kNoCandidate)
                t_.draws_[std::size_t(cands[std::size_t(c)].drawEnd++)] = {p, first, size};
        }
        first += size;
    }
}

// The empty word's record, then each candidate's in key order.
void CompiledTable::Builder::writeRecords()
{
    const Automaton::Builder& a = *automaton_;
    std::size_t entries = WordRecord::entries(0);
    for (const QStringView w : words_)
        entries += WordRecord::entries(std::size_t(w.size()));
    std::vector<std::int32_t>& records = t_.records_;
    records.assign(entries, 0);
    new (records.data() + kEmptyRecord) WordRecord{0, 0, Automaton::kNoKey};
    std::size_t at = WordRecord::entries(0);
    for (std::size_t key = 0; key < t_.cands_.size(); ++key) {
        const auto w = std::size_t(wordOfKey_[key]);
        const QStringView word = words_[w];
        const auto n = std::size_t(word.size());
        std::int32_t* path = records.data() + at + sizeof(WordRecord) / sizeof(std::int32_t);
        a.writePath(w, path);
        std::int32_t innerEnds = 0;
        for (std::size_t i = 0; i + 1 < n; ++i)
            innerEnds |= a.result().key(path[i]) != Automaton::kNoKey ? 1 : 0;
        std::memcpy(path + n, word.utf16(), n * sizeof(char16_t));
        // The path ends where the candidate itself ends: the key read there is its own.
        new (records.data() + at) WordRecord{std::int32_t(n), innerEnds, std::int32_t(key)};
        t_.cands_[key].record = std::int32_t(at);
        at += WordRecord::entries(n);
    }
}

void CompiledTable::Builder::mapFlatPositions()
{
    t_.flatRecord_.resize(flatWord_.size());
    for (std::size_t p = 0; p < flatWord_.size(); ++p) {
        const std::int32_t c = t_.flatCand_[p];
        t_.flatRecord_[p] = c != kNoCandidate                ? t_.cands_[std::size_t(c)].record
                            : flatWord_[p] == kEmptyInGroup ? kEmptyRecord
                                                            : kNoRecord;
    }
}

} // namespace vb::syn
