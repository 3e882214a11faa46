#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace vb::meter {

// One word of a text: a segment between Unicode word boundaries that holds a letter or a
// digit.
struct Word {
    qsizetype start = 0; // offset of its first character in the text
    qsizetype end = 0;   // offset just past its last character
    // Its stem, lower-cased with "ё" as "е" and reduced by the Snowball stemmer of its script;
    // equal stems have equal ids, and different stems differ but for a 64-bit hash collision.
    std::uint64_t stem = 0;
    std::int32_t form = 0; // index of its lower-cased spelling in TextWords::forms
    bool function = false; // a preposition, conjunction, particle or pronoun of the lists
};

// The words of one text, in order, and the distinct lower-cased spellings they use.
struct TextWords {
    std::vector<Word> words;
    std::vector<QString> forms;
};

// Splits texts into words and stems them: one Snowball stemmer a language (Russian for words
// in Cyrillic, English for words in Latin letters; other words are their own stem) and the
// program's lists of function words. A Lexicon is cheap to keep and is used by one thread at
// a time.
class Lexicon {
public:
    Lexicon();
    ~Lexicon();
    Lexicon(const Lexicon&) = delete;
    Lexicon& operator=(const Lexicon&) = delete;

    TextWords words(QStringView text);

    // A word's key as the lists and the stemmers see it: lower-cased, "ё" as "е".
    static QString fold(QStringView word);
    // Whether a folded word is on the function-word lists.
    bool isFunctionWord(const QString& folded) const { return functionWords_.contains(folded); }

private:
    struct Stemmers;
    std::unique_ptr<Stemmers> stemmers_;
    const QSet<QString>& functionWords_;
};

} // namespace vb::meter
