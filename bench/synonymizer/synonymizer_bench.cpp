// Synonymization pass speed: the default dictionary (built from the thesaurus) over two
// generated Russian texts of about 1 MB each, and one very long line. Texts:
//   typical  words of the Russian spelling dictionary (most of them are no dictionary word, as
//            inflected forms in real text are not), short function words and punctuation,
//            sentences starting with a capital, paragraphs of 300-800 characters
//   dense    nothing but thesaurus words: every word matches, and what is put in matches again
// For each it prints how many dictionary words a line holds and how many replacements a line
// gets, and ratios against baselines measured here:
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
#include <QSet>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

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

// The best time of each piece of work, over `repeats` rounds in which each runs once in turn.
std::vector<double> bestInTurn(const std::vector<std::function<void()>>& works, int repeats)
{
    std::vector<double> best(works.size(), 1e100);
    for (int i = 0; i < repeats; ++i) {
        for (std::size_t w = 0; w < works.size(); ++w) {
            QElapsedTimer t;
            t.start();
            works[w]();
            best[w] = std::min(best[w], double(t.nsecsElapsed()) / 1e9);
        }
    }
    return best;
}

std::uint32_t benchState = 12345;
std::uint32_t next(std::uint32_t range)
{
    benchState = benchState * 1664525u + 1013904223u;
    return std::uint32_t((std::uint64_t(range) * benchState) >> 32);
}

const QStringList& functionWords()
{
    static const QStringList words = QString::fromUtf8("и в на не что с по к а но как из за он мы они это то же "
                                                       "бы для от до так уже")
                                         .split(u' ');
    return words;
}

// How the lines of a generated text look.
struct Shape {
    bool byWords;    // line length counted in words (else in characters)
    std::uint32_t low, spread; // length: low + a draw over spread
    bool sentences;  // sentence ends start the next word with a capital
    std::uint32_t markOdds;    // a mark follows one word in markOdds
    QStringList marks;
};

// Lines of words until the text has `bytes` bytes of UTF-8, about a third of the words
// function words.
QString makeText(const QStringList& vocabulary, qsizetype bytes, const Shape& shape)
{
    const QStringList& small = functionWords();
    QString text;
    QString line;
    qsizetype utf8 = 0;
    while (utf8 < bytes) {
        line.clear();
        const std::uint32_t length = shape.low + next(shape.spread);
        bool capital = shape.sentences;
        for (std::uint32_t i = 0; shape.byWords ? i < length : line.size() < qsizetype(length); ++i) {
            if (i)
                line += u' ';
            QString word = next(3) == 0 ? small[next(std::uint32_t(small.size()))]
                                        : vocabulary[next(std::uint32_t(vocabulary.size()))];
            if (capital && !word.isEmpty())
                word[0] = word[0].toUpper();
            line += word;
            const bool mark = next(shape.markOdds) == 0;
            const QString& m = mark ? shape.marks[next(std::uint32_t(shape.marks.size()))] : QString();
            line += m;
            capital = shape.sentences && (m == u"." || m == u"?" || m == u"!");
        }
        line += u'.';
        utf8 += line.toUtf8().size() + 2;
        text += line;
        text += u'\n';
    }
    return text;
}

// The dense text: the thesaurus's own words, 40 to 120 to a line.
QString makeDenseText(const std::vector<ThesaurusEntry>& entries, qsizetype bytes)
{
    QStringList vocabulary;
    for (const ThesaurusEntry& e : entries) {
        vocabulary.append(e.word);
        for (const QString& s : e.synonyms)
            vocabulary.append(s);
    }
    benchState = 12345;
    return makeText(vocabulary, bytes, {true, 40, 80, false, 8, {",", ",", ".", ";", ":", "!", "?", " —"}});
}

// The stems of a Hunspell word list ("stem/FLAGS" after a first line with the count),
// decoded by the encoding that the affix file's SET line names.
QStringList hunspellStems(const QString& dicPath, const QString& affPath)
{
    QByteArray encoding = "UTF-8";
    for (const QByteArray& line : readFileBytes(affPath).split('\n')) {
        if (line.startsWith("SET ")) {
            encoding = line.mid(4).trimmed();
            break;
        }
    }
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid()) {
        std::fprintf(stderr, "unknown encoding %s\n", encoding.constData());
        return {};
    }
    const QString text = decoder.decode(readFileBytes(dicPath));
    QStringList stems;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString stem = lines[i].section(u'/', 0, 0).trimmed();
        if (!stem.isEmpty())
            stems.append(stem);
    }
    return stems;
}

// A typical text: words of the spelling dictionary, in sentences, paragraphs of 300-800
// characters.
QString makeTypicalText(const QStringList& stems, qsizetype bytes)
{
    benchState = 777;
    return makeText(stems, bytes, {false, 300, 500, true, 5, {",", ",", ",", ".", ".", ".", "?", ";", ":", " —"}});
}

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
bool runCase(const char* name, const QString& text, const SynonymTable& table,
             const CompiledTable& compiled, qsizetype sliceLines)
{
    {
        OutputFile f(QStringLiteral("text.txt"));
        f.write(vb::textfile::encode(text));
        f.close();
    }
    const QStringList lines = readLines(text);
    const qsizetype slice = std::min<qsizetype>(sliceLines, lines.size());
    const QStringList sliceList = lines.mid(0, slice);
    const Density density = measureDensity(sliceList, table);
    std::printf("\n== %s text: %lld bytes, %lld lines, %.0f characters a line\n", name,
                (long long)vb::textfile::encode(text).size(), (long long)lines.size(), density.chars);
    std::printf("   per line (first %lld lines): %.0f dictionary words found, %.0f replacements (%.1f per 100 characters)\n",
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
        rewriteText(text, compiled, gen, [](QByteArrayView) {}, 1, 1 << 15);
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
    const double referenceSlice = seconds([&] {
        referenceOut.clear();
        Generator gen;
        rewriteTextReference(sliceText, table, gen, [&](QByteArrayView b) { referenceOut.append(b); });
    }, 1);
    {
        Generator gen;
        rewriteText(sliceText, compiled, gen, [&](QByteArrayView b) { fastOut.append(b); });
    }
    const double referenceWhole = referenceSlice / double(std::max<qsizetype>(1, sliceText.size())) * double(text.size());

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
    std::printf("   fast / floor, rewriting on one thread:            %8.2f x\n", (warm - fastRewrite + oneThread) / floor);
    return referenceOut == fastOut;
}

} // namespace

int main(int argc, char** argv)
{
    const QString thesaurus = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromLatin1(kDefaultThesaurus);
    const QString spelling = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/usr/share/hunspell/ru_RU");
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
    const SynonymTable table = parseSynonymTable(QString::fromUtf8(dictionaryBytes));
    std::printf("dictionary: %lld bytes, %lld groups\n", (long long)dictionaryBytes.size(), (long long)table.size());

    // The first pass also builds the table from the dictionary.
    QElapsedTimer coldTimer;
    coldTimer.start();
    const CompiledTable compiled(table);
    std::printf("table built in %.1f ms (first pass only; later passes reuse it while the file is unchanged)\n",
                double(coldTimer.nsecsElapsed()) / 1e6);

    bool ok = true;
    const QStringList stems =
        hunspellStems(spelling + QStringLiteral(".dic"), spelling + QStringLiteral(".aff"));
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
