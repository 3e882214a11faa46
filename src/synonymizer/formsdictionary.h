// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "synonymizer/thesaurus.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <vector>

namespace vb::morph {
class Morphology;
}

namespace vb::syn {

// The synonym dictionary with word forms, built from the thesaurus entries (README.md of this
// folder, "The default dictionary's word forms"):
// - the dictionary-form line of each entry, as buildDictionary makes it, less the synonyms
//   whose parts of speech and the entry's are both known and have none in common;
// - for each other form of the entry's word (a noun, adjective or verb), a line with that form
//   first and the same form of the first three one-word synonyms that have it, where every
//   reading of the form gives the same form of the synonym; a form with no such synonym has no
//   line, nor has a participle other than the past passive in an oblique case, nor a line with
//   the words of an earlier one; a form that `isWord` rejects (the spelling dictionary does not
//   know it) is never written;
// - each of these lines once more with every word capitalised, for a sentence's first word,
//   but for the forms that seldom open one (oblique cases, full participles).
// UTF-8 text with CR LF after every line, in the dictionary format buildDictionary writes.
// The text goes to `write` a few lines at a time, so that the dictionary, tens of megabytes,
// is never held whole.
using WordCheck = std::function<bool(const QString& word)>;
void buildFormsDictionary(const std::vector<ThesaurusEntry>& entries, morph::Morphology& morphology,
                          const WordCheck& isWord, const std::function<void(QByteArrayView)>& write);
QByteArray buildFormsDictionary(const std::vector<ThesaurusEntry>& entries, morph::Morphology& morphology,
                                const WordCheck& isWord);

} // namespace vb::syn
