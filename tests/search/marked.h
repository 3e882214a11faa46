// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/fakepane.h"
#include "common/qstringprint.h"

#include <QString>

// Pane states written as one text with the selection marked: "ab[cd]e" has "cd" selected,
// "ab|cde" has the caret after "ab". Without a mark the caret stands at the start.
inline FakePane markedPane(const char* marked)
{
    QString text = QString::fromUtf8(marked);
    qsizetype start = 0;
    qsizetype length = 0;
    if (const qsizetype open = text.indexOf(u'['); open >= 0) {
        const qsizetype close = text.indexOf(u']');
        start = open;
        length = close - open - 1;
        text.remove(close, 1);
        text.remove(open, 1);
    } else if (const qsizetype caret = text.indexOf(u'|'); caret >= 0) {
        start = caret;
        text.remove(caret, 1);
    }
    FakePane pane(text);
    pane.setSelStart(start);
    pane.setSelLength(length);
    return pane;
}

// A pane's text with its selection marked as above (the caret always marked).
inline QString marked(const vb::Pane& pane)
{
    QString text = pane.text();
    if (pane.selLength() == 0)
        return text.insert(pane.selStart(), u'|');
    text.insert(pane.selStart() + pane.selLength(), u']');
    return text.insert(pane.selStart(), u'[');
}

inline QString marked(const char* utf8)
{
    return QString::fromUtf8(utf8);
}
