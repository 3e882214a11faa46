// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/search.h"

#include "panes/pane.h"
#include "search/casefold.h"
#include "search/matcher.h"

#include <array>

namespace vb::search {

namespace {

// One pane during a find step or a replacement. The pane's text is read once, shared rather
// than copied; replacements are collected and handed to the pane in one change at the end.
// The current text is original[0, changeStart) + built + original[consumed, end): every
// replacement stands after the ones before it, and every search starts after the last one, so
// searches run over the original text.
class PaneState {
public:
    // `manyChanges`: a replace-all, which may replace all through the text.
    PaneState(Pane& pane, bool manyChanges)
        : pane_(pane), manyChanges_(manyChanges), selStart_(pane.selStart()), selLength_(pane.selLength()),
          startSelStart_(selStart_), startSelLength_(selLength_)
    {
    }

    qsizetype selStart() const { return selStart_; }
    qsizetype selEnd() const { return selStart_ + selLength_; }

    void select(qsizetype start, qsizetype length)
    {
        selStart_ = start;
        selLength_ = length;
    }

    // The first occurrence at or after `from` (where the searched text starts), -1 if none.
    qsizetype findDown(const Matcher& m, bool wholeWord, qsizetype from)
    {
        // A replace-all searches a pane again from the same place while the pane has not
        // changed (during the other pane's turns); the answer is the same.
        if (memoValid_ && from == memoFrom_)
            return memoFound_;
        const QString& text = original();
        const qsizetype shift = this->shift();
        const qsizetype first = from - shift;
        qsizetype p = m.indexIn(text, first, first);
        while (p >= 0 && wholeWord && !wholeWordAt(p + shift, m.size()))
            p = m.indexIn(text, p + 1, first);
        memoValid_ = true;
        memoFrom_ = from;
        memoFound_ = p < 0 ? -1 : p + shift;
        return memoFound_;
    }

    // The last occurrence that ends at or before `end`, -1 if none; before any replacement.
    qsizetype findUp(const Matcher& m, bool wholeWord, qsizetype end)
    {
        Q_ASSERT(!changed_);
        const QString& text = original();
        qsizetype p = m.lastIndexIn(text, end);
        while (p >= 0 && wholeWord && !isWholeWord(text, p, m.size()))
            p = m.lastIndexIn(text, p + m.size() - 1);
        return p;
    }

    // Whether the selection is what a find step would have found there.
    bool isOccurrence(const Matcher& m, bool wholeWord)
    {
        if (selLength_ == 0 || selLength_ != m.size())
            return false;
        if (wholeWord && !wholeWordAt(selStart_, selLength_))
            return false;
        if (!changed_ || selStart_ >= changeStart_ + built_.size())
            return m.matchesAt(original(), selStart_ - shift());
        // A selection over replaced text cannot arise (a replacement leaves only the caret,
        // and later selections are found after it), but is judged all the same.
        QString selected;
        for (qsizetype i = selStart_; i < selEnd(); ++i)
            selected += QChar(unitAt(i));
        return m.matchesAt(selected, 0);
    }

    // Replaces the selection, which lies after every earlier replacement; the caret then
    // stands right after the inserted text.
    void replaceSelection(const QString& with)
    {
        const qsizetype at = selStart_ - shift();
        Q_ASSERT(at >= (changed_ ? consumed_ : 0));
        if (!changed_) {
            changed_ = true;
            changeStart_ = at;
            // A replace-all builds about the rest of the text.
            if (manyChanges_)
                built_.reserve(original().size() - at + with.size());
        } else {
            built_ += QStringView(original()).sliced(consumed_, at - consumed_);
        }
        built_ += with;
        consumed_ = at + selLength_;
        select(changeStart_ + built_.size(), 0);
        memoValid_ = false;
    }

    // Hands the outcome to the pane: the replacements as one change, then the selection.
    void apply()
    {
        if (changed_) {
            // Let go of the text first, so that a pane over a plain string can change it in place.
            original_ = QString();
            pane_.replaceForGood(changeStart_, consumed_ - changeStart_, built_);
            if (selStart_ == changeStart_ + built_.size() && selLength_ == 0)
                return;
        } else if (selStart_ == startSelStart_ && selLength_ == startSelLength_) {
            return;
        }
        pane_.setSelStart(selStart_);
        pane_.setSelLength(selLength_);
    }

private:
    const QString& original()
    {
        if (!loaded_) {
            original_ = pane_.text();
            loaded_ = true;
        }
        return original_;
    }

    // Current offset minus original offset, after the replacements.
    qsizetype shift() const { return changed_ ? changeStart_ + built_.size() - consumed_ : 0; }

    // The current text's code unit at `pos`; 0 outside the text.
    char16_t unitAt(qsizetype pos)
    {
        const QString& text = original();
        if (pos < 0)
            return 0;
        if (changed_ && pos >= changeStart_) {
            if (pos < changeStart_ + built_.size())
                return built_[pos - changeStart_].unicode();
            pos -= shift();
        }
        return pos < text.size() ? text[pos].unicode() : 0;
    }

    bool wholeWordAt(qsizetype pos, qsizetype length)
    {
        if (!changed_)
            return isWholeWord(original(), pos, length);
        // The characters around may be the end of inserted text: read them from the current text.
        const std::array<char16_t, 2> before{unitAt(pos - 2), unitAt(pos - 1)};
        const std::array<char16_t, 2> after{unitAt(pos + length), unitAt(pos + length + 1)};
        return !isWordCharacter(characterBefore(QStringView(before.data(), 2), 2))
            && !isWordCharacter(characterAt(QStringView(after.data(), 2), 0));
    }

    Pane& pane_;
    const bool manyChanges_;
    QString original_;
    bool loaded_ = false;
    qsizetype selStart_;
    qsizetype selLength_;
    const qsizetype startSelStart_;
    const qsizetype startSelLength_;
    bool changed_ = false;
    qsizetype changeStart_ = 0; // original offset of the first replaced character
    qsizetype consumed_ = 0;    // original offset after the last replaced character
    QString built_;             // the current text from changeStart_ to the last insertion's end
    bool memoValid_ = false;
    qsizetype memoFrom_ = 0;
    qsizetype memoFound_ = -1;
};

// A pane search of a find step: selects the occurrence it finds.
bool searchPane(PaneState& pane, const Matcher& m, const FindOptions& options)
{
    const qsizetype found = options.direction == Direction::Down ? pane.findDown(m, options.wholeWord, pane.selEnd())
                                                                 : pane.findUp(m, options.wholeWord, pane.selStart());
    if (found < 0)
        return false;
    pane.select(found, m.size());
    return true;
}

// The pane order of a find step.
void findStepOver(PaneState& left, PaneState& right, const Matcher& m, const FindOptions& options)
{
    const bool foundLeft = searchPane(left, m, options);
    if (foundLeft == (options.direction == Direction::Down))
        searchPane(right, m, options);
}

} // namespace

void findStep(Pane& left, Pane& right, const FindOptions& options)
{
    if (options.findText.isEmpty())
        return;
    const Matcher m(options.findText, options.matchCase);
    PaneState l(left, false);
    PaneState r(right, false);
    findStepOver(l, r, m, options);
    l.apply();
    r.apply();
}

void replaceDialogFind(Pane& left, Pane& right, FindOptions& find, const ReplaceOptions& options)
{
    find = findOptionsFor(options);
    findStep(left, right, find);
}

void replacement(Pane& left, Pane& right, FindOptions& find, const ReplaceOptions& options, ReplaceAction action)
{
    find = findOptionsFor(options);
    if (find.findText.isEmpty())
        return;
    const Matcher m(find.findText, find.matchCase);
    const QString with = insertedText(options);
    PaneState l(left, action == ReplaceAction::All);
    PaneState r(right, action == ReplaceAction::All);
    const auto isOccurrence = [&](PaneState& p) { return p.isOccurrence(m, find.wholeWord); };
    for (;;) {
        // The left pane's turn.
        if (!isOccurrence(l))
            findStepOver(l, r, m, find);
        if (!isOccurrence(l))
            break;
        l.replaceSelection(with);
        if (action == ReplaceAction::One)
            break;
        // The right pane's turn, as long as a find step leaves an occurrence selected there.
        for (;;) {
            if (!isOccurrence(r))
                findStepOver(l, r, m, find);
            if (!isOccurrence(r))
                break;
            r.replaceSelection(with);
        }
    }
    l.apply();
    r.apply();
}

} // namespace vb::search
