// SPDX-License-Identifier: GPL-3.0-or-later
// The "Правка" commands on the focused pane, the font dialog, and "В буфер".
#include "frame/tform1.h"

#include "panes/fontdialog.h"

#include <QApplication>
#include <QClipboard>

vb::FontDialog* TForm1::FontDialog1()
{
    if (!fontDialog_) {
        fontDialog_ = new vb::FontDialog(this);
        // The design font: the window's own, in the window-text colour.
        fontDialog_->setFontAndColour(font(), palette().color(QPalette::WindowText));
    }
    return fontDialog_;
}

void TForm1::N21Click()
{
    forFocusedPanes([](vb::PaneEdit* p) { p->undoOnce(); });
}

void TForm1::N14Click()
{
    forFocusedPanes([](vb::PaneEdit* p) { p->cut(); });
}

void TForm1::N15Click()
{
    forFocusedPanes([](vb::PaneEdit* p) { p->copy(); });
}

void TForm1::N16Click()
{
    forFocusedPanes([](vb::PaneEdit* p) { p->paste(); });
}

void TForm1::N17Click()
{
    forFocusedPanes([](vb::PaneEdit* p) { p->selectAll(); });
}

void TForm1::N19Click()
{
    // The dialog starts from its own font, not the pane's; a confirmed choice becomes the
    // pane's font and colour and the dialog's own for the next use.
    forFocusedPanes([this](vb::PaneEdit* p) {
        if (FontDialog1()->exec() != QDialog::Accepted)
            return;
        p->setFont(FontDialog1()->font());
        QPalette pal = p->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive})
            pal.setColor(group, QPalette::Text, FontDialog1()->colour());
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText, FontDialog1()->colour());
        p->setPalette(pal);
    });
}

void TForm1::BitBtn1Click()
{
    QApplication::clipboard()->setText(Memo1->text());
}

void TForm1::BitBtn2Click()
{
    QApplication::clipboard()->setText(Memo2->text());
}
