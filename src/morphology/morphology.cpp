// SPDX-License-Identifier: GPL-3.0-or-later
#include "morphology/morphology.h"

#include <QSet>

#include <algorithm>
#include <exception>
#include <thread>
#include <utility>

namespace vb::morph {

namespace {

// The tags of a noun that a replacement keeps: number and case.
const QSet<QString>& nounKeyTags()
{
    static const QSet<QString> tags{QStringLiteral("sg"),  QStringLiteral("pl"),  QStringLiteral("nom"),
                                    QStringLiteral("gen"), QStringLiteral("dat"), QStringLiteral("acc"),
                                    QStringLiteral("ins"), QStringLiteral("prp"), QStringLiteral("loc"),
                                    QStringLiteral("par"), QStringLiteral("voc")};
    return tags;
}

QStringList tagNames(const LetterTransducer& generator, const TagNumbers& tags)
{
    QStringList names;
    for (const int32_t tag : tags)
        names.append(generator.tagName(tag));
    return names;
}

// The path of `lemma` with the tags `tags`, or null.
TransducerPath* pathWith(std::vector<TransducerPath>& paths, const LetterTransducer& generator, const QString& lemma,
                         const QStringList& tags)
{
    for (TransducerPath& path : paths) {
        if (path.lemma == lemma && tagNames(generator, path.tags) == tags)
            return &path;
    }
    return nullptr;
}

// The data's known defects, mended in the paths of one lemma before they become forms:
// - a noun in "-а", "-я" (the first declension: "нога", "женщина", "голова") has one form for
//   the dative and the prepositional singular ("ноге", "женщине"), but the generator makes one
//   of the two like another case: the dative like the accusative for the feminine nouns in
//   "-га", "-ка", "-ха" ("ногу"), the prepositional like the genitive for some animate ones
//   ("женщины", "головы"). Of the two, the one that is neither the genitive nor the accusative
//   is taken for both.
void mendParadigm(const LetterTransducer& generator, std::vector<TransducerPath>& paths)
{
    for (TransducerPath& dative : paths) {
        const QString& lemma = dative.lemma;
        if (!(lemma.endsWith(u'а') || lemma.endsWith(u'я')) || lemma.endsWith(u"мя"))
            continue;
        QStringList tags = tagNames(generator, dative.tags);
        if (tags.value(0) != u"n" || !tags.contains(QStringLiteral("sg")) || !tags.contains(QStringLiteral("dat")))
            continue;
        const qsizetype at = tags.indexOf(QStringLiteral("dat"));
        auto with = [&](const char16_t* grammaticalCase) {
            tags[at] = QString::fromUtf16(grammaticalCase);
            return pathWith(paths, generator, lemma, tags);
        };
        TransducerPath* prepositional = with(u"prp");
        const TransducerPath* genitive = with(u"gen");
        const TransducerPath* accusative = with(u"acc");
        if (!prepositional || !genitive || !accusative || prepositional->form == dative.form)
            continue;
        auto likeAnother = [&](const QString& form) { return form == genitive->form || form == accusative->form; };
        if (likeAnother(dative.form) && !likeAnother(prepositional->form))
            dative.form = prepositional->form;
        else if (likeAnother(prepositional->form) && !likeAnother(dative.form))
            prepositional->form = dative.form;
    }
}

// Whether `text`, a form as the generator writes it, is `word` as written in a text, where
// "е" may stand for "ё".
bool writtenAs(const QString& text, const QString& word)
{
    return text == word || (!word.contains(u'ё') && !word.contains(u'Ё') && withoutDots(text) == word);
}

uint64_t plainHash(const QString& word)
{
    return undottedHash(word.toStdU32String());
}

constexpr uint64_t kManyLemmas = 0;

} // namespace

void Morphology::indexForms()
{
    // A transitive verb's passive in "-ся" is no other word's form: it is the reflexive
    // verb's ("мчался" of "мчаться", not of "мчать"); so its paths stay out.
    const int32_t passive = generator_.tagNumber(QStringLiteral("pass"));
    std::vector<std::pair<uint64_t, uint64_t>> index;
    generator_.forEachPath([&](const LetterTransducer::PathView& path) {
        if (passive != 0 && path.tags.contains(passive))
            return;
        // A lemma's form often comes again in a row, as the form of several cases: once will do.
        const std::pair<uint64_t, uint64_t> entry(path.formKey, path.lemmaKey);
        if (index.empty() || index.back() != entry)
            index.push_back(entry);
    });
    std::sort(index.begin(), index.end());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < index.size(); ++i) {
        if (kept > 0 && index[kept - 1].first == index[i].first) {
            if (index[kept - 1].second != index[i].second)
                index[kept - 1].second = kManyLemmas;
            continue;
        }
        index[kept++] = index[i];
    }
    index.resize(kept);
    index.shrink_to_fit();
    // Where each bucket of form hashes, by their first kBucketBits bits, starts.
    std::vector<uint32_t> buckets(std::size_t(1) << kBucketBits, 0);
    for (const auto& entry : index)
        ++buckets[std::size_t(entry.first >> (64 - kBucketBits))];
    uint32_t start = 0;
    for (uint32_t& bucket : buckets)
        start += std::exchange(bucket, start);
    buckets.push_back(start);
    lemmaOfForm_ = std::move(index);
    firstInBucket_ = std::move(buckets);
}

void Morphology::forEachParadigm(const QStringList& lemmas, const ParadigmTaker& take)
{
    // The index of forms, when it is not made yet, is made meanwhile on a second thread, by a
    // walk of its own over every path, and is complete before the first paradigm is handed
    // over.
    std::exception_ptr failure;
    std::jthread indexer;
    if (lemmaOfForm_.empty()) {
        indexer = std::jthread([&] {
            try {
                indexForms();
            } catch (...) {
                failure = std::current_exception();
            }
        });
    }
    const auto indexed = [&] {
        if (indexer.joinable())
            indexer.join();
        if (failure)
            std::rethrow_exception(std::exchange(failure, nullptr));
    };
    try {
        generator_.paradigms(lemmas, [&](qsizetype i, std::vector<TransducerPath> paths) {
            indexed();
            take(i, paradigmOf(std::move(paths)).forms);
        });
    } catch (...) {
        if (indexer.joinable())
            indexer.join();
        throw;
    }
    indexed();
}

std::vector<std::pair<uint64_t, uint64_t>>::const_iterator Morphology::entryOf(const QString& word)
{
    if (lemmaOfForm_.empty())
        indexForms();
    const uint64_t form = plainHash(word);
    const std::size_t bucket = std::size_t(form >> (64 - kBucketBits));
    const auto begin = lemmaOfForm_.cbegin() + firstInBucket_[bucket];
    const auto end = lemmaOfForm_.cbegin() + firstInBucket_[bucket + 1];
    const auto found = std::lower_bound(begin, end, std::pair<uint64_t, uint64_t>(form, 0));
    return found != end && found->first == form ? found : lemmaOfForm_.cend();
}

bool Morphology::onlyLemmaOf(const QString& word, const QString& lemma)
{
    const auto found = entryOf(word);
    return found == lemmaOfForm_.cend() || found->second == plainHash(lemma);
}

bool Morphology::isForm(const QString& word)
{
    // The index may be made by entryOf: its end is taken after.
    const auto found = entryOf(word);
    return found != lemmaOfForm_.cend();
}

QString withoutDots(QString word)
{
    word.replace(u'ё', u'е');
    word.replace(u'Ё', u'Е');
    return word;
}

Morphology::Morphology(const QString& generator) : generator_(generator) {}

PartOfSpeech Morphology::partOf(const QString& partTag)
{
    if (partTag == u"n")
        return PartOfSpeech::Noun;
    if (partTag == u"adj")
        return PartOfSpeech::Adjective;
    if (partTag == u"vblex")
        return PartOfSpeech::Verb;
    return PartOfSpeech::Other;
}

QString Morphology::partGroup(const QString& partTag)
{
    if (partTag.startsWith(u"vb"))
        return QStringLiteral("vb");
    if (partTag == u"np")
        return QStringLiteral("n");
    return partTag;
}

Morphology::Slot Morphology::slotOf(const TagNumbers& tags)
{
    const auto known = slotsByTags_.constFind(tags);
    if (known != slotsByTags_.constEnd())
        return *known;
    const QString partTag = tags.isEmpty() ? QString() : generator_.tagName(tags.front());
    const PartOfSpeech part = partOf(partTag);
    bool rare = false;
    bool passive = false;
    QString aspect;
    QStringList key;
    for (qsizetype i = 1; i < tags.size(); ++i) {
        const QString tag = generator_.tagName(tags[i]);
        if (tag == u"fac") {
            rare = true;
            continue;
        }
        passive = passive || tag == u"pass";
        switch (part) {
        case PartOfSpeech::Noun:
            if (nounKeyTags().contains(tag))
                key.append(tag);
            break;
        case PartOfSpeech::Adjective:
            // "sint": the adjective has a one-word comparative; not a property of the form.
            if (tag != u"sint")
                key.append(tag);
            break;
        case PartOfSpeech::Verb:
            if (tag == u"perf" || tag == u"impf")
                aspect = tag;
            else if (tag != u"iv" && tag != u"tv")
                key.append(tag);
            break;
        case PartOfSpeech::Other:
            key.append(tag);
            break;
        }
    }
    QStringList name{partTag};
    if (!aspect.isEmpty())
        name.append(aspect);
    name += key;
    const QString slotName = name.join(u' ');
    auto slot = slots_.find(slotName);
    if (slot == slots_.end()) {
        slot = slots_.insert(slotName, int(slotNames_.size()));
        slotNames_.append(slotName);
        partTags_.append(partTag);
    }
    return *slotsByTags_.insert(tags, Slot{*slot, part, rare, passive});
}

WordForm Morphology::formOf(const TransducerPath& path, const QString& lemma)
{
    const Slot slot = slotOf(path.tags);
    return WordForm{lemma, path.form, slot.part, slot.rare, slot.passive, slot.number};
}

const Morphology::Paradigm& Morphology::paradigmOf(const QString& lemma)
{
    auto found = paradigms_.find(lemma);
    if (found != paradigms_.end())
        return *found;
    return *paradigms_.insert(lemma, paradigmOf(generator_.paradigm(lemma)));
}

Morphology::Paradigm Morphology::paradigmOf(std::vector<TransducerPath> paths)
{
    mendParadigm(generator_, paths);
    Paradigm paradigm;
    paradigm.forms.reserve(paths.size());
    for (const TransducerPath& path : paths)
        paradigm.forms.push_back(formOf(path, path.lemma));
    for (int i = 0; i < int(paradigm.forms.size()); ++i) {
        if (!paradigm.forms[std::size_t(i)].rare)
            paradigm.firstUsual.emplace_back(paradigm.forms[std::size_t(i)].slot, i);
    }
    // Stable: of the forms in one slot, the first in the generator's order stays first.
    std::stable_sort(paradigm.firstUsual.begin(), paradigm.firstUsual.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return paradigm;
}

const std::vector<WordForm>& Morphology::paradigm(const QString& lemma)
{
    return paradigmOf(lemma).forms;
}

QString Morphology::slotName(int slot) const
{
    return slotNames_.value(slot);
}

QStringList Morphology::lemmasOf(const QString& word) const
{
    return generator_.lemmasOf(word);
}

std::vector<WordForm> Morphology::readings(const QString& word)
{
    std::vector<WordForm> readings;
    for (const QString& lemma : generator_.lemmasOf(word)) {
        for (const WordForm& form : paradigm(lemma)) {
            if (!writtenAs(form.text, word))
                continue;
            const bool known = std::any_of(readings.begin(), readings.end(), [&](const WordForm& r) {
                return r.slot == form.slot && withoutDots(r.lemma) == withoutDots(form.lemma);
            });
            if (!known)
                readings.push_back(form);
        }
    }
    return readings;
}

QString Morphology::inflect(const QString& lemma, const WordForm& as)
{
    if (as.part == PartOfSpeech::Other)
        return {};
    const Paradigm& paradigm = paradigmOf(lemma);
    const auto found =
        std::lower_bound(paradigm.firstUsual.begin(), paradigm.firstUsual.end(), std::pair<int, int>(as.slot, 0),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    if (found == paradigm.firstUsual.end() || found->first != as.slot)
        return {};
    return paradigm.forms[std::size_t(found->second)].text;
}

QStringList Morphology::partsOfSpeech(const QString& lemma)
{
    return partsOfSpeech(paradigm(lemma));
}

QStringList Morphology::partsOfSpeech(const std::vector<WordForm>& forms) const
{
    QStringList parts;
    for (const WordForm& form : forms) {
        const QString group = partGroup(partTags_[form.slot]);
        if (!parts.contains(group))
            parts.append(group);
    }
    return parts;
}

} // namespace vb::morph
