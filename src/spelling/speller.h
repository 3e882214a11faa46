// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spelling/spellingwords.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vb::spell {

// Where the spelling check finds its Hunspell dictionaries (Debian's hunspell-ru and
// hunspell-en-us).
inline const QString kHunspellFolder = QStringLiteral("/usr/share/hunspell");

// The program's spelling dictionaries: Hunspell's Russian (ru_RU) and English (en_US)
// dictionaries of one folder, each read in the encoding its .aff file declares. A word is
// spelt right when any loaded dictionary accepts it; suggestions come from the dictionary of
// the word's script (Cyrillic: Russian, Latin: English).
class Speller {
public:
    // Loads the dictionaries found in `folder`. Throws vb::Failure, naming the files that are
    // missing, when none of them can be loaded.
    explicit Speller(const QString& folder);
    ~Speller();
    Speller(const Speller&) = delete;
    Speller& operator=(const Speller&) = delete;

    // Whether a loaded dictionary accepts one word (as checkedWords() gives them): that of the
    // word's script first, then the others.
    bool accepts(QStringView word) const;
    // Whether the dictionary of the word's script accepts it; false when it is not loaded.
    bool acceptsInItsScript(QStringView word) const;
    // The spelling errors of a text: its checked words (spellingwords.h) that no dictionary
    // accepts, in order.
    std::vector<Span> errors(QStringView text) const;
    // The text of the first error; empty when the text has none.
    QString firstError(QStringView text) const;
    // Hunspell's suggestions for a word, in its order, from the dictionary of the word's script;
    // none when that dictionary is not loaded.
    QStringList suggestions(const QString& word) const;
    // The stems of a word by the dictionary of its script ("домами" -> "дом").
    QStringList stems(const QString& word) const;
    // The names of the loaded dictionaries, e.g. "ru_RU", "en_US".
    QStringList loaded() const;

private:
    class Dictionary;
    const Dictionary* dictionaryFor(QStringView word) const;

    std::vector<std::unique_ptr<Dictionary>> dictionaries_;
};

// The script a word is written in: that of its first letter (QChar::Script_Unknown when it
// has no letter).
QChar::Script scriptOf(QStringView word);

// The speller of the program run: the dictionaries are loaded by the first call and kept for
// the rest of the run. When none can be loaded the call throws vb::Failure, and the next call
// tries again.
Speller& connectSpeller();
// How many times connectSpeller() has loaded the dictionaries in this run.
int dictionaryLoads();

// Tests load their own dictionaries from `folder` (an empty folder name: the system's);
// the speller loaded so far is dropped.
void setDictionaryFolderForTesting(const QString& folder);

} // namespace vb::spell
