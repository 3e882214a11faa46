// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/controls.h"
#include "common/windowset_fixture.h"

#include "frame/tform1.h"
#include "meter/tformmeter.h"
#include "panes/paneedit.h"

#include <QAccessible>
#include <QMenuBar>
#include <QScrollBar>

using vb::test::control;

namespace {

// Drives the rewrite analysis window through the real main window: a test fills the two panes,
// opens the window by its menu command, acts with keys, mouse or an accessibility action, and
// reads labels, list rows and marks back. The left pane, memo1, holds the source and the right
// one, memo2, the rewrite. Measuring after an edit is delayed, so most tests note the window's
// measure counter before an action and wait for it to rise. That also lets them prove that no
// measure has happened.
const QString kSource = u"Старый рыбак каждое утро выходил в море на маленькой лодке."_qs;

// The helpers work on the shared forms Form1 and FormMeter, so most of them are static and hold no
// state of their own.
class MeterWindow : public WindowSetTest {
protected:
    // Opens the window with the main menu's command and waits for its first measure.
    void open()
    {
        // Read before the command, so that the first measure counts whether it runs inside
        // trigger() or later from the event loop. A window opened for the second time has old
        // measures on its counter, so a test for more than zero would not do.
        const int before = FormMeter->measurements();
        control<QAction>(Form1, "N25")->trigger();
        ASSERT_TRUE(FormMeter->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return FormMeter->measurements() > before; }));
    }
    // Waits until the window has measured again after `before` measures.
    static bool measuredAfter(int before)
    {
        // Runs the event loop while it waits, which is what lets a delayed measure happen.
        // `before` must be read ahead of the action, or a measure made during the action would be
        // missed. Returns false when the wait times out.
        return QTest::qWaitFor([&] { return FormMeter->measurements() > before; });
    }
    static QString cell(int row, int column)
    {
        const QTableWidgetItem* item = control<QTableWidget>(FormMeter, "TableFigures")->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    // Extra selections are drawn over the text and are separate from the user's selection and from
    // the document's formatting. The texts come in the order in which the marks were set.
    static QStringList highlighted()
    {
        QStringList texts;
        for (const QTextEdit::ExtraSelection& s : Form1->memo2()->extraSelections())
            texts.append(s.cursor.selectedText());
        return texts;
    }
};

TEST_F(MeterWindow, TheMenuCommandAfterTheOthersOpensIt)
{
    const QList<QAction*> bar = control<QMenuBar>(Form1, "MainMenu1")->actions();
    // Guards the indexes below. The last entry is compared as a bare action, since this command
    // opens a window and not a submenu.
    ASSERT_EQ(bar.size(), 4);
    EXPECT_EQ(bar[0], control<QMenu>(Form1, "N1")->menuAction());
    EXPECT_EQ(bar[1], control<QMenu>(Form1, "N6")->menuAction());
    EXPECT_EQ(bar[2], control<QMenu>(Form1, "N8")->menuAction());
    EXPECT_EQ(bar[3], control<QAction>(Form1, "N25"));
    EXPECT_EQ(control<QAction>(Form1, "N25")->text(), u"Анализ рерайта"_qs);

    // Both panes are filled before the window opens, so its first measure already sees them and
    // there is no second one to wait for.
    Form1->memo1()->setWholeText(kSource);
    Form1->memo2()->setWholeText(u"Вчера старый рыбак каждое утро выходил в море на маленькой лодке."_qs);
    open();
    EXPECT_EQ(FormMeter->windowTitle(), u"Анализ рерайта"_qs);
    // 8 words, 5 shingles, the first unique
    EXPECT_EQ(control<vb::FigureLabel>(FormMeter, "LabelUniqueness")->text(), u"20,0 %"_qs);
    // Position 7 is counted from 1: "Вчера " takes the first six characters of the line.
    ASSERT_EQ(control<vb::ChoiceList>(FormMeter, "ListFragments")->count(), 1);
    EXPECT_EQ(control<vb::ChoiceList>(FormMeter, "ListFragments")->item(0)->text(),
              u"Строка 1, позиция 7: старый рыбак каждое утро выходил в море на маленькой лодке"_qs);
}

TEST_F(MeterWindow, TypingMeasuresOnceAfterTheLastKeyAndNeverWhileAKeyIsHandled)
{
    Form1->memo1()->setWholeText(kSource);
    Form1->memo2()->setWholeText(u"Старый рыбак каждое утро выходил"_qs);
    open();
    EXPECT_EQ(control<vb::FigureLabel>(FormMeter, "LabelUniqueness")->text(), u"0,0 %"_qs);
    // Read after open(), so the first measure is not taken for one caused by typing.
    const int before = FormMeter->measurements();

    Form1->memo2()->setFocus();
    Form1->memo2()->setSelStart(Form1->memo2()->textLength());
    // Each key is handled to its end before the next; none of them measures.
    for (const QChar c : u" в поле на лодке"_qs) {
        // The counter is checked after every key, so a measure made inside the key's handling
        // would show up at once.
        QTest::sendKeyEvent(QTest::Click, Form1->memo2(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        EXPECT_EQ(FormMeter->measurements(), before);
    }
    // Until the pause is over the label keeps the figure of the last measure, old as it is.
    EXPECT_EQ(control<vb::FigureLabel>(FormMeter, "LabelUniqueness")->text(), u"0,0 %"_qs);

    ASSERT_TRUE(measuredAfter(before));
    // Sixteen keys lead to one measure. The wait ends once the counter has risen, and a queue of
    // one measure per key could have taken it further.
    EXPECT_EQ(FormMeter->measurements(), before + 1);
    // старый рыбак утро выходил поле лодке: the last two shingles are new.
    EXPECT_EQ(control<vb::FigureLabel>(FormMeter, "LabelUniqueness")->text(), u"66,7 %"_qs);
    EXPECT_EQ(Form1->memo2()->text(), u"Старый рыбак каждое утро выходил в поле на лодке"_qs);
}

TEST_F(MeterWindow, ChangingTheLeftPaneMeasuresToo)
{
    Form1->memo1()->setWholeText(kSource);
    Form1->memo2()->setWholeText(kSource);
    open();
    EXPECT_EQ(control<vb::FigureLabel>(FormMeter, "LabelUniqueness")->text(), u"0,0 %"_qs);
    const int before = FormMeter->measurements();
    // The figure is a share of the rewrite's shingles, but they are looked up in the source, so a
    // new source changes it with the rewrite untouched. None of them is found any more, which
    // gives 100 and empties the list.
    Form1->memo1()->setWholeText(u"Совсем другой текст о погоде и природе"_qs);
    ASSERT_TRUE(measuredAfter(before));
    EXPECT_EQ(control<vb::FigureLabel>(FormMeter, "LabelUniqueness")->text(), u"100,0 %"_qs);
    EXPECT_EQ(control<vb::ChoiceList>(FormMeter, "ListFragments")->count(), 0);
}

TEST_F(MeterWindow, ARewriteShorterThanAShingleShowsADash)
{
    Form1->memo1()->setWholeText(kSource);
    Form1->memo2()->setWholeText(u"Старый рыбак"_qs);
    open();
    // Two counted words cannot fill a shingle of four. The dash stands for no figure, where "0,0
    // %" would claim a full match.
    EXPECT_EQ(control<vb::FigureLabel>(FormMeter, "LabelUniqueness")->text(), u"—"_qs);
}

TEST_F(MeterWindow, TheShingleSizeIsMeasuredAgainAtOnce)
{
    Form1->memo1()->setWholeText(u"Утром пошёл сильный холодный дождь"_qs);
    Form1->memo2()->setWholeText(u"Утром пошёл сильный холодный ветер"_qs);
    open();
    // The window starts at size 4: five words give 2 shingles, and the one with "ветер" is new. At
    // size 3 there are 3 shingles with one new, hence 33,3 below.
    EXPECT_EQ(control<vb::FigureLabel>(FormMeter, "LabelUniqueness")->text(), u"50,0 %"_qs);
    // Taken before the key press, so a measure made while the key is handled satisfies the wait
    // below immediately.
    const int before = FormMeter->measurements();
    control<QSpinBox>(FormMeter, "SpinShingle")->setFocus();
    QTest::keyClick(control<QSpinBox>(FormMeter, "SpinShingle"), Qt::Key_Down);
    EXPECT_EQ(control<QSpinBox>(FormMeter, "SpinShingle")->value(), 3);
    ASSERT_TRUE(measuredAfter(before));
    EXPECT_EQ(control<vb::FigureLabel>(FormMeter, "LabelUniqueness")->text(), u"33,3 %"_qs);
}

TEST_F(MeterWindow, ShowsTheWordFiguresOfBothPanes)
{
    Form1->memo1()->setWholeText(u"Кошка ловит мышь. Кошки ловят мышей, а кошку ловит собака."_qs);
    Form1->memo2()->setWholeText(u"и в на"_qs);
    open();
    // Words, different stems, water and the two nausea figures come first, then the top stems from
    // row 5 on. Four stems fill rows 5 to 8, so row 9 must be empty.
    const QStringList left = {u"10"_qs,        u"4"_qs,         u"10,0"_qs,     u"1,73"_qs,       u"90,0"_qs,
                              u"кошка — 3"_qs, u"ловит — 3"_qs, u"мышь — 2"_qs, u"собака — 1"_qs, QString()};
    // The right pane has function words only: all water, dashes for the two figures that need a
    // stem, and an empty row where the first stem would stand.
    const QStringList right = {u"3"_qs, u"0"_qs, u"100,0"_qs, u"—"_qs, u"—"_qs, QString()};
    for (int row = 0; row < left.size(); ++row)
        EXPECT_EQ(cell(row, 0), left[row]) << row;
    for (int row = 0; row < right.size(); ++row)
        EXPECT_EQ(cell(row, 1), right[row]) << row;
    // Five figures and room for ten stems, however few stems the panes have.
    EXPECT_EQ(control<QTableWidget>(FormMeter, "TableFigures")->rowCount(), 15);
}

// A fragment far down the right pane: choosing it selects it there, brings it into view and
// gives the pane the focus, so that the selection shows.
TEST_F(MeterWindow, ChoosingAFragmentSelectsItInTheRightPane)
{
    QString rewrite;
    for (int i = 0; i < 300; ++i)
        rewrite += u"Новая строка номер %1 о другом.\n"_qs.arg(i);
    // The last line starts at the present end of the text, and "Там " takes its first four
    // characters.
    const qsizetype start = rewrite.size() + 4;
    rewrite += u"Там старый рыбак каждое утро выходил в море на маленькой лодке."_qs;
    Form1->memo1()->setWholeText(kSource);
    Form1->memo2()->setWholeText(rewrite);
    open();
    ASSERT_EQ(control<vb::ChoiceList>(FormMeter, "ListFragments")->count(), 1);
    // Makes the later check meaningful: the view starts at the top, so a value above 0 can only
    // come from choosing the fragment.
    EXPECT_EQ(Form1->memo2()->verticalScrollBar()->value(), 0);

    QListWidgetItem* item = control<vb::ChoiceList>(FormMeter, "ListFragments")->item(0);
    // An item view takes mouse events on its viewport, and visualItemRect() gives viewport
    // coordinates, so the click must be sent there and not to the list itself.
    QTest::mouseClick(control<vb::ChoiceList>(FormMeter, "ListFragments")->viewport(), Qt::LeftButton, {},
                      control<vb::ChoiceList>(FormMeter, "ListFragments")->visualItemRect(item).center());
    EXPECT_EQ(Form1->memo2()->selStart(), start);
    EXPECT_EQ(Form1->memo2()->textCursor().selectedText(),
              u"старый рыбак каждое утро выходил в море на маленькой лодке"_qs);
    EXPECT_GT(Form1->memo2()->verticalScrollBar()->value(), 0);
    // The focus passes from one window to another, which may need the event loop, so it is waited
    // for and not read at once.
    EXPECT_TRUE(QTest::qWaitFor([] { return Form1->memo2()->hasFocus(); }));
}

// Chosen before the pause after an edit is over, the fragment is found where the edit moved it.
TEST_F(MeterWindow, AFragmentChosenRightAfterAnEditIsFoundWhereTheEditMovedIt)
{
    Form1->memo1()->setWholeText(kSource);
    Form1->memo2()->setWholeText(u"Вчера старый рыбак каждое утро выходил в море на маленькой лодке."_qs);
    open();
    ASSERT_EQ(control<vb::ChoiceList>(FormMeter, "ListFragments")->count(), 1);
    const int before = FormMeter->measurements();
    // The first edit puts four characters ahead of the fragment, moving its start from 6 to 10.
    // The second replaces the full stop behind it, which must not move it. Old positions used as
    // they were would select text four characters too early.
    Form1->memo2()->setSelStart(0);
    Form1->memo2()->replaceSelection(u"Ещё "_qs);
    Form1->memo2()->setSelStart(Form1->memo2()->textLength() - 1);
    Form1->memo2()->setSelLength(1);
    Form1->memo2()->replaceSelection(u"!"_qs);

    QListWidgetItem* item = control<vb::ChoiceList>(FormMeter, "ListFragments")->item(0);
    QTest::mouseClick(control<vb::ChoiceList>(FormMeter, "ListFragments")->viewport(), Qt::LeftButton, {},
                      control<vb::ChoiceList>(FormMeter, "ListFragments")->visualItemRect(item).center());
    // If a new measure had run by now, the fragment would have been found afresh and the check
    // below would say nothing about following edits.
    ASSERT_EQ(FormMeter->measurements(), before);
    EXPECT_EQ(Form1->memo2()->textCursor().selectedText(),
              u"старый рыбак каждое утро выходил в море на маленькой лодке"_qs);
}

TEST_F(MeterWindow, EnterOnAFragmentChoosesItToo)
{
    Form1->memo1()->setWholeText(kSource);
    Form1->memo2()->setWholeText(
        u"Другое. Старый рыбак каждое утро выходил в море. Совсем другое. На маленькой лодке."_qs);
    open();
    // Only the first sentence matches. The words "маленькой лодке" at the end are too few for a
    // shingle of their own, and the shingles reaching back from them take in words the source does
    // not have.
    ASSERT_EQ(control<vb::ChoiceList>(FormMeter, "ListFragments")->count(), 1);
    FormMeter->activateWindow();
    control<vb::ChoiceList>(FormMeter, "ListFragments")->setFocus();
    // Makes the row current without a click, so Return has a row to act on.
    control<vb::ChoiceList>(FormMeter, "ListFragments")->setCurrentRow(0);
    QTest::keyClick(control<vb::ChoiceList>(FormMeter, "ListFragments"), Qt::Key_Return);
    EXPECT_EQ(Form1->memo2()->textCursor().selectedText(), u"Старый рыбак каждое утро выходил в море"_qs);
}

// A reader gets a long fragment's whole text, which the list shows cut short, and chooses it
// with the row's action.
TEST_F(MeterWindow, AReaderReadsAFragmentWholeAndChoosesItWithItsAction)
{
    QString source, rewrite = u"Начало.\n"_qs;
    for (int i = 0; i < 30; ++i)
        source += u"Старый рыбак номер %1 каждое утро выходил в море. "_qs.arg(i);
    // The rewrite holds the source unbroken, so the shingles across the sentence ends match too
    // and all thirty sentences merge into one fragment.
    rewrite += source;
    Form1->memo1()->setWholeText(source);
    Form1->memo2()->setWholeText(rewrite);
    open();
    ASSERT_EQ(control<vb::ChoiceList>(FormMeter, "ListFragments")->count(), 1);
    // trimmed() drops the space after the last sentence and chopped(1) its full stop, since a
    // fragment ends with its last word.
    const QString whole = u"Строка 2, позиция 1: "_qs + source.trimmed().chopped(1);
    EXPECT_TRUE(control<vb::ChoiceList>(FormMeter, "ListFragments")->item(0)->text().endsWith(u'…'));
    EXPECT_LT(control<vb::ChoiceList>(FormMeter, "ListFragments")->item(0)->text().size(), whole.size());

    QAccessibleInterface* list =
        QAccessible::queryAccessibleInterface(control<vb::ChoiceList>(FormMeter, "ListFragments"));
    ASSERT_EQ(list->childCount(), 1);
    QAccessibleInterface* row = list->child(0);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    // The accessible name carries the full text, while the row's visible text ends in an ellipsis.
    EXPECT_EQ(row->text(QAccessible::Name), whole);
    ASSERT_NE(row->actionInterface(), nullptr);
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Form1->memo2()->selStart(), 8);
    EXPECT_EQ(Form1->memo2()->textCursor().selectedText(), source.trimmed().chopped(1));
}

TEST_F(MeterWindow, TheHighlightMarksEveryFragmentAndLeavesTheTextAndItsUndoAlone)
{
    Form1->memo1()->setWholeText(kSource);
    Form1->memo2()->setWholeText(u"Старый рыбак каждое утро выходил. Другое. Выходил в море на маленькой лодке"_qs);
    // A typed letter gives the pane something to undo.
    Form1->memo2()->setFocus();
    Form1->memo2()->setSelStart(Form1->memo2()->textLength());
    typeText(Form1->memo2(), u"!"_qs);
    const QString text = Form1->memo2()->text();
    // The number of undo steps would give away marks made by formatting the document, even though
    // the text stayed the same.
    const int undoSteps = Form1->memo2()->document()->availableUndoSteps();
    ASSERT_GT(undoSteps, 0);
    open();
    ASSERT_EQ(control<vb::ChoiceList>(FormMeter, "ListFragments")->count(), 2);
    // Fragments exist at this point, so the empty result shows that marking is off until the box
    // is checked.
    EXPECT_TRUE(highlighted().isEmpty());

    // Aimed near the left edge, at the box itself. A check box may be stretched wider than the
    // part of it that answers to clicks, so its centre could miss.
    QTest::mouseClick(control<QCheckBox>(FormMeter, "CheckHighlight"), Qt::LeftButton, {},
                      QPoint(5, control<QCheckBox>(FormMeter, "CheckHighlight")->height() / 2));
    ASSERT_TRUE(control<QCheckBox>(FormMeter, "CheckHighlight")->isChecked());
    EXPECT_EQ(highlighted(),
              (QStringList{u"Старый рыбак каждое утро выходил"_qs, u"Выходил в море на маленькой лодке"_qs}));
    EXPECT_EQ(Form1->memo2()->text(), text);
    EXPECT_EQ(Form1->memo2()->document()->availableUndoSteps(), undoSteps);

    QTest::mouseClick(control<QCheckBox>(FormMeter, "CheckHighlight"), Qt::LeftButton, {},
                      QPoint(5, control<QCheckBox>(FormMeter, "CheckHighlight")->height() / 2));
    // Clearing the marks has to pass the same checks as setting them: no change to the text and no
    // new undo step.
    EXPECT_TRUE(highlighted().isEmpty());
    EXPECT_EQ(Form1->memo2()->text(), text);
    EXPECT_EQ(Form1->memo2()->document()->availableUndoSteps(), undoSteps);

    // The one-level undo still takes back the typed letter, and only it.
    Form1->memo2()->setFocus();
    control<QAction>(Form1, "N21")->trigger();
    EXPECT_EQ(Form1->memo2()->text(),
              u"Старый рыбак каждое утро выходил. Другое. Выходил в море на маленькой лодке"_qs);
}

TEST_F(MeterWindow, TheHighlightFollowsTheMeasureAndGoesWithTheWindow)
{
    Form1->memo1()->setWholeText(kSource);
    Form1->memo2()->setWholeText(u"Другое"_qs);
    open();
    // Checked while nothing matches, so the marks seen later can only come from the measure that
    // follows the edit.
    control<QCheckBox>(FormMeter, "CheckHighlight")->setChecked(true);
    EXPECT_TRUE(highlighted().isEmpty());

    const int before = FormMeter->measurements();
    Form1->memo2()->setWholeText(u"Старый рыбак каждое утро выходил"_qs);
    ASSERT_TRUE(measuredAfter(before));
    EXPECT_EQ(highlighted(), QStringList{u"Старый рыбак каждое утро выходил"_qs});

    FormMeter->close();
    // The marks lie in the main window's pane, so closing this window has to take them away. The
    // box stays checked, and opening the window again brings them back without another click.
    EXPECT_TRUE(highlighted().isEmpty());
    open();
    EXPECT_EQ(highlighted(), QStringList{u"Старый рыбак каждое утро выходил"_qs});
}

// A long rewrite with a matching fragment on every other line: the marks cover the fragments in
// view, not the thousands elsewhere (each mark is a cursor the document moves at every edit),
// and follow the view as it scrolls.
TEST_F(MeterWindow, TheHighlightMarksTheFragmentsInViewAndFollowsTheScrolling)
{
    Form1->memo1()->setWholeText(kSource);
    QStringList lines;
    // Gives 4000 lines, every other one a copy of the source. The lines between differ from the
    // source, so the copies do not merge into one long fragment.
    for (int i = 0; i < 2000; ++i)
        lines << kSource << u"Другое %1 слово здесь"_qs.arg(i);
    Form1->memo2()->setWholeText(lines.join(u'\n'));
    open();
    ASSERT_GE(control<vb::ChoiceList>(FormMeter, "ListFragments")->count(), 1000);
    control<QCheckBox>(FormMeter, "CheckHighlight")->setChecked(true);

    // Collects where the marks start and checks on the way that each one covers text from the
    // source. hasSelection() is needed as well, because contains() is true for an empty string.
    const auto marked = [] {
        std::vector<qsizetype> starts;
        for (const QTextEdit::ExtraSelection& s : Form1->memo2()->extraSelections()) {
            EXPECT_TRUE(s.cursor.hasSelection() && kSource.contains(s.cursor.selectedText()));
            starts.push_back(s.cursor.selectionStart());
        }
        return starts;
    };
    // The length of one pair of lines with both line breaks. The numbers grow to four digits, so
    // the last pairs are three characters longer; the margin of two pairs used below covers that.
    const qsizetype lineLength = kSource.size() + u"Другое 0 слово здесь"_qs.size() + 2;
    const std::vector<qsizetype> top = marked();
    ASSERT_FALSE(top.empty());
    // A loose limit for what fits into one view, far below the number of fragments.
    EXPECT_LT(top.size(), 200u);
    EXPECT_EQ(top.front(), 0);

    QScrollBar* bar = Form1->memo2()->verticalScrollBar();
    // The marks are read right after this call with no event loop in between, so they have to
    // follow the scrolling directly and not after a delay.
    bar->setValue(bar->maximum());
    const std::vector<qsizetype> bottom = marked();
    ASSERT_FALSE(bottom.empty());
    EXPECT_LT(bottom.size(), 200u);
    // The last line's fragment is marked, the first one no longer.
    EXPECT_GT(bottom.back(), Form1->memo2()->textLength() - 2 * lineLength);
    EXPECT_GT(bottom.front(), 0);
}

// A whole-text set is reported by the document as a change one character longer than the
// text; the highlight turned on before the next measure must still lie inside the text.
TEST_F(MeterWindow, TheHighlightRightAfterTheRewriteIsSetWholeStaysInsideTheText)
{
    Form1->memo1()->setWholeText(kSource);
    Form1->memo2()->setWholeText(kSource);
    open();
    ASSERT_GT(control<vb::ChoiceList>(FormMeter, "ListFragments")->count(), 0);
    // Static because the message handler must be a plain function pointer, so its lambda can
    // capture nothing. A static list outlives the test, hence the clear().
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { warnings.append(m); });
    // No event loop runs between this call and the next, so no new measure can step in. The
    // highlight has to work with the fragments of the longer old text, moved by the reported
    // change.
    Form1->memo2()->setWholeText(u"Старый рыбак"_qs);
    control<QCheckBox>(FormMeter, "CheckHighlight")->setChecked(true);
    // Put back before the checks, so that their own output and later tests go to the usual
    // handler.
    qInstallMessageHandler(previous);
    // QTextCursor prints a warning when it is given a position outside the document, which the
    // text of a mark alone would not reveal.
    EXPECT_TRUE(warnings.filter(u"QTextCursor"_qs).isEmpty()) << warnings.join(u'|').toStdString();
    for (const QTextEdit::ExtraSelection& mark : Form1->memo2()->extraSelections())
        EXPECT_LE(mark.cursor.selectionEnd(), Form1->memo2()->textLength());
}

TEST_F(MeterWindow, AHiddenWindowDoesNotMeasure)
{
    Form1->memo1()->setWholeText(kSource);
    Form1->memo2()->setWholeText(kSource);
    open();
    // Closing only hides the window: the object lives on, and its counter is read below.
    FormMeter->close();
    const int before = FormMeter->measurements();
    Form1->memo2()->setFocus();
    typeText(Form1->memo2(), u"слово"_qs);
    // Three times the pause, so that a measure started by the typing would have had time to run
    // before the counter is read.
    QTest::qWait(3 * TFormMeter::kPauseMs);
    EXPECT_EQ(FormMeter->measurements(), before);
}

} // namespace
