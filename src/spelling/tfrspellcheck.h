// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "ui_tfrspellcheck.h"

namespace vb {
class Pane;
}
namespace vb::spell {
class FollowedOffset;
}

// The suggestion dialog: a misspelled word (edNID), what to put in its place (edReplaceWith)
// and the suggestions for it. "Заменить" replaces in the spelling window's memo and stays
// open; "Далее..." and the title-bar close let the walk go on; "Отмена" stops it. No button
// is the default or the cancel button: Escape does nothing and Enter presses only a button
// that holds the focus.
class TfrSpellCheck : public QDialog, private Ui::TfrSpellCheck {
    Q_OBJECT
public:
    // Dialog results, the values of the Windows dialog command identifiers.
    enum Result { None = 0, Cancel = 2, Abort = 3, Ignore = 5 };

    explicit TfrSpellCheck(QWidget* parent = nullptr);
    // The spelling window's memo, where "Заменить" replaces.
    void setMemo(vb::Pane* memo);
    // Fills the dialog for one misspelled word: the word, its suggestions with the first one
    // chosen and copied into the replacement.
    void offerWord(const QString& word, const QStringList& suggestions);
    // Shows the dialog modally until "Далее...", "Отмена" or the close button ends the
    // showing, and returns its result. Every replacement made meanwhile moves `follow` along.
    int showModal(vb::spell::FollowedOffset* follow);

    void lbSuggestionsClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    // The title-bar close, the system menu and Alt+F4 end the showing with the result cancel.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    vb::Pane* memo_ = nullptr;
    vb::spell::FollowedOffset* follow_ = nullptr;
};
