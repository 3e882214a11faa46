// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary's line reader and line split over any decoded text.
#include "base/textcodec.h"
#include "fuzz_check.h"
#include "synonymizer/dictionary.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vb::syn;
    const QString text = vb::textfile::decode(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList lines = readLines(text);
    for (const QString& line : lines) {
        FUZZ_CHECK(!line.contains(u'\n'));
        FUZZ_CHECK(!line.contains(u'\r'));
        FUZZ_CHECK(!line.contains(QChar(26)));
    }
    // Without CR and Ctrl-Z, the lines are the text split at LF, less the empty line after a
    // final LF.
    if (!text.contains(u'\r') && !text.contains(QChar(26))) {
        QStringList model = text.split(u'\n');
        if (text.isEmpty() || text.endsWith(u'\n'))
            model.removeLast();
        FUZZ_CHECK(lines == model);
    }

    // One group a line: the words before the line's first NUL.
    const SynonymTable table = parseSynonymTable(text);
    FUZZ_CHECK(table.size() == std::size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype nul = line.indexOf(QChar(0));
        const QStringList words = splitDictionaryLine(nul < 0 ? QStringView(line) : QStringView(line).first(nul));
        FUZZ_CHECK(table[std::size_t(i)] == words);
        // Separators and quotes are never part of a word's count: the words hold no more
        // characters than the line.
        qsizetype characters = 0;
        for (const QString& w : words)
            characters += w.size();
        FUZZ_CHECK(characters <= line.size());
    }
    return 0;
}
