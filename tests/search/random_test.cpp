// SPDX-License-Identifier: GPL-3.0-or-later
// The fast find step and replacement against the plain reference, on random panes, options
// and presses; and the matcher against searching lower-cased copies.
#include "search/casefold.h"
#include "search/matcher.h"
#include "oracles/search_reference.h"
#include "search/search.h"
#include "marked.h"
#include "common/random.h"

#include <gtest/gtest.h>

namespace {

using namespace vb::search;

// Few characters, so that occurrences are frequent: letters in both cases (Latin, Cyrillic,
// beyond the Basic Multilingual Plane), word and non-word neighbours, line breaks, and lone
// halves of surrogate pairs.
const QString kAlphabet[] = {
    QStringLiteral("a"), QStringLiteral("A"),    QStringLiteral("b"),    QStringLiteral("ё"), QStringLiteral("Ё"),
    QStringLiteral("_"), QStringLiteral(" "),    QStringLiteral("\n"),   QStringLiteral("-"), QStringLiteral("𐐀"),
    QStringLiteral("𐐨"), QString(QChar(0xD801)), QString(QChar(0xDC00)),
};

// Random texts, find texts and selections over the alphabet above.
class Random : public vb::test::Random {
public:
    using vb::test::Random::Random;
    // Draws from none to maxPieces pieces, so an empty text is possible. The size in UTF-16 units
    // can be larger than the number of pieces, because the two letters beyond the Basic
    // Multilingual Plane take two units each. The lone halves 0xD801 and 0xDC00 drawn next to each
    // other form 𐐀.
    QString text(int maxPieces)
    {
        QString t;
        for (int n = below(maxPieces + 1); n > 0; --n)
            t += kAlphabet[below(int(std::size(kAlphabet)))];
        return t;
    }
    // A find text, often cut from the text so that it occurs.
    QString pattern(const QString& from)
    {
        // An empty text has no position to start from, so it goes to the fallback below. The cut
        // is one to three UTF-16 units long, shorter at the end of the text, and may split a
        // surrogate pair.
        if (!from.isEmpty() && chance(60)) {
            const int start = below(int(from.size()));
            return from.mid(start, 1 + below(3));
        }
        // A text of up to three pieces may be empty or occur nowhere, so searches for nothing and
        // searches without a result are tried too.
        return text(3);
    }
    void select(FakePane& pane)
    {
        // The start runs from 0 to size inclusive, which lets the caret stand after the last
        // character, and the length is drawn from what remains, so the selection ends within the
        // text.
        const int size = int(pane.text().size());
        const int start = below(size + 1);
        pane.setSelStart(start);
        pane.setSelLength(chance(50) ? 0 : below(size - start + 1));
    }
};

QString state(const FakePane& left, const FakePane& right)
{
    // One string carries text, caret and selection of both panes, so a single comparison covers
    // them together. The alphabet has none of the characters used as marks, so a mark cannot be
    // mistaken for text.
    return marked(left) + QStringLiteral(" ‖ ") + marked(right);
}

QString describe(const FindOptions& o)
{
    return QStringLiteral("find \"%1\" %2%3%4")
        .arg(o.findText, o.direction == Direction::Down ? QStringLiteral("down") : QStringLiteral("up"),
             o.matchCase ? QStringLiteral(" case") : QString(), o.wholeWord ? QStringLiteral(" word") : QString());
}

TEST(FastAgainstReference, RandomPressesLeaveThePanesAlike)
{
    // The fixed seed repeats the same rounds in each run, so a failure can be reproduced.
    Random random(20240611);
    for (int round = 0; round < 20000; ++round) {
        FakePane fastLeft(random.text(14));
        FakePane fastRight(random.text(10));
        random.select(fastLeft);
        random.select(fastRight);
        // Copied after the selections are set, so both implementations start from equal panes. The
        // panes and find options then carry over from press to press within a round.
        FakePane refLeft = fastLeft;
        FakePane refRight = fastRight;
        FindOptions fastFind;
        FindOptions refFind;
        QString log = state(fastLeft, fastRight);
        for (int press = 0; press < 6; ++press) {
            // 0 is the find dialog's step, 1 a single replacement, 2 replace all, and 3 the
            // replace dialog's find button.
            const int kind = random.below(4);
            if (kind == 0) {
                FindOptions o;
                // Drawing from the fast panes favours neither side, since the assertions after the
                // previous press have shown them equal to the reference ones. A cut may span the
                // join of the two texts.
                o.findText = random.pattern(fastLeft.text() + fastRight.text());
                o.direction = random.chance(50) ? Direction::Down : Direction::Up;
                o.matchCase = random.chance(30);
                o.wholeWord = random.chance(30);
                fastFind = refFind = o;
                log += QStringLiteral("\n") + describe(o);
                findStep(fastLeft, fastRight, fastFind);
                reference::findStep(refLeft, refRight, refFind);
            } else {
                ReplaceOptions r;
                r.findText = random.pattern(fastLeft.text() + fastRight.text());
                // Some replace texts begin with the find text itself, as "a" replaced by "ab",
                // which would keep replace all busy forever if it searched what it had inserted.
                r.replaceText = random.chance(30) ? r.findText + random.text(2) : random.text(3);
                r.matchCase = random.chance(30);
                r.wholeWord = random.chance(30);
                const ReplaceAction action = kind == 1 ? ReplaceAction::One : ReplaceAction::All;
                log += QStringLiteral("\n%1 \"%2\" → \"%3\"%4%5")
                           .arg(kind == 1       ? QStringLiteral("replace")
                                    : kind == 2 ? QStringLiteral("replace all")
                                                : QStringLiteral("find (replace dialog)"),
                                r.findText, r.replaceText, r.matchCase ? QStringLiteral(" case") : QString(),
                                r.wholeWord ? QStringLiteral(" word") : QString());
                if (kind == 3) {
                    replaceDialogFind(fastLeft, fastRight, fastFind, r);
                    reference::replaceDialogFind(refLeft, refRight, refFind, r);
                } else {
                    replacement(fastLeft, fastRight, fastFind, r, action);
                    reference::replacement(refLeft, refRight, refFind, r, action);
                }
            }
            // The assertion ends the test at the first difference, as later presses would start
            // from unlike panes. The log then holds the starting state and the presses that led
            // there.
            ASSERT_EQ(state(fastLeft, fastRight), state(refLeft, refRight)) << log.toStdString();
            ASSERT_EQ(fastFind, refFind) << log.toStdString();
            log += QStringLiteral("\n→ ") + state(refLeft, refRight);
        }
    }
}

TEST(FastAgainstReference, MatcherFindsWhatSearchingLowerCasedCopiesFinds)
{
    Random random(7);
    for (int round = 0; round < 50000; ++round) {
        const QString text = random.text(30);
        const QString pattern = random.pattern(text);
        const bool matchCase = random.chance(30);
        const Matcher m(pattern, matchCase);
        // Positions in this copy are compared directly with positions in the text, which holds
        // only as long as lowerCased keeps the number of UTF-16 units.
        const auto copy = [&](QStringView t) { return matchCase ? t.toString() : lowerCased(t); };
        const QString p = copy(pattern);
        const qsizetype first = random.below(int(text.size()) + 1);
        // Here first is where the visible text begins and from, between first and the end, is
        // where the search begins.
        const qsizetype from = first + random.below(int(text.size() - first) + 1);
        SCOPED_TRACE(QStringLiteral("\"%1\" in \"%2\" from %3 (text from %4)")
                         .arg(pattern, text)
                         .arg(from)
                         .arg(first)
                         .toStdString());
        // The copy is made of the slice, so a surrogate pair cut by first is lower-cased as a lone
        // half. Positions count from the slice: with first 2 and from 5 the search starts at 3,
        // and a hit at 4 is expected as 6. QString finds an empty pattern anywhere, the matcher is
        // to find it nowhere.
        const qsizetype forward = p.isEmpty() ? -1 : copy(QStringView(text).sliced(first)).indexOf(p, from - first);
        ASSERT_EQ(m.indexIn(text, from, first), forward < 0 ? -1 : forward + first);
        const qsizetype end = random.below(int(text.size()) + 1);
        // An occurrence must end at or before end: with end 7 and three units the last possible
        // start is 4. A smaller end is sorted out first, because lastIndexOf would count a
        // negative start from the back.
        const qsizetype backward =
            p.isEmpty() || end < p.size() ? -1 : copy(QStringView(text).first(end)).lastIndexOf(p, end - p.size());
        ASSERT_EQ(m.lastIndexIn(text, end), backward);
        const qsizetype at = random.below(int(text.size()) + 1);
        ASSERT_EQ(m.matchesAt(text, at),
                  !p.isEmpty() && at + p.size() <= text.size() && copy(QStringView(text).sliced(at, p.size())) == p);
    }
}

// Patterns longer than the shifts can say, over texts where they occur now and then.
TEST(FastAgainstReference, LongPatternsAreFoundAsShortOnesAre)
{
    Random random(11);
    for (int round = 0; round < 300; ++round) {
        QString base;
        // The bound is drawn anew on each pass, which gives base 300 to 499 characters. Its pieces
        // are "a", "A" and "b".
        for (int i = 0; i < 300 + random.below(200); ++i)
            base += kAlphabet[random.below(3)];
        const QString pattern = base.mid(random.below(50), 256 + random.below(40));
        // The pattern occurs in base and again in the upper-cased copy, so the first and the last
        // occurrence differ when letter case is ignored.
        const QString text = random.text(40) + base + random.text(40) + base.toUpper();
        const Matcher m(pattern, false);
        const QString lowered = lowerCased(text);
        const QString p = lowerCased(pattern);
        ASSERT_EQ(m.indexIn(text, 0, 0), lowered.indexOf(p));
        ASSERT_EQ(m.lastIndexIn(text, text.size()), lowered.lastIndexOf(p));
    }
}

} // namespace
