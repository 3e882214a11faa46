// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace vb {

// A label that shows a figure (a count, a percentage) which a reader needs. Its accessible
// name says what the figure is ("Символов без пробелов в левом окне"); the figure itself is
// the label's text, which screen readers and accessibility tools read through the label's
// text and value as it changes (widgets/accessibility.h). A plain label would hide its text
// behind a name that differs from it.
class FigureLabel : public QLabel {
    Q_OBJECT
public:
    explicit FigureLabel(QWidget* parent = nullptr) : QLabel(parent) {}
};

} // namespace vb
