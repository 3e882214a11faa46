// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/completingcombobox.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace vb {

CompletingComboBox::CompletingComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // The combo box looks the field's text up without regard to case when editing ends
    // (Enter, losing the focus) and would put the item's case in the field and report a
    // pick; the field's text stays as typed here.
    disconnect(lineEdit(), &QLineEdit::editingFinished, nullptr, nullptr);
    disconnect(lineEdit(), &QLineEdit::returnPressed, nullptr, nullptr);
    setDuplicatesEnabled(true);
    connect(this, &QComboBox::activated, this, &CompletingComboBox::onActivated);
}

void CompletingComboBox::setText(const QString& text)
{
    const QSignalBlocker block(this);
    setCurrentIndex(-1);
    itemIndex_ = -1;
    lineEdit()->setText(text);
}

void CompletingComboBox::onActivated(int index)
{
    itemIndex_ = index;
    if (index >= 0)
        lineEdit()->setText(itemText(index));
    Q_EMIT picked(index);
}

bool CompletingComboBox::complete(const QString& typed)
{
    QLineEdit* edit = lineEdit();
    const QString probe = (edit->hasSelectedText() ? edit->text().left(edit->selectionStart()) : edit->text()) + typed;
    for (int i = 0; i < count(); ++i) {
        const QString item = itemText(i);
        if (!item.startsWith(probe, Qt::CaseInsensitive))
            continue;
        const QString before = edit->text();
        const QString completed = probe + item.mid(probe.size());
        const bool indexChanges = i != currentIndex();
        {
            // The completed item becomes the box's current item, so that the arrow keys go on
            // from it. Making it current puts the item's own text in the field; the field then
            // gets the typed letters back, and the box tells of the change once, below.
            const QSignalBlocker quiet(this);
            setCurrentIndex(i);
            edit->setText(completed);
        }
        edit->setSelection(int(item.size()), int(probe.size() - item.size()));
        if (indexChanges)
            Q_EMIT currentIndexChanged(i);
        if (completed != before) {
            Q_EMIT editTextChanged(completed);
            Q_EMIT currentTextChanged(completed);
        }
        if (i != itemIndex_) {
            itemIndex_ = i;
            Q_EMIT picked(i);
        }
        return true;
    }
    return false;
}

void CompletingComboBox::keyPressEvent(QKeyEvent* e)
{
    const QString typed = e->text();
    const bool printable = typed.size() >= 1 && typed.front().isPrint()
        && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (printable && complete(typed)) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter would make Qt look the text up without regard to case and put the item's
        // own case in the field.
        e->ignore();
        return;
    }
    const QString before = currentText();
    QComboBox::keyPressEvent(e);
    // Backspace leaves no item picked, so that completing to the same item again is a pick.
    if ((printable && currentText() != before) || e->key() == Qt::Key_Backspace)
        itemIndex_ = -1;
}

void CompletingComboBox::focusOutEvent(QFocusEvent* e)
{
    // Keep the field's text exactly as typed.
    const QString keep = lineEdit()->text();
    QComboBox::focusOutEvent(e);
    if (lineEdit()->text() != keep)
        lineEdit()->setText(keep);
}

} // namespace vb
