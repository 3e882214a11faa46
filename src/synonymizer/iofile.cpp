// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/iofile.h"

#include "base/failure.h"
#include "base/fileio.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <unistd.h>

namespace vb::syn {

namespace {

// Turns system errors of file operations into vb::Failure texts and writes files through a buffer.
// The fileio calls throw an IoError with the system's error number; the functions here catch it
// and pass number and path to throwIoFailure, where ioErrorCode picks the program's code and
// ioFailureText the words. OutputFile gathers small writes until flush() hands them to the
// descriptor. A writer must end with close(), as the destructor drops bytes still buffered.
constexpr qsizetype kBufferSize = qsizetype(1) << 20;

// The program's code for a failed operation on `path` with the system error `err`, or none
// when the numbering has no code for that error.
std::optional<int> ioErrorCode(int err, const QString& path)
{
    switch (err) {
    case ENOENT: {
        // A missing file in an existing folder, or a folder of the path that is missing.
        const QFileInfo parent(QFileInfo(path).absolutePath());
        // For a missing "data/Voc.txt" this gives 2 when the folder data exists and 3 when it does
        // not.
        return parent.isDir() ? 2 : 3;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EISDIR: // a folder where a file should be: access denied, as the program reports it
    case EROFS:
        return 5;
    case ENOSPC:
    case EDQUOT:
        return 101;
    default:
        return std::nullopt;
    }
}

} // namespace

QString ioFailureText(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral("File not found");
    case 3:
        return QStringLiteral("Invalid filename");
    case 4:
        return QStringLiteral("Too many open files");
    case 5:
        return QStringLiteral("File access denied");
    case 100:
        return QStringLiteral("Read beyond end of file");
    case 101:
        return QStringLiteral("Disk full");
    case 106:
        return QStringLiteral("Invalid numeric input");
    default:
        return QStringLiteral("I/O error %1").arg(code);
    }
}

QString systemIoFailureText(int err, const QString& path)
{
    if (const std::optional<int> code = ioErrorCode(err, path))
        return ioFailureText(*code);
    return QStringLiteral("I/O error %1").arg(err);
}

void throwIoFailure(int err, const QString& path)
{
    throw Failure(systemIoFailureText(err, path));
}

QByteArray readDescriptor(int fd, const QString& nameForErrors)
{
    try {
        return fileio::readAll(fd);
    } catch (const fileio::IoError& e) {
        throwIoFailure(e.code, nameForErrors);
    }
}

QByteArray readFileBytes(const QString& path)
{
    try {
        return fileio::readFile(path);
    } catch (const fileio::IoError& e) {
        throwIoFailure(e.code, path);
    }
}

OutputFile::OutputFile(const QString& path) : path_(path)
{
    try {
        fd_ = fileio::openForWriting(path).release();
    } catch (const fileio::IoError& e) {
        throwIoFailure(e.code, path);
    }
    buffer_.reserve(kBufferSize);
}

OutputFile::OutputFile(int fd, const QString& nameForErrors) : path_(nameForErrors), fd_(fd), owned_(false)
{
    buffer_.reserve(kBufferSize);
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0 && owned_)
        ::close(fd_);
}

void OutputFile::writeAll(const char* data, qsizetype size)
{
    try {
        fileio::writeAll(fd_, QByteArrayView(data, size));
    } catch (const fileio::IoError& e) {
        throwIoFailure(e.code, path_);
    }
}
void OutputFile::write(QByteArrayView bytes)
{
    // With 1,000,000 bytes buffered, 100,000 more would pass the limit of 1,048,576, so the old
    // bytes go out first. A piece as large as the whole buffer then goes straight to the
    // descriptor, still after the older bytes.
    if (buffer_.size() + bytes.size() > kBufferSize) {
        flush();
        if (bytes.size() >= kBufferSize) {
            writeAll(bytes.data(), bytes.size());
            return;
        }
    }
    buffer_.append(bytes);
}

void OutputFile::flush()
{
    if (buffer_.isEmpty())
        return;
    // The buffer is emptied before the write, so that a later flush does not send bytes again
    // after a failure.
    const QByteArray pending = std::exchange(buffer_, QByteArray());
    buffer_.reserve(kBufferSize);
    writeAll(pending.constData(), pending.size());
}

void OutputFile::close()
{
    if (fd_ < 0)
        return;
    try {
        flush();
    } catch (...) {
        if (owned_)
            ::close(fd_);
        // Without this the destructor would close the same number again, which might by then
        // belong to another open file.
        fd_ = -1;
        throw;
    }
    const int fd = std::exchange(fd_, -1);
    // On Linux the descriptor is released even when close() reports EINTR, so that is no failure
    // and is not retried.
    if (owned_ && ::close(fd) != 0 && errno != EINTR)
        throwIoFailure(errno, path_);
}

void replaceFileWith(const QString& path, const std::function<void(OutputFile&)>& write)
{
    try {
        fileio::replaceFile(path, [&](int fd) {
            OutputFile out(fd, path); // the temporary file's descriptor, closed by replaceFile
            write(out);
            // Writes out the last buffered bytes while the descriptor is still open; a failure
            // leaves the callback as an exception, so replaceFile does not see a normal return.
            out.close();
        });
    } catch (const fileio::IoError& e) {
        throwIoFailure(e.code, path);
    }
}

} // namespace vb::syn
