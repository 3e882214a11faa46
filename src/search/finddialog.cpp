// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/finddialog.h"

namespace vb {

// Keeps options_ and the form's fields in step: a press of the find button copies the fields into
// options_, while setOptions stores the options it is given and then fills the fields from them.
FindDialog::FindDialog(QWidget* parent) : SearchDialog(parent)
{
    setupUi(this);
    setUpControls(editFind, {buttonFindNext}, buttonCancel);
    connect(buttonFindNext, &QPushButton::clicked, this, [this] {
        options_.findText = search::limitedText(editFind->text());
        options_.direction = radioUp->isChecked() ? search::Direction::Up : search::Direction::Down;
        options_.matchCase = checkMatchCase->isChecked();
        options_.wholeWord = checkWholeWord->isChecked();
        // Emitted last, so that a slot reading options() gets the values just stored.
        Q_EMIT findNext();
    });
}

void FindDialog::setOptions(const search::FindOptions& options)
{
    options_ = options;
    showOptions();
}

void FindDialog::showOptions()
{
    editFind->setText(options_.findText);
    (options_.direction == search::Direction::Up ? radioUp : radioDown)->setChecked(true);
    checkMatchCase->setChecked(options_.matchCase);
    checkWholeWord->setChecked(options_.wholeWord);
}

} // namespace vb
