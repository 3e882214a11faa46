// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QListWidget>

#include <vector>

namespace vb {

// A list whose rows are choices (a synonym to put in, a fragment to go to): a click or Enter
// on a row, or an assistive tool's "press" on it, emits itemActivated.
//
// Qt's own list shows its rows to assistive technology with the one action "Toggle", which
// only selects a row, and names each row by the text it shows. Here each row is a list item
// named by its whole text (the item's Qt::AccessibleTextRole when set, as a row shown cut
// short sets it) with the action "Press", which chooses it (widgets/accessibility.h).
class ChoiceList : public QListWidget {
    Q_OBJECT
public:
    explicit ChoiceList(QWidget* parent = nullptr);
    ~ChoiceList() override;

    // Chooses a row as a click would: it becomes the current row, and itemActivated is emitted.
    void choose(int row);

    // The accessible interface of a row, the same one for as long as the rows stay as they are.
    QAccessibleInterface* accessibleRow(int row);

private:
    void forgetAccessibleRows();

    std::vector<QAccessible::Id> accessibleRows_;
    // Cut in the destructor: the model outlives this class's part of the object and resets
    // once more while QWidget deletes it.
    std::vector<QMetaObject::Connection> modelWatch_;
};

} // namespace vb
