// SPDX-License-Identifier: GPL-3.0-or-later
#include "meter/words.h"

#include "base/codepages.h"
#include "base/failure.h"
#include "base/textcodec.h"
#include "meter/mix.h"

#include <QFile>
#include <QHash>
#include <QTextBoundaryFinder>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <string>

#include <libstemmer.h>

namespace vb::meter {

namespace {

// The lists are compiled into the program, so it finds them in any working folder.
const char* const kFunctionWordLists[] = {":/meter/function_words_ru.txt", ":/meter/function_words_en.txt"};

QSet<QString> loadFunctionWords()
{
    QSet<QString> words;
    for (const char* name : kFunctionWordLists) {
        QFile file(QString::fromLatin1(name));
        if (!file.open(QIODevice::ReadOnly))
            throw Failure(QStringLiteral("Cannot open file \"%1\". %2").arg(file.fileName(), file.errorString()));
        const QString text = QString::fromUtf8(file.readAll());
        for (QStringView line : QStringView(text).split(u'\n')) {
            line = line.trimmed();
            if (!line.isEmpty() && !line.startsWith(u'#'))
                words.insert(Lexicon::fold(line));
        }
    }
    return words;
}

const QSet<QString>& functionWords()
{
    static const QSet<QString> words = loadFunctionWords();
    return words;
}

// Lower-cases a segment into `out`, which it only ever widens, gives the length of the
// lower-cased segment and tells in `word` whether the segment holds a letter or a digit.
// Plain Latin and Russian letters take a short way; everything else goes through QChar.
qsizetype lowerWord(QStringView segment, std::u16string& out, bool& word)
{
    const qsizetype n = segment.size();
    if (qsizetype(out.size()) < 2 * n)
        out.resize(std::size_t(2 * n)); // a lower-case letter may take two code units
    char16_t* o = out.data();
    word = false;
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = segment[i].unicode();
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z') {
                c += 0x20;
                word = true;
            } else {
                word = word || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
            }
            *o++ = char16_t(c);
            continue;
        }
        if (c >= 0x410 && c <= 0x44F) { // А..я
            *o++ = char16_t(c < 0x430 ? c + 0x20 : c);
            word = true;
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && segment[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), segment[++i].unicode());
        word = word || QChar::isLetter(c) || QChar::isDigit(c);
        c = QChar::toLower(c);
        if (QChar::requiresSurrogates(c)) {
            *o++ = QChar::highSurrogate(c);
            *o++ = QChar::lowSurrogate(c);
        } else {
            *o++ = char16_t(c);
        }
    }
    return qsizetype(o - out.data());
}

enum class Script { Cyrillic, Latin, Other };

// The script of the word's first letter decides its stemmer.
Script scriptOf(QStringView word)
{
    const qsizetype n = word.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = word[i].unicode();
        // Lower-case words: plain Latin and Russian letters need no look-up in Unicode's tables.
        if (c < 0x80) {
            if (c >= u'a' && c <= u'z')
                return Script::Latin;
            if (!(c >= u'A' && c <= u'Z'))
                continue;
        }
        if (c >= 0x430 && c <= 0x45F) // а..я, ѐ..џ
            return Script::Cyrillic;
        if (QChar::isHighSurrogate(c) && i + 1 < n && word[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), word[++i].unicode());
        if (!QChar::isLetter(c))
            continue;
        const QChar::Script s = QChar::script(c);
        return s == QChar::Script_Cyrillic ? Script::Cyrillic
            : s == QChar::Script_Latin     ? Script::Latin
                                           : Script::Other;
    }
    return Script::Other;
}

// The hash of a spelling in the Lexicon's table, four code units at a step: most words are
// done in two, cheaper than qHash for strings this short.
std::uint64_t spellingHash(const char16_t* s, qsizetype n)
{
    std::uint64_t h = std::uint64_t(n) * 0x9e3779b97f4a7c15ULL;
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t units;
        std::memcpy(&units, s + i, sizeof units);
        h = (h ^ units) * 0xff51afd7ed558ccdULL;
        h ^= h >> 32;
    }
    std::uint64_t rest = 0;
    for (int shift = 0; i < n; ++i, shift += 16)
        rest |= std::uint64_t(s[i]) << shift;
    return mix(h ^ rest);
}

// Short spellings: a plain loop beats a call to memcmp.
bool equalUnits(const char16_t* a, const char16_t* b, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// UTF-8 of a word, as the stemmers take it; a lone surrogate becomes U+FFFD.
void toUtf8(QStringView word, std::string& out)
{
    out.resize(std::size_t(3 * word.size())); // a code unit takes at most three bytes, a pair four
    out.resize(std::size_t(textfile::utf8Into(word, out.data()) - out.data()));
}

sb_stemmer* newStemmer(const char* language, const char* encoding)
{
    sb_stemmer* s = sb_stemmer_new(language, encoding);
    if (!s)
        throw Failure(QStringLiteral("Cannot start the %1 stemmer").arg(QLatin1StringView(language)));
    return s;
}

// A stem that the single-byte stemmers gave, as UTF-8; false if it holds a byte that the
// word could not have held.
bool singleByteStemToUtf8(const sb_symbol* stem, int length, bool koi8, std::string& out)
{
    QVarLengthArray<char16_t, 64> units(length);
    for (int i = 0; i < length; ++i) {
        const unsigned char b = stem[i];
        // ISO 8859-1 is the first 256 code points.
        const char16_t c = b < 0x80 || !koi8 ? char16_t(b) : codepage::smallRussianOfKoi8r(b);
        if (b >= 0x80 && c == 0)
            return false;
        units[i] = c;
    }
    toUtf8(QStringView(units.data(), units.size()), out);
    return true;
}

} // namespace

// One Snowball stemmer a language in UTF-8, and the same stemmers in their single-byte forms
// (KOI8-R for Russian, ISO 8859-1 for English) for words whose letters those hold, which are
// nearly all: the same algorithms, without decoding UTF-8 at every step. The stem comes out
// as UTF-8 either way.
struct Lexicon::Stemmers {
    sb_stemmer* russian = nullptr;
    sb_stemmer* english = nullptr;
    sb_stemmer* russianKoi8 = nullptr;
    sb_stemmer* englishLatin1 = nullptr;
    Stemmers()
    {
        try {
            russian = newStemmer("russian", "UTF_8");
            english = newStemmer("english", "UTF_8");
            russianKoi8 = newStemmer("russian", "KOI8_R");
            englishLatin1 = newStemmer("english", "ISO_8859_1");
        } catch (...) {
            free();
            throw;
        }
    }
    ~Stemmers() { free(); }
    void free()
    {
        for (sb_stemmer* s : {russian, english, russianKoi8, englishLatin1}) {
            if (s)
                sb_stemmer_delete(s);
        }
    }

    // The word being stemmed and its stem, kept to spare allocations a word.
    std::string bytes;
    std::string stem;

    // The stem of a folded word as UTF-8, in `stem`: the Snowball stem of its script, or the
    // word itself.
    void stemOf(QStringView folded, bool singleByte)
    {
        const Script script = scriptOf(folded);
        if (singleByte && script != Script::Other && toSingleByte(folded, script == Script::Cyrillic)) {
            sb_stemmer* s = script == Script::Cyrillic ? russianKoi8 : englishLatin1;
            const sb_symbol* out =
                sb_stemmer_stem(s, reinterpret_cast<const sb_symbol*>(bytes.data()), int(bytes.size()));
            if (out && singleByteStemToUtf8(out, sb_stemmer_length(s), script == Script::Cyrillic, stem))
                return;
        }
        toUtf8(folded, bytes);
        sb_stemmer* s = script == Script::Cyrillic ? russian : script == Script::Latin ? english : nullptr;
        const sb_symbol* out =
            s ? sb_stemmer_stem(s, reinterpret_cast<const sb_symbol*>(bytes.data()), int(bytes.size())) : nullptr;
        if (out) // else another script, or out of memory inside the stemmer: the word stands for itself
            stem.assign(reinterpret_cast<const char*>(out), std::size_t(sb_stemmer_length(s)));
        else
            stem = bytes;
    }

    // The word in KOI8-R or ISO 8859-1 into `bytes`; false if it holds a character they lack.
    bool toSingleByte(QStringView word, bool koi8)
    {
        bytes.resize(std::size_t(word.size()));
        char* o = bytes.data();
        for (const QChar ch : word) {
            const char16_t c = ch.unicode();
            if (c < 0x80)
                *o++ = char(c);
            else if (!koi8 && c < 0x100)
                *o++ = char(c);
            else if (const unsigned char code = koi8 ? codepage::koi8rOfSmallRussian(c) : 0)
                *o++ = char(code);
            else
                return false;
        }
        return true;
    }

    std::uint64_t stemId(QStringView folded)
    {
        stemOf(folded, true);
        return qHash(QByteArrayView(stem.data(), stem.size()), 0);
    }
};

QByteArray Lexicon::stem(QStringView folded, StemPath path)
{
    stemmers_->stemOf(folded, path == StemPath::Fast);
    return QByteArray(stemmers_->stem.data(), qsizetype(stemmers_->stem.size()));
}

Lexicon::Lexicon() : stemmers_(std::make_unique<Stemmers>()), functionWords_(functionWords())
{
    // Room for the spellings of a text of some hundred kilobytes before the tables grow.
    forms_.reserve(4096);
    spellings_.reserve(32768);
    stemKeys_.reserve(4096);
    stemKeys_.push_back(0);
    stemSlots_.assign(4096, 0);
    grow();
}

Lexicon::~Lexicon() = default;

QString Lexicon::fold(QStringView word)
{
    std::u16string lower;
    bool isWord = false;
    lower.resize(std::size_t(lowerWord(word, lower, isWord)));
    std::replace(lower.begin(), lower.end(), u'ё', u'е');
    return QString::fromUtf16(lower.data(), qsizetype(lower.size()));
}

QStringView Lexicon::spelling(std::int32_t form) const
{
    const Form& f = forms_[std::size_t(form)];
    return QStringView(spellings_.data() + f.offset, f.length);
}

std::int32_t Lexicon::formOf(const char16_t* lower, qsizetype length)
{
    const std::uint64_t hash = spellingHash(lower, length);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = std::size_t(hash) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.form < 0)
            return addForm(lower, length, hash);
        if (slot.hash == std::uint32_t(hash >> 32)) {
            const Form& f = forms_[std::size_t(slot.form)];
            if (f.length == length && equalUnits(lower, spellings_.data() + f.offset, length))
                return slot.form;
        }
    }
}

std::int32_t Lexicon::addForm(const char16_t* lower, qsizetype length, std::uint64_t hash)
{
    Form f;
    f.offset = std::uint32_t(spellings_.size());
    f.length = std::int32_t(length);
    spellings_.insert(spellings_.end(), lower, lower + length);
    folded_.assign(lower, std::size_t(length));
    std::replace(folded_.begin(), folded_.end(), u'ё', u'е');
    const QString folded = QString::fromRawData(reinterpret_cast<const QChar*>(folded_.data()), length);
    f.function = isFunctionWord(folded);
    if (!f.function)
        f.stem = stemOf(stemmers_->stemId(folded));
    const auto id = std::int32_t(forms_.size());
    forms_.push_back(f);
    if (2 * forms_.size() > slots_.size())
        grow();
    else {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = std::size_t(hash) & mask;
        while (slots_[i].form >= 0)
            i = (i + 1) & mask;
        slots_[i] = Slot{std::uint32_t(hash >> 32), id};
    }
    return id;
}

// Doubles the slots and places every form again.
void Lexicon::grow()
{
    std::vector<Slot> slots(std::max<std::size_t>(8192, 2 * slots_.size()));
    const std::size_t mask = slots.size() - 1;
    for (std::size_t id = 0; id < forms_.size(); ++id) {
        const std::uint64_t hash = spellingHash(spellings_.data() + forms_[id].offset, forms_[id].length);
        std::size_t i = std::size_t(hash) & mask;
        while (slots[i].form >= 0)
            i = (i + 1) & mask;
        slots[i] = Slot{std::uint32_t(hash >> 32), std::int32_t(id)};
    }
    slots_ = std::move(slots);
}

// The id of the stem with this 64-bit hash, numbered anew when it is new.
std::uint32_t Lexicon::stemOf(std::uint64_t key)
{
    std::size_t mask = stemSlots_.size() - 1;
    std::size_t i = std::size_t(key) & mask;
    for (; stemSlots_[i] != 0; i = (i + 1) & mask) {
        if (stemKeys_[stemSlots_[i]] == key)
            return stemSlots_[i];
    }
    const auto id = std::uint32_t(stemKeys_.size());
    stemKeys_.push_back(key);
    stemSlots_[i] = id;
    if (2 * stemKeys_.size() > stemSlots_.size()) {
        std::vector<std::uint32_t> slots(2 * stemSlots_.size(), 0);
        mask = slots.size() - 1;
        for (std::uint32_t id = 1; id < stemKeys_.size(); ++id) {
            std::size_t j = std::size_t(stemKeys_[id]) & mask;
            while (slots[j] != 0)
                j = (j + 1) & mask;
            slots[j] = id;
        }
        stemSlots_ = std::move(slots);
    }
    return id;
}

TextWords Lexicon::words(QStringView text)
{
    if (text.size() > kMaxWordsText)
        throw Failure(QStringLiteral("The text is too long to measure: %1 characters, at most %2")
                          .arg(text.size())
                          .arg(kMaxWordsText));
    TextWords out;
    out.words.reserve(std::size_t(text.size() / 8));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.data(), text.size());
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
        const qsizetype segmentStart = start;
        start = end;
        bool isWord = false;
        const qsizetype length = lowerWord(text.sliced(segmentStart, end - segmentStart), lower_, isWord);
        if (!isWord)
            continue;
        const std::int32_t form = formOf(lower_.data(), length);
        const Form& f = forms_[std::size_t(form)];
        out.words.push_back(Word{std::int32_t(segmentStart), std::int32_t(end), form, f.stem, f.function});
    }
    return out;
}

} // namespace vb::meter
