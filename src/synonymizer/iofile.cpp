#include "synonymizer/iofile.h"

#include "frame/failure.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vb::syn {

namespace {
constexpr qsizetype kBufferSize = qsizetype(1) << 20;
}

QString ioFailureText(int code)
{
    switch (code) {
    case 2: return QStringLiteral("File not found");
    case 3: return QStringLiteral("Invalid filename");
    case 4: return QStringLiteral("Too many open files");
    case 5: return QStringLiteral("File access denied");
    case 100: return QStringLiteral("Read beyond end of file");
    case 101: return QStringLiteral("Disk full");
    case 106: return QStringLiteral("Invalid numeric input");
    default: return QStringLiteral("I/O error %1").arg(code);
    }
}

int ioErrorCode(int err, const QString& path)
{
    switch (err) {
    case ENOENT: {
        // A missing file in an existing folder, or a folder of the path that is missing.
        const QFileInfo parent(QFileInfo(path).absolutePath());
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
        return err;
    }
}

void throwIoFailure(int err, const QString& path)
{
    throw Failure(ioFailureText(ioErrorCode(err, path)));
}

QByteArray readDescriptor(int fd, const QString& nameForErrors)
{
    QByteArray bytes;
    qsizetype used = 0;
    for (;;) {
        if (bytes.size() - used < kBufferSize)
            bytes.resize(used + kBufferSize);
        const ssize_t got = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throwIoFailure(errno, nameForErrors);
        }
        if (got == 0)
            break;
        used += got;
    }
    bytes.resize(used);
    return bytes;
}

QByteArray readFileBytes(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throwIoFailure(errno, path);
    QByteArray bytes;
    try {
        bytes = readDescriptor(fd, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0 && errno != EINTR)
        throwIoFailure(errno, path);
    return bytes;
}

OutputFile::OutputFile(const QString& path) : path_(path)
{
    const QByteArray native = QFile::encodeName(path);
    do {
        fd_ = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        throwIoFailure(errno, path);
    buffer_.reserve(kBufferSize);
}

OutputFile::OutputFile(int fd, const QString& nameForErrors)
    : path_(nameForErrors), fd_(fd), owned_(false)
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
    while (size > 0) {
        const ssize_t put = ::write(fd_, data, size_t(size));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            throwIoFailure(errno, path_);
        }
        if (put == 0)
            throwIoFailure(ENOSPC, path_);
        data += put;
        size -= put;
    }
}

void OutputFile::write(QByteArrayView bytes)
{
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
        fd_ = -1;
        throw;
    }
    const int fd = std::exchange(fd_, -1);
    if (owned_ && ::close(fd) != 0 && errno != EINTR)
        throwIoFailure(errno, path_);
}

} // namespace vb::syn
