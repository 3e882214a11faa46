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

} // namespace

std::shared_ptr<const CompiledTable> DictionaryCache::load(const QString& path)
{
    try {
        fileio::FileDescriptor fd = fileio::openForReading(path);
        std::optional<QByteArray> changed = table_ ? readIfChanged(fd.get()) : fileio::readAll(fd.get());
        if (const int error = fd.close())
            throw fileio::IoError(fileio::IoError::Step::Read, error);
        return changed ? table(std::move(*changed)) : table_;
    } catch (const fileio::IoError& e) {
        throwIoFailure(e.code, path);
    }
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
    DictionaryWords words;
    try {
        fileio::FileDescriptor fd = fileio::openForReading(path);
        const QByteArray bytes = fileio::readAll(fd.get());
        if (const int error = fd.close())
            throw fileio::IoError(fileio::IoError::Step::Read, error);
        words = readDictionaryWords(bytes);
    } catch (const fileio::IoError& e) {
        throwIoFailure(e.code, path);
    }
    return std::make_shared<const CompiledTable>(std::move(words));
}

DictionaryCache& programDictionaryCache()
{
    static DictionaryCache cache;
    return cache;
}

} // namespace vb::syn
