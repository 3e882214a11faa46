// SPDX-License-Identifier: GPL-3.0-or-later
#include "meter/session.h"

namespace vb::meter {

// Analyses each text into its own slot, then compares the two; both slots go through one lexicon,
// made when first needed and kept after.
const Session::Text& Session::analyse(Text& slot, const QString& text)
{
    // Without done, an empty first text would equal the slot's initial empty text and never be
    // split.
    if (slot.done && slot.text == text)
        return slot;
    if (!lexicon_)
        lexicon_ = std::make_unique<Lexicon>();
    slot.text = text;
    slot.words = lexicon_->words(text);
    slot.figures = figures(slot.words, *lexicon_);
    slot.done = true;
    ++splits_;
    return slot;
}

Session::Result Session::measure(const QString& source, const QString& rewrite, int shingle)
{
    const Text& s = analyse(source_, source);
    const Text& r = analyse(rewrite_, rewrite);
    return Result{compare(s.words, r.words, shingle), s.figures, r.figures};
}

} // namespace vb::meter
