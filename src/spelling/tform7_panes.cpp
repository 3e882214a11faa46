// SPDX-License-Identifier: GPL-3.0-or-later
// The spelling window's copy of a pane: copied in when the combo box picks a pane, written
// back by "СОХРАНИТЬ". Both act only when the combo box's text names a pane.
#include "spelling/tform7.h"

#include "panes/pane.h"

void TForm7::ComboBox10Click()
{
    // The memo's previous text is replaced without a question; the pane is not changed.
    if (vb::Pane* pane = namedPane())
        Memo->setWholeText(pane->text());
}

void TForm7::Button3Click()
{
    // A whole-text set: the pane's counter follows, and the pane has nothing to undo.
    if (vb::Pane* pane = namedPane())
        pane->setWholeText(Memo->text());
}
