// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <exception>
#include <functional>
#include <limits>
#include <utility>

#include <sys/types.h>

// The program's one layer over the system's file calls: opening (never blocking on a named
// pipe, retrying on EINTR, refusing a folder), reading to the end, writing every byte, and
// replacing a file atomically. It reports a failure as an IoError carrying the system's error
// number and the step that failed; each caller turns that into its own failure texts.
namespace vb::fileio {

struct IoError : std::exception {
    // Open: opening an existing file; Read: reading it; Create: making, renaming or replacing
    // a file; Write: writing, syncing or closing a file being written.
    enum class Step { Open, Read, Create, Write };
    IoError(Step s, int c) : step(s), code(c) {}
    const char* what() const noexcept override { return "I/O error"; }
    Step step;
    int code; // errno
};

// An open descriptor, closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor();
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    // Closes now and reports the result (0 or errno); a late write error of some file
    // systems shows here.
    int close();

private:
    int fd_ = -1;
};

// Opens an existing file for reading. A named pipe without a writer does not block the call;
// reads from it then wait for data as usual. A folder fails with EISDIR. Throws IoError(Open).
FileDescriptor openForReading(const QString& path);

// Opens a file for writing from its start, creating it (mode 0666 under the umask) or
// emptying it. A named pipe without a reader fails (ENXIO) instead of blocking. Throws
// IoError(Create).
FileDescriptor openForWriting(const QString& path);

enum class ReadEnd { EndOfFile, Found, Limit };

// Where a read may stop early: given the bytes read so far and the offset up to which they
// have already been searched, the offset where the wanted bytes end, or -1 to go on.
using EndFinder = std::function<qsizetype(QByteArrayView bytes, qsizetype searchedFrom)>;

// Reads a descriptor to its end, or until `limit` bytes (then *how is Limit), or until
// `findEnd` finds an end (the bytes are cut there and *how is Found). A regular file is read
// into a buffer of its size. Throws IoError(Read).
QByteArray readAll(int fd, qsizetype limit = std::numeric_limits<qsizetype>::max() / 2, const EndFinder& findEnd = {},
                   ReadEnd* how = nullptr);
// openForReading and readAll in one.
QByteArray readFile(const QString& path);

// Writes every byte; a write that makes no progress fails with ENOSPC. Throws IoError(Write).
void writeAll(int fd, QByteArrayView bytes);

// Writes a file's content into a descriptor through writeAll.
using WriteContent = std::function<void(int fd)>;

// Replaces a file atomically: the content goes into a temporary file in the same folder,
// which is synced and then renamed over the name, and the folder is synced. On failure an
// existing file is exactly as it was and no temporary file is left behind. The new file keeps
// the mode and (where allowed) the owner of the one it replaces; a symbolic link stays a link
// and its target is replaced; a named pipe or a device is written in place. Throws IoError
// (Create for the names and the rename, Write for the content, the sync and the close).
void replaceFile(const QString& path, const WriteContent& content);

// Test only: the low-level write that writeAll uses (same contract as POSIX write); nullptr
// restores the system's write. Lets tests make a write fail half-way.
using WriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
void setWriteFunctionForTest(WriteFunction write);

} // namespace vb::fileio
