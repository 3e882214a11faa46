// SPDX-License-Identifier: GPL-3.0-or-later
// Find and replace: the two dialogs, "Найти далее", and the find steps and replacements they
// start over the two panes.
#include "frame/tform1.h"

#include "search/finddialog.h"
#include "search/replacedialog.h"
#include "search/search.h"
#include "widgets/failurebox.h"

// Each dialog is built at its first use, kept for later calls, and has its signals routed to
// handlers that work on Memo1 and Memo2. The find dialog's options are the shared state: the
// replace dialog's handlers take a copy, let the search code update it, and store it back for the
// next step.
vb::FindDialog* TForm1::FindDialog1()
{
    if (!findDialog_) {
        findDialog_ = new vb::FindDialog(this);
        // Connected only on creation; connecting at every call would run the handler several times
        // for one signal.
        connect(findDialog_, &vb::FindDialog::findNext, this, vb::guarded([this] { FindDialog1Find(); }));
    }
    return findDialog_;
}

vb::ReplaceDialog* TForm1::ReplaceDialog1()
{
    if (!replaceDialog_) {
        replaceDialog_ = new vb::ReplaceDialog(this);
        connect(replaceDialog_, &vb::ReplaceDialog::findNext, this, vb::guarded([this] { ReplaceDialog1Find(); }));
        connect(replaceDialog_, &vb::ReplaceDialog::replace, this, vb::guarded([this] { ReplaceDialog1Replace(); }));
    }
    return replaceDialog_;
}

void TForm1::N20Click()
{
    FindDialog1()->showDialog();
}

void TForm1::N24Click()
{
    ReplaceDialog1()->showDialog();
}

void TForm1::N23Click()
{
    // Works even if the find dialog was never shown: the getter builds it, and its initial options
    // are used.
    FindDialog1Find();
}

void TForm1::FindDialog1Find()
{
    vb::search::findStep(*Memo1, *Memo2, FindDialog1()->options());
}

void TForm1::ReplaceDialog1Find()
{
    vb::search::FindOptions find = FindDialog1()->options();
    vb::search::replaceDialogFind(*Memo1, *Memo2, find, ReplaceDialog1()->options());
    // Skipped if the search throws, so the find dialog then keeps its earlier options.
    FindDialog1()->setOptions(find);
}

void TForm1::ReplaceDialog1Replace()
{
    vb::search::FindOptions find = FindDialog1()->options();
    vb::search::replacement(*Memo1, *Memo2, find, ReplaceDialog1()->options(), ReplaceDialog1()->action());
    FindDialog1()->setOptions(find);
}
