// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vb {

// Teaches Qt's accessibility how the program's own widgets look to screen readers and
// accessibility tools: a window made of a plain widget is a window (Qt would call it a
// client area, which tools do not look for as a window) with its shown popups among its
// children; a vb::FigureLabel is static text named by its accessible name whose text and value
// are the figure it shows; a vb::ChoiceList is a list whose rows are named by their whole text
// and chosen by their action "Press". Called once by setUpApplication; a second call does
// nothing.
void installAccessibleInterfaces();

} // namespace vb
