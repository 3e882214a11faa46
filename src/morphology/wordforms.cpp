// SPDX-License-Identifier: GPL-3.0-or-later
#include "morphology/wordforms.h"

#include "morphology/morphology.h"

namespace vb::morph {

namespace {

// Serves word-form lookups from one Morphology held over the generator file: lemmasOf passes
// straight through, while inFormOf takes the word's readings and inflects the other lemma by each.
class GeneratorWordForms final : public WordForms {
public:
    explicit GeneratorWordForms(const QString& generator) : morphology_(generator) {}

    QStringList lemmasOf(const QString& word) override { return morphology_.lemmasOf(word); }

    QStringList inFormOf(const QString& lemma, const QString& word, const QString& wordLemma) override
    {
        const bool dotted = word.contains(u'ё') || word.contains(u'Ё');
        QStringList forms;
        for (const WordForm& reading : morphology_.readings(word)) {
            // Dots are dropped on both sides, so a lemma given as "актер" still matches a reading
            // under "актёр".
            if (withoutDots(reading.lemma) != withoutDots(wordLemma))
                continue;
            QString form = morphology_.inflect(lemma, reading);
            if (!dotted)
                form = withoutDots(form);
            // Tested after the dots are dropped, so forms differing only in them are listed once.
            if (!form.isEmpty() && !forms.contains(form))
                forms.append(form);
        }
        return forms;
    }

private:
    Morphology morphology_;
};

} // namespace

std::unique_ptr<WordForms> makeWordForms(const QString& generator)
{
    return std::make_unique<GeneratorWordForms>(generator);
}

} // namespace vb::morph
