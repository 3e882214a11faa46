// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "synonymizer/substitution.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

namespace vb::syn {

// The prepared table of the dictionary file, kept from one pass to the next. The file is read
// at every pass, so that an edited dictionary takes effect at the next one; its table is built
// again only when the bytes differ from those the kept table was built from. The bytes
// themselves are kept and compared: two dictionaries with the same hash are still two.
//
// Comparing the file with the kept bytes goes through one reused buffer of kBlockBytes, so an
// unchanged dictionary of many megabytes costs its reading from the system's cache and a
// comparison, and no fresh memory.
class DictionaryCache {
public:
    // The table of the file at `path`: the kept one when the file's bytes are the kept bytes,
    // otherwise one built now (which is then kept). Throws vb::Failure with an I/O failure text
    // when the file cannot be read; what is kept stays as it was.
    std::shared_ptr<const CompiledTable> load(const QString& path);
    // The table of bytes already read, by the same rule.
    std::shared_ptr<const CompiledTable> table(QByteArray bytes);
    // Forgets the kept table and its bytes.
    void clear();

    static constexpr qsizetype kBlockBytes = qsizetype(1) << 20;

private:
    // The file's bytes read from `fd`, or none when they are exactly the kept ones.
    std::optional<QByteArray> readIfChanged(int fd);
    // The file's bytes after `same` bytes equal to the kept ones were read from `fd` and then
    // `block` differed from them or ran past them.
    QByteArray restOfFile(int fd, qsizetype same, QByteArrayView block) const;

    QByteArray bytes_;
    std::shared_ptr<const CompiledTable> table_;
    QByteArray block_;
};

// The one cache of the program, that synonymizationPass and loadSynonymTable use by default.
DictionaryCache& programDictionaryCache();

// The table of the dictionary file at `path`, read once and kept by no cache, for a run that
// builds it once: the file's bytes are let go as soon as they are decoded, before the table is
// built. Throws as DictionaryCache::load.
std::shared_ptr<const CompiledTable> compileDictionaryFile(const QString& path);

} // namespace vb::syn
