// SPDX-License-Identifier: GPL-3.0-or-later
// verbalon-monkey: random user actions on the whole program, on the offscreen platform.
//
//   verbalon-monkey --seed N --actions N        random actions; the seed is printed
//   verbalon-monkey --replay FILE               the actions of a file, in order
//   ... --shrink                                on a failure, cut the list down to a short one
//                                               that still fails and write it out
//
// Exit codes: 0 all checks held; 1 a check failed; 2 wrong use; 3 the program stopped
// answering; anything else a crash (the sanitizers end the process on their findings).
#include "monkey/exerciser.h"

#include "base/module.h"
#include "frame/application.h"
#include "webpanel/webengineprocess.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <cstdio>

// Runs the exerciser once, on random or recorded actions, and turns the outcome into a printed
// report, an action list on disk and an exit code. With shrinking on, a failing list is cut down
// by starting this same executable again in replay mode for each candidate, so a crash or hang
// costs only a child process. The journal's path and the seed text sit in globals because the
// sanitizer's death callback takes no arguments; they are filled in before the actions start. This
// declaration is weak, so the program also links where no sanitizer runtime provides the function.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

using vb::monkey::Action;

QString gJournal;
// Stays empty in a replay, where the reports then simply leave the seed out.
QString gSeedLine;

void print(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

// A sanitizer's finding ends the process: the actions up to it are in the journal.
void onSanitizerDeath()
{
    QString error;
    const std::vector<Action> actions = vb::monkey::readActions(gJournal, &error);
    // The three strings go into a single arg call, which replaces the markers in one pass, so a
    // percent sign followed by a digit inside an inserted text is not taken for a marker.
    print(QStringLiteral("FAILED under the sanitizer (report above)\n%1last actions:\n%2all actions in %3\n")
              .arg(gSeedLine, vb::monkey::lastActions(actions), gJournal));
}

// Whether the actions still fail, run in a process of their own (a crash or a hang ends it).
bool stillFails(const QString& self, const std::vector<Action>& actions, const QStringList& extra)
{
    QTemporaryFile f(QDir::temp().filePath(QStringLiteral("monkey-shrink-XXXXXX.txt")));
    // Without a file there is nothing to replay; answering false makes the caller keep its longer
    // list.
    if (!f.open())
        return false;
    // Opening was needed to create the file under a unique name. The name stays valid after
    // closing, and the file is deleted when f goes out of scope, after the child has ended.
    f.close();
    vb::monkey::writeActions(f.fileName(), actions);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(self, QStringList{QStringLiteral("--replay"), f.fileName()} + extra);
    // A child gets five minutes; one that is still running then counts as failing. It is killed
    // and waited for so that it is gone before the next candidate starts.
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return true;
    }
    // After a crash the exit code means nothing, so the exit status is tested first. Any non-zero
    // code counts, so a shorter list is accepted whichever check it breaks.
    return p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0;
}

// Cuts the list: drops ever smaller runs of actions while the rest still fails, then single
// actions, until no single action can go.
std::vector<Action> shrink(const QString& self, std::vector<Action> actions, const QStringList& extra, int budget)
{
    int runs = 0;
    // Example with 8 actions, numbered 0 to 7, where 5 alone causes the failure: chunk 4 drops 0-3
    // and leaves 4-7; chunk 2 fails to drop 4-5, then drops 6-7; chunk 1 drops 4 and leaves 5. The
    // chunk never goes below 1, so the loop ends through the break or the budget.
    for (std::size_t chunk = std::max<std::size_t>(1, actions.size() / 2); chunk >= 1 && runs < budget;) {
        bool cut = false;
        for (std::size_t start = 0; start < actions.size() && runs < budget;) {
            std::vector<Action> shorter(actions.begin(), actions.begin() + start);
            // The last run may be shorter than the chunk: with 5 actions and chunk 2, the run
            // starting at 4 ends at 5.
            const std::size_t end = std::min(actions.size(), start + chunk);
            shorter.insert(shorter.end(), actions.begin() + end, actions.end());
            ++runs;
            // After a successful cut, start stays where it is, because the actions behind the cut
            // have moved into that place. An empty list is never replayed.
            if (!shorter.empty() && stillFails(self, shorter, extra)) {
                actions = std::move(shorter);
                cut = true;
                print(QStringLiteral("shrinking: %1 actions\n").arg(actions.size()));
            } else {
                start += chunk;
            }
        }
        // A full pass over single actions that removed nothing means none can go.
        if (chunk == 1 && !cut)
            break;
        // The size stays only after a pass of single actions that did cut something: an action
        // that was needed earlier may be removable now, so they are all tried again.
        if (!cut || chunk > 1)
            chunk = std::max<std::size_t>(1, chunk / 2);
    }
    // Holds the last list seen to fail, or the original one; when the budget ran out it may still
    // contain removable actions.
    return actions;
}

} // namespace

int main(int argc, char** argv)
{
    vb::disableWebSandboxForRoot();
    // Qt reads this variable while the application object is constructed, so it must be set before
    // that. A value already in the environment wins, which lets the run be watched on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vb::Application app(argc, argv);
    // The offscreen platform says at every window it shows what it cannot do; only that is
    // left out.
    static const QtMessageHandler defaultHandler = qInstallMessageHandler(nullptr);
    // A message handler is a plain function pointer, so the lambda cannot capture anything; it
    // reaches the earlier handler through the static variable.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (defaultHandler && !message.startsWith(QLatin1String("This plugin does not support")))
            defaultHandler(type, context, message);
    });
#ifdef VB_MODULE_FOLDER
    vb::setModuleFolderForTest(QStringLiteral(VB_MODULE_FOLDER));
#endif

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Random user actions on the whole program."));
    options.addHelpOption();
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Seed of the random actions (default: from the clock)."),
                                        QStringLiteral("N"));
    const QCommandLineOption countOption(QStringLiteral("actions"),
                                         QStringLiteral("How many random actions (default 1000)."), QStringLiteral("N"),
                                         QStringLiteral("1000"));
    const QCommandLineOption replayOption(QStringLiteral("replay"), QStringLiteral("Replay the actions of a file."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption shrinkOption(
        QStringLiteral("shrink"),
        QStringLiteral("On a failure, cut the actions down to a short list that still fails."));
    const QCommandLineOption outOption(
        QStringLiteral("out"),
        QStringLiteral("Where the failing (or shrunk) list is written (default monkey-failure-SEED.txt)."),
        QStringLiteral("FILE"));
    const QCommandLineOption limitOption(
        QStringLiteral("answer-limit-ms"),
        QStringLiteral("How long the event loop may stay without turning (default 2000)."), QStringLiteral("MS"),
        QStringLiteral("2000"));
    const QCommandLineOption budgetOption(QStringLiteral("shrink-runs"),
                                          QStringLiteral("At most this many replays while shrinking (default 400)."),
                                          QStringLiteral("N"), QStringLiteral("400"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"), QStringLiteral("Print each action as it runs."));
    options.addOptions(
        {seedOption, countOption, replayOption, shrinkOption, outOption, limitOption, budgetOption, verboseOption});
    // Ends the process itself for --help or an unknown option, before the journal file is created.
    options.process(app);

    const std::uint64_t seed = options.isSet(seedOption) ? options.value(seedOption).toULongLong()
                                                         : std::uint64_t(QDateTime::currentMSecsSinceEpoch());
    const int count = options.value(countOption).toInt();
    const QString tag =
        options.isSet(replayOption) ? QFileInfo(options.value(replayOption)).completeBaseName() : QString::number(seed);
    // Made absolute before any action runs, so a later change of the current directory cannot move
    // the output.
    const QString out = QFileInfo(options.isSet(outOption) ? options.value(outOption)
                                                           : QStringLiteral("monkey-failure-%1.txt").arg(tag))
                            .absoluteFilePath();
    vb::monkey::Options run;
    run.answerLimitMs = options.value(limitOption).toInt();
    run.verbose = options.isSet(verboseOption);
    QTemporaryFile journal(QDir::temp().filePath(QStringLiteral("monkey-journal-XXXXXX.txt")));
    // The file has to outlast this object, since it is the record left after a crash; the normal
    // endings below remove it by name.
    journal.setAutoRemove(false);
    if (journal.open()) {
        run.journal = gJournal = journal.fileName();
        journal.close();
    }
    // The address is null when no sanitizer runtime is linked in. Registration comes after
    // gJournal is set, because the callback reads it.
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(onSanitizerDeath);

    vb::monkey::Outcome outcome;
    if (options.isSet(replayOption)) {
        QString error;
        const std::vector<Action> actions = vb::monkey::readActions(options.value(replayOption), &error);
        if (!error.isEmpty()) {
            print(error + u'\n');
            return 2;
        }
        print(QStringLiteral("replaying %1 actions of %2\n").arg(actions.size()).arg(options.value(replayOption)));
        // Destroyed at the end of its branch, before the report and before shrinking starts any
        // child; the outcome holds its own copy of the actions.
        vb::monkey::Exerciser exerciser(run);
        outcome = exerciser.replay(actions);
    } else {
        gSeedLine = QStringLiteral("seed %1\n").arg(seed);
        // Printed before the run, so even a crash leaves the command that repeats it.
        print(QStringLiteral("verbalon-monkey --seed %1 --actions %2\n").arg(seed).arg(count));
        vb::monkey::Exerciser exerciser(run);
        outcome = exerciser.runRandom(seed, count);
    }
    if (outcome.ok) {
        print(QStringLiteral("%1 actions, every check held\n").arg(outcome.performed.size()));
        QFile::remove(gJournal);
        return 0;
    }
    print(QStringLiteral("FAILED: %1\n%2last actions:\n%3")
              .arg(outcome.failure, gSeedLine, vb::monkey::lastActions(outcome.performed)));
    std::vector<Action> actions = outcome.performed;
    QString header = QStringLiteral("Fails with: %1").arg(outcome.failure);
    if (options.isSet(shrinkOption)) {
        // Children judge a hang by the same limit as this run. The shrink option is not passed on,
        // so a failing child does not start shrinking in turn.
        QStringList extra{QStringLiteral("--answer-limit-ms"), options.value(limitOption)};
        actions = shrink(QCoreApplication::applicationFilePath(), actions, extra, options.value(budgetOption).toInt());
        // Reads "Shrunk from 120 actions of seed 42." after a random run and "Shrunk from 120
        // actions." after a replay.
        header += QStringLiteral("\nShrunk from %1 actions%2.")
                      .arg(outcome.performed.size())
                      .arg(gSeedLine.isEmpty() ? QString() : QStringLiteral(" of seed %1").arg(seed));
    }
    vb::monkey::writeActions(out, actions, header);
    print(QStringLiteral("%1 actions written to %2\n").arg(actions.size()).arg(out));
    QFile::remove(gJournal);
    return 1;
}
