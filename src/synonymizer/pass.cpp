#include "synonymizer/pass.h"

#include "synonymizer/dictionary.h"
#include "synonymizer/iofile.h"

#include "panes/pane.h"
#include "panes/textfile.h"

#include <QDir>
#include <QFileInfo>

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
    const QStringList entries = folder.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) {
            const qsizetype slash = path.lastIndexOf(u'/');
            return slash < 0 ? entry : path.left(slash + 1) + entry;
        }
    }
    return path;
}

QString dictionaryPath()
{
    return resolveCaseInsensitive(QString::fromUtf16(kDictionaryFile));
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

void rewriteText(QStringView text, const CompiledTable& table, Generator& gen,
                 const std::function<void(QByteArrayView)>& sink)
{
    LineReader reader(text);
    const auto scratch = table.makeScratch();
    // Lines go in batches of about this many characters.
    constexpr qsizetype kBatchUnits = 1 << 15;
    std::vector<QString> batch;
    QByteArray out;
    while (!reader.atEnd()) {
        batch.clear();
        qsizetype units = 0;
        while (!reader.atEnd() && units < kBatchUnits) {
            batch.push_back(reader.next());
            units += batch.back().size() + 1;
        }
        table.substituteLines(batch.data(), qsizetype(batch.size()), gen, *scratch);
        for (const QString& line : batch) {
            out = line.toUtf8();
            out.append("\r\n", 2);
            sink(out);
        }
    }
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
        rewriteText(input, *table, gen,                            // 5
                    [&](QByteArrayView bytes) { output.write(bytes); });
        output.close();                                            // 6
    }
    paneLoad(result, outputName);                                  // 7
}

} // namespace vb::syn
