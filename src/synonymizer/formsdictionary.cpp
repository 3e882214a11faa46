// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/formsdictionary.h"

#include "morphology/morphology.h"

#include <QHash>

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

// The slots of a form, in order: where its readings stand in paradigms.
using Slots = std::vector<int>;

Slots slotsOf(const std::vector<const WordForm*>& readings)
{
    Slots slots;
    for (const WordForm* reading : readings)
        slots.push_back(reading->slot);
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    return slots;
}

// What the lines are made with, and what it has learnt of words so far.
class Builder {
public:
    explicit Builder(Morphology& morphology) : morphology_(morphology) {}

    Morphology& morphology() { return morphology_; }

    // Whether `written`, a form of `lemma`, is no other word's form: a form that is also
    // another word's ("стали" of "сталь" and "стать") stands for neither in a line.
    bool onlyAFormOf(const QString& lemma, const QString& written)
    {
        auto known = onlyOf_.find(written);
        if (known == onlyOf_.end())
            known = onlyOf_.insert(written, {lemma, morphology_.onlyLemmaOf(written, lemma)});
        return known->first == lemma ? known->second : morphology_.onlyLemmaOf(written, lemma);
    }

    // The readings of each form of `lemma` as written (in the thesaurus's spelling), in the
    // order of the paradigm. The pointers are into `forms`, the paradigm's copy.
    std::vector<std::pair<QString, std::vector<const WordForm*>>> formsAsWritten(const QString& lemma,
                                                                                 std::vector<WordForm>& forms)
    {
        forms = morphology_.paradigm(lemma); // a copy: the morphology's paradigms grow later
        std::vector<std::pair<QString, std::vector<const WordForm*>>> written;
        QHash<QString, std::size_t> at;
        for (const WordForm& form : forms) {
            const QString text = spelledLike(form.text, lemma);
            auto found = at.find(text);
            if (found == at.end()) {
                found = at.insert(text, written.size());
                written.emplace_back(text, std::vector<const WordForm*>());
            }
            written[*found].second.push_back(&form);
        }
        return written;
    }

    // The slots of `written` as a form of `lemma`.
    const Slots& slotsOf(const QString& lemma, const QString& written)
    {
        auto forms = slots_.find(lemma);
        if (forms == slots_.end()) {
            QHash<QString, Slots> slots;
            std::vector<WordForm> paradigm;
            for (const auto& [text, readings] : formsAsWritten(lemma, paradigm))
                slots.insert(text, syn::slotsOf(readings));
            forms = slots_.insert(lemma, slots);
        }
        static const Slots none;
        const auto found = forms->constFind(written);
        return found == forms->constEnd() ? none : *found;
    }

private:
    Morphology& morphology_;
    QHash<QString, std::pair<QString, bool>> onlyOf_; // form: the lemma asked for, the answer
    QHash<QString, QHash<QString, Slots>> slots_;
};

// The form of `synonym` that stands for a form of the entry's word in a line: the same for
// every reading of that form, reading exactly as that form does (the same slots, and no other
// word's form), since every word of a line is replaced by the others; empty when there is none.
QString sameFormOf(const QString& synonym, const std::vector<const WordForm*>& readings, const Slots& slots,
                   Builder& with)
{
    QString common;
    for (const WordForm* reading : readings) {
        const QString form = with.morphology().inflect(synonym, *reading);
        if (form.isEmpty() || (!common.isEmpty() && form != common))
            return {};
        common = form;
    }
    const QString written = spelledLike(common, synonym);
    if (with.slotsOf(synonym, written) != slots || !with.onlyAFormOf(synonym, written))
        return {};
    return written;
}

// Whether a form of the entry's word, with these readings, gets a line: a noun, adjective or
// verb form that the generator does not mark as unusual in all its readings, and not a passive
// in "-ся", which reads as another verb ("имеется" of "иметь").
bool takesALine(const std::vector<const WordForm*>& readings)
{
    return std::all_of(readings.begin(), readings.end(),
                       [](const WordForm* f) { return f->part != PartOfSpeech::Other && !f->passive; })
        && std::any_of(readings.begin(), readings.end(), [](const WordForm* f) { return !f->rare; });
}

// The lines of the other forms of `head`, each a list of words: the form and its synonyms.
std::vector<QStringList> formLines(const QString& head, const QStringList& synonyms, Builder& with)
{
    QStringList oneWord;
    for (const QString& s : synonyms) {
        if (!s.contains(u' '))
            oneWord.append(s);
    }
    std::vector<QStringList> lines;
    if (oneWord.isEmpty() || head.contains(u' '))
        return lines;
    std::vector<WordForm> paradigm;
    for (const auto& [written, readings] : with.formsAsWritten(head, paradigm)) {
        if (written == head || !takesALine(readings) || !with.onlyAFormOf(head, written))
            continue;
        const Slots slots = slotsOf(readings);
        QStringList words{written};
        for (const QString& synonym : oneWord) {
            const QString same = sameFormOf(synonym, readings, slots, with);
            if (!same.isEmpty() && !words.contains(same))
                words.append(same);
        }
        if (words.size() >= 2)
            lines.push_back(words);
    }
    return lines;
}

// The lines of one entry: its dictionary-form line (none when it has fewer than two words)
// and the lines of its word's other forms, before the spelling check.
struct EntryLines {
    QStringList dictionaryForm;
    std::vector<QStringList> forms;
};

EntryLines entryLines(const ThesaurusEntry& entry, Builder& with)
{
    Morphology& morphology = with.morphology();
    const QStringList headParts = morphology.partsOfSpeech(entry.word);
    QStringList synonyms;
    for (const QString& s : entry.synonyms) {
        if (!isDictionaryWord(s))
            continue;
        const QStringList parts = morphology.partsOfSpeech(s);
        // Left out: a synonym of another part of speech, and one that is only another word's
        // form ("люди" of "человек", "стало" of "стать"), which is not in the dictionary form.
        if (haveNoPartInCommon(headParts, parts) || (parts.isEmpty() && !s.contains(u' ') && morphology.isForm(s)))
            continue;
        synonyms.append(s);
    }
    EntryLines lines;
    QStringList first = synonyms;
    if (isDictionaryWord(entry.word))
        first.prepend(entry.word);
    if (first.size() < 2)
        return lines;
    lines.dictionaryForm = first;
    if (isDictionaryWord(entry.word))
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

    // The batch's lines as text, each followed by its capitalised copy's place at the end of
    // its entry: a generated form that the spelling dictionary does not know is left out, and
    // so is a line whose first word it does not know.
    QString textOf(const std::vector<EntryLines>& batch)
    {
        QString text;
        std::vector<QStringList> lines;
        for (const EntryLines& entry : batch) {
            lines.clear();
            if (!entry.dictionaryForm.isEmpty())
                lines.push_back(entry.dictionaryForm);
            for (const QStringList& words : entry.forms) {
                if (!isWord(words.first()))
                    continue;
                QStringList known{words.first()};
                for (qsizetype i = 1; i < words.size(); ++i) {
                    if (isWord(words[i]))
                        known.append(words[i]);
                }
                if (known.size() >= 2)
                    lines.push_back(known);
            }
            for (const QStringList& words : lines)
                text += lineOf(words) + QStringLiteral("\r\n");
            for (const QStringList& words : lines) {
                if (!words.first().front().isLower())
                    continue;
                QStringList capitals;
                for (const QString& word : words)
                    capitals.append(capitalised(word));
                text += lineOf(capitals) + QStringLiteral("\r\n");
            }
        }
        return text;
    }

    const WordCheck& isWord_;
    const std::function<void(QByteArrayView)>& write_;
    QHash<QString, bool> words_;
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
    for (const ThesaurusEntry& entry : entries) {
        batch.push_back(entryLines(entry, with));
        if (batch.size() == kBatch && !spelling.add(std::exchange(batch, {})))
            break;
    }
    if (!batch.empty())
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
