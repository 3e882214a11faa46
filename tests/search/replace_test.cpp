// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/search.h"
#include "marked.h"

#include <gtest/gtest.h>

namespace {

using namespace vb::search;

// The table rows and the loop over both actions below use these short names.
constexpr ReplaceAction One = ReplaceAction::One;
constexpr ReplaceAction All = ReplaceAction::All;

// The replace dialog's fields and boxes in a row.
struct Replace {
    const char* find;
    const char* with;
    bool matchCase = false;
    bool wholeWord = false;

    // Returns a changed copy, so calls can be chained, as in replace("foo",
    // "x").wholeWords().options(), and the value it is called on stays as it was.
    Replace caseOn() const
    {
        Replace r = *this;
        r.matchCase = true;
        return r;
    }
    Replace wholeWords() const
    {
        Replace r = *this;
        r.wholeWord = true;
        return r;
    }
    // The literals are read as UTF-8, which the Cyrillic rows depend on.
    ReplaceOptions options() const
    {
        ReplaceOptions o;
        o.findText = QString::fromUtf8(find);
        o.replaceText = QString::fromUtf8(with);
        o.matchCase = matchCase;
        o.wholeWord = wholeWord;
        return o;
    }
};

// Fills the two texts and leaves both boxes at their default, off. A row turns one on with
// caseOn() or wholeWords().
Replace replace(const char* find, const char* with)
{
    return {find, with};
}

// "Заменить" or "Заменить все" pressed once with the panes as written, and the panes after.
struct ReplaceRow {
    // Shown by SCOPED_TRACE when the row fails.
    const char* what;
    // Both starting panes are written in the notation that markedPane reads.
    const char* left;
    const char* right;
    Replace replace;
    ReplaceAction action;
    // These are compared as plain text with what marked() writes for the pane, so the caret or
    // selection must be marked here even when it stands at the start.
    const char* leftAfter;
    const char* rightAfter;
};

// A single replacement takes the left pane's occurrence and puts the caret after the inserted
// text, while the search also selects in the right pane: "|one two one" and "|one" become "1| two
// one" and "[one]". Replace all goes in turns that end with the left pane's occurrences: with "|a
// b a" and "|a a a" the left pane has two, so the right pane's third "a" stays. Occurrences do not
// overlap: "aaaa" with "aa" replaced by "a" gives "aa", from the pairs at 0 and 2.
const ReplaceRow kReplacements[] = {
    {"a single replacement replaces the left pane's first occurrence; the right pane's is only selected",
     "|one two one", "|one", replace("one", "1"), One, "1| two one", "[one]"},
    {"a second press replaces the next one; the right pane, searched after its selection, keeps it", "1| two one",
     "[one]", replace("one", "1"), One, "1 two 1|", "[one]"},
    {"a third press finds nothing and changes nothing", "1 two 1|", "[one]", replace("one", "1"), One, "1 two 1|",
     "[one]"},
    {"replace all from the same start serves both panes", "|one two one", "|one", replace("one", "1"), All, "1 two 1|",
     "1|"},
    {"replace all stops serving the right pane once the left pane has no occurrence left", "|a b a", "|a a a",
     replace("a", "x").caseOn(), All, "x b x|", "x x| a"},
    {"a right pane's turns move the left pane's selection on, passing an occurrence there over", "|a a a", "|a a",
     replace("a", "x"), All, "x a x|", "x x|"},
    {"the right pane's occurrences before its caret stay", "|a", "a a| a", replace("a", "x"), All, "x|", "a a x|"},
    {"without an occurrence in the left pane a single replacement changes nothing", "|bar", "|foo", replace("foo", "x"),
     One, "|bar", "|foo"},
    {"without an occurrence in the left pane replace all changes nothing", "|bar", "|foo", replace("foo", "x"), All,
     "|bar", "|foo"},
    {"match case off: every occurrence whatever its letter case, none passed over", "|Foo Foo Foo", "|",
     replace("foo", "x"), All, "x x x|", "|"},
    {"match case off: Cyrillic capitals too", "|Ёж и ёж", "|", replace("ёж", "еж"), All, "еж и еж|", "|"},
    {"match case on: only the same letters", "|Foo foo FOO", "|", replace("foo", "x").caseOn(), All, "Foo x| FOO", "|"},
    {"a selection in other letters is an occurrence with match case off and is replaced at once", "[FOO] foo", "|",
     replace("foo", "x"), One, "x| foo", "|"},
    {"with match case on the same selection is passed over for the next occurrence", "[FOO] foo", "|",
     replace("foo", "x").caseOn(), One, "FOO x|", "|"},
    {"a selection that is not an occurrence is kept, and nothing after it is found", "foo [bar]", "|",
     replace("foo", "X"), One, "foo [bar]", "|"},
    {"a user's selection is replaced only when it is an occurrence", "|a b a", "[q r s]", replace("a", "x"), All,
     "x b x|", "[q r s]"},
    {"an empty replace text deletes each occurrence", "|a-b-c", "|-", replace("-", ""), All, "ab|c", "|"},
    {"inserted text is never searched again: a replace text holding the find text ends", "|aaa", "|a",
     replace("a", "aa"), All, "aaaaaa|", "aa|"},
    {"occurrences are taken from the left, as the search finds them", "|aaaa", "|", replace("aa", "a"), All, "aa|",
     "|"},
    {"whole word: only whole words are replaced", "|cat concat cat_ cat", "|", replace("cat", "dog").wholeWords(), All,
     "dog concat cat_ dog|", "|"},
    {"whole word: a selected occurrence inside a word is not one", "con[cat] cat", "|",
     replace("cat", "dog").wholeWords(), One, "concat dog|", "|"},
    {"the replace text's line breaks become the pane's", "|a.b", "|", replace(".", "\r\n"), All, "a\n|b", "|"},
    {"line breaks in the pane are characters like any other", "|one\none", "|", replace("e\no", "E O"), All, "onE O|ne",
     "|"},
};

TEST(Replacement, OnePressFromThePanesAsWrittenLeavesThemAsTheRowSays)
{
    // Panes and find options are made afresh for each row, so the rows do not depend on their
    // order.
    for (const ReplaceRow& row : kReplacements) {
        SCOPED_TRACE(row.what);
        FakePane left = markedPane(row.left);
        FakePane right = markedPane(row.right);
        FindOptions find;
        replacement(left, right, find, row.replace.options(), row.action);
        EXPECT_EQ(marked(left), marked(row.leftAfter));
        EXPECT_EQ(marked(right), marked(row.rightAfter));
        // Each pane changes at most once, however many replacements it took.
        EXPECT_LE(left.changesForGood, 1);
        EXPECT_LE(right.changesForGood, 1);
    }
}

TEST(Replacement, UsesTheReplaceDialogsChoicesAndLeavesThemInTheFindOptions)
{
    // The find dialog last searched up, with match case, for something else.
    FindOptions find;
    // These three choices are the opposite of what the replace dialog holds below, so a value left
    // over from them would show in the results.
    find.findText = QStringLiteral("other");
    find.direction = Direction::Up;
    find.matchCase = true;
    const ReplaceOptions r = replace("foo", "x").wholeWords().options();
    for (ReplaceAction action : {One, All}) {
        // The call writes into the options it is given, so each action gets its own copy of the
        // earlier search.
        FindOptions f = find;
        // With match case still on, "Foo" would be passed over, and an upward search from the
        // start would find nothing. Replacing "Foo" first therefore shows that both old choices
        // were dropped.
        FakePane left = markedPane("|Foo foo");
        FakePane right = markedPane("|");
        replacement(left, right, f, r, action);
        // Down and without letter case, as the replace dialog has it.
        EXPECT_EQ(marked(left), marked(action == One ? "x| foo" : "x x|"));
        // The stored choices are what a later find step goes by.
        EXPECT_EQ(f.findText, QStringLiteral("foo"));
        EXPECT_EQ(f.direction, Direction::Down);
        EXPECT_FALSE(f.matchCase);
        EXPECT_TRUE(f.wholeWord);
    }
}

TEST(Replacement, AfterAnUpwardSearchReplaceAllStillRunsDownAndEnds)
{
    FindOptions find;
    find.direction = Direction::Up;
    FakePane left = markedPane("ab ab|");
    FakePane right = markedPane("|");
    // Searching up from the end would find the "ab" at 3. Running down finds nothing there, so the
    // pane keeps its text and caret.
    replacement(left, right, find, replace("ab", "b").options(), All);
    EXPECT_EQ(marked(left), marked("ab ab|"));
    FakePane fromStart = markedPane("|ab ab");
    // From the start the same press reaches both occurrences, at 0 and 3. The find options come
    // from the press before.
    replacement(fromStart, right, find, replace("ab", "b").options(), All);
    EXPECT_EQ(marked(fromStart), marked("b b|"));
}

TEST(Replacement, TheReplaceDialogsFindButtonStoresItsChoicesAndSearchesDown)
{
    FindOptions find;
    find.direction = Direction::Up;
    FakePane left = markedPane("|Foo foo");
    FakePane right = markedPane("|foo");
    // Goes through the find path, so the replace text "x" must not appear in either pane. With
    // match case on, "Foo" at 0 is passed over and "foo" at 4 is selected.
    replaceDialogFind(left, right, find, replace("foo", "x").caseOn().options());
    EXPECT_EQ(marked(left), marked("Foo [foo]"));
    EXPECT_EQ(marked(right), marked("[foo]"));
    EXPECT_EQ(find.findText, QStringLiteral("foo"));
    EXPECT_EQ(find.direction, Direction::Down);
    EXPECT_TRUE(find.matchCase);
    EXPECT_FALSE(find.wholeWord);
}

TEST(Replacement, ALongFindTextIsKeptToItsFirst255Characters)
{
    // Longer than the limit but shorter than the pane's 400 letters, so both the full and the
    // shortened find text would occur. The text left over tells which one was used.
    const QString longText(300, u'a');
    ReplaceOptions r;
    r.findText = longText;
    FindOptions find;
    FakePane left(QString(400, u'a'));
    FakePane right;
    replacement(left, right, find, r, One);
    EXPECT_EQ(find.findText, QString(kTextLimit, u'a'));
    // The replace text is empty, so the occurrence is deleted: a find text of 255 letters leaves
    // 145 of the 400, where the full 300 would leave 100.
    EXPECT_EQ(left.text(), QString(400 - kTextLimit, u'a'));
}

} // namespace
