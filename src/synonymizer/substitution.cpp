// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/substitution.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vb::syn {

namespace {

constexpr std::size_t kBitsPerWord = 64;
// A block grows to this many times the line's block size before it is split in two; a line
// up to that long is held in one block.
constexpr qsizetype kBlockStretch = 2;
// The rows of block bits have room for this many times the blocks a line starts with (or has
// when they are rebuilt), for the blocks that splits add.
constexpr std::size_t kBlockBitsRoom = 2;
// A line starts out in at most this many blocks (more when replacements make it grow).
constexpr qsizetype kMostBlocks = 1024;
// Lines longer than this (or than a block can grow to, if more) are scanned on their own,
// into their blocks, so that no line is held twice.
constexpr qsizetype kScannedAloneFrom = qsizetype(1) << 14;

// Where a candidate ends in a block: the index of its last character, and the key read
// there.
struct End {
    std::int32_t at;
    std::int32_t key;
};

// A piece of a line: its characters, the automaton's state after each, and the places where
// candidates end, in order.
struct Block {
    std::vector<char16_t> text;
    std::vector<std::int32_t> states;
    std::vector<End> ends;
    qsizetype size() const { return qsizetype(text.size()); }
    // The first end at `at` or later.
    std::size_t endFrom(qsizetype at) const
    {
        return std::size_t(
            std::lower_bound(ends.begin(), ends.end(), at, [](const End& e, qsizetype v) { return e.at < v; })
            - ends.begin());
    }
};

// The flat positions waiting to be handled in a line: a set of numbers below a bound, as
// bits in levels of 64-bit words, each level marking the words of the one below that are
// not zero. Inserting, removing and taking the least are a few word operations a level.
class PositionSet {
public:
    void setBound(std::size_t bound)
    {
        levels_.clear();
        std::size_t n = std::max<std::size_t>(bound, 1);
        do {
            n = (n + kBitsPerWord - 1) / kBitsPerWord;
            levels_.emplace_back(n, 0);
        } while (n > 1);
    }
    bool empty() const { return levels_.back()[0] == 0; }
    void insert(std::size_t p)
    {
        for (std::vector<std::uint64_t>& level : levels_) {
            std::uint64_t& w = level[p / kBitsPerWord];
            const bool was = w != 0;
            w |= std::uint64_t(1) << (p % kBitsPerWord);
            if (was)
                return;
            p /= kBitsPerWord;
        }
    }
    // Removes and gives the least; the set must not be empty.
    std::size_t takeLeast()
    {
        std::size_t p = 0;
        for (std::size_t l = levels_.size(); l-- > 0;)
            p = p * kBitsPerWord + std::size_t(std::countr_zero(levels_[l][p]));
        const std::size_t least = p;
        for (std::vector<std::uint64_t>& level : levels_) {
            std::uint64_t& w = level[p / kBitsPerWord];
            w &= ~(std::uint64_t(1) << (p % kBitsPerWord));
            if (w != 0)
                break;
            p /= kBitsPerWord;
        }
        return least;
    }

private:
    std::vector<std::vector<std::uint64_t>> levels_;
};

// Where the automaton ran again after a replacement, beyond the replaced stretch.
struct Rescanned {
    std::int32_t block;
    std::int32_t at;
    std::int32_t key; // of the new state there
};

// Moves v[at, end) by `delta` places, the vector growing or shrinking with it.
template <typename T>
void openGap(std::vector<T>& v, std::size_t at, std::ptrdiff_t delta)
{
    const std::size_t tail = v.size() - at;
    if (delta > 0) {
        v.resize(v.size() + std::size_t(delta));
        std::memmove(v.data() + at + std::size_t(delta), v.data() + at, tail * sizeof(T));
    } else if (delta < 0) {
        std::memmove(v.data() + std::ptrdiff_t(at) + delta, v.data() + at, tail * sizeof(T));
        v.resize(v.size() - std::size_t(-delta));
    }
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
    PositionSet queue; // the next draw of every candidate that has one queued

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

    std::vector<Automaton::ScanJob> jobs;
    std::vector<std::int32_t> lineKeys;  // keys of a line scanned on its own
    std::vector<std::int32_t> preStates; // lines scanned together
    std::vector<std::int32_t> preKeys;
    std::vector<Rescanned> rescanned;
    std::vector<End> newEnds;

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
    }
};

CompiledTable::Scratch::Scratch(const CompiledTable& table, qsizetype blockUnits) : d(std::make_unique<Impl>())
{
    d->blockUnits = std::max<qsizetype>(1, blockUnits);
    d->seen.assign(table.cands_.size(), Impl::Seen{});
    d->queue.setBound(std::size_t(table.drawsPerLine()));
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
    const lcg::Jumps& jumps = lcg::jumps();
    std::uint32_t lineStart = gen.state(); // the generator's state before the line's draws
    std::int32_t current = -1;             // the flat position being handled

    Block& block(std::int32_t id) { return d.blocks[std::size_t(id)]; }
    bool several() const { return d.used > 1; }

    // Queues the first position after `current` of a candidate that has none queued.
    // The cursor only moves forward, as `current` does.
    void activate(const Candidate& cand, Scratch::Impl::Seen& x)
    {
        if (x.active)
            return;
        // A word found late in the line may have many draws behind `current` already.
        std::int32_t i = x.cursor;
        while (i < cand.drawEnd && t.draws_[std::size_t(i)].position <= current)
            ++i;
        x.cursor = i;
        if (i < cand.drawEnd)
            enqueue(i, x);
    }
    // Queues draw `index` of a candidate: its cursor stays on it until it is handled.
    void enqueue(std::int32_t index, Scratch::Impl::Seen& x)
    {
        const Draw& w = t.draws_[std::size_t(index)];
        x.active = 1;
        d.queue.insert(std::size_t(w.position));
        // What handling it reads is fetched while other draws and replacements are
        // handled: the position's candidate and that of the word the draw picks.
        __builtin_prefetch(t.flatCand_.data() + w.position);
        const std::int32_t picked = t.flatCand_[std::size_t(pick(w))];
        if (picked >= 0)
            __builtin_prefetch(t.cands_.data() + picked);
    }
    // The flat position of the word that the draw `w` picks: the generator's state at every
    // flat position of a line follows from its state at the line's start, whatever the line
    // holds.
    std::int32_t pick(const Draw& w) const
    {
        const std::uint32_t state = Generator::stateAfter(jumps, lineStart, std::uint32_t(w.position) + 1);
        return w.group + 1 + std::int32_t(Generator::outcome(state, std::uint32_t(w.size - 1)));
    }
    void setBit(std::int32_t c, std::int32_t blockId)
    {
        d.bits[std::size_t(c) * d.rowWords + std::size_t(blockId) / kBitsPerWord] |= std::uint64_t(1)
            << (blockId % kBitsPerWord);
    }
    // Counts the candidates ending where `key` was read, in block `blockId`.
    void count(std::int32_t key, std::int32_t blockId)
    {
        for (std::int32_t k = key; k != Automaton::kNoKey;) {
            const Candidate& cand = t.cands_[std::size_t(k)];
            Scratch::Impl::Seen& x = d.touch(k, cand.drawStart);
            if (x.count++ == 0)
                activate(cand, x);
            if (several())
                setBit(k, blockId);
            k = cand.next;
        }
    }
    void uncount(std::int32_t key)
    {
        for (std::int32_t k = key; k != Automaton::kNoKey; k = t.cands_[std::size_t(k)].next)
            --d.seen[std::size_t(k)].count;
    }
    void markKey(std::int32_t key, std::int32_t blockId)
    {
        for (std::int32_t k = key; k != Automaton::kNoKey; k = t.cands_[std::size_t(k)].next)
            setBit(k, blockId);
    }
    void markBlock(std::int32_t id)
    {
        for (const End& e : block(id).ends)
            markKey(e.key, id);
    }
    // Rows wide enough for `blocks` blocks. Between lines every bit is clear (see reset);
    // new rows start clear.
    void sizeBits(std::size_t blocks)
    {
        const std::size_t words = (blocks + kBitsPerWord - 1) / kBitsPerWord;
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

    // Takes in the line. Its automaton states and keys come from `preStates` and `preKeys`
    // when the line was scanned with others, else the automaton runs over it here.
    void load(const QString& line, const std::int32_t* preStates, const std::int32_t* preKeys)
    {
        const qsizetype n = line.size();
        d.target = std::max(d.blockUnits, (n + kMostBlocks - 1) / kMostBlocks);
        const std::size_t blocks = n <= kBlockStretch * d.target ? 1 : std::size_t((n + d.target - 1) / d.target);
        if (d.blocks.size() < blocks)
            d.blocks.resize(blocks);
        d.used = blocks;
        d.order.resize(blocks);
        d.rank.resize(blocks);
        d.inOrder = true;
        const char16_t* units = reinterpret_cast<const char16_t*>(line.utf16());
        if (!preStates) {
            d.jobs.clear();
            d.lineKeys.resize(std::size_t(n));
        }
        for (std::size_t b = 0; b < blocks; ++b) {
            d.order[b] = d.rank[b] = std::int32_t(b);
            const qsizetype from = blocks == 1 ? 0 : qsizetype(b) * d.target;
            const qsizetype to = blocks == 1 ? n : std::min(n, from + d.target);
            Block& blk = d.blocks[b];
            blk.text.assign(units + from, units + to);
            blk.ends.clear();
            if (preStates) {
                blk.states.assign(preStates + from, preStates + to);
            } else {
                blk.states.resize(std::size_t(to - from));
                a.addJobs(d.jobs, units, from, to - from, blk.states.data(), d.lineKeys.data() + from, d.blockUnits);
            }
        }
        if (!preStates)
            a.scan(d.jobs.data(), d.jobs.size());
        if (several()) {
            // Room for the blocks that splits add while the line is rewritten. The bits are set
            // as the words are counted below.
            sizeBits(std::max<std::size_t>(blocks * kBlockBitsRoom, kBitsPerWord));
        }
        const std::int32_t* keys = preStates ? preKeys : d.lineKeys.data();
        qsizetype from = 0;
        for (std::size_t b = 0; b < blocks; ++b) {
            Block& blk = d.blocks[b];
            const std::int32_t* k = keys + from;
            for (qsizetype i = 0, size = blk.size(); i < size; ++i) {
                if (k[i] != Automaton::kNoKey) {
                    blk.ends.push_back({std::int32_t(i), k[i]});
                    count(k[i], std::int32_t(b));
                }
            }
            from += blk.size();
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

    // The index of the first character where a key in [low, low + span) was read, or -1.
    static qsizetype findEnd(const Block& b, std::int32_t low, std::uint32_t span)
    {
        for (const End& e : b.ends) {
            if (std::uint32_t(e.key - low) < span)
                return e.at;
        }
        return -1;
    }

    // The first occurrence of candidate c: its block and the index of its last character.
    bool findFirst(std::int32_t c, std::int32_t& blockId, qsizetype& end)
    {
        const std::int32_t low = c;
        const std::uint32_t span = t.cands_[std::size_t(c)].keySpan;
        if (!several()) {
            blockId = 0;
            end = findEnd(block(0), low, span);
            return end >= 0;
        }
        std::uint64_t* row = d.bits.data() + std::size_t(c) * d.rowWords;
        for (;;) {
            std::int32_t best = -1;
            for (std::size_t w = 0; w < d.rowWords && (best < 0 || !d.inOrder); ++w) {
                for (std::uint64_t word = row[w]; word != 0; word &= word - 1) {
                    const auto id = std::int32_t(w * kBitsPerWord + std::size_t(std::countr_zero(word)));
                    if (best < 0 || d.rank[std::size_t(id)] < d.rank[std::size_t(best)])
                        best = id;
                    if (d.inOrder)
                        break;
                }
            }
            if (best < 0)
                return false;
            end = findEnd(block(best), low, span);
            if (end >= 0) {
                blockId = best;
                return true;
            }
            row[std::size_t(best) / kBitsPerWord] &= ~(std::uint64_t(1) << (best % kBitsPerWord));
        }
    }

    // A word ends in the new stretch: its records are fetched now, before it is counted.
    void addEnd(std::int32_t at, std::int32_t key)
    {
        d.newEnds.push_back({at, key});
        __builtin_prefetch(t.cands_.data() + key);
        __builtin_prefetch(d.seen.data() + key);
    }

    // Uncounts and removes the ends of block b in [from, to); gives the place where they were.
    std::size_t dropEnds(Block& b, qsizetype from, qsizetype to)
    {
        const std::size_t lo = b.endFrom(from);
        std::size_t hi = lo;
        for (; hi < b.ends.size() && b.ends[hi].at < to; ++hi)
            uncount(b.ends[hi].key);
        b.ends.erase(b.ends.begin() + std::ptrdiff_t(lo), b.ends.begin() + std::ptrdiff_t(hi));
        return lo;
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
        return Automaton::kRoot;
    }

    // Replaces the occurrence of `length` characters that ends at index `end` of block `id`,
    // in four steps: the occurrence gathered into its last block, the new word put in its
    // place, the automaton run again over what follows until it agrees with its old states,
    // and the words ending at the changed places counted anew.
    void replace(std::int32_t id, qsizetype end, qsizetype length, const WordView& word)
    {
        const auto r = std::size_t(d.rank[std::size_t(id)]);
        const qsizetype start = gatherStart(r, id, end + 1 - length);
        const std::int32_t before = stateBefore(r, start);
        const std::size_t first = putWord(id, start, length, word);
        const std::int32_t s = scanWord(id, start, before, word);
        rescanAfter(r, start + qsizetype(word.length), s);
        recount(id, first, start + qsizetype(word.length));
        if (block(id).size() > kBlockStretch * d.target)
            split(id);
    }

    // An occurrence that starts `-start` characters before block `id` (at line place `r`):
    // the characters of the earlier blocks it covers move to this block's front, with their
    // states and ends. Gives the occurrence's start in the block.
    qsizetype gatherStart(std::size_t r, std::int32_t id, qsizetype start)
    {
        for (std::size_t pr = r; start < 0;) {
            Block& from = block(d.order[--pr]);
            Block& to = block(id);
            const qsizetype m = std::min(-start, from.size());
            const auto cut = std::ptrdiff_t(from.size() - m);
            to.text.insert(to.text.begin(), from.text.begin() + cut, from.text.end());
            to.states.insert(to.states.begin(), from.states.begin() + cut, from.states.end());
            from.text.resize(std::size_t(cut));
            from.states.resize(std::size_t(cut));
            for (End& e : to.ends)
                e.at += std::int32_t(m);
            const std::size_t kept = from.endFrom(cut);
            const std::size_t moved = from.ends.size() - kept;
            to.ends.insert(to.ends.begin(), from.ends.begin() + std::ptrdiff_t(kept), from.ends.end());
            from.ends.resize(kept);
            for (std::size_t i = 0; i < moved; ++i) {
                to.ends[i].at -= std::int32_t(cut);
                markKey(to.ends[i].key, id);
            }
            start += m;
        }
        return start;
    }

    // The old stretch's words are uncounted, the rest of the block moves to make room for the
    // new word (the ends after the stretch move with it) and the word's characters go in.
    // Gives the place in the block's ends where the stretch's ends were.
    std::size_t putWord(std::int32_t id, qsizetype start, qsizetype length, const WordView& word)
    {
        Block& b = block(id);
        const auto n = qsizetype(word.length);
        const auto delta = std::int32_t(n - length);
        const std::size_t first = dropEnds(b, start, start + length);
        if (delta != 0) {
            openGap(b.text, std::size_t(start + length), delta);
            openGap(b.states, std::size_t(start + length), delta);
            for (std::size_t i = first; i < b.ends.size(); ++i)
                b.ends[i].at += delta;
        }
        if (n > 0)
            std::memcpy(b.text.data() + start, word.units, std::size_t(n) * sizeof(char16_t));
        return first;
    }

    // The automaton over the new word, from state `s`: its states and the ends in it (into
    // newEnds). Gives the state after the word.
    std::int32_t scanWord(std::int32_t id, qsizetype start, std::int32_t s, const WordView& word)
    {
        Block& b = block(id);
        d.newEnds.clear();
        const char16_t* units = b.text.data() + start;
        std::int32_t* states = b.states.data() + start;
        for (qsizetype j = 0; j < qsizetype(word.length); ++j) {
            s = a.step(s, units[j]);
            states[j] = s;
            const std::int32_t key = a.key(s);
            if (key != Automaton::kNoKey)
                addEnd(std::int32_t(start + j), key);
        }
        return s;
    }

    // The automaton over the old text after the new word, from state `s` at index `from` of
    // the block at line place `r`, until it is back in the state it had there (being
    // deterministic, it then agrees everywhere after). The rescanned places get their new
    // states at once and are listed in `rescanned`; their ends are counted anew by recount().
    void rescanAfter(std::size_t r, qsizetype from, std::int32_t s)
    {
        d.rescanned.clear();
        qsizetype i = from;
        for (std::size_t rr = r; rr < d.used; ++rr, i = 0) {
            const std::int32_t bid = d.order[rr];
            Block& rb = block(bid);
            for (const qsizetype size = rb.size(); i < size; ++i) {
                const std::int32_t next = a.step(s, rb.text[std::size_t(i)]);
                if (next == rb.states[std::size_t(i)])
                    return;
                s = next;
                rb.states[std::size_t(i)] = s;
                const std::int32_t key = a.key(s);
                d.rescanned.push_back({bid, std::int32_t(i), key});
                if (key != Automaton::kNoKey) {
                    __builtin_prefetch(t.cands_.data() + key);
                    __builtin_prefetch(d.seen.data() + key);
                }
            }
        }
    }

    // Words ending at the rescanned places are uncounted, then those of the new word (in
    // newEnds, to go at `first` of block `id`'s ends) and of the rescanned places counted.
    // The rescanned places of block `id` start at `after`, right after the new word.
    void recount(std::int32_t id, std::size_t first, qsizetype after)
    {
        Block& b = block(id);
        std::size_t inThis = 0; // rescanned places in this block
        while (inThis < d.rescanned.size() && d.rescanned[inThis].block == id)
            ++inThis;
        if (inThis > 0)
            dropEnds(b, after, after + qsizetype(inThis));
        for (std::size_t i = inThis; i < d.rescanned.size();) {
            const std::int32_t other = d.rescanned[i].block;
            std::size_t j = i;
            while (j < d.rescanned.size() && d.rescanned[j].block == other)
                ++j;
            dropEnds(block(other), 0, qsizetype(j - i));
            i = j;
        }
        for (std::size_t i = 0; i < inThis; ++i) {
            if (d.rescanned[i].key != Automaton::kNoKey)
                d.newEnds.push_back({d.rescanned[i].at, d.rescanned[i].key});
        }
        if (!d.newEnds.empty())
            b.ends.insert(b.ends.begin() + std::ptrdiff_t(first), d.newEnds.begin(), d.newEnds.end());
        for (std::size_t i = inThis; i < d.rescanned.size();) {
            const std::int32_t other = d.rescanned[i].block;
            Block& rb = block(other);
            std::size_t at = 0;
            for (; i < d.rescanned.size() && d.rescanned[i].block == other; ++i) {
                if (d.rescanned[i].key != Automaton::kNoKey)
                    rb.ends.insert(rb.ends.begin() + std::ptrdiff_t(at++), End{d.rescanned[i].at, d.rescanned[i].key});
            }
        }
        for (const End& e : d.newEnds)
            count(e.key, id);
        for (std::size_t i = inThis; i < d.rescanned.size(); ++i) {
            if (d.rescanned[i].key != Automaton::kNoKey)
                count(d.rescanned[i].key, d.rescanned[i].block);
        }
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
        const std::size_t cut = b.endFrom(half);
        tail.ends.assign(b.ends.begin() + std::ptrdiff_t(cut), b.ends.end());
        for (End& e : tail.ends)
            e.at -= std::int32_t(half);
        b.text.resize(std::size_t(half));
        b.states.resize(std::size_t(half));
        b.ends.resize(cut);
        const bool hadBits = several();
        ++d.used;
        d.order.insert(d.order.begin() + d.rank[std::size_t(id)] + 1, newId);
        d.rank.resize(d.used);
        for (std::size_t r = 0; r < d.used; ++r)
            d.rank[std::size_t(d.order[r])] = std::int32_t(r);
        d.inOrder = false;
        if (!hadBits || d.used > d.rowWords * kBitsPerWord)
            rebuildBits(std::max<std::size_t>(d.used * kBlockBitsRoom, kBitsPerWord));
        else
            markBlock(newId);
    }

    void rewrite(QString& line, const std::int32_t* preStates, const std::int32_t* preKeys)
    {
        load(line, preStates, preKeys);
        bool changed = false;
        while (!d.queue.empty()) {
            const auto position = std::int32_t(d.queue.takeLeast());
            const std::int32_t c = t.flatCand_[std::size_t(position)];
            Scratch::Impl::Seen& x = d.seen[std::size_t(c)];
            x.active = 0;
            if (x.count == 0)
                continue; // gone from the line since it was queued
            current = position;
            const Candidate& cand = t.cands_[std::size_t(c)];
            const Draw& w = t.draws_[std::size_t(x.cursor)];
            const std::int32_t picked = t.flatCand_[std::size_t(pick(w))];
            ++x.cursor;
            std::int32_t id = 0;
            qsizetype end = 0;
            // Unless the word replaced by itself (or, which cannot happen while the counts are
            // right, not found), the replacement is made; the candidate's next draw is queued
            // only if the line still holds it, as a candidate gone from the line comes back
            // into the queue when a change brings it back.
            if (picked != c && findFirst(c, id, end)) {
                replace(id, end, cand.length, t.wordOf(picked));
                changed = true;
            }
            if (x.count > 0 && !x.active && x.cursor < cand.drawEnd)
                enqueue(x.cursor, x);
        }
        gen.setState(Generator::stateAfter(jumps, lineStart, std::uint32_t(t.drawsPerLine())));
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
    substituteLines(&line, 1, gen, scratch);
}

void CompiledTable::substituteLines(QString* lines, qsizetype count, Generator& gen, Scratch& scratch) const
{
    Scratch::Impl& d = *scratch.d;
    const qsizetype alone = std::max<qsizetype>(kBlockStretch * d.blockUnits, kScannedAloneFrom);
    qsizetype total = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (lines[i].size() <= alone)
            total += lines[i].size();
    }
    d.preStates.resize(std::size_t(total));
    d.preKeys.resize(std::size_t(total));
    d.jobs.clear();
    qsizetype at = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype n = lines[i].size();
        if (n > alone)
            continue;
        automaton_.addJobs(d.jobs, reinterpret_cast<const char16_t*>(lines[i].utf16()), 0, n, d.preStates.data() + at,
                           d.preKeys.data() + at, d.blockUnits);
        at += n;
    }
    automaton_.scan(d.jobs.data(), d.jobs.size());
    at = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype n = lines[i].size();
        Run run{*this, automaton_, d, gen};
        if (n > alone) {
            run.rewrite(lines[i], nullptr, nullptr);
        } else {
            run.rewrite(lines[i], d.preStates.data() + at, d.preKeys.data() + at);
            at += n;
        }
    }
}

} // namespace vb::syn
