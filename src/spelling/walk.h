// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace vb {
class Pane;
}

namespace vb::spell {

class FollowedOffset;
class Speller;

// What the spelling walk needs of the windows around it.
class WalkWindow {
public:
    virtual ~WalkWindow() = default;
    // Shows the word the walk is at (the spelling window's caption).
    virtual void showWord(const QString& word) = 0;
    // Offers a misspelled word with the suggestions for it and waits for the user (the modal
    // suggestion dialog), who may replace text in the pane meanwhile: `resume`, the end of
    // the current word, is moved along with each replacement. Returns false when the user
    // stops the walk.
    virtual bool offer(const QString& error, const QStringList& suggestions, FollowedOffset& resume) = 0;
};

// The spelling walk over a pane's text, from its start, word by word; a word is a run of
// characters between spaces, tabs and line breaks. Each word with a spelling error (by
// `speller`) is selected in the pane, scrolled into view and shown as the caption, and its
// first error is offered with the speller's suggestions; the walk goes on right after the
// word as the text then stands, or stops when the user says so. At the end the caret goes
// back to the start and the caption shows the last word the walk looked at.
//
// Selecting a word and setting the caption cost far more than checking it, and nothing is
// drawn before the walk hands control to the user, so the pane and the caption are brought to
// the current word only then: before an offer, and at the end.
void spellingWalk(Pane& pane, const Speller& speller, WalkWindow& window);

// Whether a character separates the walk's words: a space of any kind, a tab, a line break.
bool separatesWords(QChar c);

} // namespace vb::spell
