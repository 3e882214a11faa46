// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/textfile.h"

#include "base/failure.h"
#include "base/fileio.h"
#include "panes/pane.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>

#include <fcntl.h>

namespace vb {
namespace textfile {
namespace {

qsizetype capacityForTest = 0;

[[noreturn]] void failCapacity()
{
    throw Failure(QStringLiteral("Text exceeds memo capacity"));
}

void setNormalised(Pane& pane, QString text)
{
    if (pane.hasText(text))
        return;
    if (text.size() > paneCapacity())
        failCapacity();
    pane.takeWholeText(std::move(text));
}

// The fewest characters that the text of a file's bytes (up to its first NUL) can have once
// decoded and normalised, counted without decoding: after a UTF-16 mark, one for every two
// bytes; otherwise at least one for every byte that is not a UTF-8 continuation byte (0x80 to
// 0xBF), whether the bytes are read as UTF-8 or as Windows-1251; and one less for every CR LF
// pair, which becomes one line break.
qsizetype fewestCharacters(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    if (n >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
        const bool lowFirst = p[0] == 0xFF;
        const auto unit = [&](qsizetype i) { return lowFirst ? p[i] | p[i + 1] << 8 : p[i] << 8 | p[i + 1]; };
        qsizetype pairs = 0;
        for (qsizetype i = 2; i + 3 < n; i += 2) {
            if (unit(i) == u'\r' && unit(i + 2) == u'\n') {
                ++pairs;
                i += 2;
            }
        }
        return (n - 2) / 2 - pairs;
    }
    qsizetype leads = 0;
    for (qsizetype i = 0; i < n; ++i)
        leads += (p[i] & 0xC0) != 0x80;
    qsizetype pairs = 0;
    for (qsizetype at = 0; (at = bytes.indexOf("\r\n", at)) >= 0; at += 2)
        ++pairs;
    const qsizetype mark = bytes.startsWith("\xEF\xBB\xBF") ? 1 : 0;
    return leads - pairs - mark;
}

// The system's description of an error, without the spaces, control characters and full
// stops at its end.
QString reasonText(int error)
{
    QString reason = QString::fromLocal8Bit(std::strerror(error));
    qsizetype end = reason.size();
    while (end > 0) {
        const QChar c = reason.at(end - 1);
        if (c.unicode() > u' ' && c != u'.' && !c.isSpace() && c.category() != QChar::Other_Control)
            break;
        --end;
    }
    reason.truncate(end);
    return reason;
}

QString fullPath(const QString& fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

[[noreturn]] void failOpen(const QString& fileName, int error)
{
    throw Failure(QStringLiteral("Cannot open file \"%1\". %2").arg(fullPath(fileName), reasonText(error)));
}

[[noreturn]] void failCreate(const QString& fileName, int error)
{
    throw Failure(QStringLiteral("Cannot create file \"%1\". %2").arg(fullPath(fileName), reasonText(error)));
}

[[noreturn]] void failWrite()
{
    throw Failure(QStringLiteral("Stream write error"));
}

// The pane's failure texts for a failure of the file layer.
[[noreturn]] void failRead(const QString& fileName, const fileio::IoError& e)
{
    failOpen(fileName, e.code);
}

[[noreturn]] void failSave(const QString& fileName, const fileio::IoError& e)
{
    if (e.step == fileio::IoError::Step::Write)
        failWrite();
    failCreate(fileName, e.code);
}

// Reads the file from its start until its end, or until `limit` bytes; with `stopAtTextEnd`
// also until the end of its text (the first NUL), the bytes then being cut there.
QByteArray readFile(const QString& fileName, qsizetype limit, bool stopAtTextEnd, fileio::ReadEnd* how)
{
    try {
        fileio::FileDescriptor fd = fileio::openForReading(fileName);
        // The byte-order mark decides how a NUL looks, so search once two bytes are in.
        const fileio::EndFinder findEnd = [](QByteArrayView bytes, qsizetype from) {
            return bytes.size() >= 2 ? textEnd(bytes, from) : qsizetype(-1);
        };
        return fileio::readAll(fd.get(), limit, stopAtTextEnd ? findEnd : fileio::EndFinder(), how);
    } catch (const fileio::IoError& e) {
        failRead(fileName, e);
    }
}

void writeFile(const QString& fileName, const fileio::WriteContent& content)
{
    try {
        fileio::replaceFile(fileName, content);
    } catch (const fileio::IoError& e) {
        failSave(fileName, e);
    }
}

} // namespace

qsizetype paneCapacity()
{
    return capacityForTest > 0 ? capacityForTest : kPaneCapacity;
}

void setPaneCapacityForTest(qsizetype capacity)
{
    capacityForTest = capacity;
}

void setWriteFunctionForTest(WriteFunction write)
{
    fileio::setWriteFunctionForTest(write);
}

QByteArray readBytes(const QString& fileName)
{
    return readFile(fileName, std::numeric_limits<qsizetype>::max() / 2, false, nullptr);
}

void writeBytes(const QString& fileName, QByteArrayView bytes)
{
    writeFile(fileName, [bytes](int fd) { fileio::writeAll(fd, bytes); });
}

} // namespace textfile

QByteArray readTextBytes(const QString& fileName)
{
    // A character takes at most four bytes of a file (a CR LF in UTF-16), and a byte-order
    // mark at most three: so many bytes with no NUL among them are a text beyond the capacity.
    const qsizetype limit = 4 * textfile::paneCapacity() + 4;
    fileio::ReadEnd how;
    QByteArray bytes = textfile::readFile(fileName, limit, true, &how);
    // A text beyond the capacity fails before it is decoded: its decoded form would take
    // twice its bytes and more.
    // A text has at most as many characters as bytes, so only a longer one needs counting.
    const qsizetype capacity = textfile::paneCapacity();
    if (how == fileio::ReadEnd::Limit || (bytes.size() > capacity && textfile::fewestCharacters(bytes) > capacity))
        textfile::failCapacity();
    return bytes;
}

void checkReadable(const QString& fileName)
{
    textfile::readFile(fileName, 4096, false, nullptr);
}

void paneLoadBytes(Pane& pane, QByteArray bytes)
{
    // Never more than two forms of the text at once: the bytes go as soon as they are decoded,
    // and the pane takes the decoded text apart as it fills its own.
    QString text = textfile::decode(bytes);
    bytes = QByteArray();
    textfile::normaliseInPlace(text);
    textfile::setNormalised(pane, std::move(text));
}

void paneLoad(Pane& pane, const QString& fileName)
{
    paneLoadBytes(pane, readTextBytes(fileName));
}

void normalisedTextSet(Pane& pane, const QString& text)
{
    QString normalised = text;
    textfile::normaliseInPlace(normalised);
    textfile::setNormalised(pane, std::move(normalised));
}

void paneSave(const Pane& pane, const QString& fileName)
{
    // The pane's text in its own form: no pass turns its line break marks into '\n' first.
    char16_t lineBreak = u'\n';
    const QString text = pane.rawText(&lineBreak);
    // Encoded piece by piece into one small buffer while writing: no second copy of a large
    // text, and the buffer stays in the processor's cache.
    textfile::writeFile(fileName, [&text, lineBreak](int fd) {
        constexpr qsizetype kPiece = 128 * 1024;
        // The disk starts on what is written while the rest is still being encoded, so that
        // the final flush has little left to wait for. Only a hint: a failure shows there.
        constexpr off_t kFlushStep = 4 * 1024 * 1024;
        QByteArray buffer(3 * (kPiece + 1), Qt::Uninitialized);
        const QStringView all(text);
        off_t written = 0;
        off_t flushed = 0;
        for (qsizetype at = 0; at < all.size();) {
            qsizetype length = std::min(kPiece, all.size() - at);
            // A surrogate pair stays in one piece.
            if (at + length < all.size() && all[at + length - 1].isHighSurrogate() && all[at + length].isLowSurrogate())
                ++length;
            char* end = textfile::encodeInto(all.sliced(at, length), lineBreak, buffer.data());
            fileio::writeAll(fd, QByteArrayView(buffer.constData(), end - buffer.constData()));
            written += end - buffer.constData();
            if (written - flushed >= kFlushStep) {
                ::sync_file_range(fd, flushed, written - flushed, SYNC_FILE_RANGE_WRITE);
                flushed = written;
            }
            at += length;
        }
    });
}

} // namespace vb
