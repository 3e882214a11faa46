// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panes/pane.h"

#include <QString>

// A pane over a plain string, for running the logic without a window. Its text() shares the
// string, as a pane's text() should.
class FakePane : public vb::Pane {
public:
    explicit FakePane(QString text = {}) : text_(std::move(text)) {}

    QString text() const override { return text_; }
    qsizetype selStart() const override { return selStart_; }
    qsizetype selLength() const override { return selLength_; }
    void setSelStart(qsizetype start) override
    {
        // Moving the start drops the selection, so a caller sets the start first and the length
        // after it.
        selStart_ = start;
        selLength_ = 0;
    }
    void setSelLength(qsizetype length) override { selLength_ = length; }
    void replaceSelection(const QString& text) override
    {
        // The caret ends behind the inserted text: in "abcd" with start 1 and length 2, "X" gives
        // "aXd" and start 2.
        text_.replace(selStart_, selLength_, text);
        selStart_ += text.size();
        selLength_ = 0;
    }
    void replaceForGood(qsizetype start, qsizetype length, const QString& text) override
    {
        // Works on the range given, whatever is selected, then leaves the caret behind the new
        // text.
        text_.replace(start, length, text);
        selStart_ = start + text.size();
        selLength_ = 0;
        ++changesForGood;
    }
    void setWholeText(const QString& text) override
    {
        text_ = text;
        selStart_ = 0;
        selLength_ = 0;
        ++wholeTextSets;
    }
    bool hasFocus() const override { return false; }

    // Public counters, so that a test can tell which way the logic changed the text, not just the
    // result.
    int wholeTextSets = 0;
    int changesForGood = 0;

private:
    QString text_;
    qsizetype selStart_ = 0;
    qsizetype selLength_ = 0;
};
