// The matching fragments in the right pane: choosing one, highlighting all.
#include "meter/tformmeter.h"

#include "panes/paneedit.h"

#include <QTextCharFormat>
#include <QTextEdit>

void TFormMeter::ListFragmentsChoose()
{
    const int row = ListFragments->currentRow();
    if (row < 0 || std::size_t(row) >= fragments_.size() || !rewrite_)
        return;
    // The fragment as it stands now: its selection has followed the edits since the measure.
    const QTextCursor& c = fragments_[std::size_t(row)];
    rewrite_->setSelStart(c.selectionStart());
    rewrite_->setSelLength(c.selectionEnd() - c.selectionStart());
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
        for (const QTextCursor& c : fragments_)
            marks.append(QTextEdit::ExtraSelection{c, format});
    }
    // Extra selections are drawn over the text; they change neither it nor its undo.
    rewrite_->setExtraSelections(marks);
}
