// SPDX-License-Identifier: GPL-3.0-or-later
// Typing in the right pane of the main window while "Анализ рерайта" is open, against the same
// typing with it closed, in one run. The panes hold about 1 MB of generated Russian prose each
// (the source and a rewrite of it, see russian_text.h), in lines of five sentences. A
// keystroke is a real key event, a letter typed in the middle of the right pane and then
// Backspace, with the event loop run after each, as in bench/frame/keystroke_bench.cpp; with
// the window open each key only restarts its pause, and the measure it then runs is waited
// for between rounds, outside the timing. Rounds alternate; the best of each is kept; times are
// this thread's processor time (painting included), which a machine shared with other jobs
// disturbs far less than the wall clock. Run with QT_QPA_PLATFORM=offscreen.
// Arguments: [megabytes] [keystrokes per round] [rounds]. Goal: open / closed <= 1.10.
#include "common/controls.h"
#include "frame/tform1.h"
#include "frame/windowset.h"
#include "meter/tformmeter.h"
#include "panes/paneedit.h"
#include "russian_text.h"
#include "widgets/appearance.h"
#include "widgets/failurebox.h"
#include "widgets/windowlook.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <time.h>

using vb::test::control;

namespace {

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A key pressed and released, then what the event loop has to do (relayout, repaint).
void press(QWidget* w, Qt::Key key, const QString& text)
{
    QTest::sendKeyEvent(QTest::Click, w, key, text, Qt::NoModifier);
    QApplication::processEvents();
}

// Mean seconds per keystroke over `count` keystrokes (a letter and a Backspace are two).
double keystrokes(vb::PaneEdit& pane, int count)
{
    Form1->activateWindow();
    pane.setFocus();
    pane.setSelStart(pane.textLength() / 2);
    QApplication::processEvents();
    const double start = threadSeconds();
    for (int i = 0; i < count; i += 2) {
        press(&pane, Qt::Key_unknown, QStringLiteral("ж"));
        press(&pane, Qt::Key_Backspace, QString());
    }
    return (threadSeconds() - start) / count;
}

// Waits for the window's measure after the typing, so that it falls outside the timing.
bool measured(int before)
{
    return QTest::qWaitFor([before] { return FormMeter->measurements() > before; }, 60000);
}

struct Result {
    double open = 1e9;
    double closed = 1e9;
};

Result measure(int count, int rounds, bool highlight)
{
    Result r;
    control<QCheckBox>(FormMeter, "CheckHighlight")->setChecked(highlight);
    for (int round = 0; round < rounds; ++round) {
        FormMeter->hide();
        r.closed = std::min(r.closed, keystrokes(*Form1->memo2(), count));

        int before = FormMeter->measurements();
        vb::showWindow(FormMeter);
        if (!measured(before))
            return {};
        before = FormMeter->measurements();
        r.open = std::min(r.open, keystrokes(*Form1->memo2(), count));
        if (!measured(before))
            return {};
    }
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vb::setUpApplication(app);
    const qsizetype megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1;
    const int count = argc > 2 ? QByteArray(argv[2]).toInt() : 200;
    const int rounds = argc > 3 ? QByteArray(argv[3]).toInt() : 5;

    // A working folder with a dictionary, so that start-up shows no failure.
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("data"));
    QFile voc(folder.filePath(QStringLiteral("data/Voc.txt")));
    if (!voc.open(QIODevice::WriteOnly) || voc.write("big|large\r\n") < 0)
        return 1;
    voc.close();
    QDir::setCurrent(folder.path());
    vb::setFailureReporter([](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });
    vb::createWindowSet();
    vb::showWindow(Form1);

    RussianText generator;
    const auto sentences = generator.sentences(megabytes * 1024 * 1024);
    Form1->memo1()->setWholeText(RussianText::join(sentences));
    Form1->memo2()->setWholeText(RussianText::join(generator.rewrite(sentences, megabytes * 1024 * 1024)));
    QApplication::processEvents();

    const Result plain = measure(count, rounds, false);
    if (plain.open >= 1e9) {
        std::fprintf(stderr, "the window did not measure\n");
        return 1;
    }
    std::printf("%lld MB in each pane (%lld and %lld characters), %d keystrokes x %d rounds (best, thread CPU time)\n",
                static_cast<long long>(megabytes), static_cast<long long>(Form1->memo1()->textLength()),
                static_cast<long long>(Form1->memo2()->textLength()), count, rounds);
    std::printf("  the window's uniqueness %s, %d fragments\n",
                qPrintable(control<vb::FigureLabel>(FormMeter, "LabelUniqueness")->text()),
                control<vb::ChoiceList>(FormMeter, "ListFragments")->count());
    std::printf("  baseline keystroke, window closed            %9.1f us\n", plain.closed * 1e6);
    std::printf("  keystroke, window open                       %9.1f us\n", plain.open * 1e6);
    std::printf("  ratio %.3f x (goal <= 1.10)\n", plain.open / plain.closed);

    const Result marked = measure(count, rounds, true);
    std::printf("  keystroke, window open, matches highlighted  %9.1f us, ratio %.3f x (reported only)\n",
                marked.open * 1e6, marked.open / marked.closed);

    // What the pause then costs: one measure after a change of the right pane.
    control<QCheckBox>(FormMeter, "CheckHighlight")->setChecked(false);
    vb::showWindow(FormMeter);
    measured(FormMeter->measurements());
    double once = 1e9;
    for (int round = 0; round < rounds; ++round) {
        press(Form1->memo2(), Qt::Key_unknown, QStringLiteral("ж"));
        const double start = threadSeconds();
        FormMeter->TimerMeasureTimeout();
        once = std::min(once, threadSeconds() - start);
    }
    std::printf("  one measure after a change of the right pane %9.1f ms (runs once typing stops)\n", once * 1e3);
    vb::destroyWindowSet();
    return 0;
}
