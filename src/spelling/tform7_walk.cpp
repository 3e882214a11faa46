// SPDX-License-Identifier: GPL-3.0-or-later
// "Орфография": the spelling walk over the memo, with the suggestion dialog for each
// misspelled word.
#include "spelling/tform7.h"

#include "spelling/replaceall.h"
#include "spelling/speller.h"
#include "spelling/tfrspellcheck.h"
#include "spelling/walk.h"

namespace {

// The walk's view of the spelling window: its caption, and the suggestion dialog filled and
// shown as the walk's contract with it says.
class WalkWindow : public vb::spell::WalkWindow {
public:
    WalkWindow(QWidget* window, TfrSpellCheck* dialog) : window_(window), dialog_(dialog) {}

    void showWord(const QString& word) override { window_->setWindowTitle(word); }

    bool offer(const QString& error, const QStringList& suggestions, vb::spell::FollowedOffset& resume) override
    {
        dialog_->offerWord(error, suggestions);
        return dialog_->showModal(&resume) != TfrSpellCheck::Abort;
    }

private:
    QWidget* window_;
    TfrSpellCheck* dialog_;
};

} // namespace

void TForm7::Button1Click()
{
    // The dictionaries are loaded by the first walk of the run and kept.
    const vb::spell::Speller& speller = vb::spell::connectSpeller();
    WalkWindow window(this, dialog_);
    vb::spell::spellingWalk(*Memo, speller, window);
}
