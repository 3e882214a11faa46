// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "meter/figures.h"
#include "meter/measure.h"
#include "meter/words.h"

#include <QString>

#include <memory>

namespace vb::meter {

// The measure of a source against its rewrite, repeated as the user edits them: the words and
// figures of each text are kept, so that a new measure splits only a text that changed, and
// stems only spellings it has not met before.
class Session {
public:
    struct Result {
        Comparison comparison;
        Figures source;
        Figures rewrite;
    };

    Result measure(const QString& source, const QString& rewrite, int shingle);
    // How many texts it has split into words so far.
    int splits() const { return splits_; }

private:
    struct Text {
        QString text;
        TextWords words;
        Figures figures;
        bool done = false;
    };
    const Text& analyse(Text& slot, const QString& text);

    // Made at the first measure: its stemmers and tables are not built before they are needed
    // (the meter's window, which holds a session, exists from start-up).
    std::unique_ptr<Lexicon> lexicon_;
    Text source_;
    Text rewrite_;
    int splits_ = 0;
};

} // namespace vb::meter
