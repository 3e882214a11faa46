// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

namespace vb {

// An editable combo box that completes typed text from its list, keeping the letters as
// typed: typing a character looks up the text before the selection followed by that
// character (or, with nothing selected, the whole text followed by it); when an item begins
// with it, letter case ignored, the field becomes that text plus the rest of the item, the
// rest selected. When that completion lands on another item than before, it counts as a
// pick; Backspace leaves no item picked. Picking from the list, with the mouse or the arrow
// keys, also counts as a pick; the arrow keys go on from the item last picked or completed.
//
// Qt's own inline completion is switched off: it would put the item's case in place of the
// typed letters on Enter or on losing the focus, and it reports no pick.
class CompletingComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CompletingComboBox(QWidget* parent = nullptr);

    // The list item the box stands on, -1 for none (the start text is no item).
    int itemIndex() const { return itemIndex_; }
    // Sets the field's text without picking anything.
    void setText(const QString& text);
    QString text() const { return currentText(); }

Q_SIGNALS:
    // An item was picked; the field already holds the text the pick produced.
    void picked(int index);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void onActivated(int index);
    bool complete(const QString& typed);

    int itemIndex_ = -1;
};

} // namespace vb
