// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/walk.h"

#include "common/fakepane.h"
#include "spelling/replaceall.h"
#include "spelling/speller.h"
#include "tinydictionary.h"

namespace {

// What the user does when a word is offered: replace `find` by `with` (nothing when `find`
// is empty), then go on or stop.
struct Answer {
    // Searched for in the whole text, not only in the offered word: one answer can change words
    // before and after it.
    QString find;
    QString with;
    // The default lets a row write {} for "change nothing, go on" and {find, with} for a
    // replacement; only rows that stop spell out false.
    bool goOn = true;
};

// The walk's window, answering each offer from a script and recording what it was shown:
// "start+length caption: error [suggestions]" for each offer.
class ScriptedWindow : public vb::spell::WalkWindow {
public:
    // The pane is kept by reference and must outlive the window. The answers arrive as a copy, so
    // moving them leaves the table's row intact.
    ScriptedWindow(FakePane& pane, std::vector<Answer> answers) : pane_(pane), answers_(std::move(answers)) {}

    // Called for correct words too, so after a walk the caption holds the last word reached, not
    // the last error.
    void showWord(const QString& word) override { caption = word; }

    // The result says whether the walk goes on; resume is the place where it will do so.
    bool offer(const QString& error, const QStringList& suggestions, vb::spell::FollowedOffset& resume) override
    {
        // Recorded before the answer is carried out, so the selection is the one the walk made.
        // The last three texts go into one arg() call, which keeps a '%' inside them from being
        // taken for a marker.
        offers.append(QStringLiteral("%1+%2 %3: %4 [%5]")
                          .arg(pane_.selStart())
                          .arg(pane_.selLength())
                          .arg(caption, error, suggestions.join(u',')));
        // Once the script has run out, further offers change nothing and go on, so a row without
        // answers walks its whole text.
        if (next_ >= answers_.size())
            return true;
        const Answer& a = answers_[next_++];
        // Replacing shifts the text under the walk, so resume is told of the changes. With
        // "превет" replaced by "привет превет" the text grows by 7, and the next word, "wrold", is
        // offered at 14 instead of 7.
        if (!a.find.isEmpty())
            resume.follow(vb::spell::replaceInPane(pane_, a.find, a.with));
        return a.goOn;
    }

    QString caption = QStringLiteral("Орфография");
    QStringList offers;

private:
    FakePane& pane_;
    std::vector<Answer> answers_;
    std::size_t next_ = 0;
};

// One walk: the answers are used in the order of the offers, one for each offer.
struct WalkCase {
    const char* sentence;
    QString text;
    std::vector<Answer> answers;
    QStringList offers;
    QString textAfter;
    // The word as it was when shown: a walk stopped after replacing "превет" still has "превет"
    // here, though the text says "привет".
    QString captionAfter;
};

// Offsets are those at the moment of the offer. In "превет wrold превет превет" the first answer
// does nothing, and the second, given while "wrold" stands at 7, turns each "превет" into "дом".
// "wrold" is recorded at 7 but then stands at 4, and the walk goes on from its new end, 9, to the
// two words left. The suggestions rest on the tiny dictionaries, so a similar word added there can
// change these rows.
const WalkCase kWalks[] = {
    {"an empty text offers nothing and leaves the caption", QString(), {}, {}, QString(), QStringLiteral("Орфография")},
    {"a text without errors offers nothing; the caption shows its last word",
     QStringLiteral("привет мир"),
     {},
     {},
     QStringLiteral("привет мир"),
     QStringLiteral("мир")},
    {"a misspelled word is selected up to the next space",
     QStringLiteral("превет дела"),
     {},
     {QStringLiteral("0+6 превет: превет [привет]")},
     QStringLiteral("превет дела"),
     QStringLiteral("дела")},
    {"the last word runs to the end of the text",
     QStringLiteral("дела превет"),
     {},
     {QStringLiteral("5+6 превет: превет [привет]")},
     QStringLiteral("дела превет"),
     QStringLiteral("превет")},
    {"a line break separates words",
     QStringLiteral("привет\nпревет\nмир"),
     {},
     {QStringLiteral("7+6 превет: превет [привет]")},
     QStringLiteral("привет\nпревет\nмир"),
     QStringLiteral("мир")},
    {"a tab separates words",
     QStringLiteral("дом\twrold"),
     {},
     {QStringLiteral("4+5 wrold: wrold [world]")},
     QStringLiteral("дом\twrold"),
     QStringLiteral("wrold")},
    {"runs of spaces and a final space cost nothing",
     QStringLiteral("  превет   мир  "),
     {},
     {QStringLiteral("2+6 превет: превет [привет]")},
     QStringLiteral("  превет   мир  "),
     QStringLiteral("мир")},
    {"punctuation stays with the selected word; the error is the word alone",
     QStringLiteral("«превет», мир"),
     {},
     {QStringLiteral("0+9 «превет»,: превет [привет]")},
     QStringLiteral("«превет», мир"),
     QStringLiteral("мир")},
    {"of a word holding several errors only the first is offered",
     QStringLiteral("превет-wrold мир"),
     {},
     {QStringLiteral("0+12 превет-wrold: превет [привет]")},
     QStringLiteral("превет-wrold мир"),
     QStringLiteral("мир")},
    {"a word is offered each time it occurs",
     QStringLiteral("wrold wrold"),
     {},
     {QStringLiteral("0+5 wrold: wrold [world]"), QStringLiteral("6+5 wrold: wrold [world]")},
     QStringLiteral("wrold wrold"),
     QStringLiteral("wrold")},
    {"a replacement of the same length goes on with the next word",
     QStringLiteral("превет wrold"),
     {{QStringLiteral("превет"), QStringLiteral("привет")}},
     {QStringLiteral("0+6 превет: превет [привет]"), QStringLiteral("7+5 wrold: wrold [world]")},
     QStringLiteral("привет wrold"),
     QStringLiteral("wrold")},
    {"a longer replacement is not walked again",
     QStringLiteral("превет wrold"),
     {{QStringLiteral("превет"), QStringLiteral("привет превет")}},
     {QStringLiteral("0+6 превет: превет [привет]"), QStringLiteral("14+5 wrold: wrold [world]")},
     QStringLiteral("привет превет wrold"),
     QStringLiteral("wrold")},
    {"after a shorter replacement no character goes unchecked",
     QStringLiteral("превет wrold"),
     {{QStringLiteral("превет"), QStringLiteral("дом")}},
     {QStringLiteral("0+6 превет: превет [привет]"), QStringLiteral("4+5 wrold: wrold [world]")},
     QStringLiteral("дом wrold"),
     QStringLiteral("wrold")},
    {"replacements before the word move the walk along with it",
     QStringLiteral("превет wrold превет превет"),
     {{}, {QStringLiteral("превет"), QStringLiteral("дом")}},
     {QStringLiteral("0+6 превет: превет [привет]"), QStringLiteral("7+5 wrold: wrold [world]")},
     QStringLiteral("дом wrold дом дом"),
     QStringLiteral("дом")},
    {"replacing every occurrence of the word leaves none to be offered later",
     QStringLiteral("wrold дом wrold"),
     {{QStringLiteral("wrold"), QStringLiteral("world")}},
     {QStringLiteral("0+5 wrold: wrold [world]")},
     QStringLiteral("world дом world"),
     QStringLiteral("world")},
    {"stopping ends the walk at once",
     QStringLiteral("превет wrold"),
     {{{}, {}, false}},
     {QStringLiteral("0+6 превет: превет [привет]")},
     QStringLiteral("превет wrold"),
     QStringLiteral("превет")},
    {"a replacement made before stopping stays",
     QStringLiteral("превет wrold"),
     {{QStringLiteral("превет"), QStringLiteral("привет"), false}},
     {QStringLiteral("0+6 превет: превет [привет]")},
     QStringLiteral("привет wrold"),
     QStringLiteral("превет")},
};

class Walk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        tiny::writeBoth(dir_.path());
        // Made only after the dictionaries are written, which is why it is a pointer and not a
        // plain member.
        speller_ = std::make_unique<vb::spell::Speller>(dir_.path());
    }
    QTemporaryDir dir_;
    // Declared after dir_, so it is destroyed before the folder is deleted.
    std::unique_ptr<vb::spell::Speller> speller_;
};

TEST_F(Walk, OffersEachMisspelledWordAndGoesOnAfterItAsTheTextNowStands)
{
    for (const WalkCase& c : kWalks) {
        FakePane pane(c.text);
        // Puts the caret away from the start: the walk must still begin at 0, and the caret checks
        // below would prove little if it had been there all along.
        pane.setSelStart(3);
        ScriptedWindow window(pane, c.answers);
        vb::spell::spellingWalk(pane, *speller_, window);
        // EXPECT, not ASSERT, so that a failing row does not hide the rows after it.
        EXPECT_EQ(window.offers, c.offers) << c.sentence;
        EXPECT_EQ(pane.text(), c.textAfter) << c.sentence;
        EXPECT_EQ(window.caption, c.captionAfter) << c.sentence;
        // Holds for stopped walks as well: no word stays selected, and the caret goes to the
        // start.
        EXPECT_EQ(pane.selStart(), 0) << c.sentence;
        EXPECT_EQ(pane.selLength(), 0) << c.sentence;
    }
}

TEST(WalkSeparators, AreSpacesOfEveryKindTabsAndLineBreaks)
{
    // Besides the common ones: the no-break space, the line and paragraph separators and the
    // ideographic space.
    for (QChar c : {u' ', u'\t', u'\n', u'\r', u'\u00A0', u'\u2028', u'\u2029', u'\u3000'})
        EXPECT_TRUE(vb::spell::separatesWords(c)) << int(c.unicode());
    // The soft hyphen (U+00AD) and the zero-width space (U+200B) are format characters in Unicode,
    // not spaces, so a word holding one stays whole. Failures print the code, as such characters
    // cannot be seen.
    for (QChar c : {u'-', u',', u'.', u'\u00AD', u'\u200B', u'a'})
        EXPECT_FALSE(vb::spell::separatesWords(c)) << int(c.unicode());
}

} // namespace
