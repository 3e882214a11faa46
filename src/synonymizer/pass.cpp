#include "synonymizer/pass.h"

#include "synonymizer/dictionary.h"
#include "synonymizer/iofile.h"

#include "panes/pane.h"
#include "panes/textfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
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
    QStringList entries = folder.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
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
    const QString text = textfile::decode(bytes);
    return std::make_shared<const CompiledTable>(parseSynonymTable(text));
}

std::shared_ptr<const CompiledTable> loadSynonymTable(const QString& path)
{
    // One prepared table for the run, like the program's one synonym table; the file is read
    // every time, so an edited dictionary takes effect at the next pass.
    static QByteArray cachedBytes;
    static std::shared_ptr<const CompiledTable> cached;
    QByteArray bytes = readFileBytes(path);
    if (!cached || bytes != cachedBytes) {
        cached.reset();
        cached = compileDictionary(bytes);
        cachedBytes = std::move(bytes);
    }
    return cached;
}

namespace {

// A run of lines rewritten as one piece of work, and its output bytes.
struct Chunk {
    std::vector<QString> lines;
    std::uint64_t firstLine = 0; // the number of lines before it in the text
    QByteArray out;
    std::exception_ptr error; // what stopped its rewriting
    bool done = false;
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
        bytes += line.size() * 3 + 2;
    chunk.out.reserve(bytes);
    for (const QString& line : chunk.lines) {
        chunk.out += line.toUtf8();
        chunk.out.append("\r\n", 2);
    }
    chunk.lines = {};
}

} // namespace

void rewriteText(QStringView text, const CompiledTable& table, Generator& gen,
                 const std::function<void(QByteArrayView)>& sink)
{
    const int cores = int(std::thread::hardware_concurrency());
    rewriteText(text, table, gen, sink, std::clamp(cores, 1, 8), 1 << 13);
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
    const auto workers = std::min(std::size_t(std::max(1, threads)), chunks.size());
    // Chunks are taken in turn by the workers, never more than a few ahead of the one this
    // thread hands on next, so that a slow sink does not gather the whole output in memory.
    const std::size_t ahead = 4 * workers;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::size_t handedOn = 0; // chunks handed on so far; guarded by the mutex
    std::mutex mutex;
    std::condition_variable finished; // a chunk is done
    std::condition_variable room;     // a chunk was handed on, or the work stops
    const auto work = [&] {
        const auto scratch = table.makeScratch();
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= chunks.size())
                return;
            {
                std::unique_lock<std::mutex> lock(mutex);
                room.wait(lock, [&] { return stop.load() || i < handedOn + ahead; });
            }
            if (stop.load())
                return;
            try {
                rewriteChunk(chunks[i], table, start, *scratch);
            } catch (...) {
                chunks[i].error = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> lock(mutex);
                chunks[i].done = true;
            }
            finished.notify_all();
        }
    };
    std::vector<std::thread> pool;
    // The workers are stopped and joined on every way out, a failing sink's included.
    struct Joiner {
        std::vector<std::thread>& pool;
        std::atomic<bool>& stop;
        std::mutex& mutex;
        std::condition_variable& room;
        ~Joiner()
        {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                stop.store(true);
            }
            room.notify_all();
            for (std::thread& t : pool)
                t.join();
        }
    } joiner{pool, stop, mutex, room};
    if (workers > 1) {
        try {
            for (std::size_t w = 0; w < workers; ++w)
                pool.emplace_back(work);
        } catch (const std::system_error&) {
            // No more threads to be had: those started do the work.
        }
    }
    if (pool.empty()) {
        const auto scratch = table.makeScratch();
        for (Chunk& chunk : chunks) {
            rewriteChunk(chunk, table, start, *scratch);
            sink(chunk.out);
            chunk.out = {};
        }
    } else {
        for (Chunk& chunk : chunks) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                finished.wait(lock, [&] { return chunk.done; });
            }
            if (chunk.error)
                std::rethrow_exception(chunk.error);
            sink(chunk.out);
            chunk.out = {};
            {
                const std::lock_guard<std::mutex> lock(mutex);
                ++handedOn;
            }
            room.notify_all();
        }
    }
    gen.setState(Generator::stateAfter(start, std::uint32_t(lineCount * table.drawsPerLine())));
}

void rewriteTextReference(QStringView text, const SynonymTable& table, Generator& gen,
                          const std::function<void(QByteArrayView)>& sink)
{
    LineReader reader(text);
    QByteArray out;
    while (!reader.atEnd()) {
        QString line = reader.next();
        substituteLineReference(line, table, gen);
        out = line.toUtf8();
        out.append("\r\n", 2);
        sink(out);
    }
}

void synonymizationPass(const Pane& source, Pane& result, Generator& gen)
{
    const QString inputName = QString::fromUtf16(kInputScratchFile);
    const QString outputName = QString::fromUtf16(kOutputScratchFile);

    paneSave(source, inputName);                                   // 1
    const auto table = loadSynonymTable(dictionaryPath());         // 2
    const QString input = textfile::decode(readFileBytes(inputName)); // 3
    {
        OutputFile output(outputName);                             // 4
        // A failure while the lines are written keeps the draws of every line rewritten so
        // far: those whose output has been handed on, each ending in the one LF of its CR LF.
        const std::uint32_t start = gen.state();
        std::uint64_t linesRewritten = 0;
        try {
            rewriteText(input, *table, gen,                        // 5
                        [&](QByteArrayView bytes) {
                            linesRewritten += std::uint64_t(std::count(bytes.begin(), bytes.end(), '\n'));
                            output.write(bytes);
                        });
        } catch (...) {
            gen.setState(Generator::stateAfter(start, std::uint32_t(linesRewritten * table->drawsPerLine())));
            throw;
        }
        output.close();                                            // 6
    }
    paneLoad(result, outputName);                                  // 7
}

} // namespace vb::syn
