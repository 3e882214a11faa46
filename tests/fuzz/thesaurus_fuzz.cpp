// SPDX-License-Identifier: GPL-3.0-or-later
// The thesaurus reader over any bytes, and the dictionary of dictionary forms made from what
// it reads.
#include "base/failure.h"
#include "fuzz_check.h"
#include "synonymizer/dictionary.h"
#include "synonymizer/thesaurus.h"

#include <QSet>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vb::syn;
    std::vector<ThesaurusEntry> entries;
    try {
        entries = parseThesaurus(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const vb::Failure& failure) {
        // A failure names what is wrong, quoting at most the start of a line.
        FUZZ_CHECK(!failure.text().isEmpty());
        FUZZ_CHECK(failure.text().size() < 300);
        return 0;
    }
    for (const ThesaurusEntry& entry : entries) {
        // No synonym twice, none empty, none the entry itself.
        FUZZ_CHECK(QSet<QString>(entry.synonyms.begin(), entry.synonyms.end()).size() == entry.synonyms.size());
        FUZZ_CHECK(!entry.synonyms.contains(QString()));
        FUZZ_CHECK(!entry.synonyms.contains(entry.word));
    }
    // Each line of the dictionary is one group of two words or more, each between spaces.
    const QString dictionary = QString::fromUtf8(buildDictionary(entries));
    const SynonymTable table = parseSynonymTable(dictionary);
    FUZZ_CHECK(table.size() == std::size_t(dictionary.count(QStringLiteral("\r\n"))));
    for (const SynonymGroup& group : table) {
        FUZZ_CHECK(group.size() >= 2);
        for (const QString& word : group)
            FUZZ_CHECK(word.size() >= 4 && word.startsWith(u' ') && word.endsWith(u' '));
    }
    return 0;
}
