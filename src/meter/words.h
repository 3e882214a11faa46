// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vb::meter {

// The most characters of a text that Lexicon::words splits: offsets are kept in 32 bits.
inline constexpr qsizetype kMaxWordsText = 0x7fffffff;

// One word of a text: a segment between Unicode word boundaries that holds a letter or a
// digit. Sixteen bytes, as a text of a hundred thousand words keeps them all.
struct Word {
    std::int32_t start = 0; // offset of its first character in the text
    std::int32_t end = 0;   // offset just past its last character
    std::int32_t form = 0;  // its lower-cased spelling: Lexicon::spelling(form)
    // Its stem, lower-cased with "ё" as "е" and reduced by the Snowball stemmer of its script:
    // the Lexicon numbers the stems it meets, so equal stems have equal ids, and different stems
    // differ but for a 64-bit hash collision of the stems. 0 for a function word.
    std::uint32_t stem : 31 = 0;
    bool function : 1 = false; // a preposition, conjunction, particle or pronoun of the lists
};
static_assert(sizeof(Word) == 16);

// The words of one text, in order.
struct TextWords {
    std::vector<Word> words;
};

// Splits texts into words and stems them: one Snowball stemmer a language (Russian for words
// in Cyrillic, English for words in Latin letters; other words are their own stem) and the
// program's lists of function words. It remembers every spelling it has met, so a spelling is
// folded, looked up and stemmed once in the Lexicon's life, and the words of texts it split
// keep their meaning as long as it lives. Used by one thread at a time.
class Lexicon {
public:
    Lexicon();
    ~Lexicon();
    Lexicon(const Lexicon&) = delete;
    Lexicon& operator=(const Lexicon&) = delete;

    // Throws vb::Failure for a text of more than kMaxWordsText characters.
    TextWords words(QStringView text);
    // A word's spelling, lower-cased ("ё" kept).
    QStringView spelling(std::int32_t form) const;
    // How many spellings it has met.
    qsizetype spellings() const { return qsizetype(forms_.size()); }
    // How many stems it has met, function words aside; stem ids run from 1 to stems().
    qsizetype stems() const { return qsizetype(stemKeys_.size()) - 1; }

    // A word's key as the lists and the stemmers see it: lower-cased, "ё" as "е".
    static QString fold(QStringView word);
    // The stem of a folded word as UTF-8: the Snowball stem of its script, or the word itself.
    // Fast: through the stemmers' single-byte forms where the word's letters allow, as words()
    // does; Utf8: through their UTF-8 forms alone, the plain way that the fast one is checked
    // against. The two give the same stems.
    enum class StemPath { Fast, Utf8 };
    QByteArray stem(QStringView folded, StemPath path = StemPath::Fast);
    // Whether a folded word is on the function-word lists.
    bool isFunctionWord(const QString& folded) const { return functionWords_.contains(folded); }

private:
    struct Form {
        std::uint32_t offset = 0; // of its spelling in spellings_
        std::int32_t length = 0;
        std::uint32_t stem = 0;
        bool function = false;
    };
    struct Slot {
        std::uint32_t hash = 0; // the high half of the spelling's hash (the low one places it)
        std::int32_t form = -1; // -1: empty
    };
    struct Stemmers;

    std::int32_t formOf(const char16_t* lower, qsizetype length);
    std::int32_t addForm(const char16_t* lower, qsizetype length, std::uint64_t hash);
    void grow();
    std::uint32_t stemOf(std::uint64_t key);

    std::unique_ptr<Stemmers> stemmers_;
    const QSet<QString>& functionWords_;
    std::vector<Form> forms_;
    std::vector<char16_t> spellings_;      // every spelling met, back to back
    std::vector<Slot> slots_;              // open addressing over forms_, a power of two in size
    std::vector<std::uint64_t> stemKeys_;  // a stem id's 64-bit hash of the stem; id 0 is none
    std::vector<std::uint32_t> stemSlots_; // open addressing over stemKeys_, 0 empty
    std::u16string lower_, folded_;        // the word at hand, kept to spare an allocation a word
};

} // namespace vb::meter
