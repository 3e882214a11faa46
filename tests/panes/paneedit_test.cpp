// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/paneedit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>

#include <functional>
#include <random>

namespace {

// The document's own text, built afresh, with its paragraph ends as '\n'.
QString documentText(const vb::PaneEdit& pane)
{
    // toRawText() keeps no-break spaces and U+2028 as they are, which toPlainText() would turn
    // into spaces and line breaks, hiding differences from text().
    QString t = pane.document()->toRawText();
    return t.replace(QChar::ParagraphSeparator, u'\n');
}

struct Change {
    const char* what;
    std::function<void(vb::PaneEdit&)> make;
};

// text() is handed out without a copy while the pane is unchanged, and follows every kind of
// change the pane can go through.
TEST(PaneEditText, IsSharedWhileUnchangedAndFollowsEveryChange)
{
    vb::PaneEdit pane;
    pane.show();
    // The rows run in this order on one pane and build on each other: the undo needs the Backspace
    // before it, and the cut needs at least two characters left. Each row must also really change
    // the text, or the comparison with the text before it fails.
    const Change changes[] = {
        {"a whole-text set", [](vb::PaneEdit& p) { p.setWholeText(QStringLiteral("one\ntwo")); }},
        {"typing", [](vb::PaneEdit& p) { QTest::keyClicks(&p, QStringLiteral("ab")); }},
        {"Enter", [](vb::PaneEdit& p) { QTest::keyClick(&p, Qt::Key_Return); }},
        {"Backspace", [](vb::PaneEdit& p) { QTest::keyClick(&p, Qt::Key_Backspace); }},
        {"undo", [](vb::PaneEdit& p) { p.undoOnce(); }},
        {"the undo of the undo", [](vb::PaneEdit& p) { p.undoOnce(); }},
        {"a paste",
         [](vb::PaneEdit& p) {
             QApplication::clipboard()->setText(QStringLiteral("x\r\ny"));
             p.paste();
         }},
        {"a cut",
         [](vb::PaneEdit& p) {
             p.setSelStart(0);
             p.setSelLength(2);
             p.cut();
         }},
        {"a replacement of the selection", [](vb::PaneEdit& p) { p.replaceSelection(QStringLiteral("Z")); }},
        {"a replacement for good", [](vb::PaneEdit& p) { p.replaceForGood(1, 2, QStringLiteral("r\ns")); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const QString before = pane.text();
        change.make(pane);
        const QString after = pane.text();
        EXPECT_EQ(after, documentText(pane));
        EXPECT_NE(after, before);
        // Equal addresses mean one shared buffer. As `after` still holds that buffer, a fresh copy
        // could not land at the same address by chance.
        EXPECT_EQ(pane.text().constData(), after.constData());
        pane.setSelStart(pane.textLength());
        EXPECT_EQ(pane.text().constData(), after.constData()); // moving the caret changes nothing
    }
}

TEST(PaneEditText, AReplacementForGoodLeavesNothingToUndoAndTheCaretAfterIt)
{
    vb::PaneEdit pane;
    pane.show();
    pane.setWholeText(QStringLiteral("one two three"));
    // 13 is the end of the text. The typed "!" leaves a step to undo, so that its absence after
    // the replacement means something.
    pane.setSelStart(13);
    QTest::keyClicks(&pane, QStringLiteral("!"));
    ASSERT_TRUE(pane.canUndoOnce());
    // Offset 4 and length 3 cover "two". The new text is also three characters long, so the caret
    // belongs at 4 + 3 = 7, and its line break splits the one block into two.
    pane.replaceForGood(4, 3, QStringLiteral("2\n2"));
    EXPECT_EQ(pane.text(), QStringLiteral("one 2\n2 three!"));
    EXPECT_EQ(pane.document()->blockCount(), 2);
    EXPECT_EQ(pane.selStart(), 7);
    EXPECT_EQ(pane.selLength(), 0);
    EXPECT_FALSE(pane.canUndoOnce());
    pane.undoOnce();
    EXPECT_EQ(pane.text(), QStringLiteral("one 2\n2 three!"));
    // Typing afterwards is undoable again, back to the replaced text.
    QTest::keyClicks(&pane, QStringLiteral("x"));
    pane.undoOnce();
    EXPECT_EQ(pane.text(), QStringLiteral("one 2\n2 three!"));
}

} // namespace

namespace {

// Random edits of every kind, with text() asked for now and then, so that the pane keeps its
// text through runs of changes: what it hands out is always the document's text.
TEST(PaneEditText, FollowsRandomRunsOfChanges)
{
    // The pieces include line and paragraph separators, which a document may store otherwise than
    // they came in, and a character of two UTF-16 units, so a drawn offset can fall between its
    // halves.
    const QString pieces[] = {QStringLiteral("a"),  QStringLiteral("Б"),      QStringLiteral("\n"),
                              QStringLiteral(" "),  QStringLiteral("\u00A0"), QStringLiteral("\u2028"),
                              QStringLiteral("\r"), QStringLiteral("\u2029"), QStringLiteral("\r\n"),
                              QStringLiteral("𐐀")};
    std::mt19937 engine(42);
    const auto below = [&](qsizetype n) {
        return qsizetype(std::uniform_int_distribution<long long>(0, n - 1)(engine));
    };
    const auto randomText = [&](int most) {
        QString t;
        for (qsizetype n = below(most + 1); n > 0; --n)
            t += pieces[below(std::size(pieces))];
        return t;
    };
    vb::PaneEdit pane;
    pane.show();
    for (int step = 0; step < 3000; ++step) {
        const qsizetype length = pane.textLength();
        // Both ends stay within the text, and the range may be empty: with length 10 and at = 4,
        // upTo is 4 to 10.
        const qsizetype at = below(length + 1);
        const qsizetype upTo = at + below(length - at + 1);
        switch (below(7)) {
        case 0: {
            // This edit goes through the document and not through the pane's own methods, so the
            // pane has to notice it from the document.
            QTextCursor c(pane.document());
            c.setPosition(int(at));
            c.setPosition(int(upTo), QTextCursor::KeepAnchor);
            c.insertText(randomText(4));
            break;
        }
        case 1: {
            QTextCursor c(pane.document());
            c.setPosition(int(at));
            c.setPosition(int(upTo), QTextCursor::KeepAnchor);
            c.removeSelectedText();
            break;
        }
        case 2:
            // A whole-text set throws away what the earlier steps built up, so it is made in only
            // one of ten draws of this case.
            if (below(10) == 0)
                pane.setWholeText(randomText(40));
            break;
        case 3:
            pane.replaceForGood(at, upTo - at, randomText(3));
            break;
        case 4:
            pane.undoOnce();
            break;
        case 5:
            pane.setSelStart(at);
            QTest::keyClicks(&pane, QStringLiteral("xy"));
            break;
        default:
            pane.setSelStart(at);
            QApplication::clipboard()->setText(randomText(3));
            pane.paste();
            break;
        }
        if (below(3) == 0) {
            // The assertion ends the run at the first difference, so the step printed is close to
            // the change that caused it.
            ASSERT_EQ(pane.text(), documentText(pane)) << "step " << step;
        }
    }
    EXPECT_EQ(pane.text(), documentText(pane));
}

} // namespace
