// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/options.h"

namespace vb {
class Pane;
}

namespace vb::search::reference {

// The find step and the replacement done the plain way, step by step on the panes: every
// pane search copies and lower-cases the part of the text it searches, and every replacement
// is made in the pane at once. Slow, and kept as the reference that search.h is checked
// against; the two must leave the panes with the same texts and selections.

void findStep(Pane& left, Pane& right, const FindOptions& options);
void replaceDialogFind(Pane& left, Pane& right, FindOptions& find, const ReplaceOptions& options);
void replacement(Pane& left, Pane& right, FindOptions& find, const ReplaceOptions& options, ReplaceAction action);

} // namespace vb::search::reference
