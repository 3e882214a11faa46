// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "morphology/transducer.h"
#include "morphology/wordforms.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vb::morph {

enum class PartOfSpeech { Noun, Adjective, Verb, Other };

// One form of a word, as the morphology reads it.
struct WordForm {
    QString lemma; // as the generator spells it, "ё" included
    QString text;
    PartOfSpeech part = PartOfSpeech::Other;
    bool rare = false;    // a form the generator marks as possible but unusual ("fac")
    bool passive = false; // a transitive verb's passive in "-ся" ("строится" of "строить")
    // The form's place in a paradigm: its first tag ("n", "adj", "vblex", "adv", "np", ...),
    // a verb's aspect and the form's key, numbered (Morphology::slotName tells them).
    int slot = 0;
};

// Russian word forms over the generator: the paradigm of a lemma, the readings of a word, and
// a lemma put into the form of a reading. A form's key holds the tags that a replacement
// keeps (README.md of this folder):
// - a noun: number and case ("pl ins"), so that its gender may differ;
// - an adjective: all its tags but the part of speech (gender, animacy, number, case, short
//   form, comparative);
// - a verb: all its tags but the part of speech, aspect and transitivity (tense or mood,
//   person, number, gender; a participle's voice, gender, animacy, number and case; the
//   passive "-ся"), with the aspect compared apart.
// Known defects of the data are mended in every paradigm (mendParadigm).
// Not thread-safe: paradigms are kept once made.
class Morphology {
public:
    // Reads the generator; throws vb::Failure when it cannot be read.
    explicit Morphology(const QString& generator = QString::fromLatin1(kRussianGenerator));

    // The forms of `lemma` ("е" in it also reads "ё"); none when the generator lacks it.
    const std::vector<WordForm>& paradigm(const QString& lemma);
    // Calls `take` with the index of each of `lemmas` and its paradigm(), in the order of
    // `lemmas`, from one walk over the generator that also makes the index of forms when it is
    // not made yet: for a builder that asks about tens of thousands of lemmas, what a walk for
    // each lemma and one for the index would give. The paradigms are not kept.
    using ParadigmTaker = std::function<void(qsizetype index, const std::vector<WordForm>& forms)>;
    void forEachParadigm(const QStringList& lemmas, const ParadigmTaker& take);
    // Every reading of `word` over every lemma that has it as a form; with "е" in `word`
    // also the forms written with "ё".
    std::vector<WordForm> readings(const QString& word);
    // `lemma` in the form `as`: the first usual form of its paradigm in the same slot (the
    // same part of speech, key and, for a verb, aspect); empty when it has none, or when `as`
    // is not a noun, adjective or verb.
    QString inflect(const QString& lemma, const WordForm& as);
    // The lemmas that have `word` as a form, as the generator spells them; with "е" in `word`
    // also those with "ё" there.
    QStringList lemmasOf(const QString& word) const;
    // Whether `lemma` is the only lemma with `word` as a form ("е" read as "ё" in both): false
    // for "стали" (of "стать" and "сталь"); true for a word the generator does not make. A
    // transitive verb's passive in "-ся" counts as the reflexive verb's form only. The first
    // call reads all the generator's paths into an index of forms.
    bool onlyLemmaOf(const QString& word, const QString& lemma);
    // Whether the generator makes `word` as a form of some lemma (the index of forms, as
    // onlyLemmaOf reads it).
    bool isForm(const QString& word);
    // The parts of speech of `lemma`'s paradigm, each once, by their first tag grouped as
    // partGroup does; empty when the generator lacks the lemma.
    QStringList partsOfSpeech(const QString& lemma);
    // The same for the forms of a paradigm.
    QStringList partsOfSpeech(const std::vector<WordForm>& forms) const;

    // "n pl ins", "vblex perf past m sg": the first tag, aspect and key of a slot.
    QString slotName(int slot) const;

    static PartOfSpeech partOf(const QString& partTag);
    // The part of speech as a parts-of-speech comparison sees it: the verb's tags ("vblex",
    // "vbmod", "vbser", "vbhaver") are one, so are nouns ("n", "np").
    static QString partGroup(const QString& partTag);

private:
    struct Paradigm {
        std::vector<WordForm> forms;
        std::vector<std::pair<int, int>> firstUsual; // slot, forms index; ordered by slot
    };
    const Paradigm& paradigmOf(const QString& lemma);
    Paradigm paradigmOf(std::vector<TransducerPath> paths);
    WordForm formOf(const TransducerPath& path, const QString& lemma);
    struct Slot {
        int number;
        PartOfSpeech part;
        bool rare;
        bool passive;
    };
    Slot slotOf(const TagNumbers& tags);

    LetterTransducer generator_;
    QHash<QString, Paradigm> paradigms_;
    QHash<QString, int> slots_;
    QHash<TagNumbers, Slot> slotsByTags_;
    // The index of forms: each form's hash (of its letters, "е" read as "ё") with its lemma's,
    // or with kManyLemmas when it is the form of several; ordered by the form's.
    std::vector<std::pair<uint64_t, uint64_t>> lemmaOfForm_;
    void indexForms();
    // Where the entries of each bucket of form hashes start in the index, by the hashes' first
    // kBucketBits bits, and one past the last: a question looks among a few entries only.
    static constexpr int kBucketBits = 18;
    std::vector<uint32_t> firstInBucket_;
    // The index's entry of a form's hash, or its end.
    std::vector<std::pair<uint64_t, uint64_t>>::const_iterator entryOf(const QString& word);
    QStringList slotNames_;
    QStringList partTags_; // of each slot
};

// "е" for every "ё", "Е" for "Ё".
QString withoutDots(QString word);

} // namespace vb::morph
