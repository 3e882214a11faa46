// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/walk.h"

#include "panes/pane.h"
#include "spelling/replaceall.h"
#include "spelling/speller.h"

namespace vb::spell {

// Steps through a copy of the pane's text and hands each misspelled word to the window. The user
// may change the pane during an offer, so the copy is taken again afterwards and the walk resumes
// at the offset that followed the replacements.
bool separatesWords(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c.isSpace();
}

void spellingWalk(Pane& pane, const Speller& speller, WalkWindow& window)
{
    pane.setSelStart(0);
    QString text = pane.text();
    // The last word looked at: the one offered last, or a later one of the text as it stands.
    QString lastWord;
    // Correct words are remembered as a span, without making a string for each; a start of -1
    // means lastWord is the newer one.
    Span lastChecked{-1, 0};
    qsizetype at = 0;
    for (;;) {
        while (at < text.size() && separatesWords(text[at]))
            ++at;
        if (at >= text.size())
            break;
        qsizetype end = at;
        while (end < text.size() && !separatesWords(text[end]))
            ++end;
        const QStringView word = QStringView(text).sliced(at, end - at);
        const QString error = speller.firstError(word);
        if (error.isEmpty()) {
            lastChecked = {at, end - at};
            at = end;
            continue;
        }
        lastWord = word.toString();
        // The span must not outlive the text it points into, which an offer may change.
        lastChecked = {-1, 0};
        pane.setSelStart(at);
        pane.setSelLength(end - at);
        window.showWord(lastWord);
        FollowedOffset resume(end);
        if (!window.offer(error, speller.suggestions(error), resume))
            break;
        text = pane.text();
        at = resume.value();
    }
    if (lastChecked.start >= 0)
        lastWord = text.sliced(lastChecked.start, lastChecked.length);
    if (!lastWord.isEmpty())
        window.showWord(lastWord);
    pane.setSelStart(0);
    pane.setSelLength(0);
}

} // namespace vb::spell
