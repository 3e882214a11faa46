// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/paneedit.h"

#include "panes/charcount.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

namespace vb {

PaneEdit::PaneEdit(QWidget* parent)
    : QPlainTextEdit(parent),
      viewWatch_(connect(document(), &QTextDocument::contentsChange, this,
                         [this](int position, int removed, int added) { view_.noteChange(position, removed, added); })),
      charCount_(new LiveCharCount(document()))
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    // The selection is not drawn while the pane has no focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Base));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::Text));
    setPalette(p);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!inUndo_)
            lastWasUndo_ = false;
    });
}

namespace {

// Whether the document holds `text` as it is: the characters it would turn into paragraph
// ends (other than '\n') are absent.
bool keptAsItIs(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == QChar::ParagraphSeparator || u == 0xFDD0 || u == 0xFDD1)
            return false;
    }
    return true;
}

} // namespace

void PaneEdit::TextView::noteChange(qsizetype position, qsizetype removed, qsizetype added)
{
    if (!known)
        return;
    if (!dirty) {
        dirty = true;
        dirtyStart = position;
        dirtyEndOld = position + removed;
        dirtyEndNew = position + added;
        return;
    }
    // The union of the two ranges; what lies between them is read again as well.
    if (position + removed > dirtyEndNew) {
        dirtyEndOld += position + removed - dirtyEndNew;
        dirtyEndNew = position + removed;
    }
    dirtyStart = std::min(dirtyStart, position);
    dirtyEndNew += added - removed;
}

void PaneEdit::bringTextUpToDate() const
{
    const qsizetype length = textLength();
    if (view_.known && view_.dirty) {
        // The document may report a change at its end one character longer than its text.
        const qsizetype endNew = std::min(view_.dirtyEndNew, length);
        const qsizetype endOld = std::min(view_.dirtyEndOld, view_.text.size());
        const qsizetype start = std::min({view_.dirtyStart, endNew, endOld});
        if (endNew - start <= length / 2) {
            QTextCursor c(document());
            c.setPosition(int(start));
            c.setPosition(int(endNew), QTextCursor::KeepAnchor);
            QString piece = c.selectedText();
            piece.replace(QChar::ParagraphSeparator, u'\n');
            view_.text.replace(start, endOld - start, piece);
            view_.dirty = false;
            if (view_.text.size() == length)
                return;
        }
    }
    // toPlainText() would turn no-break spaces into spaces; the raw text keeps them.
    view_.text = document()->toRawText();
    view_.text.replace(QChar::ParagraphSeparator, u'\n');
    view_.known = true;
    view_.dirty = false;
}

QString PaneEdit::text() const
{
    if (!view_.known || view_.dirty)
        bringTextUpToDate();
    return view_.text;
}

QString PaneEdit::rawText(char16_t* lineBreak) const
{
    // The document ends its paragraphs with U+2029.
    *lineBreak = QChar::ParagraphSeparator;
    return document()->toRawText();
}

qsizetype PaneEdit::textLength() const
{
    // The document counts one more character than its text: the final paragraph end.
    return document()->characterCount() - 1;
}

qsizetype PaneEdit::selStart() const
{
    return textCursor().selectionStart();
}

qsizetype PaneEdit::selLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void PaneEdit::setSelStart(qsizetype start)
{
    QTextCursor c = textCursor();
    c.setPosition(int(qBound<qsizetype>(0, start, textLength())));
    setTextCursor(c);
}

void PaneEdit::setSelLength(qsizetype length)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(int(qBound<qsizetype>(start, start + length, textLength())), QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
}

void PaneEdit::replaceSelection(const QString& text)
{
    QTextCursor c = textCursor();
    c.insertText(text);
    setTextCursor(c);
}

void PaneEdit::replaceForGood(qsizetype start, qsizetype length, const QString& text)
{
    const int end = int(qBound<qsizetype>(0, start + length, textLength()));
    QTextCursor c(document());
    c.setPosition(int(qBound<qsizetype>(0, start, qsizetype(end))));
    c.setPosition(end, QTextCursor::KeepAnchor);
    const qsizetype from = c.selectionStart();
    const bool viewKnown = view_.known && !view_.dirty;
    // Turning undo off empties the undo stack; the change is made without a record.
    document()->setUndoRedoEnabled(false);
    c.insertText(text);
    document()->setUndoRedoEnabled(true);
    // The text handed out follows without reading the document again.
    if (viewKnown && keptAsItIs(text)) {
        view_.text.replace(from, end - from, text);
        view_.dirty = false;
        view_.known = view_.text.size() == textLength();
    }
    lastWasUndo_ = false;
    setTextCursor(c);
    ensureCursorVisible();
}

void PaneEdit::setWholeText(const QString& text)
{
    // setPlainText leaves the caret at the start, the first line in view and no undo. It
    // empties the document first: the count reports once, for the new text only.
    {
        const QSignalBlocker quiet(charCount_);
        setPlainText(text);
    }
    // The text handed out is the one given, shared.
    view_.known = keptAsItIs(text);
    view_.dirty = false;
    view_.text = view_.known ? text : QString();
    lastWasUndo_ = false;
    Q_EMIT charCount_->changed(charCount_->count());
}

void PaneEdit::takeWholeText(QString text)
{
    // The document is filled from the end of the text, a piece at a time, and what it has
    // taken is cut off the text, so that a large text is not held twice over: the document
    // keeps its own copy and a structure per line, about as much again.
    constexpr qsizetype kPiece = qsizetype(1) << 20;
    if (text.size() <= kPiece) {
        setWholeText(text);
        return;
    }
    {
        const QSignalBlocker quiet(charCount_);
        setPlainText(QString());
        QTextDocument* doc = document();
        doc->setUndoRedoEnabled(false);
        QTextCursor at(doc);
        at.beginEditBlock();
        while (!text.isEmpty()) {
            // A piece starts after a line break where there is one, and never inside a
            // surrogate pair.
            qsizetype start = 0;
            if (text.size() > kPiece) {
                start = text.size() - kPiece;
                const qsizetype lineStart = QStringView(text).first(text.size() - kPiece / 2).lastIndexOf(u'\n');
                if (lineStart >= start)
                    start = lineStart + 1;
                else if (text.at(start).isLowSurrogate())
                    --start;
            }
            at.setPosition(0);
            at.insertText(QStringView(text).sliced(start).toString());
            text.truncate(start);
            text.squeeze();
        }
        at.endEditBlock();
        doc->setUndoRedoEnabled(true);
        // As after setPlainText: the caret at the start and the first line in view.
        setTextCursor(QTextCursor(doc));
        verticalScrollBar()->setValue(0);
    }
    lastWasUndo_ = false;
    Q_EMIT charCount_->changed(charCount_->count());
}

bool PaneEdit::hasText(QStringView text) const
{
    // Block by block: text() would copy the whole document first.
    if (text.size() != textLength())
        return false;
    qsizetype at = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        if (b != document()->begin()) {
            if (at >= text.size() || text.at(at) != u'\n')
                return false;
            ++at;
        }
        const QString line = b.text();
        if (text.sliced(at, std::min(line.size(), text.size() - at)) != line)
            return false;
        at += line.size();
    }
    return at == text.size();
}

bool PaneEdit::hasFocus() const
{
    return QWidget::hasFocus();
}

bool PaneEdit::canUndoOnce() const
{
    return lastWasUndo_ ? document()->isRedoAvailable() : document()->isUndoAvailable();
}

void PaneEdit::undoOnce()
{
    if (!canUndoOnce())
        return;
    inUndo_ = true;
    if (lastWasUndo_)
        redo();
    else
        undo();
    inUndo_ = false;
    lastWasUndo_ = !lastWasUndo_;
}

void PaneEdit::keyPressEvent(QKeyEvent* e)
{
    if (e == QKeySequence::Undo) {
        undoOnce();
        e->accept();
        return;
    }
    if (e == QKeySequence::Redo) {
        // The pane keeps one level of undo; a second undo is the redo.
        e->accept();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & Qt::ShiftModifier)) {
        // Shift+Enter would insert a line separator that is not a line break of the text.
        QKeyEvent plain(e->type(), e->key(), e->modifiers() & ~Qt::ShiftModifier, e->text(), e->isAutoRepeat(),
                        ushort(e->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        e->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

bool PaneEdit::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k == QKeySequence::Undo || k == QKeySequence::Redo) {
            e->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}

void PaneEdit::mousePressEvent(QMouseEvent* e)
{
    leftPressed_ = e->button() == Qt::LeftButton;
    QPlainTextEdit::mousePressEvent(e);
}

void PaneEdit::mouseReleaseEvent(QMouseEvent* e)
{
    QPlainTextEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && leftPressed_) {
        leftPressed_ = false;
        if (viewport()->rect().contains(e->position().toPoint()))
            Q_EMIT clicked();
    }
}

void PaneEdit::contextMenuEvent(QContextMenuEvent* e)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(e->pos()));
    // The menu's undo is the pane's one-level undo; there is no separate redo.
    for (QAction* a : menu->actions()) {
        if (a->objectName() == QLatin1String("edit-undo")) {
            a->disconnect();
            a->setEnabled(canUndoOnce() && !isReadOnly());
            connect(a, &QAction::triggered, this, &PaneEdit::undoOnce);
        } else if (a->objectName() == QLatin1String("edit-redo")) {
            menu->removeAction(a);
        }
    }
    menu->exec(e->globalPos());
}

QMimeData* PaneEdit::createMimeDataFromSelection() const
{
    // The selected text as text() holds it: the toolkit's own copy goes through toPlainText,
    // which turns no-break spaces into spaces, so a cut and a paste would change the text.
    QString t = textCursor().selectedText();
    t.replace(QChar::ParagraphSeparator, u'\n');
    auto* data = new QMimeData;
    data->setText(t);
    return data;
}

void PaneEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    // Pasted CR LF and lone CR become line breaks of the pane, like typed ones.
    QString t = source->text();
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    t.replace(QChar::LineSeparator, u'\n');
    textCursor().insertText(t);
    ensureCursorVisible();
}

} // namespace vb
