// SPDX-License-Identifier: GPL-3.0-or-later
#include "oracles/search_reference.h"

#include "panes/pane.h"
#include "search/casefold.h"

namespace vb::search::reference {

namespace {

// Finds and replaces text across two panes, with each pane's selection as the place a search
// starts from and the place its result is left. findStep() decides which pane is searched;
// replacement() first asks whether the selection is already an occurrence, searches if it is not,
// and then replaces it. Pattern and text are folded alike before they are compared, while whole
// words are judged on the unfolded text, so folding must keep lengths and offsets.
QString compared(QStringView text, bool matchCase)
{
    return matchCase ? text.toString() : lowerCased(text);
}

// One pane search: selects the occurrence found and says whether there was one.
bool paneSearch(Pane& pane, const FindOptions& options)
{
    const QString text = pane.text();
    const QString pattern = compared(options.findText, options.matchCase);
    const qsizetype m = pattern.size();
    // An empty pattern would match at each position, so it finds nothing and the selection stays.
    if (m == 0)
        return false;
    const qsizetype s = pane.selStart();
    const qsizetype l = pane.selLength();
    qsizetype found = -1;
    if (options.direction == Direction::Down) {
        // The text after the selection, the leftmost occurrence in it.
        const QString rest = compared(QStringView(text).sliced(s + l), options.matchCase);
        // The next try starts one character on, not m, so that an occurrence overlapping one
        // refused as part of a word is still seen.
        for (qsizetype k = rest.indexOf(pattern); k >= 0; k = rest.indexOf(pattern, k + 1)) {
            if (!options.wholeWord || isWholeWord(text, s + l + k, m)) {
                found = s + l + k;
                break;
            }
        }
    } else {
        // The text before the selection, candidates from the one that ends at the
        // selection start towards the beginning.
        const QString before = compared(QStringView(text).first(s), options.matchCase);
        // A candidate must end at or before the selection start: with s = 5 and m = 2 the first is
        // at 3. If s < m the loop does not run.
        for (qsizetype i = s - m; i >= 0; --i) {
            if (QStringView(before).sliced(i, m) == pattern && (!options.wholeWord || isWholeWord(text, i, m))) {
                found = i;
                break;
            }
        }
    }
    if (found < 0)
        return false;
    pane.setSelStart(found);
    pane.setSelLength(m);
    return true;
}

bool isOccurrence(const Pane& pane, const FindOptions& options)
{
    const qsizetype s = pane.selStart();
    const qsizetype l = pane.selLength();
    if (l == 0)
        return false;
    const QString text = pane.text();
    return compared(QStringView(text).sliced(s, l), options.matchCase) == compared(options.findText, options.matchCase)
        && (!options.wholeWord || isWholeWord(text, s, l));
}

} // namespace

void findStep(Pane& left, Pane& right, const FindOptions& options)
{
    const bool foundLeft = paneSearch(left, options);
    // Downwards the right pane moves only after a find on the left; upwards it is searched only
    // when the left has none.
    if (options.direction == Direction::Down) {
        if (foundLeft)
            paneSearch(right, options);
    } else {
        if (!foundLeft)
            paneSearch(right, options);
    }
}

void replaceDialogFind(Pane& left, Pane& right, FindOptions& find, const ReplaceOptions& options)
{
    find = findOptionsFor(options);
    findStep(left, right, find);
}

void replacement(Pane& left, Pane& right, FindOptions& find, const ReplaceOptions& options, ReplaceAction action)
{
    const QString with = insertedText(options);
    for (;;) {
        // Left-pane turn.
        find = findOptionsFor(options);
        // The steps of the right-pane turn can already have moved the left selection onto its next
        // occurrence. Searching again without this check would skip it.
        if (!isOccurrence(left, find))
            findStep(left, right, find);
        if (!isOccurrence(left, find))
            return;
        left.replaceForGood(left.selStart(), left.selLength(), with);
        if (action == ReplaceAction::One)
            return;
        // Right-pane turn.
        for (;;) {
            if (!isOccurrence(right, find))
                findStep(left, right, find);
            if (!isOccurrence(right, find))
                break;
            right.replaceForGood(right.selStart(), right.selLength(), with);
        }
    }
}

} // namespace vb::search::reference
