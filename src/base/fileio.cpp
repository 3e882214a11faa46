// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/fileio.h"

#include "base/pages.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vb::fileio {
namespace {

WriteFunction writeForTest = nullptr;

ssize_t systemWrite(int fd, const void* data, size_t size)
{
    return ::write(fd, data, size);
}

// Makes the part [from, to) of a read buffer present before a read fills it (makePagesPresent),
// and returns how far the buffer is now present. A read into fresh memory otherwise stops at
// each page for a page fault, which costs more than the copy; on some virtual machines ten times
// more than making the pages present in one call (measured: 10 µs against 0.7 µs a page, and a
// 2 MB dictionary read in 2.8 ms instead of 5.7). Small reads are left alone.
qsizetype makePresent(char* buffer, qsizetype from, qsizetype to)
{
    constexpr qsizetype kWorthIt = 256 * 1024;
    if (to - from < kWorthIt)
        return from;
    preferLargePages(buffer + from, size_t(to - from));
    makePagesPresent(buffer + from, size_t(to - from));
    return to;
}

int openRetrying(const QByteArray& path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(path.constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Opened without blocking so that a named pipe cannot hang the open; reads and writes block
// again as usual.
void setBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// The file a replacement really replaces: the name itself, or the end of its chain of
// symbolic links, so that a link stays a link. A missing file is its own end.
QByteArray followLinks(const QString& fileName)
{
    QByteArray path = QFile::encodeName(fileName);
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0) {
            if (errno == ENOENT)
                return path;
            throw IoError(IoError::Step::Create, errno);
        }
        if (!S_ISLNK(st.st_mode))
            return path;
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(path.constData(), link.data(), size_t(link.size()));
        if (length < 0)
            throw IoError(IoError::Step::Create, errno);
        link.truncate(length);
        if (link.startsWith('/')) {
            path = link;
        } else {
            const qsizetype slash = path.lastIndexOf('/');
            path = slash < 0 ? link : path.left(slash + 1) + link;
        }
    }
    throw IoError(IoError::Step::Create, ELOOP);
}

// A device or a named pipe is written where it is; renaming over it would replace it.
void writeInPlace(const QByteArray& path, const WriteContent& content)
{
    FileDescriptor fd(openRetrying(path, O_WRONLY | O_TRUNC | O_NONBLOCK));
    if (fd.get() < 0)
        throw IoError(IoError::Step::Create, errno);
    setBlocking(fd.get());
    content(fd.get());
    if (const int error = fd.close())
        throw IoError(IoError::Step::Write, error);
}

// The temporary file of a replacement: removed again unless the replacement commits it.
class TemporaryFile {
public:
    explicit TemporaryFile(const QByteArray& target)
    {
        const qsizetype slash = target.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
        // Kept short, so that a long file name still leaves room for the suffix.
        const QByteArray base = target.mid(slash + 1).left(200);
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = folder + '.' + base + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
            // 0666 under the umask, as any new file gets.
            fd_ = FileDescriptor(openRetrying(path_, O_WRONLY | O_CREAT | O_EXCL, 0666));
            if (fd_.get() >= 0)
                return;
            if (errno != EEXIST)
                throw IoError(IoError::Step::Create, errno);
        }
        throw IoError(IoError::Step::Create, EEXIST);
    }
    ~TemporaryFile()
    {
        fd_.close();
        if (!committed_)
            ::unlink(path_.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_.get(); }
    const QByteArray& path() const { return path_; }
    int close() { return fd_.close(); }
    void committed() { committed_ = true; }

private:
    QByteArray path_;
    FileDescriptor fd_;
    bool committed_ = false;
};

} // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    close();
}

int FileDescriptor::close()
{
    const int fd = release();
    if (fd < 0)
        return 0;
    // After EINTR the descriptor is closed all the same on Linux; only other errors count.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

FileDescriptor openForReading(const QString& path)
{
    FileDescriptor fd(openRetrying(QFile::encodeName(path), O_RDONLY | O_NONBLOCK));
    if (fd.get() < 0)
        throw IoError(IoError::Step::Open, errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        throw IoError(IoError::Step::Open, errno);
    if (S_ISDIR(st.st_mode))
        throw IoError(IoError::Step::Open, EISDIR);
    setBlocking(fd.get());
    return fd;
}

FileDescriptor openForWriting(const QString& path)
{
    FileDescriptor fd(openRetrying(QFile::encodeName(path), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, 0666));
    if (fd.get() < 0)
        throw IoError(IoError::Step::Create, errno);
    setBlocking(fd.get());
    return fd;
}

QByteArray readAll(int fd, qsizetype limit, const EndFinder& findEnd, ReadEnd* how)
{
    ReadEnd end = ReadEnd::EndOfFile;
    struct stat st;
    const qsizetype sizeHint = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? qsizetype(st.st_size) : 0;
    // One byte beyond the expected size, so that the end of the file is seen without growing.
    QByteArray bytes(std::min(limit, std::max<qsizetype>(sizeHint, 64 * 1024 - 1) + 1), Qt::Uninitialized);
    // Reading in steps lets the search for an end stop early in a huge file.
    const qsizetype step = findEnd ? qsizetype(16) * 1024 * 1024 : std::numeric_limits<qsizetype>::max();
    qsizetype size = 0;
    qsizetype searched = 0;
    qsizetype present = 0;
    for (;;) {
        if (size == limit) {
            end = ReadEnd::Limit;
            break;
        }
        if (size == bytes.size())
            bytes.resize(std::min(limit, bytes.size() * 2));
        const size_t want = size_t(std::min({bytes.size() - size, step, qsizetype(SSIZE_MAX)}));
        if (present < size + qsizetype(want))
            present = makePresent(bytes.data(), std::max(present, size), size + qsizetype(want));
        const ssize_t got = ::read(fd, bytes.data() + size, want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw IoError(IoError::Step::Read, errno);
        }
        if (got == 0)
            break;
        size += got;
        if (findEnd) {
            const qsizetype found = findEnd(QByteArrayView(bytes.constData(), size), searched);
            if (found >= 0) {
                size = found;
                end = ReadEnd::Found;
                break;
            }
            searched = std::max<qsizetype>(0, size - 1);
        }
    }
    bytes.truncate(size);
    if (how)
        *how = end;
    return bytes;
}

QByteArray readFile(const QString& path)
{
    FileDescriptor fd = openForReading(path);
    QByteArray bytes = readAll(fd.get());
    if (const int error = fd.close())
        throw IoError(IoError::Step::Read, error);
    return bytes;
}

void writeAll(int fd, QByteArrayView bytes)
{
    const WriteFunction write = writeForTest ? writeForTest : systemWrite;
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = write(fd, p, size_t(std::min(left, qsizetype(1) << 30)));
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            throw IoError(IoError::Step::Write, errno);
        if (done == 0)
            throw IoError(IoError::Step::Write, ENOSPC);
        p += done;
        left -= done;
    }
}

void replaceFile(const QString& path, const WriteContent& content)
{
    const QByteArray target = followLinks(path);
    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        throw IoError(IoError::Step::Create, errno);
    if (exists && S_ISDIR(old.st_mode))
        throw IoError(IoError::Step::Create, EISDIR);
    if (exists && !S_ISREG(old.st_mode)) {
        writeInPlace(target, content);
        return;
    }

    TemporaryFile temporary(target);
    if (exists) {
        // Owner first: a change of owner may clear the set-id bits that the mode then restores.
        if (::fchown(temporary.fd(), old.st_uid, old.st_gid) != 0) {
            // Not allowed to give the file away: it stays the saving user's.
        }
        if (::fchmod(temporary.fd(), old.st_mode & 07777) != 0)
            throw IoError(IoError::Step::Create, errno);
    }
    content(temporary.fd());
    // The data reaches the disk before the name points at it: a crash right after the
    // replacement leaves the old file or the new one, never an empty one.
    if (::fdatasync(temporary.fd()) != 0)
        throw IoError(IoError::Step::Write, errno);
    if (const int error = temporary.close())
        throw IoError(IoError::Step::Write, error);
    if (::rename(temporary.path().constData(), target.constData()) != 0)
        throw IoError(IoError::Step::Create, errno);
    temporary.committed();

    // Makes the new name itself durable; a failure here loses nothing that was there before.
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    FileDescriptor dir(openRetrying(folder, O_RDONLY | O_DIRECTORY));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

void setWriteFunctionForTest(WriteFunction write)
{
    writeForTest = write;
}

} // namespace vb::fileio
