// SPDX-License-Identifier: GPL-3.0-or-later
// The morphology module: Russian word forms over lttoolbox for the "Тезаурус" lookup, which
// nothing else of the program links, so that start-up does not load it (see wordforms.h).
#include "base/failure.h"
#include "morphology/wordforms.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT vb::morph::WordForms* vbCreateWordForms(const QString& generator)
{
    // No exception leaves the module: its types are its own.
    try {
        return vb::morph::makeWordForms(generator).release();
    } catch (const std::exception&) {
        return nullptr;
    }
}

static_assert(std::is_same_v<decltype(&vbCreateWordForms), vb::morph::CreateWordForms>);
