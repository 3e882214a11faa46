// SPDX-License-Identifier: GPL-3.0-or-later
// The synonymizer with a large dictionary, three figures:
// 1. Compiling the dictionary (its file read, decoded, split and its table built) against
//    reading and decoding the same file alone; each in turn, fifteen rounds, best of each, by
//    the wall clock and by the processor time of the process (the compiling uses two threads;
//    with other programs busy on the machine the latter changes less).
// 2. The batch tool's whole run on 100 KB of real Russian text (the dictionary read and its
//    table built, the text read, rewritten and written) against the step-by-step pass over the
//    same text, the latter timed on a slice of lines and scaled by characters.
//    The same run by the tool itself, verbalon-synonymize, as a fresh process, against the tool
//    started and ended with nothing to do (--version): a fresh process gets its memory from
//    the system page by page, where the rounds in this one reuse what the round before freed.
// 3. A second press in the window: a whole pass over a 100 KB pane, the dictionary read again
//    but unchanged, so that its table is taken from the DictionaryCache.
//
// Run: ./bench/synonymizer/table_build_bench [dictionary]
// The dictionary: the argument, else the file the environment variable
// VERBALON_BENCH_DICTIONARY names, else the build's default dictionary (data/Voc.txt beside the
// bench folder), else the dictionary of dictionary forms built from the system's thesaurus.
// The text: the first 100 KB of Debian's Russian fortunes (fortunes-ru), whole lines, without
// the separators and signatures; a generated typical text when they are not installed.
#include "benchtexts.h"

#include "common/fakepane.h"
#include "oracles/synonymizer_reference.h"
#include "panes/textfile.h"
#include "synonymizer/dictionary.h"
#include "synonymizer/dictionarycache.h"
#include "synonymizer/iofile.h"
#include "synonymizer/pass.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>

using namespace vb::syn;
using namespace vb::syn::bench;

namespace {

constexpr int kRounds = 15;
constexpr qsizetype kTextBytes = 100 * 1024;
constexpr qsizetype kReferenceLines = 20;
const char kFortunes[] = "/usr/share/games/fortunes/ru";

// The batch tool's run on one text file, the dictionary's table built as the tool builds it.
QByteArray toolRun(const QString& dictionary, const QString& input)
{
    const auto table = compileDictionaryFile(dictionary);
    const QString text = vb::textfile::decode(readFileBytes(input));
    QByteArray out;
    Generator gen;
    rewriteText(text, *table, gen, [&](QByteArrayView b) { out.append(b); });
    writeBytes(QStringLiteral("out.txt"), out);
    return out;
}

// The fortunes' lines in file order, up to `bytes` bytes of UTF-8; empty when there are none.
QString fortunesText(qsizetype bytes)
{
    const QDir folder(QString::fromLatin1(kFortunes));
    QStringList names = folder.entryList(QDir::Files, QDir::Name);
    std::sort(names.begin(), names.end());
    QByteArray out;
    for (const QString& name : names) {
        if (name.endsWith(QStringLiteral(".dat")) || name.endsWith(QStringLiteral(".u8")))
            continue;
        for (const QString& line : readLines(vb::textfile::decode(readFileBytes(folder.filePath(name))))) {
            if (line == u"%" || line.trimmed().startsWith(QStringLiteral("--")))
                continue;
            const QByteArray utf8 = line.toUtf8() + '\n';
            if (out.size() + utf8.size() > bytes)
                return QString::fromUtf8(out);
            out += utf8;
        }
    }
    return QString::fromUtf8(out);
}

// The dictionary to measure, as an absolute path or empty (the one of dictionary forms).
QString dictionaryChoice(int argc, char** argv)
{
    if (argc > 1)
        return QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    if (qEnvironmentVariableIsSet("VERBALON_BENCH_DICTIONARY"))
        return QFileInfo(qEnvironmentVariable("VERBALON_BENCH_DICTIONARY")).absoluteFilePath();
    const QFileInfo built(QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath()
                          + QStringLiteral("/../../data/Voc.txt"));
    return built.exists() ? built.absoluteFilePath() : QString();
}

void compileAgainstReading(const QString& dictionary)
{
    qsizetype units = 0;
    const auto readRun = [&] { units = vb::textfile::decode(readFileBytes(dictionary)).size(); };
    std::uint64_t draws = 0;
    const auto buildRun = [&] { draws = compileDictionary(readFileBytes(dictionary))->drawsPerLine(); };
    const std::vector<double> wall = bestInTurn({readRun, buildRun}, kRounds, Clock::Wall);
    const std::vector<double> work = bestInTurn({readRun, buildRun}, kRounds, Clock::Process);
    std::printf("best of %d; wall clock, and processor time of all threads:\n", kRounds);
    std::printf("read and decode the dictionary:          %8.2f ms %8.2f ms  (%lld characters)\n", wall[0] * 1e3,
                work[0] * 1e3, (long long)units);
    std::printf("read it and build its table:             %8.2f ms %8.2f ms  (%llu draws a line)\n", wall[1] * 1e3,
                work[1] * 1e3, (unsigned long long)draws);
    std::printf("build / read and decode:                 %8.2f x  %8.2f x   (goal <= 3)\n", wall[1] / wall[0],
                work[1] / work[0]);
}

// Times the batch tool's run against the step-by-step pass; false when their outputs differ.
bool toolAgainstReference(const QString& dictionary, const SynonymTable& table, const QString& text)
{
    const QString input = QStringLiteral("text.txt");
    writeBytes(input, vb::textfile::encode(text));
    QByteArray fastOut;
    const double tool = seconds([&] { fastOut = toolRun(dictionary, input); }, kRounds);
    const QStringList lines = readLines(text);
    const QString slice = lines.mid(0, kReferenceLines).join(u'\n');
    QByteArray referenceOut;
    const double referenceSlice = seconds(
        [&] {
            referenceOut.clear();
            Generator gen;
            rewriteTextReference(slice, table, gen, [&](QByteArrayView b) { referenceOut.append(b); });
        },
        1);
    const double reference = referenceSlice / double(std::max<qsizetype>(1, slice.size())) * double(text.size());
    const bool same = fastOut.startsWith(referenceOut);
    std::printf("\n== the batch tool's run on %lld bytes of text, %lld lines\n",
                (long long)vb::textfile::encode(text).size(), (long long)lines.size());
    std::printf("whole run, table built:                  %8.2f ms  (goal <= 250)\n", tool * 1e3);
    std::printf("step-by-step pass, first %lld lines:      %8.2f ms  (scaled to the text: %.2f s)\n",
                (long long)std::min(kReferenceLines, lines.size()), referenceSlice * 1e3, reference);
    std::printf("slice output identical: %s\n", same ? "yes" : "NO");
    std::printf("step-by-step / whole run:                %8.1f x  (goal >= 50)\n", reference / tool);
    return same;
}

// The best wall time of `rounds` runs of the batch tool with `arguments`, in seconds; a
// negative number when it fails.
double toolProcess(const QStringList& arguments, int rounds)
{
    double best = -1;
    for (int i = 0; i < rounds; ++i) {
        QProcess tool;
        QElapsedTimer clock;
        clock.start();
        tool.start(QStringLiteral(VB_SYNONYMIZE_TOOL), arguments);
        if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            return -1;
        const double s = double(clock.nsecsElapsed()) * 1e-9;
        best = best < 0 ? s : std::min(best, s);
    }
    return best;
}

void toolAsProcess(const QString& dictionary)
{
    const double idle = toolProcess({QStringLiteral("--version")}, 5);
    const double run = toolProcess({QStringLiteral("--dictionary"), dictionary, QStringLiteral("text.txt"),
                                    QStringLiteral("-o"), QStringLiteral("out.txt")},
                                   5);
    std::printf("verbalon-synonymize as a process, best of 5: %8.2f ms  (goal <= 250)\n", run * 1e3);
    std::printf("  the same tool started and ended alone:    %8.2f ms\n", idle * 1e3);
}

void secondPress(const QByteArray& dictionaryBytes, const QString& text)
{
    QDir().mkpath(QStringLiteral("data"));
    writeBytes(QStringLiteral("data/Voc.txt"), dictionaryBytes);
    DictionaryCache cache;
    FakePane source(text);
    FakePane result;
    Generator gen;
    const double first = seconds([&] { synonymizationPass(source, result, gen, cache); }, 1);
    const double second = seconds([&] { synonymizationPass(source, result, gen, cache); }, kRounds);
    std::printf("\n== a pass over a %lld-character pane\n", (long long)text.size());
    std::printf("first press (table built):               %8.2f ms\n", first * 1e3);
    std::printf("next press, dictionary unchanged:        %8.2f ms  (goal <= 50)\n", second * 1e3);
}

} // namespace

int main(int argc, char** argv)
{
    const QString chosen = dictionaryChoice(argc, argv);
    char* noArguments[] = {argv[0]};
    const BenchInput benchIn = benchInput(1, noArguments); // now in a fresh current folder
    const QByteArray dictionaryBytes = chosen.isEmpty() ? benchIn.dictionary : readFileBytes(chosen);
    const QString dictionary = QStringLiteral("Voc.txt");
    writeBytes(dictionary, dictionaryBytes);
    const SynonymTable table = parseSynonymTable(vb::textfile::decode(dictionaryBytes));
    std::printf("dictionary: %s, %lld bytes, %lld groups\n",
                chosen.isEmpty() ? "of dictionary forms, from the thesaurus" : qPrintable(chosen),
                (long long)dictionaryBytes.size(), (long long)table.size());
    compileAgainstReading(dictionary);

    QString text = fortunesText(kTextBytes);
    if (text.isEmpty()) {
        std::printf("\nno fortunes at %s: a generated typical text instead\n", kFortunes);
        text = makeTypicalText(
            hunspellStems(benchIn.spelling + QStringLiteral(".dic"), benchIn.spelling + QStringLiteral(".aff")),
            kTextBytes);
    }
    const bool same = toolAgainstReference(dictionary, table, text);
    toolAsProcess(dictionary);
    secondPress(dictionaryBytes, text);
    return same ? 0 : 1;
}
