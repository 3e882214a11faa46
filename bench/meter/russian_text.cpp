// SPDX-License-Identifier: GPL-3.0-or-later
#include "russian_text.h"

#include <QFile>

#include <algorithm>
#include <iterator>

namespace {

const char kThesaurusIndex[] = "/usr/share/mythes/th_ru_RU_v2.idx";

const char16_t* const kFunctionWords[] = {
    u"и",  u"в", u"не", u"на", u"что", u"с",   u"по", u"к",  u"а",  u"он",  u"как", u"это", u"из",  u"за",  u"для",
    u"от", u"о", u"же", u"но", u"так", u"его", u"у",  u"бы", u"до", u"она", u"они", u"мы",  u"при", u"или", u"все",
};

// Used only when the thesaurus is not installed.
const char16_t* const kFallbackLemmas[] = {
    u"дом",    u"город",    u"дорога", u"человек", u"работа", u"вода", u"время", u"новый", u"старый", u"большой",
    u"делать", u"говорить", u"знать",  u"рука",    u"глаз",   u"день", u"жизнь", u"место", u"вопрос", u"слово",
};

// Keeps only words of three or more lower-case letters from а to я, a range that lies outside ё,
// Latin letters, digits, hyphens and spaces. So every letter kept takes two bytes in UTF-8, which
// utf8Size() counts on.
bool isPlainLemma(const QString& w)
{
    if (w.size() < 3)
        return false;
    return std::all_of(w.cbegin(), w.cend(), [](QChar c) { return c >= u'а' && c <= u'я'; });
}

// Case or tense endings by the lemma's ending.
QString inflect(const QString& lemma, unsigned r)
{
    static const char16_t* const adjective[] = {u"ый", u"ого", u"ому", u"ым", u"ом", u"ая",
                                                u"ой", u"ую",  u"ое",  u"ые", u"ых", u"ыми"};
    static const char16_t* const verb[] = {u"ть", u"л", u"ла", u"ло", u"ли", u"ет", u"ют", u"ем", u"ешь", u"йте"};
    static const char16_t* const feminine[] = {u"а", u"ы", u"е", u"у", u"ой", u"ам", u"ами", u"ах"};
    static const char16_t* const masculine[] = {u"", u"а", u"у", u"ом", u"е", u"ы", u"ов", u"ам", u"ами", u"ах"};
    // The order of the tests decides the table, and r modulo the table's size picks the ending:
    // "новый" with r = 13 gives 13 % 12 = 1, so "нов" + "ого"; "делать" with r = 5 gives "дела" +
    // "ет".
    if (lemma.endsWith(u"ый") || lemma.endsWith(u"ий") || lemma.endsWith(u"ой"))
        return lemma.chopped(2) + QString::fromUtf16(adjective[r % std::size(adjective)]);
    if (lemma.endsWith(u"ть"))
        return lemma.chopped(2) + QString::fromUtf16(verb[r % std::size(verb)]);
    if (lemma.endsWith(u'а'))
        return lemma.chopped(1) + QString::fromUtf16(feminine[r % std::size(feminine)]);
    // back() needs a non-empty lemma, which the three-letter minimum and the fallback list ensure.
    if (lemma.back() >= u'б' && lemma.back() <= u'щ' && lemma.back() != u'й')
        return lemma + QString::fromUtf16(masculine[r % std::size(masculine)]);
    // Words such as "жизнь" or "время" fit no table and stay as they are.
    return lemma;
}

} // namespace

RussianText::RussianText(unsigned seed) : random_(seed)
{
    QFile index(QString::fromLatin1(kThesaurusIndex));
    if (index.open(QIODevice::ReadOnly)) {
        while (!index.atEnd()) {
            const QString line = QString::fromUtf8(index.readLine()).trimmed();
            const QString lemma = line.section(u'|', 0, 0);
            if (isPlainLemma(lemma))
                vocabulary_.append(lemma);
        }
    }
    // Taken before the fallback words are added, so that lemmas() stays 0 when they are in use.
    lemmas_ = vocabulary_.size();
    if (vocabulary_.isEmpty()) {
        for (const char16_t* w : kFallbackLemmas)
            vocabulary_.append(QString::fromUtf16(w));
    }
    // Rank order unrelated to the alphabet, so frequent words come from all over it.
    std::shuffle(vocabulary_.begin(), vocabulary_.end(), random_);
    // One weight for each vocabulary entry, since contentWord() uses what zipf_ draws as an index
    // into vocabulary_. The weights 1, 1/2, 1/3 make the first word come up twice as often as the
    // second.
    std::vector<double> weights(std::size_t(vocabulary_.size()));
    for (std::size_t i = 0; i < weights.size(); ++i)
        weights[i] = 1.0 / double(i + 1);
    zipf_ = std::discrete_distribution<qsizetype>(weights.begin(), weights.end());
}

QString RussianText::contentWord()
{
    return inflect(vocabulary_[zipf_(random_)], random_());
}

QString RussianText::word()
{
    if (random_() % 100 < 30)
        return QString::fromUtf16(kFunctionWords[random_() % std::size(kFunctionWords)]);
    return contentWord();
}

RussianText::Sentence RussianText::sentence()
{
    Sentence s;
    const unsigned length = 5 + random_() % 14;
    for (unsigned i = 0; i < length; ++i)
        s.append(word());
    return s;
}

namespace {

// Bytes of a sentence in UTF-8 as join() writes it: Cyrillic letters take two.
qsizetype utf8Size(const RussianText::Sentence& s)
{
    // Each word adds a byte for the space or full stop after it, and the initial 1 is the space or
    // line break after the sentence: "он дом" counts 1 + 5 + 7 = 13, as "Он дом. " does.
    qsizetype bytes = 1;
    for (const QString& w : s)
        bytes += 2 * w.size() + 1;
    return bytes;
}

} // namespace

std::vector<RussianText::Sentence> RussianText::sentences(qsizetype utf8Bytes)
{
    std::vector<Sentence> out;
    qsizetype bytes = 0;
    // The last sentence may run past the target; a target of zero gives no sentences.
    while (bytes < utf8Bytes) {
        out.push_back(sentence());
        bytes += utf8Size(out.back());
    }
    return out;
}

std::vector<RussianText::Sentence> RussianText::rewrite(const std::vector<Sentence>& source, qsizetype utf8Bytes)
{
    std::vector<Sentence> out;
    qsizetype bytes = 0;
    const auto add = [&](Sentence s) {
        bytes += utf8Size(s);
        out.push_back(std::move(s));
    };
    for (const Sentence& s : source) {
        // Checked once per source sentence, so the result can overshoot by up to two sentences, or
        // fall short when the source runs out first.
        if (bytes >= utf8Bytes)
            break;
        const unsigned kind = random_() % 6;
        if (kind < 2) {
            add(s);
        } else if (kind < 4) {
            Sentence changed = s;
            // Replaces the words at 3, 7, 11 and 15; with at least five words in a generated
            // sentence, one or more is always redrawn.
            for (qsizetype i = 3; i < changed.size(); i += 4)
                changed[i] = contentWord();
            add(changed);
        } else if (kind == 4) {
            add(sentence());
        } else {
            add(s);
            add(sentence());
        }
        // A swap leaves the byte total as it was. The earlier sentence becomes the last again, so
        // later swaps can carry it further on.
        if (out.size() >= 2 && random_() % 8 == 0)
            std::swap(out[out.size() - 1], out[out.size() - 2]);
    }
    return out;
}

QString RussianText::join(const std::vector<Sentence>& sentences)
{
    QString text;
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        QString s = sentences[i].join(u' ');
        if (!s.isEmpty())
            s[0] = s[0].toUpper();
        text += s;
        // The index runs over the whole text, so sentences 4, 9, 14 and so on close a paragraph.
        text += (i % 5 == 4) ? u".\n"_qs : u". "_qs;
    }
    return text;
}
