// SPDX-License-Identifier: GPL-3.0-or-later
// The matching fragments in the right pane: choosing one, highlighting all (those in view).
#include "meter/tformmeter.h"

#include "panes/paneedit.h"

#include <algorithm>
#include <utility>

#include <QTextCharFormat>
#include <QPlainTextEdit>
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

namespace {

// The stretch of the pane's text in view, with as much again before and after it.
std::pair<qsizetype, qsizetype> stretchAroundView(const QPlainTextEdit& pane)
{
    const QRect view = pane.viewport()->rect();
    const qsizetype first = pane.cursorForPosition(view.topLeft()).position();
    const qsizetype last = pane.cursorForPosition(view.bottomRight()).position();
    const qsizetype margin = last - first + 1;
    return {first - margin, last + margin};
}

} // namespace

void TFormMeter::showHighlight()
{
    if (!rewrite_)
        return;
    QList<QTextEdit::ExtraSelection> marks;
    if (CheckHighlight->isChecked() && isVisible()) {
        QTextCharFormat format;
        format.setBackground(QColor(255, 214, 153));
        // Only the fragments in and around the view are marked, again as the pane scrolls. Each
        // mark is a cursor that the document moves at every edit, and a document keeps room for
        // as many cursors as it ever held: thousands of marks on a long rewrite slowed every
        // later edit of the pane, for good (a paste of 50,000 lines took 6.8 s after 50,000
        // cursors had come and gone, 0.3 s before).
        const auto [from, to] = stretchAroundView(*rewrite_);
        // The document reports a change at its end one character longer than its text (a
        // whole-text set among them), so a fragment followed through one may end past the text.
        const qsizetype length = rewrite_->textLength();
        for (const vb::meter::Fragment& measured : fragments_) {
            const vb::meter::Fragment f = vb::meter::followChanges(measured, changes_);
            if (f.start > to || f.start + f.length < from)
                continue;
            QTextCursor c(rewrite_->document());
            c.setPosition(int(std::min(f.start, length)));
            c.setPosition(int(std::min(f.start + f.length, length)), QTextCursor::KeepAnchor);
            marks.append(QTextEdit::ExtraSelection{c, format});
        }
    }
    // Extra selections are drawn over the text; they change neither it nor its undo.
    rewrite_->setExtraSelections(marks);
}
