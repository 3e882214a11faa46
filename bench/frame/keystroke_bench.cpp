// SPDX-License-Identifier: GPL-3.0-or-later
// A keystroke in a pane holding a large text, with the live character counter connected against
// the same keystroke with it disconnected, in one run. A keystroke is a real key event: a letter
// typed in the middle of the text, then Backspace, so the text keeps its size; the event loop
// runs after each, so the time includes the relayout and repaint a user waits for.
// Run with QT_QPA_PLATFORM=offscreen. Arguments: [megabytes] [keystrokes per round] [rounds].

#include "panes/charcount.h"
#include "panes/paneedit.h"
#include "typing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>

namespace {

using vb::bench::makeText;
using vb::bench::press;

// Mean seconds per keystroke over `count` keystrokes (a letter and a Backspace are two).
double keystrokes(vb::PaneEdit& pane, int count)
{
    pane.setSelStart(pane.textLength() / 2);
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; i += 2) {
        press(&pane, Qt::Key_unknown, QStringLiteral("ж"));
        press(&pane, Qt::Key_Backspace, QString());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / count;
}

struct Result {
    double with = 1e9;
    double without = 1e9;
};

// Rounds alternate between the counter connected and disconnected, so that a drift of the
// machine's speed falls on both; the best round of each is kept.
Result measure(vb::PaneEdit& pane, int count, int rounds)
{
    Result r;
    for (int round = 0; round < rounds; ++round) {
        pane.charCount()->setEnabled(true); // a full recount, outside the timing
        r.with = std::min(r.with, keystrokes(pane, count));
        pane.charCount()->setEnabled(false);
        r.without = std::min(r.without, keystrokes(pane, count));
    }
    pane.charCount()->setEnabled(true);
    return r;
}

bool countIsRight(const vb::PaneEdit& pane)
{
    return pane.charCount()->count() == vb::countCharacters(pane.text());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qsizetype megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10;
    const int count = argc > 2 ? QByteArray(argv[2]).toInt() : 400;
    const int rounds = argc > 3 ? QByteArray(argv[3]).toInt() : 5;

    // The counter drives a label, as in the main window.
    QLabel label;
    vb::PaneEdit pane;
    QObject::connect(pane.charCount(), &vb::LiveCharCount::changed, &label,
                     [&label](qint64 n) { label.setText(QString::number(n)); });
    pane.resize(800, 600);
    pane.show();
    pane.setFocus();

    pane.setWholeText(makeText(megabytes, true));
    QApplication::processEvents();
    const Result lines = measure(pane, count, rounds);
    if (!countIsRight(pane)) {
        std::fprintf(stderr, "the counter is wrong after the keystrokes\n");
        return 1;
    }
    std::printf("%lld MB in lines of ~80 characters (%lld characters), %d keystrokes x %d rounds (best round)\n",
                static_cast<long long>(megabytes), static_cast<long long>(pane.textLength()), count, rounds);
    std::printf("  baseline keystroke, counter disconnected  %9.1f us\n", lines.without * 1e6);
    std::printf("  keystroke, counter connected              %9.1f us\n", lines.with * 1e6);
    std::printf("  ratio %.3f x (goal <= 1.10)\n", lines.with / lines.without);

    // One line: every keystroke relays out the whole paragraph, so few keystrokes are timed.
    pane.setWholeText(makeText(megabytes, false));
    QApplication::processEvents();
    const Result line = measure(pane, 4, 2);
    if (!countIsRight(pane)) {
        std::fprintf(stderr, "the counter is wrong after the keystrokes on one line\n");
        return 1;
    }
    std::printf("%lld MB on one line (%lld characters), 4 keystrokes x 2 rounds\n", static_cast<long long>(megabytes),
                static_cast<long long>(pane.textLength()));
    std::printf("  keystroke, counter disconnected           %9.1f us\n", line.without * 1e6);
    std::printf("  keystroke, counter connected              %9.1f us\n", line.with * 1e6);
    std::printf("  ratio %.3f x (reported only)\n", line.with / line.without);
    return 0;
}
