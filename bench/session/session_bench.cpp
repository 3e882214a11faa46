// SPDX-License-Identifier: GPL-3.0-or-later
// The kept session, each measure against a baseline in the same run:
// 1. typing into a 10 MB pane with the session keeper on (connected to the panes, writing two
//    10 MB panes whenever the typing pauses) against the keeper off;
// 2. the GUI thread's longest stall while the keeper writes two 10 MB panes (a 1 ms timer's
//    largest gap), against the same timer's largest gap with nothing written;
// 3. filling two panes of 1 MB from the session file against loading them from two files.
// Run with QT_QPA_PLATFORM=offscreen in a folder of your choice (it writes data/ there).
// Arguments: [megabytes] [keystrokes per round] [rounds].

#include "panes/paneedit.h"
#include "panes/textfile.h"
#include "session/sessionkeeper.h"
#include "frame/typing.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>

using namespace std::chrono_literals;

namespace {

using vb::bench::makeText;
using vb::bench::press;

// Mean seconds per keystroke (a letter, then Backspace), with a pause of `pauseMs` after every
// 50 keystrokes, so that a keeper that is on writes during the round.
double keystrokes(vb::PaneEdit& pane, int count, int pauseMs)
{
    pane.setSelStart(pane.textLength() / 2);
    QApplication::processEvents();
    double busy = 0;
    for (int i = 0; i < count; i += 2) {
        const auto start = std::chrono::steady_clock::now();
        press(&pane, Qt::Key_unknown, QStringLiteral("ж"));
        press(&pane, Qt::Key_Backspace, QString());
        busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (i % 50 == 48) {
            QElapsedTimer pause;
            pause.start();
            while (pause.elapsed() < pauseMs)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    return busy / count;
}

// The largest gap between ticks of a 1 ms timer on the GUI thread over `ms` milliseconds, while
// `during` runs first (from the event loop).
double largestGapMs(int ms, const std::function<void()>& during)
{
    QElapsedTimer clock;
    qint64 last = 0, gap = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        gap = std::max(gap, now - last);
        last = now;
    });
    clock.start();
    tick.start(1);
    QTimer::singleShot(0, during);
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return double(gap) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qsizetype megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10;
    const int count = argc > 2 ? QByteArray(argv[2]).toInt() : 400;
    const int rounds = argc > 3 ? QByteArray(argv[3]).toInt() : 5;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    const QString file = vb::session::sessionFileIn(dir.path());

    vb::PaneEdit panes[2];
    for (int i = 0; i < 2; ++i) {
        panes[i].resize(500, 700);
        panes[i].show();
        panes[i].setWholeText(makeText(megabytes, true, 12345u + i));
    }
    panes[0].setFocus();
    QApplication::processEvents();

    int snapshots = 0;
    double longestSnapshot = 0;
    auto takePanes = [&] {
        const auto start = std::chrono::steady_clock::now();
        ++snapshots;
        vb::session::Session s;
        for (int i = 0; i < 2; ++i) {
            s.panes[i].text = panes[i].text();
            s.panes[i].selStart = panes[i].selStart();
            s.panes[i].selLength = panes[i].selLength();
            s.panes[i].scroll = panes[i].verticalScrollBar()->value();
        }
        longestSnapshot =
            std::max(longestSnapshot, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        return s;
    };
    auto failed = [](const QString& text) { std::fprintf(stderr, "write failed: %s\n", qPrintable(text)); };
    vb::session::SessionKeeper keeper(file, takePanes, failed);
    // The same keeper where no data folder is: it takes its snapshots and writes nothing, which
    // tells the GUI thread's own share from the worker's use of the machine.
    vb::session::SessionKeeper idleKeeper(QDir(dir.path()).filePath(QStringLiteral("none/session.txt")), takePanes,
                                          failed);

    // 1. Typing. The keeper's delays are cut to 100/150 ms so that it writes several times in
    // every round (the program waits 1 s); the pauses let it.
    keeper.setDelays(100ms, 150ms);
    idleKeeper.setDelays(100ms, 150ms);
    double on = 1e9, off = 1e9, snapshotsOnly = 1e9;
    for (int round = 0; round < rounds; ++round) {
        QMetaObject::Connection c =
            QObject::connect(&panes[0], &QPlainTextEdit::textChanged, [&] { keeper.changed(); });
        on = std::min(on, keystrokes(panes[0], count, 200));
        keeper.waitIdle();
        QObject::disconnect(c);
        off = std::min(off, keystrokes(panes[0], count, 200));
        c = QObject::connect(&panes[0], &QPlainTextEdit::textChanged, [&] { idleKeeper.changed(); });
        snapshotsOnly = std::min(snapshotsOnly, keystrokes(panes[0], count, 200));
        idleKeeper.waitIdle();
        QObject::disconnect(c);
    }
    std::printf(
        "typing into a %lld MB pane beside another, %d keystrokes x %d rounds (best round), %d session writes\n",
        static_cast<long long>(megabytes), count, rounds, snapshots);
    std::printf("  baseline keystroke, keeper off  %9.1f us\n", off * 1e6);
    std::printf("  keystroke, keeper on            %9.1f us\n", on * 1e6);
    std::printf("  ratio %.3f x (goal <= 1.05)\n", on / off);
    std::printf("  keystroke, keeper on, nothing written %9.1f us, ratio %.3f x\n", snapshotsOnly * 1e6,
                snapshotsOnly / off);
    std::printf("  longest snapshot on the GUI thread    %9.3f ms\n", longestSnapshot * 1e3);

    // 2. The GUI thread during a write of both panes: the snapshot on the GUI thread, the rest
    // on the worker; a keystroke right after the snapshot (while the worker holds the texts).
    keeper.setDelays(0ms, 0ms);
    double idle = 0, writing = 0;
    for (int round = 0; round < rounds; ++round) {
        idle = std::max(idle, largestGapMs(600, [] {}));
        writing = std::max(writing, largestGapMs(600, [&] {
                               keeper.changed();
                               QTimer::singleShot(2, [&] { press(&panes[0], Qt::Key_unknown, QStringLiteral("ж")); });
                           }));
        keeper.waitIdle();
    }
    std::printf("the GUI thread's longest stall over 600 ms, worst of %d rounds\n", rounds);
    std::printf("  baseline, nothing written                %6.2f ms\n", idle);
    std::printf("  a write of two %lld MB panes, a keystroke %6.2f ms (goal <= 5 ms)\n",
                static_cast<long long>(megabytes), writing);
    std::printf("  ratio %.2f x\n", writing / idle);

    // 3. Two 1 MB panes from the session file against two files.
    const QString texts[2] = {makeText(1, true, 1u), makeText(1, true, 2u)};
    vb::session::Session s;
    QString files[2];
    for (int i = 0; i < 2; ++i) {
        s.panes[i].text = texts[i];
        files[i] = dir.filePath(QStringLiteral("pane%1.txt").arg(i));
        vb::textfile::writeBytes(files[i], vb::textfile::encode(texts[i]));
    }
    vb::textfile::writeBytes(file, vb::session::encode(s));
    double fromSession = 1e9, fromFiles = 1e9;
    for (int round = 0; round < rounds * 4; ++round) {
        vb::PaneEdit a, b;
        auto start = std::chrono::steady_clock::now();
        vb::session::Session kept = vb::session::decode(vb::textfile::readBytes(file));
        a.takeWholeText(std::move(kept.panes[0].text));
        b.takeWholeText(std::move(kept.panes[1].text));
        fromSession =
            std::min(fromSession, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        vb::PaneEdit c, d;
        start = std::chrono::steady_clock::now();
        vb::paneLoad(c, files[0]);
        vb::paneLoad(d, files[1]);
        fromFiles =
            std::min(fromFiles, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (a.text() != c.text() || b.text() != d.text()) {
            std::fprintf(stderr, "the session and the files filled the panes differently\n");
            return 1;
        }
    }
    std::printf("two 1 MB panes filled, best of %d\n", rounds * 4);
    std::printf("  baseline, from two files    %8.2f ms\n", fromFiles * 1e3);
    std::printf("  from the session file       %8.2f ms\n", fromSession * 1e3);
    std::printf("  ratio %.3f x (goal <= 1.2)\n", fromSession / fromFiles);
    return 0;
}
