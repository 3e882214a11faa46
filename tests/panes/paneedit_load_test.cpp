// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/charcount.h"
#include "panes/paneedit.h"

#include <gtest/gtest.h>

#include <QScrollBar>

namespace {

// A large text given up to the pane goes into its document a piece at a time, from the end;
// whatever the text's shape, the pane then holds exactly that text, as a whole-text set
// leaves it: caret at the start, nothing selected, nothing to undo, the count up to date.
struct LargeTextCase {
    const char* what;
    QString (*make)();
};

constexpr qsizetype kLarge = qsizetype(3) << 19; // a piece and a half

QString repeated(const QString& unit)
{
    QString text;
    text.reserve(kLarge + unit.size());
    while (text.size() < kLarge)
        text += unit;
    return text;
}

TEST(PaneEditLargeText, TakenWholeItHoldsExactlyThatText)
{
    const LargeTextCase cases[] = {
        {"many short lines with no-break spaces",
         [] { return repeated(QStringLiteral("строка\u00a0текста,  слово\n")); }},
        {"one line without a line break", [] { return QString(kLarge, u'x'); }},
        {"one line of characters beyond the first plane after one letter",
         [] { return QStringLiteral("a") + repeated(QStringLiteral("\U0001F600")); }},
        {"lines longer than half a piece, a line break at the end",
         [] { return repeated(QString(3 << 18, u'ж') + u'\n'); }},
    };
    for (const LargeTextCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = c.make();
        vb::PaneEdit pane;
        pane.setWholeText(QStringLiteral("old text"));
        pane.setSelLength(3);
        pane.takeWholeText(text);
        EXPECT_EQ(pane.textLength(), text.size());
        EXPECT_TRUE(pane.text() == text);
        EXPECT_TRUE(pane.hasText(text));
        EXPECT_EQ(pane.selStart(), 0);
        EXPECT_EQ(pane.selLength(), 0);
        EXPECT_EQ(pane.verticalScrollBar()->value(), 0);
        EXPECT_FALSE(pane.canUndoOnce());
        EXPECT_EQ(pane.charCount()->count(), vb::countCharacters(text));
    }
    // Editing and undo work afterwards as after any whole-text set.
    const QString text = cases[0].make();
    vb::PaneEdit pane;
    pane.takeWholeText(text);
    pane.replaceSelection(QStringLiteral("new"));
    ASSERT_TRUE(pane.canUndoOnce());
    pane.undoOnce();
    EXPECT_TRUE(pane.hasText(text));
}

struct HasTextCase {
    const char16_t* paneText;
    const char16_t* probe;
    bool equal;
};

TEST(PaneEditHasText, ComparesBlockByBlockWithoutMissingADifference)
{
    const HasTextCase cases[] = {
        {u"", u"", true},
        {u"a\nb", u"a\nb", true},
        {u"\n\n", u"\n\n", true},
        {u"a\u00a0b\n", u"a\u00a0b\n", true},
        {u"a\nb", u"a\nc", false},    // the last character
        {u"a\nbc", u"ab\nc", false},  // same length, line break elsewhere
        {u"a\u00a0b", u"a b", false}, // a no-break space is not a space
        {u"a\nb", u"a\nb\n", false},  // one line more
        {u"ab", u"a", false},
        {u"", u"\n", false},
    };
    for (const HasTextCase& c : cases) {
        vb::PaneEdit pane;
        pane.setWholeText(QString::fromUtf16(c.paneText));
        EXPECT_EQ(pane.hasText(QString::fromUtf16(c.probe)), c.equal)
            << QString::fromUtf16(c.paneText).toStdString() << " / " << QString::fromUtf16(c.probe).toStdString();
    }
}

} // namespace
