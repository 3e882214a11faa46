// Building the synonym table of the default dictionary (built from the thesaurus), against
// what every use of the dictionary costs anyway: reading the file, decoding it and splitting
// its lines into groups. The two are timed in turn, fifteen rounds, best of each, by the
// processor time of this thread (both run on it alone), so that other programs busy on the
// machine change the ratio little. Then the batch tool's whole run on 100 KB of typical text
// (dictionary read and its table built, text read, rewritten and written; wall clock)
// against the step-by-step pass over the same text, the latter timed on a slice of lines and
// scaled by characters.
//
// Run: ./bench/synonymizer/table_build_bench [thesaurus] [hunspell dictionary]
#include "benchtexts.h"

#include "oracles/synonymizer_reference.h"
#include "panes/textfile.h"
#include "synonymizer/dictionary.h"
#include "synonymizer/iofile.h"
#include "synonymizer/pass.h"
#include "synonymizer/thesaurus.h"

#include <algorithm>
#include <cstdio>

using namespace vb::syn;
using namespace vb::syn::bench;

namespace {

constexpr int kRounds = 15;
constexpr qsizetype kTextBytes = 100 * 1024;
constexpr qsizetype kReferenceLines = 20;

// The batch tool's run on one text file, the dictionary's table built as on its first pass.
QByteArray toolRun(const QString& dictionary, const QString& input)
{
    const auto table = compileDictionary(readFileBytes(dictionary));
    const QString text = vb::textfile::decode(readFileBytes(input));
    QByteArray out;
    Generator gen;
    rewriteText(text, *table, gen, [&](QByteArrayView b) { out.append(b); });
    writeBytes(QStringLiteral("out.txt"), out);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const BenchInput benchIn = benchInput(argc, argv);
    const QString& spelling = benchIn.spelling;
    const QString dictionary = QStringLiteral("Voc.txt");
    const QByteArray& dictionaryBytes = benchIn.dictionary;
    writeBytes(dictionary, dictionaryBytes);
    const SynonymTable table = parseSynonymTable(vb::textfile::decode(dictionaryBytes));
    std::printf("dictionary: %lld bytes, %lld groups\n", (long long)dictionaryBytes.size(), (long long)table.size());

    qsizetype groups = 0;
    const auto readRun = [&] {
        groups = qsizetype(parseSynonymTable(vb::textfile::decode(readFileBytes(dictionary))).size());
    };
    std::uint64_t draws = 0;
    const auto buildRun = [&] { draws = compileDictionary(dictionaryBytes)->drawsPerLine(); };
    const std::vector<double> best = bestInTurn({readRun, buildRun}, kRounds, Clock::ThisThread);
    std::printf("processor time of this thread, best of %d:\n", kRounds);
    std::printf("read, decode and split the dictionary:  %8.2f ms  (%lld groups)\n", best[0] * 1e3, (long long)groups);
    std::printf("build its table:                         %8.2f ms  (%llu draws a line)\n", best[1] * 1e3,
                (unsigned long long)draws);
    std::printf("build / read:                            %8.2f x  (goal <= 3)\n", best[1] / best[0]);

    const QStringList stems = hunspellStems(spelling + QStringLiteral(".dic"), spelling + QStringLiteral(".aff"));
    if (stems.isEmpty()) {
        std::printf("\nno spelling word list at %s: the whole run is skipped\n", qPrintable(spelling));
        return 0;
    }
    const QString text = makeTypicalText(stems, kTextBytes);
    const QString input = QStringLiteral("text.txt");
    writeBytes(input, vb::textfile::encode(text));
    QByteArray fastOut;
    const double tool = seconds([&] { fastOut = toolRun(dictionary, input); }, kRounds);

    const QStringList lines = readLines(text);
    const QString slice = lines.mid(0, kReferenceLines).join(u'\n');
    QByteArray referenceOut;
    const double referenceSlice = seconds([&] {
        referenceOut.clear();
        Generator gen;
        rewriteTextReference(slice, table, gen, [&](QByteArrayView b) { referenceOut.append(b); });
    }, 1);
    const double reference =
        referenceSlice / double(std::max<qsizetype>(1, slice.size())) * double(text.size());
    const bool same = fastOut.startsWith(referenceOut);
    std::printf("\n== the batch tool's run on %lld bytes of typical text, %lld lines\n",
                (long long)vb::textfile::encode(text).size(), (long long)lines.size());
    std::printf("whole run, table built:                  %8.2f ms\n", tool * 1e3);
    std::printf("step-by-step pass, first %lld lines:      %8.2f ms  (scaled to the text: %.2f s)\n",
                (long long)std::min(kReferenceLines, lines.size()), referenceSlice * 1e3, reference);
    std::printf("slice output identical: %s\n", same ? "yes" : "NO");
    std::printf("step-by-step / whole run:                %8.1f x  (goal well over 50)\n", reference / tool);
    return same ? 0 : 1;
}
