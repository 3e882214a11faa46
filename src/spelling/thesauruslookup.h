// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spelling/spellingwords.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace vb::morph {
class WordForms;
}

namespace vb::spell {

// Where "Тезаурус" finds its MyThes thesauri (Debian's mythes-ru and mythes-en-us).
inline const QString kMythesFolder = QStringLiteral("/usr/share/mythes");

class Speller;

// The word the "Тезаурус" button looks up in a text: with a selection, the selected text less
// the non-word characters at its ends; with the caret alone, the word the caret is in or
// right after. An empty span when there is none.
Span wordAt(QStringView text, qsizetype selStart, qsizetype selLength);

// A synonym put in place of a word: capitalised when the word starts with a capital.
QString inCaseOf(QStringView word, const QString& synonym);

// The MyThes thesauri of a folder: Russian (th_ru_RU_v2.idx, .dat) for Cyrillic words and
// English (th_en_US_v2) for Latin ones, each opened at its first lookup and kept. Russian
// synonyms come in the form of the word looked up when the word forms can be made.
class Thesaurus {
public:
    // Makes the Russian word forms, or returns null when they cannot be had; called at the
    // first lookup of a Cyrillic word, once.
    using FormsMaker = std::function<std::unique_ptr<morph::WordForms>()>;

    explicit Thesaurus(QString folder, FormsMaker forms = {});
    ~Thesaurus();
    Thesaurus(const Thesaurus&) = delete;
    Thesaurus& operator=(const Thesaurus&) = delete;

    // The synonyms of a word in the thesaurus of its script, in the thesaurus's order, without
    // repeats, antonyms or the word itself. A Russian word is first looked up by the
    // dictionary forms it is a form of, and each synonym comes in the word's form ("домами":
    // "зданиями"; in each of its forms for a word of several, "времени": "поре", "поры"), or
    // in its dictionary form where it has none; a word in its dictionary form gets them as
    // the thesaurus has them. Otherwise the word is looked up in small
    // letters, then as written, then by its stems when `speller` is given. None when the
    // thesaurus lacks the word or the word has no letter of a script with a thesaurus. Throws
    // vb::Failure naming the missing files when the thesaurus of the word's script is not
    // installed.
    QStringList synonyms(const QString& word, const Speller* speller = nullptr);

private:
    class Book;
    Book& bookFor(int language);
    morph::WordForms* forms();
    QStringList synonymsInForm(Book& book, const QString& word);

    QString folder_;
    std::vector<std::unique_ptr<Book>> books_;
    FormsMaker makeForms_;
    std::unique_ptr<morph::WordForms> forms_;
    bool formsTried_ = false;
};

// The thesaurus of the program run, opened at first use, with the word forms of the
// morphology module (loaded at the first Russian lookup; without it, or without Apertium's
// Russian generator, synonyms come in their dictionary forms).
Thesaurus& programThesaurus();
// Tests use their own thesaurus folder (empty: the system's); the thesauri opened so far
// are dropped.
void setThesaurusFolderForTesting(const QString& folder);

} // namespace vb::spell
