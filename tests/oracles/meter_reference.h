// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "meter/measure.h"

namespace vb::meter::reference {

// The measure done the plain way: every segment between word boundaries is lower-cased code
// point by code point, looked up in the function-word lists and stemmed through the stemmers'
// UTF-8 forms, and each shingle is kept as its list of stems in an ordered set; no table of
// spellings, no stem ids, no hashes. Slow, and kept as the reference that compare() is checked
// against: the two must give the same counts and fragments. `lexicon` lends its lists and
// stemmers only.
Comparison compare(Lexicon& lexicon, QStringView source, QStringView rewrite, int shingle);

} // namespace vb::meter::reference
