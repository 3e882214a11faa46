// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/search.h"
#include "marked.h"

#include <gtest/gtest.h>

namespace {

using namespace vb::search;

// The find options of a row.
struct Find {
    // UTF-8, decoded in options(), so rows can hold Cyrillic and characters beyond the Basic
    // Multilingual Plane.
    const char* text;
    bool up = false;
    bool matchCase = false;
    bool wholeWord = false;

    // Returns a changed copy, so a table row can write down("foo").caseOn() on a temporary.
    Find caseOn() const
    {
        Find f = *this;
        f.matchCase = true;
        return f;
    }
    Find wholeWords() const
    {
        Find f = *this;
        f.wholeWord = true;
        return f;
    }

    FindOptions options() const
    {
        FindOptions o;
        o.findText = QString::fromUtf8(text);
        o.direction = up ? Direction::Up : Direction::Down;
        o.matchCase = matchCase;
        o.wholeWord = wholeWord;
        return o;
    }
};

Find down(const char* text)
{
    // Only the first field is given; the others keep their defaults, which means downwards, case
    // ignored and parts of words accepted.
    return {text};
}

Find up(const char* text)
{
    // The true lands in the second field, up, by position, so reordering the fields of Find would
    // silently change what these rows test.
    return {text, true};
}

// One find step from the left and right panes as written, and the panes after it.
struct FindRow {
    // In the pane strings | is the caret and [ ] encloses the selection: "abc [abc]" is the text
    // "abc abc" with three characters selected from position 4.
    const char* what;
    const char* left;
    const char* right;
    Find find;
    const char* leftAfter;
    const char* rightAfter;
};

// The rows pin an asymmetry between directions. Downwards the right pane is searched only after
// the left one has found something, so "abc [abc]" with "|abc" changes neither. Upwards it is
// searched only when the left one has found nothing, so a single step never moves both. Each pane
// starts from its own selection: after its end going down, before its start going up. The
// whole-word rows also look at neighbours outside the searched part: in "--a|" the second hyphen
// fails because of the a, and the first, next to only the edge and a hyphen, is taken.
const FindRow kFindSteps[] = {
    {"an empty find text (as right after start) changes nothing", "|abc", "|abc", down(""), "|abc", "|abc"},
    {"an empty find text changes nothing upwards either", "abc|", "abc|", up(""), "abc|", "abc|"},
    {"down, the left pane's first occurrence is selected and the right pane is searched too", "|abc abc", "|abc",
     down("abc"), "[abc] abc", "[abc]"},
    {"down, the next step searches after each selection; the right pane finds nothing and keeps its own", "[abc] abc",
     "[abc]", down("abc"), "abc [abc]", "[abc]"},
    {"down, with the left pane used up nothing changes in either pane", "abc [abc]", "|abc", down("abc"), "abc [abc]",
     "|abc"},
    {"down, without an occurrence in the left pane the right pane is never reached", "|xyz", "|abc", down("abc"),
     "|xyz", "|abc"},
    {"down, the search starts after the caret", "ab|c abc", "|", down("abc"), "abc [abc]", "|"},
    {"down, an occurrence that starts inside the selection is not found", "[ab]cabc", "|", down("bca"), "[ab]cabc",
     "|"},
    {"down, overlapping occurrences: the first", "|aaaa", "|", down("aa"), "[aa]aa", "|"},
    {"down, overlapping occurrences: the one after the selection, never the one inside it", "[aa]aa", "|", down("aa"),
     "aa[aa]", "|"},
    {"up, the occurrence that ends at the caret is the nearest", "abc abc|", "abc|", up("abc"), "abc [abc]", "abc|"},
    {"up, the next step finds the one before the selection", "abc [abc]", "abc|", up("abc"), "[abc] abc", "abc|"},
    {"up, with the left pane used up the right pane is searched", "[abc] abc", "abc abc|", up("abc"), "[abc] abc",
     "abc [abc]"},
    {"up, a left pane with nothing before its caret hands over to the right pane", "abd|", "abc abc|", up("abc"),
     "abd|", "abc [abc]"},
    {"up, the selection itself is not searched", "ab[c abc]", "|", up("abc"), "ab[c abc]", "|"},
    {"up, from the caret at the start nothing is found in either pane", "|abc", "|abc", up("abc"), "|abc", "|abc"},
    {"up, overlapping occurrences: the one nearest the caret", "aaaa|", "|", up("aa"), "aa[aa]", "|"},
    {"match case off: a small find text finds capitals", "|x FOO", "|", down("foo"), "x [FOO]", "|"},
    {"match case off: Cyrillic capitals too, Ё included", "|это ЁЛКА", "|", down("ёлка"), "это [ЁЛКА]", "|"},
    {"match case off: a capital find text finds small letters", "|ёлка", "|", down("ЁЛКА"), "[ёлка]", "|"},
    {"match case on: capitals are not small letters", "|FOO foo", "|", down("foo").caseOn(), "FOO [foo]", "|"},
    {"match case on: nor in Cyrillic", "|ЁЛКА", "|", down("ёлка").caseOn(), "|ЁЛКА", "|"},
    {"match case off: letters beyond the Basic Multilingual Plane by their small letter", "|x 𐐀𐐁", "|", down("𐐨𐐩"),
     "x [𐐀𐐁]", "|"},
    {"whole word off: cat is found inside concatenate", "|concatenate", "|", down("cat"), "con[cat]enate", "|"},
    {"whole word on: not inside a word", "|concatenate cat", "|", down("cat").wholeWords(), "concatenate [cat]", "|"},
    {"whole word on: digits and underscores count as word characters", "|cat1 _cat cat_ cat.", "|",
     down("cat").wholeWords(), "cat1 _cat cat_ [cat].", "|"},
    {"whole word on: letters of any script count", "|catж жcat (cat)", "|", down("cat").wholeWords(),
     "catж жcat ([cat])", "|"},
    {"whole word on: punctuation is a whole word only away from letters", "|a-b a - b", "|", down("-").wholeWords(),
     "a-b a [-] b", "|"},
    {"whole word on, up: the word before the caret", "cat concat|", "|", up("cat").wholeWords(), "[cat] concat", "|"},
    {"whole word on, up: a rejected candidate does not hide the one just before it", "--a|", "|", up("-").wholeWords(),
     "[-]-a", "|"},
    {"whole word on: the character after the occurrence may be the selected one", "cat[x] cat", "|",
     up("cat").wholeWords(), "cat[x] cat", "|"},
    {"line breaks are one character; the selection covers exactly the occurrence", "|one\ntwo\nthree", "|",
     down("three"), "one\ntwo\n[three]", "|"},
    {"a find text may span a line break", "|one\ntwo", "|", down("e\nt"), "on[e\nt]wo", "|"},
    {"the right pane's own caret decides where it is searched", "|abc", "abc ab|c abc", down("abc"), "[abc]",
     "abc abc [abc]"},
};

TEST(FindStep, FromThePanesAsWrittenSelectsAsTheRowSays)
{
    for (const FindRow& row : kFindSteps) {
        SCOPED_TRACE(row.what);
        // New panes for each row, so no selection carries over from the row before.
        FakePane left = markedPane(row.left);
        FakePane right = markedPane(row.right);
        findStep(left, right, row.find.options());
        // The expected string goes through marked() as well, so both sides are compared in the
        // same form.
        EXPECT_EQ(marked(left), marked(row.leftAfter));
        EXPECT_EQ(marked(right), marked(row.rightAfter));
        // Holds for every row, whether or not the step found something: finding may move
        // selections but must leave these counts at zero.
        EXPECT_EQ(left.changesForGood + right.changesForGood, 0);
    }
}

// A pane that says it holds the focus.
class FocusedPane : public FakePane {
public:
    using FakePane::FakePane;
    // Given to the right pane below, so that a search led by the focus would start there and fail
    // the test.
    bool hasFocus() const override { return true; }
};

TEST(FindStep, TheLeftPaneIsSearchedFirstWhereverTheFocusIs)
{
    FakePane left(QStringLiteral("abc"));
    FocusedPane right(QStringLiteral("abc"));
    FindOptions up;
    up.findText = QStringLiteral("abc");
    // Upwards is what tells the panes apart: a find in the left pane ends the step. Downwards both
    // would end up selected, whichever came first.
    up.direction = Direction::Up;
    // Both carets go to the end, after the c, because an upward search from position 0 has nothing
    // before it to find.
    left.setSelStart(3);
    right.setSelStart(3);
    findStep(left, right, up);
    EXPECT_EQ(marked(left), marked("[abc]"));
    EXPECT_EQ(marked(right), marked("abc|"));
}

TEST(FindStep, StepsWalkTheLeftPaneAndStopAtItsEnd)
{
    FakePane left = markedPane("|a1 a2 a3");
    // Empty, so when the left pane runs out on the way up and the search passes to this one, it
    // finds nothing here either.
    FakePane right = markedPane("|");
    FindOptions o;
    // A capital against small letters: the steps succeed only with case ignored. That and the
    // downward direction come from the defaults of FindOptions, which this test therefore relies
    // on.
    o.findText = QStringLiteral("A");
    // The last state is repeated on purpose: the fourth step finds nothing after the third a,
    // keeps the selection and does not wrap round to the first.
    const char* const expected[] = {"[a]1 a2 a3", "a1 [a]2 a3", "a1 a2 [a]3", "a1 a2 [a]3"};
    for (const char* e : expected) {
        // The same panes are used throughout, so each step starts from the selection the previous
        // one left.
        findStep(left, right, o);
        EXPECT_EQ(marked(left), marked(e));
    }
    o.direction = Direction::Up;
    // The first step back gives the second a, not the third, since the selected occurrence is not
    // searched again. The repeated last state shows that the start does not wrap round either.
    const char* const back[] = {"a1 [a]2 a3", "[a]1 a2 a3", "[a]1 a2 a3"};
    for (const char* e : back) {
        findStep(left, right, o);
        EXPECT_EQ(marked(left), marked(e));
    }
}

} // namespace
