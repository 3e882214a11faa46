// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/formsdictionary.h"

#include "morphology/morphology.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace vb::syn {

namespace {

using morph::Morphology;
using morph::PartOfSpeech;
using morph::WordForm;

// A generated form spelled as the thesaurus spells the word it comes from: Russian text
// mostly writes "е" for "ё", and so does the thesaurus, except in the words where it keeps "ё".
QString spelledLike(const QString& form, const QString& thesaurusWord)
{
    return thesaurusWord.contains(u'ё') ? form : morph::withoutDots(form);
}

bool haveNoPartInCommon(const QStringList& a, const QStringList& b)
{
    return !a.isEmpty() && !b.isEmpty()
        && std::none_of(a.begin(), a.end(), [&](const QString& part) { return b.contains(part); });
}

// One dictionary line: each word with a space on either side, "|" between them.
QString lineOf(const QStringList& words)
{
    QString line;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (i > 0)
            line += u'|';
        line += u' ' + words[i] + u' ';
    }
    return line;
}

QString capitalised(const QString& word)
{
    return word.isEmpty() || !word.front().isLower() ? word : word.front().toUpper() + word.mid(1);
}

// The slots of a form, ordered and each once: where its readings stand in paradigms.
using Slots = QVarLengthArray<int, 4>;

// The forms of one word of the thesaurus, as the lines are made with them.
struct Lexeme {
    // One form as written (in the thesaurus's spelling), with all its readings.
    struct Written {
        QString text;
        Slots slots;
        bool takesALine = false;
        bool opensASentence = false;
        // Whether it is no other word's form: asked of the index of forms when first needed.
        enum class Only : int8_t { Unknown, No, Yes } only = Only::Unknown;
    };
    // The first usual form of a slot: the form as written, and which of the generator's
    // spellings it is (two readings give the same form only with the same spelling).
    struct SlotForm {
        int slot;
        int written;
        int spelling;
    };
    QStringList parts;            // parts of speech, as Morphology::partsOfSpeech
    std::vector<Written> written; // in the order of their first reading in the paradigm
    std::vector<SlotForm> bySlot; // ordered by slot

    const SlotForm* formIn(int slot) const
    {
        const auto found =
            std::lower_bound(bySlot.begin(), bySlot.end(), slot, [](const SlotForm& f, int s) { return f.slot < s; });
        return found != bySlot.end() && found->slot == slot ? &*found : nullptr;
    }
};

// What the rules of the lines ask of a reading, read from its slot's tags (README.md).
struct SlotTraits {
    // A full participle ("делающий", "сделанный"), declined as an adjective; not a short one
    // ("сделан") nor a gerund ("сделав").
    bool participle = false;
    bool pastPassive = false; // "сделанный", "сделан"
    // Whether a sentence can start with the form: it is no oblique case (a noun or adjective
    // in the genitive, dative, instrumental, prepositional comes after a preposition or
    // another word nearly always, the prepositional always) and no full participle.
    bool opensASentence = true;
    // The participles that prose seldom uses, all but the past passive, are kept in the
    // nominative and accusative only, where most of their uses are.
    bool seldomUsed = false;
};

SlotTraits traitsOf(const QString& slotName)
{
    const QStringList tags = slotName.split(u' ');
    const auto has = [&](const char16_t* tag) { return tags.contains(QStringView(tag)); };
    SlotTraits traits;
    traits.participle =
        tags.value(0).startsWith(u"vb") && (has(u"pp") || has(u"pprs")) && !has(u"adv") && !has(u"short");
    traits.pastPassive = has(u"pp") && has(u"pasv");
    const bool direct = has(u"nom") || has(u"acc") || has(u"voc");
    const bool oblique = has(u"gen") || has(u"dat") || has(u"ins") || has(u"prp") || has(u"loc") || has(u"par");
    traits.opensASentence = !traits.participle && (direct || !oblique);
    traits.seldomUsed = traits.participle && !traits.pastPassive && !direct;
    return traits;
}

// Whether a form of the entry's word, with a reading that is one of these forms, gets a line:
// a noun, adjective or verb form that the generator does not mark as unusual in all its
// readings, not a passive in "-ся", which reads as another verb ("имеется" of "иметь"), and
// not a seldom used participle in all its readings; and whether its line gets a capitalised
// copy: when one of its readings can open a sentence.
struct LineTest {
    bool allTakeOne = true;
    bool anyUsual = false;
    bool anyUsed = false;
    bool opensASentence = false;
    void add(const WordForm& f, const SlotTraits& traits)
    {
        allTakeOne = allTakeOne && f.part != PartOfSpeech::Other && !f.passive;
        anyUsual = anyUsual || !f.rare;
        anyUsed = anyUsed || !traits.seldomUsed;
        opensASentence = opensASentence || traits.opensASentence;
    }
    bool passed() const { return allTakeOne && anyUsual && anyUsed; }
};

// The traits of each slot of a morphology, found once for each.
class SlotTable {
public:
    explicit SlotTable(const Morphology& morphology) : morphology_(morphology) {}
    const SlotTraits& operator[](int slot)
    {
        while (int(traits_.size()) <= slot)
            traits_.push_back(traitsOf(morphology_.slotName(int(traits_.size()))));
        return traits_[std::size_t(slot)];
    }

private:
    const Morphology& morphology_;
    std::vector<SlotTraits> traits_;
};

Lexeme lexemeOf(const QString& lemma, const std::vector<WordForm>& forms, const Morphology& morphology,
                SlotTable& slots)
{
    Lexeme lexeme;
    lexeme.parts = morphology.partsOfSpeech(forms);
    QHash<QString, int> written;
    QHash<QString, int> spellings;
    std::vector<LineTest> tests;
    std::vector<Lexeme::SlotForm> usual;
    for (const WordForm& form : forms) {
        const QString text = spelledLike(form.text, lemma);
        auto at = written.find(text);
        if (at == written.end()) {
            at = written.insert(text, int(lexeme.written.size()));
            lexeme.written.push_back({text, {}, false, false, Lexeme::Written::Only::Unknown});
            tests.emplace_back();
        }
        Lexeme::Written& w = lexeme.written[std::size_t(*at)];
        if (!w.slots.contains(form.slot))
            w.slots.append(form.slot);
        tests[std::size_t(*at)].add(form, slots[form.slot]);
        if (!form.rare) {
            const int spelling = int(spellings.size());
            usual.push_back({form.slot, *at, *spellings.insert(form.text, spellings.value(form.text, spelling))});
        }
    }
    for (std::size_t i = 0; i < lexeme.written.size(); ++i) {
        std::sort(lexeme.written[i].slots.begin(), lexeme.written[i].slots.end());
        lexeme.written[i].takesALine = tests[i].passed();
        lexeme.written[i].opensASentence = tests[i].opensASentence;
    }
    // Stable: of the forms in one slot, the first in the generator's order stays first.
    std::stable_sort(usual.begin(), usual.end(), [](const auto& a, const auto& b) { return a.slot < b.slot; });
    usual.erase(std::unique(usual.begin(), usual.end(), [](const auto& a, const auto& b) { return a.slot == b.slot; }),
                usual.end());
    lexeme.bySlot = std::move(usual);
    return lexeme;
}

// The words of the thesaurus with their forms, and what it has learnt of them.
class Builder {
public:
    explicit Builder(Morphology& morphology) : morphology_(morphology) {}

    // Makes the forms of every word of `entries`, in one walk over the generator, and hands
    // each entry to `ready`, in order, as soon as the forms of all its words are made: the
    // forms come in the order of the words, which are gathered entry by entry, so the lines of
    // the first entries are made (and checked on the spelling thread) while the forms of the
    // later ones are still being made.
    void makeForms(const std::vector<ThesaurusEntry>& entries, const std::function<void(const ThesaurusEntry&)>& ready)
    {
        QStringList words;
        const auto add = [&](const QString& word) {
            if (!at_.contains(word)) {
                at_.insert(word, int(words.size()));
                words.append(word);
            }
        };
        std::vector<qsizetype> wordsWith; // the number of words gathered with each entry's
        wordsWith.reserve(entries.size());
        for (const ThesaurusEntry& entry : entries) {
            add(entry.word); // its parts of speech are needed even when it stays out ("а")
            for (const QString& word : entry.synonyms) {
                if (isDictionaryWord(word))
                    add(word);
            }
            wordsWith.push_back(words.size());
        }
        lemmas_ = words;
        lexemes_.resize(std::size_t(words.size())); // not resized again: lexeme() stays valid
        SlotTable slots(morphology_);
        std::size_t next = 0;
        morphology_.forEachParadigm(words, [&](qsizetype i, const std::vector<WordForm>& forms) {
            lexemes_[std::size_t(i)] = lexemeOf(words[i], forms, morphology_, slots);
            for (; next < entries.size() && wordsWith[next] <= i + 1; ++next)
                ready(entries[next]);
        });
        for (; next < entries.size(); ++next)
            ready(entries[next]);
    }

    Morphology& morphology() { return morphology_; }

    // The forms of an entry's word or of a synonym that isDictionaryWord accepts.
    Lexeme& lexeme(const QString& word) { return lexemes_[std::size_t(at_.value(word))]; }
    const QString& lemmaOf(const Lexeme& lexeme) const { return lemmas_[&lexeme - lexemes_.data()]; }

    // Whether `form`, a form of `lexeme`'s word, is no other word's form: a form that is also
    // another word's ("стали" of "сталь" and "стать") stands for neither in a line.
    bool onlyAFormOf(const Lexeme& lexeme, Lexeme::Written& form)
    {
        using Only = Lexeme::Written::Only;
        if (form.only == Only::Unknown)
            form.only = morphology_.onlyLemmaOf(form.text, lemmaOf(lexeme)) ? Only::Yes : Only::No;
        return form.only == Only::Yes;
    }

private:
    Morphology& morphology_;
    QHash<QString, int> at_;
    QStringList lemmas_;
    std::vector<Lexeme> lexemes_;
};

// The form of `synonym` that stands for `form`, a form of the entry's word, in a line: the same
// for every reading of that form, reading exactly as that form does (the same slots, and no
// other word's form), since every word of a line is replaced by the others; null when there is
// none.
const Lexeme::Written* sameFormOf(Lexeme& synonym, const Lexeme::Written& form, Builder& with)
{
    const Lexeme::SlotForm* common = nullptr;
    for (const int slot : form.slots) {
        const Lexeme::SlotForm* same = synonym.formIn(slot);
        if (!same || (common && same->spelling != common->spelling))
            return nullptr;
        common = same;
    }
    if (!common)
        return nullptr;
    Lexeme::Written& written = synonym.written[std::size_t(common->written)];
    if (written.slots != form.slots || !with.onlyAFormOf(synonym, written))
        return nullptr;
    return &written;
}

// A line of another form of the entry's word: the form and the same form of its synonyms, in
// the thesaurus's order, before the spelling check; and whether it gets a capitalised copy.
struct FormLine {
    QStringList words;
    bool opensASentence = false;
};

// The lines of the other forms of `head`.
std::vector<FormLine> formLines(const QString& head, const QStringList& synonyms, Builder& with)
{
    std::vector<Lexeme*> oneWord;
    for (const QString& s : synonyms) {
        if (!s.contains(u' '))
            oneWord.push_back(&with.lexeme(s));
    }
    std::vector<FormLine> lines;
    if (oneWord.empty() || head.contains(u' '))
        return lines;
    Lexeme& lexeme = with.lexeme(head);
    for (Lexeme::Written& form : lexeme.written) {
        if (form.text == head || !form.takesALine || !with.onlyAFormOf(lexeme, form))
            continue;
        QStringList words{form.text};
        for (Lexeme* synonym : oneWord) {
            const Lexeme::Written* same = sameFormOf(*synonym, form, with);
            if (same && !words.contains(same->text))
                words.append(same->text);
        }
        if (words.size() >= 2)
            lines.push_back({words, form.opensASentence});
    }
    return lines;
}

// The lines of one entry: its dictionary-form line (none when it has fewer than two words)
// and the lines of its word's other forms, before the spelling check.
struct EntryLines {
    QStringList dictionaryForm;
    std::vector<FormLine> forms;
};

EntryLines entryLines(const ThesaurusEntry& entry, Builder& with)
{
    Morphology& morphology = with.morphology();
    const bool headIsAWord = isDictionaryWord(entry.word);
    const QStringList& headParts = with.lexeme(entry.word).parts;
    QStringList synonyms;
    for (const QString& s : entry.synonyms) {
        if (!isDictionaryWord(s))
            continue;
        const QStringList& parts = with.lexeme(s).parts;
        // Left out: a synonym of another part of speech, and one that is only another word's
        // form ("люди" of "человек", "стало" of "стать"), which is not in the dictionary form.
        if (haveNoPartInCommon(headParts, parts) || (parts.isEmpty() && !s.contains(u' ') && morphology.isForm(s)))
            continue;
        synonyms.append(s);
    }
    EntryLines lines;
    QStringList first = synonyms;
    if (headIsAWord)
        first.prepend(entry.word);
    if (first.size() < 2)
        return lines;
    lines.dictionaryForm = first;
    if (headIsAWord)
        lines.forms = formLines(entry.word, synonyms, with);
    return lines;
}

// The second stage of the build, on a thread of its own: the spelling check of the generated
// forms (the build's slowest part, Hunspell's), the capitalised lines and the writing, while
// the calling thread makes the next entries' lines. Batches are handled in the order given.
class SpellingStage {
public:
    SpellingStage(const WordCheck& isWord, const std::function<void(QByteArrayView)>& write)
        : isWord_(isWord), write_(write), thread_([this] { run(); })
    {
    }
    ~SpellingStage() { close(); }

    // Queues a batch; waits while the stage is far behind. False once the stage has failed.
    bool add(std::vector<EntryLines> batch)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return queue_.size() < kMostBatches || failure_; });
        if (failure_)
            return false;
        queue_.push_back(std::move(batch));
        changed_.notify_all();
        return true;
    }

    // Waits for the stage to write every batch; throws what made it fail.
    void finish()
    {
        close();
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    static constexpr std::size_t kMostBatches = 8;
    // The synonyms a form line carries at most: the thesaurus's first, its closest.
    static constexpr qsizetype kMostSynonyms = 3;

    void close()
    {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    void run()
    {
        try {
            for (;;) {
                std::vector<EntryLines> batch;
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [&] { return !queue_.empty() || closed_; });
                    if (queue_.empty())
                        return;
                    batch = std::move(queue_.front());
                    queue_.pop_front();
                }
                changed_.notify_all();
                write_(textOf(batch).toUtf8());
            }
        } catch (...) {
            const std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
            changed_.notify_all();
        }
    }

    bool isWord(const QString& word)
    {
        auto known = words_.find(word);
        if (known == words_.end())
            known = words_.insert(word, isWord_(word));
        return *known;
    }

    // The batch's lines as text, each entry's capitalised copies after its lines. A form line
    // keeps its first word and the first kMostSynonyms of its synonyms that the spelling
    // dictionary knows; it is left out when it knows no synonym or not the first word, and
    // when an earlier line has the same words in whatever order.
    QString textOf(const std::vector<EntryLines>& batch)
    {
        QString text;
        std::vector<std::pair<QStringList, bool>> lines; // words, whether capitalised too
        for (const EntryLines& entry : batch) {
            lines.clear();
            if (!entry.dictionaryForm.isEmpty()) {
                lines.emplace_back(entry.dictionaryForm, true);
                isNew(entry.dictionaryForm);
            }
            for (const FormLine& line : entry.forms) {
                const QStringList& words = line.words;
                if (!isWord(words.first()))
                    continue;
                QStringList known{words.first()};
                for (qsizetype i = 1; i < words.size() && known.size() <= kMostSynonyms; ++i) {
                    if (isWord(words[i]))
                        known.append(words[i]);
                }
                if (known.size() >= 2 && isNew(known))
                    lines.emplace_back(known, line.opensASentence);
            }
            for (const auto& [words, capitals] : lines)
                text += lineOf(words) + QStringLiteral("\r\n");
            for (const auto& [words, capitals] : lines) {
                if (!capitals || !words.first().front().isLower())
                    continue;
                QStringList capitalisedWords;
                for (const QString& word : words)
                    capitalisedWords.append(capitalised(word));
                text += lineOf(capitalisedWords) + QStringLiteral("\r\n");
            }
        }
        return text;
    }

    // Whether no line before had these words, in whatever order; remembers them.
    bool isNew(QStringList words)
    {
        words.sort();
        const QString key = words.join(u'|');
        if (groups_.contains(key))
            return false;
        groups_.insert(key);
        return true;
    }

    const WordCheck& isWord_;
    const std::function<void(QByteArrayView)>& write_;
    QHash<QString, bool> words_;
    QSet<QString> groups_; // the words of every line written, ordered and joined
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<EntryLines>> queue_;
    bool closed_ = false;
    std::exception_ptr failure_;
    std::jthread thread_;
};

} // namespace

void buildFormsDictionary(const std::vector<ThesaurusEntry>& entries, morph::Morphology& morphology,
                          const WordCheck& isWord, const std::function<void(QByteArrayView)>& write)
{
    constexpr std::size_t kBatch = 64;
    Builder with(morphology);
    SpellingStage spelling(isWord, write);
    std::vector<EntryLines> batch;
    bool failed = false; // the spelling stage has failed: finish() says why
    with.makeForms(entries, [&](const ThesaurusEntry& entry) {
        if (failed)
            return;
        batch.push_back(entryLines(entry, with));
        if (batch.size() == kBatch)
            failed = !spelling.add(std::exchange(batch, {}));
    });
    if (!batch.empty() && !failed)
        spelling.add(std::move(batch));
    spelling.finish();
}

QByteArray buildFormsDictionary(const std::vector<ThesaurusEntry>& entries, morph::Morphology& morphology,
                                const WordCheck& isWord)
{
    QByteArray out;
    buildFormsDictionary(entries, morphology, isWord, [&](QByteArrayView text) { out += text; });
    return out;
}

} // namespace vb::syn
