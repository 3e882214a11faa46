// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/options.h"

namespace vb {
class Pane;
}

namespace vb::search {

// Find and replace over the main window's two panes. Nothing here reports anything: a search
// that finds nothing leaves its pane as it was.

// One find step ("Найти далее", the find dialog's find button): the left pane is searched
// first, whichever pane has the focus. Down, the right pane is searched only when the left
// pane found an occurrence; up, only when it found none. Down searches the text after the
// selection, up the text before it (an occurrence may end right at the selection start); no
// wrap-around. A found occurrence is selected start first and scrolled into view; the focus
// does not move. An empty find text finds nothing.
void findStep(Pane& left, Pane& right, const FindOptions& options);

// The replace dialog's find button: its text and choices become the find options (direction
// down), then one find step.
void replaceDialogFind(Pane& left, Pane& right, FindOptions& find, const ReplaceOptions& options);

// The replace dialog's "Заменить" (One) and "Заменить все" (All). The dialog's text and
// choices become the find options (direction down). Then, in turns: the left pane's selection,
// unless it is an occurrence already, is looked for with a find step and replaced; a single
// replacement ends there. Replace-all then serves the right pane the same way (its find steps
// still search the left pane first and may move its selection) as long as it has an
// occurrence, then goes back to the left pane, and ends when the left pane has none left.
// A selection is an occurrence when a find step would have found it there: same text by the
// search's letter-case rule, a whole word when asked for. Every search runs down from after
// the last replacement, so each occurrence of the text as it stood is replaced at most once
// and inserted text is never searched. Each pane changes in one step that cannot be undone.
void replacement(Pane& left, Pane& right, FindOptions& find, const ReplaceOptions& options, ReplaceAction action);

} // namespace vb::search
