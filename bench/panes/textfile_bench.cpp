// Opening and saving a 50 MB text file through the program's pane, each against the plain
// toolkit or system way of doing the same in the same run:
//   load: paneLoad into a PaneEdit        vs  QPlainTextEdit::setPlainText(QString::fromUtf8(bytes))
//   save: paneSave from that PaneEdit     vs  plain write() calls of the same bytes
// Run with QT_QPA_PLATFORM=offscreen. Arguments: [megabytes] [rounds].

#include "panes/paneedit.h"
#include "panes/textfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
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
        "синоним",  "текст",     "рерайт", "статья",  "слово", "Вербалон", "проверка", "орфография",
        "copywriting", "text",   "rewrite", "the",    "and",   "synonym",  "dictionary", "window",
        "пример",   "предложение", "и",     "в",       "на",    "который",  "словарь",   "замена",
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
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

    std::printf("load  baseline QPlainTextEdit::setPlainText(fromUtf8) %8.3f s\n", bareLoad);
    std::printf("      same on a PaneEdit                              %8.3f s\n", toolkitLoad);
    std::printf("      paneLoad into a PaneEdit                        %8.3f s\n", ourLoad);
    std::printf("      ratio to bare QPlainTextEdit %.2f x, to PaneEdit's own setPlainText %.2f x (goal <= 1.2)\n",
                ourLoad / bareLoad, ourLoad / toolkitLoad);
    std::printf("save  baseline plain write() calls over the old file  %8.3f s\n", plainWrite);
    std::printf("      paneSave from a PaneEdit                        %8.3f s\n", ourSave);
    std::printf("      ratio %.2f x (goal <= 2)\n", ourSave / plainWrite);
    std::printf("      plain write() calls into a new file             %8.3f s (paneSave %.2f x that)\n",
                newFileWrite, ourSave / newFileWrite);
    std::printf("      parts: pane text %.3f s (raw %.3f s), encode %.3f s, atomic write with fdatasync %.3f s\n",
                paneText, rawText, encodeTime, writeTime);
    std::printf("      plain write() + fdatasync                       %8.3f s (%.2f x plain write)\n", syncedWrite,
                syncedWrite / plainWrite);
    return 0;
}
