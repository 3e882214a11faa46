// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace vb::morph {

// Debian's Russian generator (package apertium-bel-rus): Russian words from lemma and tags.
inline constexpr char kRussianGenerator[] = "/usr/share/apertium/apertium-bel-rus/bel-rus.autogen.bin";

// What the "Тезаурус" lookup asks of the morphology: the dictionary forms of a word, and a
// synonym put into the word's form. The program reaches it through the morphology module,
// loaded at the first lookup, so that start-up loads neither lttoolbox nor a transducer.
class WordForms {
public:
    virtual ~WordForms() = default;
    // The dictionary forms that `word` (in small letters) is a form of, as the generator
    // spells them ("актёр" for "актера"); none when the generator does not know it.
    virtual QStringList lemmasOf(const QString& word) = 0;
    // `lemma` in each form that `word` has as a form of `wordLemma` ("здание", "домами",
    // "дом": "зданиями"), each form once, in the order of the word's readings; spelled with
    // "е" for "ё" when `word` has no "ё". None when `lemma` has no such form.
    virtual QStringList inFormOf(const QString& lemma, const QString& word, const QString& wordLemma) = 0;
};

// Word forms over the generator file (the morphology library, which links lttoolbox). Throws
// vb::Failure when the generator cannot be read.
std::unique_ptr<WordForms> makeWordForms(const QString& generator);

// The module's file name without ".so", and its one entry point, of type CreateWordForms: new
// word forms over the generator file, which the caller owns, or null when the generator cannot
// be read.
inline const QString kMorphologyModule = QStringLiteral("verbalon-morphology");
inline constexpr char kCreateWordForms[] = "vbCreateWordForms";
using CreateWordForms = WordForms* (*)(const QString& generator);

} // namespace vb::morph
