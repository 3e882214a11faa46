// SPDX-License-Identifier: GPL-3.0-or-later
// The matching fragments in the right pane: choosing one, highlighting all.
#include "meter/tformmeter.h"

#include "panes/paneedit.h"

#include <algorithm>

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

void TFormMeter::ListFragmentsChoose()
{
    const int row = ListFragments->currentRow();
    if (row < 0 || std::size_t(row) >= fragments_.size() || !rewrite_)
        return;
    // The fragment as it stands now, after the edits since the measure.
    const vb::meter::Fragment f = vb::meter::followChanges(fragments_[std::size_t(row)], changes_);
    rewrite_->setSelStart(f.start);
    rewrite_->setSelLength(f.length);
    // A pane shows its selection only while it has the focus.
    rewrite_->window()->activateWindow();
    rewrite_->setFocus(Qt::OtherFocusReason);
}

void TFormMeter::CheckHighlightClick()
{
    showHighlight();
}

void TFormMeter::showHighlight()
{
    if (!rewrite_)
        return;
    QList<QTextEdit::ExtraSelection> marks;
    if (CheckHighlight->isChecked() && isVisible()) {
        QTextCharFormat format;
        format.setBackground(QColor(255, 214, 153));
        marks.reserve(qsizetype(fragments_.size()));
        // The document reports a change at its end one character longer than its text (a
        // whole-text set among them), so a fragment followed through one may end past the text.
        const qsizetype length = rewrite_->textLength();
        for (const vb::meter::Fragment& measured : fragments_) {
            const vb::meter::Fragment f = vb::meter::followChanges(measured, changes_);
            QTextCursor c(rewrite_->document());
            c.setPosition(int(std::min(f.start, length)));
            c.setPosition(int(std::min(f.start + f.length, length)), QTextCursor::KeepAnchor);
            marks.append(QTextEdit::ExtraSelection{c, format});
        }
    }
    // Extra selections are drawn over the text; they change neither it nor its undo.
    rewrite_->setExtraSelections(marks);
}
