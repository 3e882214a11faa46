// SPDX-License-Identifier: GPL-3.0-or-later
// Synonymization pass speed: the default dictionary (built from the thesaurus) over two
// generated Russian texts of about 1 MB each, typical and dense (see benchtexts.h), and one
// very long line.
// For each it prints how many dictionary words a line holds and how many replacements a line
// gets, and ratios against baselines measured here:
//   reference / fast   the step-by-step line substitution against the automaton form
//   fast / floor       the pass's work against just reading the dictionary and the text and
//                      writing the output
#include "benchtexts.h"

#include "oracles/synonymizer_reference.h"
#include "panes/textfile.h"
#include "synonymizer/dictionary.h"
#include "synonymizer/iofile.h"
#include "synonymizer/pass.h"
#include "synonymizer/thesaurus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using namespace vb::syn;
using namespace vb::syn::bench;

namespace {

// What the reference does to each line: dictionary words found in the line as it was read
// (distinct words of groups of two or more), and replacements that changed it.
struct Density {
    double chars = 0;
    double found = 0;
    double replaced = 0;
};

Density measureDensity(const QStringList& lines, const SynonymTable& table)
{
    Density d;
    Generator gen;
    QSet<QString> words;
    for (const SynonymGroup& g : table) {
        if (g.size() >= 2) {
            for (const QString& w : g) {
                if (!w.isEmpty())
                    words.insert(w);
            }
        }
    }
    for (const QString& original : lines) {
        d.chars += double(original.size());
        for (const QString& w : words)
            d.found += original.contains(w) ? 1 : 0;
        QString line = original;
        for (const SynonymGroup& group : table) {
            const qsizetype n = group.size();
            for (qsizetype j = 0; j < n; ++j) {
                const std::uint32_t k = gen.draw(std::uint32_t(n - 1));
                if (n < 2 || group[j].isEmpty())
                    continue;
                const qsizetype at = line.indexOf(group[j]);
                if (at >= 0 && group[j] != group[k + 1]) {
                    line.replace(at, group[j].size(), group[k + 1]);
                    d.replaced += 1;
                }
            }
        }
    }
    const double n = double(std::max<qsizetype>(1, lines.size()));
    d.chars /= n;
    d.found /= n;
    d.replaced /= n;
    return d;
}

// Times one text against its floor and the reference; prints the case's lines.
bool runCase(const char* name, const QString& text, const SynonymTable& table, const CompiledTable& compiled,
             qsizetype sliceLines)
{
    writeBytes(QStringLiteral("text.txt"), vb::textfile::encode(text));
    const QStringList lines = readLines(text);
    const qsizetype slice = std::min<qsizetype>(sliceLines, lines.size());
    const QStringList sliceList = lines.mid(0, slice);
    const Density density = measureDensity(sliceList, table);
    std::printf("\n== %s text: %lld bytes, %lld lines, %.0f characters a line\n", name,
                (long long)vb::textfile::encode(text).size(), (long long)lines.size(), density.chars);
    std::printf(
        "   per line (first %lld lines): %.0f dictionary words found, %.0f replacements (%.1f per 100 characters)\n",
        (long long)slice, density.found, density.replaced, density.replaced * 100 / std::max(1.0, density.chars));

    // Floor: read and decode both files, write every line with its CR LF.
    const auto floorRun = [&] {
        const QString dict = vb::textfile::decode(readFileBytes(QStringLiteral("data/Voc.txt")));
        const QString in = vb::textfile::decode(readFileBytes(QStringLiteral("text.txt")));
        OutputFile out(QStringLiteral("out.txt"));
        LineReader reader(in);
        while (!reader.atEnd()) {
            QByteArray b = reader.next().toUtf8();
            b.append("\r\n", 2);
            out.write(b);
        }
        out.close();
        if (dict.isEmpty())
            std::puts("empty dictionary");
    };
    // The pass's work as the batch tool does it: dictionary read (the table cached, as from
    // the second pass on), text read, lines rewritten, output written.
    const auto fastRun = [&] {
        const auto cachedTable = loadSynonymTable(QStringLiteral("data/Voc.txt"));
        const QString in = vb::textfile::decode(readFileBytes(QStringLiteral("text.txt")));
        OutputFile out(QStringLiteral("out.txt"));
        Generator gen;
        rewriteText(in, *cachedTable, gen, [&](QByteArrayView b) { out.write(b); });
        out.close();
    };
    // Rewriting alone, on one thread a core and on one thread.
    const auto rewriteRun = [&] {
        Generator gen;
        rewriteText(text, compiled, gen, [](QByteArrayView) {});
    };
    const auto oneThreadRun = [&] {
        Generator gen;
        rewriteText(
            text, compiled, gen, [](QByteArrayView) {}, 1, 1 << 15);
    };
    // Taken in turn, so that a machine that slows down for a while slows all of them.
    const std::vector<double> best = bestInTurn({floorRun, fastRun, rewriteRun, oneThreadRun}, 15);
    const double floor = best[0];
    const double warm = best[1];
    const double fastRewrite = best[2];
    const double oneThread = best[3];

    // The reference is far too slow for the whole text: it runs on a slice of lines and its
    // time is scaled to the whole text by characters.
    const QString sliceText = sliceList.join(u'\n');
    QByteArray referenceOut;
    QByteArray fastOut;
    const double referenceSlice = seconds(
        [&] {
            referenceOut.clear();
            Generator gen;
            rewriteTextReference(sliceText, table, gen, [&](QByteArrayView b) { referenceOut.append(b); });
        },
        1);
    {
        Generator gen;
        rewriteText(sliceText, compiled, gen, [&](QByteArrayView b) { fastOut.append(b); });
    }
    const double referenceWhole =
        referenceSlice / double(std::max<qsizetype>(1, sliceText.size())) * double(text.size());

    std::printf("   floor (read dictionary and text, write output):   %8.3f ms\n", floor * 1e3);
    std::printf("   fast, table cached, dictionary still read:        %8.3f ms\n", warm * 1e3);
    std::printf("   fast rewriting alone (%d threads):                 %8.3f ms\n",
                std::clamp(int(std::thread::hardware_concurrency()), 1, 8), fastRewrite * 1e3);
    std::printf("   fast rewriting alone, one thread:                 %8.3f ms\n", oneThread * 1e3);
    std::printf("   reference rewriting, %lld lines:                   %8.3f ms  (scaled to the text: %.1f s)\n",
                (long long)slice, referenceSlice * 1e3, referenceWhole);
    std::printf("   slice output identical: %s\n", referenceOut == fastOut ? "yes" : "NO");
    std::printf("   reference / fast (rewriting, scaled):             %8.1f x  (goal >= 50)\n",
                referenceWhole / fastRewrite);
    std::printf("   reference / fast, both on one thread:             %8.1f x\n", referenceWhole / oneThread);
    std::printf("   fast / floor:                                     %8.2f x  (goal <= 5)\n", warm / floor);
    std::printf("   fast / floor, rewriting on one thread:            %8.2f x\n",
                (warm - fastRewrite + oneThread) / floor);
    return referenceOut == fastOut;
}

} // namespace

int main(int argc, char** argv)
{
    const BenchInput input = benchInput(argc, argv);
    const QString& spelling = input.spelling;
    const auto& entries = input.entries;
    const QByteArray& dictionaryBytes = input.dictionary;
    QDir().mkdir("data");
    writeBytes(QStringLiteral("data/Voc.txt"), dictionaryBytes);
    const SynonymTable table = parseSynonymTable(QString::fromUtf8(dictionaryBytes));
    std::printf("dictionary: %lld bytes, %lld groups\n", (long long)dictionaryBytes.size(), (long long)table.size());

    // The first pass also builds the table from the dictionary.
    QElapsedTimer coldTimer;
    coldTimer.start();
    const CompiledTable compiled(table);
    std::printf("table built in %.1f ms (first pass only; later passes reuse it while the file is unchanged)\n",
                double(coldTimer.nsecsElapsed()) / 1e6);

    bool ok = true;
    const QStringList stems = hunspellStems(spelling + QStringLiteral(".dic"), spelling + QStringLiteral(".aff"));
    if (stems.isEmpty()) {
        std::printf("\nno spelling word list at %s: typical text skipped\n", qPrintable(spelling));
    } else {
        ok &= runCase("typical", makeTypicalText(stems, 1 << 20), table, compiled, 40);
    }
    ok &= runCase("dense", makeDenseText(entries, 1 << 20), table, compiled, 15);

    // One line of 10 MB of the dense kind: replacements all along it.
    {
        const QString dense = makeDenseText(entries, 10 << 20);
        QString line = dense;
        line.replace(u'\n', u' ');
        Generator gen;
        QElapsedTimer t;
        t.start();
        compiled.substituteLine(line, gen);
        std::printf("\n== one line of %lld characters (dense text): rewritten in %.2f s\n", (long long)dense.size(),
                    double(t.nsecsElapsed()) / 1e9);
    }
    return ok ? 0 : 1;
}
