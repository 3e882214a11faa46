// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/failure.h"

namespace vb {

// Gives a message its closing full stop.
QString failureBoxText(const QString& text)
{
    // Emptiness is tested first because back() needs a character; a final '!' (0x21) also stays.
    if (text.isEmpty() || text.back().unicode() <= u'.')
        return text;
    return text + u'.';
}

} // namespace vb
