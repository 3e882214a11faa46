// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/pass.h"

#include "synonymizer/dictionary.h"
#include "synonymizer/iofile.h"
#include "synonymizer/orderedwork.h"

#include "panes/pane.h"
#include "panes/textfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <thread>
#include <vector>

namespace vb::syn {

QString resolveCaseInsensitive(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        return path;
    const QDir folder = info.dir();
    if (!folder.exists())
        return path;
    // Several spellings may exist side by side: the first in code-point order wins, whatever
    // order the file system lists them in.
    QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::sort(entries.begin(), entries.end());
    for (const QString& entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) {
            const qsizetype slash = path.lastIndexOf(u'/');
            return slash < 0 ? entry : path.left(slash + 1) + entry;
        }
    }
    return path;
}

QString dictionaryPath(const QString& nameWhenMissing)
{
    const QString path = resolveCaseInsensitive(QString::fromUtf16(kDictionaryFile));
    const QFileInfo info(path);
    return info.exists() || info.isSymLink() ? path : nameWhenMissing;
}

std::shared_ptr<const CompiledTable> compileDictionary(const QByteArray& bytes)
{
    return std::make_shared<const CompiledTable>(readDictionaryWords(bytes));
}

std::shared_ptr<const CompiledTable> loadSynonymTable(const QString& path)
{
    return programDictionaryCache().load(path);
}

namespace {

// Threads of the pass: one a core, up to this many.
constexpr int kMostThreads = 8;
// Characters of text a chunk of lines takes, about: enough to make a thread's share of work
// worth handing over, few enough to share a text evenly between threads.
constexpr qsizetype kChunkUnits = qsizetype(1) << 13;
// Chunks a thread may rewrite ahead of the one handed on next.
constexpr std::size_t kChunksAheadPerThread = 4;
// What follows every output line, and the most UTF-8 bytes a UTF-16 unit gives.
constexpr QByteArrayView kLineEnd = "\r\n";
constexpr qsizetype kMostUtf8PerUnit = 3;

// A run of lines rewritten as one piece of work, and its output bytes.
struct Chunk {
    std::vector<QString> lines;
    std::uint64_t firstLine = 0; // the number of lines before it in the text
    QByteArray out;
};

// Rewrites a chunk from the generator state its first line starts with, and puts its
// output together.
void rewriteChunk(Chunk& chunk, const CompiledTable& table, std::uint32_t textStart, CompiledTable::Scratch& scratch)
{
    // Every line makes the same number of draws, so a line's start state follows from its
    // number alone.
    Generator gen(Generator::stateAfter(textStart, std::uint32_t(chunk.firstLine * table.drawsPerLine())));
    table.substituteLines(chunk.lines.data(), qsizetype(chunk.lines.size()), gen, scratch);
    qsizetype bytes = 0;
    for (const QString& line : chunk.lines)
        bytes += line.size() * kMostUtf8PerUnit + kLineEnd.size();
    chunk.out.reserve(bytes);
    for (const QString& line : chunk.lines) {
        chunk.out += line.toUtf8();
        chunk.out += kLineEnd;
    }
    chunk.lines = {};
}

} // namespace

void rewriteText(QStringView text, const CompiledTable& table, Generator& gen,
                 const std::function<void(QByteArrayView)>& sink)
{
    const int cores = int(std::thread::hardware_concurrency());
    rewriteText(text, table, gen, sink, std::clamp(cores, 1, kMostThreads), kChunkUnits);
}

void rewriteText(QStringView text, const CompiledTable& table, Generator& gen,
                 const std::function<void(QByteArrayView)>& sink, int threads, qsizetype chunkUnits)
{
    // The lines, in chunks of about chunkUnits characters.
    std::vector<Chunk> chunks;
    {
        LineReader reader(text);
        std::uint64_t lines = 0;
        while (!reader.atEnd()) {
            Chunk& chunk = chunks.emplace_back();
            chunk.firstLine = lines;
            qsizetype units = 0;
            while (!reader.atEnd() && units < chunkUnits) {
                chunk.lines.push_back(reader.next());
                units += chunk.lines.back().size() + 1;
                ++lines;
            }
        }
    }
    const std::uint32_t start = gen.state();
    const std::uint64_t lineCount = chunks.empty() ? 0 : chunks.back().firstLine + chunks.back().lines.size();
    const auto workers = std::size_t(std::max(1, threads));
    // Each thread rewrites with working memory of its own, made at its first chunk.
    std::vector<std::unique_ptr<CompiledTable::Scratch>> scratch(workers);
    OrderedWork(chunks.size(), workers, kChunksAheadPerThread * workers)
        .run(
            [&](std::size_t i, std::size_t worker) {
                std::unique_ptr<CompiledTable::Scratch>& s = scratch[worker];
                if (!s)
                    s = table.makeScratch();
                rewriteChunk(chunks[i], table, start, *s);
            },
            [&](std::size_t i) {
                sink(chunks[i].out);
                chunks[i].out = {};
            });
    gen.setState(Generator::stateAfter(start, std::uint32_t(lineCount * table.drawsPerLine())));
}

void synonymizationPass(const Pane& source, Pane& result, Generator& gen, DictionaryCache& dictionaries)
{
    const QString inputName = QString::fromUtf16(kInputScratchFile);
    const QString outputName = QString::fromUtf16(kOutputScratchFile);

    paneSave(source, inputName);                                      // 1
    const auto table = dictionaries.load(dictionaryPath());           // 2
    const QString input = textfile::decode(readFileBytes(inputName)); // 3
    {
        OutputFile output(outputName); // 4
        // A failure while the lines are written keeps the draws of every line rewritten so
        // far: those whose output has been handed on, each ending in the one LF of its CR LF.
        const std::uint32_t start = gen.state();
        std::uint64_t linesRewritten = 0;
        try {
            rewriteText(input, *table, gen, // 5
                        [&](QByteArrayView bytes) {
                            linesRewritten += std::uint64_t(std::count(bytes.begin(), bytes.end(), '\n'));
                            output.write(bytes);
                        });
        } catch (...) {
            gen.setState(Generator::stateAfter(start, std::uint32_t(linesRewritten * table->drawsPerLine())));
            throw;
        }
        output.close(); // 6
    }
    paneLoad(result, outputName); // 7
}

} // namespace vb::syn
