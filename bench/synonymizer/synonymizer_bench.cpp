// Synonymization pass speed: the default dictionary (built from the thesaurus) over a
// generated Russian text of about 1 MB. Prints ratios against baselines measured here:
//   reference / fast   the step-by-step line substitution against the automaton form
//   fast / floor       the pass's work against just reading the dictionary and the text and
//                      writing the output
#include "panes/textfile.h"
#include "synonymizer/dictionary.h"
#include "synonymizer/iofile.h"
#include "synonymizer/pass.h"
#include "synonymizer/thesaurus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace vb::syn;

namespace {

double seconds(const std::function<void()>& work, int repeats)
{
    double best = 1e100;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
    }
    return best;
}

// A deterministic text from the thesaurus's own words, short function words and punctuation.
QString makeText(const std::vector<ThesaurusEntry>& entries, qsizetype bytes)
{
    QStringList vocabulary;
    for (const ThesaurusEntry& e : entries) {
        vocabulary.append(e.word);
        for (const QString& s : e.synonyms)
            vocabulary.append(s);
    }
    const QStringList small = QString::fromUtf8("и в на не что с по к а но как из за он мы они это то же "
                                                "бы для от до так уже")
                                  .split(u' ');
    const QStringList marks = {",", ",", ".", ";", ":", "!", "?", " —"};
    std::uint32_t state = 12345;
    auto next = [&](std::uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return std::uint32_t((std::uint64_t(range) * state) >> 32);
    };
    QString text;
    QString line;
    qsizetype utf8 = 0;
    while (utf8 < bytes) {
        line.clear();
        const std::uint32_t words = 40 + next(80);
        for (std::uint32_t i = 0; i < words; ++i) {
            if (i)
                line += u' ';
            line += next(3) == 0 ? small[next(std::uint32_t(small.size()))]
                                 : vocabulary[next(std::uint32_t(vocabulary.size()))];
            if (next(8) == 0)
                line += marks[next(std::uint32_t(marks.size()))];
        }
        line += u'.';
        utf8 += line.toUtf8().size() + 2;
        text += line;
        text += u'\n';
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const QString thesaurus = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromLatin1(kDefaultThesaurus);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QDir().mkdir("data");

    const auto entries = parseThesaurus(readFileBytes(thesaurus));
    const QByteArray dictionaryBytes = buildDictionary(entries);
    {
        OutputFile f(QStringLiteral("data/Voc.txt"));
        f.write(dictionaryBytes);
        f.close();
    }
    const QString text = makeText(entries, 1 << 20);
    {
        OutputFile f(QStringLiteral("text.txt"));
        f.write(vb::textfile::encode(text));
        f.close();
    }
    const QStringList lines = readLines(text);
    std::printf("dictionary: %lld bytes, %lld groups; text: %lld bytes, %lld lines\n",
                (long long)dictionaryBytes.size(), (long long)parseSynonymTable(QString::fromUtf8(dictionaryBytes)).size(),
                (long long)vb::textfile::encode(text).size(), (long long)lines.size());

    const int repeats = 5;
    // Floor: read and decode both files, write every line with its CR LF.
    const double floor = seconds([&] {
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
    }, repeats);

    // The pass's work as the batch tool does it: dictionary read (and, cold, the table
    // built), text read, lines rewritten, output written.
    auto fastRun = [&] {
        const auto table = loadSynonymTable(QStringLiteral("data/Voc.txt"));
        const QString in = vb::textfile::decode(readFileBytes(QStringLiteral("text.txt")));
        OutputFile out(QStringLiteral("out.txt"));
        Generator gen;
        rewriteText(in, *table, gen, [&](QByteArrayView b) { out.write(b); });
        out.close();
    };
    const double cold = seconds(fastRun, 1);
    const double warm = seconds(fastRun, repeats);

    // Rewriting alone, both forms. The reference is far too slow for the whole text: it runs
    // on a slice of lines and its time is scaled to the whole text per line.
    const SynonymTable table = parseSynonymTable(QString::fromUtf8(dictionaryBytes));
    const CompiledTable compiled(table);
    const double fastRewrite = seconds([&] {
        Generator gen;
        rewriteText(text, compiled, gen, [](QByteArrayView) {});
    }, repeats);
    const qsizetype sliceLines = std::min<qsizetype>(15, lines.size());
    const QString slice = QStringList(lines.mid(0, sliceLines)).join(u'\n');
    QByteArray referenceOut;
    QByteArray fastOut;
    const double referenceSlice = seconds([&] {
        referenceOut.clear();
        Generator gen;
        rewriteTextReference(slice, table, gen, [&](QByteArrayView b) { referenceOut.append(b); });
    }, 1);
    {
        Generator gen;
        rewriteText(slice, compiled, gen, [&](QByteArrayView b) { fastOut.append(b); });
    }
    const double referenceWhole = referenceSlice / double(sliceLines) * double(lines.size());

    std::printf("\nfloor (read dictionary and text, write output):   %8.3f ms\n", floor * 1e3);
    std::printf("fast, cold (first pass, table built):             %8.3f ms\n", cold * 1e3);
    std::printf("fast, warm (table cached, dictionary still read): %8.3f ms\n", warm * 1e3);
    std::printf("fast rewriting alone:                             %8.3f ms\n", fastRewrite * 1e3);
    std::printf("reference rewriting, %lld lines:                   %8.3f ms  (scaled to %lld lines: %.1f s)\n",
                (long long)sliceLines, referenceSlice * 1e3, (long long)lines.size(), referenceWhole);
    std::printf("slice output identical: %s\n\n", referenceOut == fastOut ? "yes" : "NO");
    std::printf("reference / fast (rewriting, per line, scaled):   %8.1f x  (goal >= 50)\n",
                referenceWhole / fastRewrite);
    std::printf("fast warm / floor:                                %8.2f x  (goal <= 5)\n", warm / floor);
    std::printf("fast cold / floor:                                %8.2f x\n", cold / floor);
    return referenceOut == fastOut ? 0 : 1;
}
