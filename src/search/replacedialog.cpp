// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/replacedialog.h"

namespace vb {

// Moves the search options between the controls and options_. The base class calls showOptions()
// before a hidden dialog appears, and each action button runs storeFields() before it emits, so a
// directly connected slot reads current values through options(). Closing the dialog without
// pressing one leaves options_ as it was.
ReplaceDialog::ReplaceDialog(QWidget* parent) : SearchDialog(parent)
{
    setupUi(this);
    setUpControls(editFind, {buttonFindNext, buttonReplace, buttonReplaceAll}, buttonCancel);
    connect(buttonFindNext, &QPushButton::clicked, this, [this] {
        storeFields();
        Q_EMIT findNext();
    });
    for (auto [button, action] : {std::pair{buttonReplace, search::ReplaceAction::One},
                                  std::pair{buttonReplaceAll, search::ReplaceAction::All}}) {
        connect(button, &QPushButton::clicked, this, [this, action = action] {
            storeFields();
            // Set before the emit: replace() carries no argument, so a receiver has to ask
            // action().
            action_ = action;
            Q_EMIT replace();
        });
    }
}

void ReplaceDialog::storeFields()
{
    options_.findText = editFind->text();
    options_.replaceText = editReplace->text();
    options_.matchCase = checkMatchCase->isChecked();
    options_.wholeWord = checkWholeWord->isChecked();
}

void ReplaceDialog::showOptions()
{
    editFind->setText(options_.findText);
    editReplace->setText(options_.replaceText);
    checkMatchCase->setChecked(options_.matchCase);
    checkWholeWord->setChecked(options_.wholeWord);
}

} // namespace vb
