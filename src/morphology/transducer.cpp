// SPDX-License-Identifier: GPL-3.0-or-later
#include "morphology/transducer.h"

#include "base/failure.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <lttoolbox/alphabet.h>
#include <lttoolbox/file_utils.h>
#include <lttoolbox/transducer.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

namespace vb::morph {

namespace {

// The longest run of tags a path may carry, and the most transitions without a letter in a
// row: bounds for the walks, far above what a dictionary holds, so that a loop of empty
// transitions cannot keep a walk going.
constexpr int kMostTags = 24;
constexpr int kMostEmptySteps = 32;

// FNV-1a, one letter at a time, with "ё" read as "е" (undottedHash).
constexpr uint64_t kFirstHash = 14695981039346656037ull;

uint64_t hashedOn(uint64_t hash, char32_t c)
{
    c = c == U'ё' ? U'е' : c == U'Ё' ? U'Е' : c;
    return (hash ^ uint64_t(c)) * 1099511628211ull;
}

// Whether the letter asked for (`asked`) matches the transducer's letter: "е" also matches "ё".
bool letterMatches(char32_t asked, int32_t letter)
{
    if (int32_t(asked) == letter)
        return true;
    return (asked == U'е' && letter == int32_t(U'ё')) || (asked == U'Е' && letter == int32_t(U'Ё'));
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

// The steps of reading a transducer file into a LetterTransducer.
struct LetterTransducer::Loader {
    // The file's sections and alphabet, as lttoolbox reads them.
    static void read(const QString& file, Alphabet& alphabet, std::map<UString, Transducer>& sections)
    {
        std::unique_ptr<FILE, FileCloser> in(std::fopen(QFile::encodeName(file).constData(), "rb"));
        if (!in)
            throw Failure(QStringLiteral("Cannot read the transducer %1").arg(file));
        // lttoolbox reads a file of another kind without noticing: check its mark first.
        char magic[4] = {};
        if (std::fread(magic, 1, 4, in.get()) != 4 || !std::equal(magic, magic + 4, "LTTB"))
            throw Failure(QStringLiteral("Not an lttoolbox transducer: %1").arg(file));
        std::rewind(in.get());
        std::set<UChar32> letters;
        try {
            readTransducerSet(in.get(), letters, alphabet, sections);
        } catch (const std::exception& e) {
            throw Failure(QStringLiteral("Cannot read the transducer %1: %2").arg(file, QString::fromUtf8(e.what())));
        }
    }

    // A section's states after those of the sections before, with its transitions.
    static void add(LetterTransducer& fst, Transducer& section, const Alphabet& alphabet)
    {
        const uint32_t base = uint32_t(fst.firstTransition_.size());
        int states = section.getInitial() + 1;
        auto& table = section.getTransitions();
        for (const auto& [state, out] : table) {
            states = std::max(states, state + 1);
            for (const auto& [code, target] : out)
                states = std::max(states, target.first + 1);
        }
        const auto finals = section.getFinals();
        for (const auto& [state, weight] : finals)
            states = std::max(states, state + 1);
        fst.starts_.push_back(base + uint32_t(section.getInitial()));
        fst.final_.resize(base + uint32_t(states), false);
        for (const auto& [state, weight] : finals)
            fst.final_[base + uint32_t(state)] = true;
        for (int state = 0; state < states; ++state) {
            fst.firstTransition_.push_back(uint32_t(fst.transitions_.size()));
            const auto found = table.find(state);
            if (found == table.end())
                continue;
            for (const auto& [code, target] : found->second) {
                const auto& [input, output] = alphabet.decode(code);
                fst.transitions_.push_back({input, output, base + uint32_t(target.first)});
            }
        }
    }

    static void numberLetters(LetterTransducer& fst)
    {
        for (const Transition& t : fst.transitions_) {
            for (const int32_t symbol : {t.input, t.output}) {
                if (symbol > 0 && fst.letterNumbers_.size() < kLetterNumbers - 1)
                    fst.letterNumbers_.emplace(char32_t(symbol), fst.letterNumbers_.size());
            }
        }
    }

    static void orderBySymbol(LetterTransducer& fst, Side side)
    {
        std::vector<uint32_t>& order = fst.bySymbol_[side];
        order.resize(fst.transitions_.size());
        for (uint32_t t = 0; t < order.size(); ++t)
            order[t] = t;
        const auto symbol = [&](uint32_t t) {
            return side == Input ? fst.transitions_[t].input : fst.transitions_[t].output;
        };
        for (std::size_t s = 0; s + 1 < fst.firstTransition_.size(); ++s) {
            std::stable_sort(order.begin() + fst.firstTransition_[s], order.begin() + fst.firstTransition_[s + 1],
                             [&](uint32_t a, uint32_t b) { return symbol(a) < symbol(b); });
        }
    }

    // Tags are numbered -1, -2, ... in the alphabet; their names are kept without "<" and ">".
    static void nameTags(LetterTransducer& fst, const Alphabet& alphabet)
    {
        fst.tagNames_.resize(std::size_t(alphabet.size()) + 1);
        for (int32_t tag = 1; tag <= alphabet.size(); ++tag) {
            UString name;
            alphabet.getSymbol(name, -tag);
            if (name.size() >= 2 && name.front() == u'<' && name.back() == u'>')
                name = name.substr(1, name.size() - 2);
            fst.tagNames_[std::size_t(tag)] = QString::fromStdU16String(name);
        }
    }
};

LetterTransducer::LetterTransducer(const QString& file)
{
    Alphabet alphabet;
    std::map<UString, Transducer> sections;
    Loader::read(file, alphabet, sections);
    // All sections in one array of states.
    for (auto& [name, section] : sections)
        Loader::add(*this, section, alphabet);
    firstTransition_.push_back(uint32_t(transitions_.size()));
    Loader::numberLetters(*this);
    for (const Side side : {Input, Output}) {
        Loader::orderBySymbol(*this, side);
        findWaysOn(side);
    }
    Loader::nameTags(*this, alphabet);
    for (const uint32_t start : starts_)
        loops_.push_back(hasLoopFrom(start));
}

// One walk over the transducer: a depth-first search that follows, on the side it reads,
// the letters of one text and the empty symbol (and, for a paradigm, tags once the lemma is
// read), and records the other side.
struct LetterTransducer::Walk {
    const LetterTransducer& fst;
    std::u32string text;
    Side reads;
    // The number of each letter of the text, and of the same letter with dots ("ё" for
    // "е"; the letter's own number for any other letter).
    std::vector<std::pair<std::size_t, std::size_t>> numbers;
    bool lemmasOnly; // records the lemma of each path found, once, and nothing else
    std::u32string lemma;
    TagNumbers tags;
    std::u32string form;
    std::vector<TransducerPath> found;
    std::u32string lastLemma; // of the last path found, whose QString the next may share

    // Whether a path from `state`, with `read` letters of the text read, can still match.
    bool viable(uint32_t state, std::size_t read) const
    {
        if (read == text.size())
            return fst.endsWithoutLetters_[reads][state];
        const LetterSet& next = fst.nextLetters_[reads][state];
        return next[numbers[read].first] || next[numbers[read].second];
    }

    // Walks the sections whose number `section` accepts.
    void start(const std::function<bool(std::size_t section)>& section = {})
    {
        for (const char32_t letter : text) {
            const char32_t dotted = letter == U'е' ? U'ё' : letter == U'Е' ? U'Ё' : letter;
            numbers.emplace_back(fst.letterNumber(letter), fst.letterNumber(dotted));
        }
        for (std::size_t s = 0; s < fst.starts_.size(); ++s) {
            if ((!section || section(s)) && viable(fst.starts_[s], 0))
                from(fst.starts_[s], 0, 0);
        }
    }

    void record()
    {
        if (found.empty() || lemma != lastLemma) {
            lastLemma = lemma;
            found.push_back({QString::fromUcs4(lemma.data(), qsizetype(lemma.size())), {}, {}});
        } else if (lemmasOnly) {
            return;
        } else {
            found.push_back({found.back().lemma, {}, {}});
        }
        if (!lemmasOnly) {
            found.back().tags = tags;
            found.back().form = QString::fromUcs4(form.data(), qsizetype(form.size()));
        }
    }

    void from(uint32_t state, std::size_t read, int emptySteps)
    {
        if (read == text.size() && !tags.empty() && fst.final_[state])
            record();
        const std::vector<uint32_t>& order = fst.bySymbol_[reads];
        const auto begin = order.begin() + fst.firstTransition_[state];
        const auto end = order.begin() + fst.firstTransition_[state + 1];
        auto symbol = [&](uint32_t t) {
            return reads == Input ? fst.transitions_[t].input : fst.transitions_[t].output;
        };
        const auto letters = std::partition_point(begin, end, [&](uint32_t t) { return symbol(t) <= 0; });
        for (auto t = begin; t != letters; ++t)
            follow(fst.transitions_[*t], read, emptySteps);
        if (read == text.size())
            return;
        // The letter and the same with dots, in the order of their code points, as the
        // transitions are ordered ("Ё" comes before "Е", "ё" after "е").
        const char32_t letter = text[read];
        const char32_t dotted = letter == U'е' ? U'ё' : letter == U'Е' ? U'Ё' : letter;
        const auto [first, second] = std::minmax(letter, dotted);
        for (const char32_t wanted : {first, second}) {
            auto t = std::partition_point(letters, end, [&](uint32_t t) { return symbol(t) < int32_t(wanted); });
            for (; t != end && symbol(*t) == int32_t(wanted); ++t)
                follow(fst.transitions_[*t], read, emptySteps);
            if (first == second)
                break;
        }
    }

    void follow(const Transition& t, std::size_t read, int emptySteps)
    {
        const int32_t asked = reads == Input ? t.input : t.output;
        const int32_t input = t.input;
        const int32_t output = t.output;
        // On the read side: a letter of the text, a tag once the text is read (a paradigm
        // only), or nothing.
        bool advance = false;
        if (asked > 0) {
            if (read >= text.size() || !letterMatches(text[read], asked))
                return;
            advance = true;
        } else if (asked < 0 && (reads == Output || read < text.size())) {
            return;
        }
        if (!advance && ++emptySteps > kMostEmptySteps)
            return;
        // The input side is a lemma and then tags: a letter after a tag makes no path.
        if ((input > 0 && !tags.empty()) || (input < 0 && int(tags.size()) >= kMostTags) || output < 0)
            return;
        const std::size_t next = read + (advance ? 1 : 0);
        if (!viable(t.to, next))
            return;
        const std::size_t lemmaSize = lemma.size();
        const std::size_t formSize = form.size();
        if (input > 0)
            lemma.push_back(char32_t(input));
        else if (input < 0)
            tags.push_back(input);
        if (output > 0)
            form.push_back(char32_t(output));
        from(t.to, next, advance ? 0 : emptySteps);
        lemma.resize(lemmaSize);
        form.resize(formSize);
        if (input < 0)
            tags.removeLast();
    }
};

std::size_t LetterTransducer::letterNumber(char32_t letter) const
{
    const auto found = letterNumbers_.find(letter);
    return found == letterNumbers_.end() ? kLetterNumbers - 1 : found->second;
}

// nextLetters_ and endsWithoutLetters_ of one side, to a fixed point: a state's next letters
// are those of its transitions with a letter on that side and those of the states its empty
// steps lead to. On the input side a tag is an empty step for the end (a lemma's tags follow
// it) but leads to no letter; on the output side a tag leads nowhere.
void LetterTransducer::findWaysOn(Side side)
{
    const std::size_t states = final_.size();
    std::vector<LetterSet>& next = nextLetters_[side];
    std::vector<bool>& ends = endsWithoutLetters_[side];
    next.assign(states, LetterSet());
    ends = final_;
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t s = states; s-- > 0;) {
            LetterSet letters = next[s];
            bool end = ends[s];
            for (uint32_t t = firstTransition_[s]; t < firstTransition_[s + 1]; ++t) {
                const Transition& tr = transitions_[t];
                const int32_t symbol = side == Input ? tr.input : tr.output;
                if (symbol > 0)
                    letters.set(letterNumber(char32_t(symbol)));
                else if (symbol == 0)
                    letters |= next[tr.to];
                if (symbol == 0 || (symbol < 0 && side == Input))
                    end = end || ends[tr.to];
            }
            if (letters != next[s] || end != ends[s]) {
                next[s] = letters;
                ends[s] = end;
                changed = true;
            }
        }
    }
}

bool LetterTransducer::hasLoopFrom(uint32_t start) const
{
    // Depth first with the states on the way marked: reaching one of them again is a loop.
    enum Mark : uint8_t { New, OnTheWay, Done };
    std::vector<Mark> marks(final_.size(), New);
    std::vector<std::pair<uint32_t, uint32_t>> stack{{start, firstTransition_[start]}};
    marks[start] = OnTheWay;
    while (!stack.empty()) {
        auto& [state, next] = stack.back();
        if (next == firstTransition_[state + 1]) {
            marks[state] = Done;
            stack.pop_back();
            continue;
        }
        const uint32_t to = transitions_[next++].to;
        if (marks[to] == OnTheWay)
            return true;
        if (marks[to] == New) {
            marks[to] = OnTheWay;
            stack.emplace_back(to, firstTransition_[to]);
        }
    }
    return false;
}

int32_t LetterTransducer::tagNumber(const QString& name) const
{
    for (std::size_t i = 1; i < tagNames_.size(); ++i) {
        if (tagNames_[i] == name)
            return -int32_t(i);
    }
    return 0;
}

// A depth-first walk over every path of the sections without loops, following each state's
// transitions in the order of their input symbols, so that the paths of one lemma come in the
// order in which paradigm() gives them. `found` is called with the lemma, the tags and the form
// of each path: any callable, so that the millions of paths of a dictionary cost no indirect
// call each.
struct LetterTransducer::AllPaths {
    const LetterTransducer& fst;
    std::u32string lemma;
    TagNumbers tags;
    std::u32string form;
    // The undottedHash of each start of the lemma and of the form, the empty one first.
    std::vector<uint64_t> lemmaKeys{kFirstHash};
    std::vector<uint64_t> formKeys{kFirstHash};

    template <typename Found>
    void from(uint32_t state, const Found& found)
    {
        if (!tags.isEmpty() && fst.final_[state])
            found(PathView{lemma, tags, form, lemmaKeys.back(), formKeys.back()});
        const std::vector<uint32_t>& order = fst.bySymbol_[Input];
        for (uint32_t i = fst.firstTransition_[state]; i < fst.firstTransition_[state + 1]; ++i) {
            const Transition& tr = fst.transitions_[order[i]];
            if ((tr.input > 0 && !tags.isEmpty()) || tr.output < 0 || (tr.input < 0 && tags.size() >= kMostTags))
                continue;
            if (tr.input > 0) {
                lemma.push_back(char32_t(tr.input));
                lemmaKeys.push_back(hashedOn(lemmaKeys.back(), char32_t(tr.input)));
            } else if (tr.input < 0) {
                tags.append(tr.input);
            }
            if (tr.output > 0) {
                form.push_back(char32_t(tr.output));
                formKeys.push_back(hashedOn(formKeys.back(), char32_t(tr.output)));
            }
            from(tr.to, found);
            if (tr.input > 0) {
                lemma.pop_back();
                lemmaKeys.pop_back();
            } else if (tr.input < 0) {
                tags.removeLast();
            }
            if (tr.output > 0) {
                form.pop_back();
                formKeys.pop_back();
            }
        }
    }

    template <typename Found>
    void walk(std::size_t section, const Found& found)
    {
        if (!fst.loops_[section])
            from(fst.starts_[section], found);
    }
};

void LetterTransducer::forEachPath(const PathVisitor& found) const
{
    AllPaths all{*this, {}, {}, {}};
    for (std::size_t s = 0; s < starts_.size(); ++s)
        all.walk(s, found);
}

namespace {

// Whether the lemma `asked` reads the transducer's `lemma`, as a walk reads it: "е" also
// reads "ё".
bool readsAs(std::u32string_view asked, std::u32string_view lemma)
{
    if (asked.size() != lemma.size())
        return false;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        if (!letterMatches(asked[i], int32_t(lemma[i])))
            return false;
    }
    return true;
}

} // namespace

uint64_t undottedHash(std::u32string_view letters)
{
    uint64_t hash = kFirstHash;
    for (const char32_t c : letters)
        hash = hashedOn(hash, c);
    return hash;
}

void LetterTransducer::paradigms(const QStringList& lemmas, const ParadigmTaker& found) const
{
    // A path as it is kept until it is handed over: numbers of its lemma's spelling and of its
    // tags in the tables below, and where its form is in `forms`. Tens of thousands of lemmas
    // have millions of paths, which as TransducerPaths would take ten times the memory.
    struct Kept {
        uint32_t lemma;
        uint32_t tags;
        uint32_t form;
        uint32_t formLength;
    };
    std::vector<std::vector<Kept>> kept(std::size_t(lemmas.size()));
    QStringList lemmaTexts;
    std::vector<TagNumbers> tagTable;
    QHash<TagNumbers, uint32_t> tagNumbers;
    QString forms;
    const auto keep = [&](std::size_t lemma, uint32_t lemmaText, uint32_t tags, std::u32string_view form) {
        const auto start = uint32_t(forms.size());
        for (const char32_t c : form) {
            if (QChar::requiresSurrogates(c)) {
                forms += QChar(QChar::highSurrogate(c));
                forms += QChar(QChar::lowSurrogate(c));
            } else {
                forms += QChar(char16_t(c));
            }
        }
        kept[lemma].push_back({lemmaText, tags, start, uint32_t(forms.size()) - start});
    };

    std::vector<std::u32string> asked;
    std::unordered_multimap<uint64_t, std::size_t> byKey;
    asked.reserve(std::size_t(lemmas.size()));
    for (const QString& lemma : lemmas) {
        asked.push_back(lemma.toStdU32String());
        byKey.emplace(undottedHash(asked.back()), asked.size() - 1);
    }
    // The lemmas asked for that the path being visited reads, found once for each lemma, and
    // the number of its spelling.
    std::u32string lastLemma;
    std::vector<std::size_t> reading;
    uint32_t lemmaText = 0;
    bool first = true;
    const auto visit = [&](const PathView& path) {
        const std::u32string_view lemma = path.lemma;
        if (first || lemma != lastLemma) {
            first = false;
            lastLemma = lemma;
            reading.clear();
            const auto [begin, end] = byKey.equal_range(path.lemmaKey);
            for (auto i = begin; i != end; ++i) {
                if (readsAs(asked[i->second], lemma))
                    reading.push_back(i->second);
            }
            if (!reading.empty()) {
                lemmaText = uint32_t(lemmaTexts.size());
                lemmaTexts.append(QString::fromUcs4(lemma.data(), qsizetype(lemma.size())));
            }
        }
        if (reading.empty())
            return;
        auto tagNumber = tagNumbers.constFind(path.tags);
        if (tagNumber == tagNumbers.constEnd()) {
            tagNumber = tagNumbers.insert(path.tags, uint32_t(tagTable.size()));
            tagTable.push_back(path.tags);
        }
        for (const std::size_t i : reading)
            keep(i, lemmaText, *tagNumber, path.form);
    };
    AllPaths all{*this, {}, {}, {}};
    // A section with a loop has no end of paths: there each lemma is walked by itself.
    for (std::size_t s = 0; s < starts_.size(); ++s) {
        if (!loops_[s]) {
            all.walk(s, visit);
            continue;
        }
        for (std::size_t i = 0; i < asked.size(); ++i) {
            Walk walk{*this, asked[i], Input, {}, false, {}, {}, {}, {}, {}};
            walk.start([&](std::size_t section) { return section == s; });
            for (const TransducerPath& path : walk.found) {
                // Kept as the others are, so that the sections' order is kept too.
                lemmaTexts.append(path.lemma);
                tagTable.push_back(path.tags);
                keep(i, uint32_t(lemmaTexts.size() - 1), uint32_t(tagTable.size() - 1), path.form.toStdU32String());
            }
        }
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        std::vector<TransducerPath> paths;
        paths.reserve(kept[i].size());
        for (const Kept& k : kept[i])
            paths.push_back({lemmaTexts[k.lemma], tagTable[k.tags], forms.sliced(k.form, k.formLength)});
        std::vector<Kept>().swap(kept[i]);
        found(qsizetype(i), std::move(paths));
    }
}

QString LetterTransducer::tagName(int32_t tag) const
{
    const std::size_t index = std::size_t(-int64_t(tag));
    return tag < 0 && index < tagNames_.size() ? tagNames_[index] : QString();
}

std::vector<TransducerPath> LetterTransducer::paradigm(const QString& lemma) const
{
    Walk walk{*this, lemma.toStdU32String(), Input, {}, false, {}, {}, {}, {}, {}};
    walk.start();
    return std::move(walk.found);
}

QStringList LetterTransducer::lemmasOf(const QString& word) const
{
    Walk walk{*this, word.toStdU32String(), Output, {}, true, {}, {}, {}, {}, {}};
    walk.start();
    QStringList lemmas;
    for (const TransducerPath& path : walk.found) {
        if (!lemmas.contains(path.lemma))
            lemmas.append(path.lemma);
    }
    return lemmas;
}

} // namespace vb::morph
