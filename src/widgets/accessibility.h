#pragma once

namespace vb {

// Teaches Qt's accessibility how the program's own widgets look to screen readers and
// accessibility tools: a window made of a plain widget is a window (Qt would call it a
// client area, which tools do not look for as a window), and a vb::FigureLabel is static text
// named by its accessible name whose text and value are the figure it shows. Called once by
// setUpApplication; a second call does nothing.
void installAccessibleInterfaces();

} // namespace vb
