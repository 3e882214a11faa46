// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and saving a 50 MB text file through the program's pane, each against the plain
// toolkit or system way of doing the same in the same run:
//   load: paneLoad into a PaneEdit        vs  QPlainTextEdit::setPlainText(QString::fromUtf8(bytes))
//   save: paneSave from that PaneEdit     vs  plain write() calls of the same bytes
// and the peak memory of a load against the size of the text it loads (two bytes a character),
// each load in a process of its own; also that of a load of a file beyond the panes' capacity.
// Run with QT_QPA_PLATFORM=offscreen. Arguments: [megabytes] [rounds].

#include "base/failure.h"
#include "panes/paneedit.h"
#include "panes/textfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Lines of about 80 characters of Cyrillic and Latin words, CR LF between them.
QByteArray makeText(qsizetype megabytes)
{
    static const char* const words[] = {
        "синоним",     "текст",       "рерайт",  "статья", "слово", "Вербалон", "проверка",   "орфография",
        "copywriting", "text",        "rewrite", "the",    "and",   "synonym",  "dictionary", "window",
        "пример",      "предложение", "и",       "в",      "на",    "который",  "словарь",    "замена",
    };
    const qsizetype target = megabytes * 1024 * 1024;
    QByteArray bytes;
    bytes.reserve(target + 256);
    quint32 seed = 12345;
    qsizetype lineStart = 0;
    while (bytes.size() < target) {
        seed = seed * 1664525u + 1013904223u;
        const char* word = words[(seed >> 8) % std::size(words)];
        bytes += word;
        // Characters, not bytes: a Cyrillic letter is two bytes.
        if (QString::fromUtf8(bytes.constData() + lineStart, bytes.size() - lineStart).size() >= 80) {
            bytes += "\r\n";
            lineStart = bytes.size();
        } else {
            bytes += ' ';
        }
    }
    return bytes;
}

double seconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void writePlain(const QString& fileName, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (fd >= 0 && left > 0) {
        const ssize_t done = ::write(fd, p, size_t(left));
        if (done <= 0)
            break;
        p += done;
        left -= done;
    }
    if (fd >= 0)
        ::close(fd);
}

void writePlainSynced(const QString& fileName, const QByteArray& bytes)
{
    writePlain(fileName, bytes);
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fdatasync(fd);
        ::close(fd);
    }
}

std::unique_ptr<vb::PaneEdit> newPane()
{
    auto pane = std::make_unique<vb::PaneEdit>();
    pane->resize(800, 600);
    pane->show();
    QApplication::processEvents();
    return pane;
}

// A field of /proc/self/status in bytes (VmRSS: resident now, VmHWM: the most resident so far).
qint64 statusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// The child's side of a peak measurement: loads `file` into a shown PaneEdit by `mode`
// ("pane": paneLoad; "toolkit": QFile::readAll, QString::fromUtf8 and setPlainText) and prints
// the rise of the resident set's high-water mark over what the process held before the load,
// the size of the loaded text in memory, and 1 when the load failed.
int peakLoadChild(const QString& mode, const QString& file)
{
    auto pane = newPane();
    // Starts the high-water mark again from what is resident now (Linux 4.0 and later).
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 before = statusBytes("VmRSS:");
    bool failed = false;
    if (mode == QLatin1String("toolkit")) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return 2;
        pane->QPlainTextEdit::setPlainText(QString::fromUtf8(f.readAll()));
    } else {
        try {
            vb::paneLoad(*pane, file);
        } catch (const vb::Failure&) {
            failed = true;
        }
    }
    QApplication::processEvents();
    std::printf("%lld %lld %d\n", static_cast<long long>(statusBytes("VmHWM:") - before),
                static_cast<long long>(2 * pane->textLength()), failed ? 1 : 0);
    return 0;
}

struct Peak {
    double peakMB = 0;
    double textMB = 0;
    bool failed = false;
};

Peak measurePeak(const QString& mode, const QString& file)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak-load"), mode, file});
    child.waitForFinished(-1);
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    Peak peak;
    if (fields.size() == 3) {
        peak.peakMB = fields[0].toLongLong() / 1048576.0;
        peak.textMB = fields[1].toLongLong() / 1048576.0;
        peak.failed = fields[2] == "1";
    }
    return peak;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--peak-load")
        return peakLoadChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const qsizetype megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 50;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 3;

    QTemporaryDir dir(QDir::current().filePath("textfile-bench-XXXXXX"));
    const QString source = dir.filePath("source.txt");
    const QByteArray bytes = makeText(megabytes);
    writePlain(source, bytes);
    std::printf("file: %.1f MB, %lld lines, %d rounds (best of each)\n", bytes.size() / 1048576.0,
                static_cast<long long>(bytes.count('\n')), rounds);

    double toolkitLoad = 1e9, bareLoad = 1e9, ourLoad = 1e9;
    double plainWrite = 1e9, newFileWrite = 1e9, syncedWrite = 1e9, ourSave = 1e9;
    double paneText = 1e9, rawText = 1e9, encodeTime = 1e9, writeTime = 1e9;
    for (int round = 0; round < rounds; ++round) {
        {
            QPlainTextEdit edit;
            edit.resize(800, 600);
            edit.show();
            QApplication::processEvents();
            bareLoad = std::min(bareLoad, seconds([&] {
                                    edit.setPlainText(QString::fromUtf8(bytes));
                                    QApplication::processEvents();
                                }));
        }
        {
            auto pane = newPane();
            toolkitLoad = std::min(toolkitLoad, seconds([&] {
                                       pane->QPlainTextEdit::setPlainText(QString::fromUtf8(bytes));
                                       QApplication::processEvents();
                                   }));
        }
        auto pane = newPane();
        ourLoad = std::min(ourLoad, seconds([&] {
                               vb::paneLoad(*pane, source);
                               QApplication::processEvents();
                           }));

        const QByteArray saved = vb::textfile::encode(pane->text());
        if (saved != bytes) {
            std::fprintf(stderr, "the saved bytes differ from the loaded ones\n");
            return 1;
        }
        const QString target = dir.filePath("saved.txt");
        plainWrite = std::min(plainWrite, seconds([&] { writePlain(target, saved); }));
        // The same into a new file: no old content to drop first, so less noisy and faster.
        const QString plainTarget = dir.filePath("plain.txt");
        QFile::remove(plainTarget);
        newFileWrite = std::min(newFileWrite, seconds([&] { writePlain(plainTarget, saved); }));
        ourSave = std::min(ourSave, seconds([&] { vb::paneSave(*pane, target); }));
        if (vb::textfile::readBytes(target) != saved) {
            std::fprintf(stderr, "paneSave wrote other bytes than encode(text())\n");
            return 1;
        }
        QFile::remove(plainTarget);
        syncedWrite = std::min(syncedWrite, seconds([&] { writePlainSynced(plainTarget, saved); }));

        QString text;
        paneText = std::min(paneText, seconds([&] { text = pane->text(); }));
        char16_t lineBreak;
        rawText = std::min(rawText, seconds([&] { text = pane->rawText(&lineBreak); }));
        text = pane->text();
        QByteArray encoded;
        encodeTime = std::min(encodeTime, seconds([&] { encoded = vb::textfile::encode(text); }));
        writeTime = std::min(writeTime, seconds([&] { vb::textfile::writeBytes(target, encoded); }));
    }

    // Peak memory, each load in a fresh process.
    const Peak toolkitPeak = measurePeak(QStringLiteral("toolkit"), source);
    const Peak ourPeak = measurePeak(QStringLiteral("pane"), source);
    // A file of plain ASCII lines a little beyond the capacity: it fails without its text
    // ever being held in memory.
    const QString beyond = dir.filePath("beyond.txt");
    {
        QByteArray line(78, 'x');
        line += "\r\n";
        QByteArray big;
        const qsizetype target = vb::textfile::kPaneCapacity * 81 / 80 + 1024 * 1024;
        big.reserve(target + line.size());
        while (big.size() < target)
            big += line;
        writePlain(beyond, big);
    }
    const Peak beyondPeak = measurePeak(QStringLiteral("pane"), beyond);
    const double beyondMB = QFileInfo(beyond).size() / 1048576.0;
    QFile::remove(beyond);

    std::printf("load  baseline QPlainTextEdit::setPlainText(fromUtf8) %8.3f s\n", bareLoad);
    std::printf("      same on a PaneEdit                              %8.3f s\n", toolkitLoad);
    std::printf("      paneLoad into a PaneEdit                        %8.3f s\n", ourLoad);
    std::printf("      ratio to bare QPlainTextEdit %.2f x, to PaneEdit's own setPlainText %.2f x (goal <= 1.2)\n",
                ourLoad / bareLoad, ourLoad / toolkitLoad);
    std::printf("      peak memory of a load over the text's %.1f MB in memory: paneLoad %.1f MB, %.2f x "
                "(goal <= 3); setPlainText(fromUtf8(readAll)) %.1f MB, %.2f x\n",
                ourPeak.textMB, ourPeak.peakMB, ourPeak.peakMB / ourPeak.textMB, toolkitPeak.peakMB,
                toolkitPeak.peakMB / toolkitPeak.textMB);
    std::printf("      a %.1f MB ASCII file beyond the capacity: %s, peak %.1f MB (%.2f x the file)\n", beyondMB,
                beyondPeak.failed ? "fails" : "LOADED", beyondPeak.peakMB, beyondPeak.peakMB / beyondMB);
    std::printf("save  baseline plain write() calls over the old file  %8.3f s\n", plainWrite);
    std::printf("      paneSave from a PaneEdit                        %8.3f s\n", ourSave);
    std::printf("      ratio %.2f x (goal <= 2)\n", ourSave / plainWrite);
    std::printf("      plain write() calls into a new file             %8.3f s (paneSave %.2f x that)\n", newFileWrite,
                ourSave / newFileWrite);
    std::printf("      parts: pane text %.3f s (raw %.3f s), encode %.3f s, atomic write with fdatasync %.3f s\n",
                paneText, rawText, encodeTime, writeTime);
    std::printf("      plain write() + fdatasync                       %8.3f s (%.2f x plain write)\n", syncedWrite,
                syncedWrite / plainWrite);
    return 0;
}
