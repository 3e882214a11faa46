// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/dictionarycache.h"

#include "base/fileio.h"
#include "synonymizer/iofile.h"
#include "synonymizer/dictionary.h"
#include "synonymizer/pass.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace vb::syn {

namespace {

// Reads up to `size` bytes into `into`, retrying on EINTR: the number read, 0 at the end.
// Throws fileio::IoError(Read).
qsizetype readSome(int fd, char* into, qsizetype size)
{
    for (;;) {
        const ssize_t got = ::read(fd, into, size_t(size));
        if (got >= 0)
            return qsizetype(got);
        if (errno != EINTR)
            throw fileio::IoError(fileio::IoError::Step::Read, errno);
    }
}

// What `read` gives of the dictionary file at `path`, opened for it and closed after it.
// Throws vb::Failure with the I/O failure text when the file cannot be opened, read or closed.
template <typename Read>
auto readDictionaryFile(const QString& path, Read&& read)
{
    try {
        fileio::FileDescriptor fd = fileio::openForReading(path);
        auto result = read(fd.get());
        if (const int error = fd.close())
            throw fileio::IoError(fileio::IoError::Step::Read, error);
        return result;
    } catch (const fileio::IoError& e) {
        throwIoFailure(e.code, path);
    }
}

} // namespace

std::shared_ptr<const CompiledTable> DictionaryCache::load(const QString& path)
{
    std::optional<QByteArray> changed = readDictionaryFile(
        path, [&](int fd) { return table_ ? readIfChanged(fd) : std::optional<QByteArray>(fileio::readAll(fd)); });
    return changed ? table(std::move(*changed)) : table_;
}

std::optional<QByteArray> DictionaryCache::readIfChanged(int fd)
{
    block_.resize(kBlockBytes);
    qsizetype same = 0; // bytes read so far, all equal to the kept ones
    for (;;) {
        const qsizetype got = readSome(fd, block_.data(), kBlockBytes);
        if (got == 0)
            return same == bytes_.size() ? std::nullopt : std::optional<QByteArray>(bytes_.left(same));
        const QByteArrayView block(block_.constData(), got);
        if (same + got > bytes_.size() || std::memcmp(bytes_.constData() + same, block.data(), size_t(got)) != 0)
            return restOfFile(fd, same, block);
        same += got;
    }
}

QByteArray DictionaryCache::restOfFile(int fd, qsizetype same, QByteArrayView block) const
{
    const QByteArray rest = fileio::readAll(fd);
    QByteArray bytes;
    bytes.reserve(same + block.size() + rest.size());
    bytes.append(bytes_.constData(), same);
    bytes.append(block);
    bytes.append(rest);
    return bytes;
}

std::shared_ptr<const CompiledTable> DictionaryCache::table(QByteArray bytes)
{
    if (table_ && bytes == bytes_)
        return table_;
    // The old table goes first, so that two large tables are not held at once.
    table_.reset();
    bytes_.clear();
    table_ = compileDictionary(bytes);
    bytes_ = std::move(bytes);
    return table_;
}

void DictionaryCache::clear()
{
    table_.reset();
    bytes_.clear();
    block_.clear();
}

std::shared_ptr<const CompiledTable> compileDictionaryFile(const QString& path)
{
    // The bytes live only inside the read: they go before the table is built.
    DictionaryWords words = readDictionaryFile(path, [](int fd) { return readDictionaryWords(fileio::readAll(fd)); });
    return std::make_shared<const CompiledTable>(std::move(words));
}

DictionaryCache& programDictionaryCache()
{
    static DictionaryCache cache;
    return cache;
}

} // namespace vb::syn
