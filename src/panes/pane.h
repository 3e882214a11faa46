// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace vb {

// The editing surface that the program's logic works on: a plain text whose line breaks are
// '\n', and a selection given as a start offset and a length in characters (an empty
// selection is the caret). Find, replace, the file commands, the synonymizer and the spelling
// window work through this interface, so their logic is tested without a display.
class Pane {
public:
    virtual ~Pane() = default;

    // The text, shared rather than copied where the pane can: calling it again while the pane
    // has not changed costs no copy (a search reads it at every step).
    virtual QString text() const = 0;
    // text() as the pane keeps it: its line breaks are '\n' or `*lineBreak`, which the pane sets.
    // Saving a file reads this to spare a pass over a large text; by default it is text().
    virtual QString rawText(char16_t* lineBreak) const
    {
        *lineBreak = u'\n';
        return text();
    }
    // Length of text(); panes override it where the length is known without copying.
    virtual qsizetype textLength() const { return text().size(); }
    virtual qsizetype selStart() const = 0;
    virtual qsizetype selLength() const = 0;
    // Moves the caret to `start` and drops the selection.
    virtual void setSelStart(qsizetype start) = 0;
    // Selects `length` characters from the current start and scrolls the caret into view.
    virtual void setSelLength(qsizetype length) = 0;
    // Replaces the selection (or inserts at the caret); an undoable change.
    virtual void replaceSelection(const QString& text) = 0;
    // Replaces `length` characters from `start` by `text` in one change that cannot be undone:
    // afterwards the pane has nothing to undo. The caret stands right after the inserted text,
    // scrolled into view. Find and replace make their replacements with it.
    virtual void replaceForGood(qsizetype start, qsizetype length, const QString& text) = 0;
    // Replaces the whole text: caret at the start, nothing selected, first line in view,
    // nothing to undo afterwards.
    virtual void setWholeText(const QString& text) = 0;
    // The same with a text the caller gives up: a pane may take it apart as it goes, so that a
    // large text is not held twice. By default setWholeText(text).
    virtual void takeWholeText(QString text) { setWholeText(text); }
    // Whether text() equals `text`; panes override it where that is known without copying.
    virtual bool hasText(QStringView text) const { return textLength() == text.size() && this->text() == text; }
    virtual bool hasFocus() const = 0;
};

} // namespace vb
