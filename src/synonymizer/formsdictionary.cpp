#include "synonymizer/formsdictionary.h"

#include "morphology/morphology.h"

#include <QHash>

#include <algorithm>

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

// The form of `synonym` that stands for a form of the entry's word in a text: the same for
// every reading of the form, or empty.
QString sameFormOf(const QString& synonym, const std::vector<const WordForm*>& readings, Morphology& morphology)
{
    QString common;
    for (const WordForm* reading : readings) {
        const QString form = morphology.inflect(synonym, *reading);
        if (form.isEmpty() || (!common.isEmpty() && form != common))
            return {};
        common = form;
    }
    return common;
}

// Whether `written`, a form of `head`, is no other word's form: a form that is also another
// word's ("стали" of "сталь" and "стать") has no synonym.
bool onlyAFormOf(const QString& head, const QString& written, Morphology& morphology)
{
    const QString plainHead = morph::withoutDots(head);
    const QStringList lemmas = morphology.lemmasOf(written);
    return std::all_of(lemmas.begin(), lemmas.end(),
                       [&](const QString& lemma) { return morph::withoutDots(lemma) == plainHead; });
}

// The lines of the other forms of `head`, each a list of words: the form and its synonyms.
std::vector<QStringList> formLines(const QString& head, const QStringList& synonyms, Morphology& morphology)
{
    QStringList oneWord;
    for (const QString& s : synonyms) {
        if (!s.contains(u' '))
            oneWord.append(s);
    }
    std::vector<QStringList> lines;
    if (oneWord.isEmpty() || head.contains(u' '))
        return lines;
    // The readings of each form as written, in the paradigm's order. A copy: the
    // morphology's paradigms grow below.
    const std::vector<WordForm> paradigm = morphology.paradigm(head);
    QStringList order;
    QHash<QString, std::vector<const WordForm*>> readings;
    for (const WordForm& form : paradigm) {
        const QString written = spelledLike(form.text, head);
        auto found = readings.find(written);
        if (found == readings.end()) {
            order.append(written);
            found = readings.insert(written, {});
        }
        found->push_back(&form);
    }
    for (const QString& written : order) {
        const std::vector<const WordForm*>& of = readings[written];
        // A form the generator marks as unusual in all its readings gets no line of its own.
        const bool inflected = std::all_of(of.begin(), of.end(), [](const WordForm* f) { return f->part != PartOfSpeech::Other; })
            && std::any_of(of.begin(), of.end(), [](const WordForm* f) { return !f->rare; });
        if (written == head || !inflected || !onlyAFormOf(head, written, morphology))
            continue;
        QStringList words{written};
        for (const QString& synonym : oneWord) {
            const QString same = spelledLike(sameFormOf(synonym, of, morphology), synonym);
            if (!same.isEmpty() && !words.contains(same))
                words.append(same);
        }
        if (words.size() >= 2)
            lines.push_back(words);
    }
    return lines;
}

// The entry's lines: its dictionary-form line and the lines of its word's other forms.
std::vector<QStringList> entryLines(const ThesaurusEntry& entry, Morphology& morphology)
{
    const QStringList headParts = morphology.partsOfSpeech(entry.word);
    QStringList synonyms;
    for (const QString& s : entry.synonyms) {
        if (isDictionaryWord(s) && !haveNoPartInCommon(headParts, morphology.partsOfSpeech(s)))
            synonyms.append(s);
    }
    std::vector<QStringList> lines;
    QStringList first = synonyms;
    if (isDictionaryWord(entry.word))
        first.prepend(entry.word);
    if (first.size() < 2)
        return lines;
    lines.push_back(first);
    if (isDictionaryWord(entry.word)) {
        for (QStringList& line : formLines(entry.word, synonyms, morphology))
            lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

void buildFormsDictionary(const std::vector<ThesaurusEntry>& entries, morph::Morphology& morphology,
                          const std::function<void(QByteArrayView)>& write)
{
    QString text;
    for (const ThesaurusEntry& entry : entries) {
        const std::vector<QStringList> lines = entryLines(entry, morphology);
        text.clear();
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
        write(text.toUtf8());
    }
}

QByteArray buildFormsDictionary(const std::vector<ThesaurusEntry>& entries, morph::Morphology& morphology)
{
    QByteArray out;
    buildFormsDictionary(entries, morphology, [&](QByteArrayView text) { out += text; });
    return out;
}

} // namespace vb::syn
