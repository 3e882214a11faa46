// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panes/pane.h"

#include <QPlainTextEdit>

namespace vb {

class LiveCharCount;

// A text pane: a plain-text editor that wraps long lines, has a vertical scroll bar only,
// passes Tab on to the next control, hides its selection while it has no focus, keeps one
// level of undo (a second undo reverts the first), and keeps a live character count.
class PaneEdit : public QPlainTextEdit, public Pane {
    Q_OBJECT
public:
    explicit PaneEdit(QWidget* parent = nullptr);

    // Pane
    QString text() const override;
    QString rawText(char16_t* lineBreak) const override;
    qsizetype textLength() const override;
    qsizetype selStart() const override;
    qsizetype selLength() const override;
    void setSelStart(qsizetype start) override;
    void setSelLength(qsizetype length) override;
    void replaceSelection(const QString& text) override;
    void replaceForGood(qsizetype start, qsizetype length, const QString& text) override;
    void setWholeText(const QString& text) override;
    void takeWholeText(QString text) override;
    bool hasText(QStringView text) const override;
    bool hasFocus() const override;

    // One-level undo: reverts the last change; right after an undo it reverts that undo.
    void undoOnce();
    bool canUndoOnce() const;

    LiveCharCount* charCount() const { return charCount_; }

Q_SIGNALS:
    // A left click released inside the pane (the counter refreshes on it).
    void clicked();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool event(QEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    // What cut, copy, the context menu and dragging put out: the selection as plain text.
    QMimeData* createMimeDataFromSelection() const override;

private:
    // The text as text() hands it out, kept up to date as the document changes: a change only
    // notes the range it touched (before anything else hears of it), and text() reads that
    // range from the document again, or the whole text when most of it changed.
    struct TextView {
        QString text;
        bool known = false;
        bool dirty = false;
        // The changed range: [dirtyStart, dirtyEndOld) of `text` is [dirtyStart, dirtyEndNew)
        // of the document.
        qsizetype dirtyStart = 0;
        qsizetype dirtyEndOld = 0;
        qsizetype dirtyEndNew = 0;
        void noteChange(qsizetype position, qsizetype removed, qsizetype added);
    };
    void bringTextUpToDate() const;
    mutable TextView view_;
    QMetaObject::Connection viewWatch_;
    LiveCharCount* charCount_;
    bool lastWasUndo_ = false;
    bool inUndo_ = false;
    bool leftPressed_ = false;
};

} // namespace vb
