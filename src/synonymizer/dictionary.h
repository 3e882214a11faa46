// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/pages.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <string_view>
#include <vector>

namespace vb::syn {

// Reads the synonymizer's text files line by line, from their decoded text.
// A line ends at LF or CR LF (the end is not part of the line); a CR not followed by LF is
// dropped; the last line needs no line end, and a line end at the very end starts no further
// line. Ctrl-Z (26) at the start of a line ends the text; inside a line it ends that line:
// the rest of that line is skipped and reading goes on with the next line.
class LineReader {
public:
    explicit LineReader(QStringView text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size() || text_[pos_] == QChar(26); }
    // The next line; call only while !atEnd().
    QString next();

private:
    QStringView text_;
    qsizetype pos_ = 0;
};

// All lines of a text, as the line reader delivers them.
QStringList readLines(QStringView text);

// Splits one dictionary line into the words of its synonym group: "|" separates words
// except inside a stretch quoted by " or '; separator runs give empty words by their length.
QStringList splitDictionaryLine(QStringView line);

// One group per dictionary line, lines without words included (as empty groups).
using SynonymGroup = QStringList;
using SynonymTable = std::vector<SynonymGroup>;

// The synonym table of a dictionary's decoded text. A NUL in a line ends that line's
// words: the group keeps what stands before it.
SynonymTable parseSynonymTable(QStringView text);

// A word of a dictionary as a stretch of DictionaryWords::units.
struct WordSpan {
    std::uint32_t at = 0;
    std::uint32_t length = 0;
};

// The synonym table of a dictionary without a string for each word: every word is a stretch of
// one run of units, the decoded text itself wherever the word stands in it in one piece, so
// that a dictionary of many megabytes is read with few, large allocations. Words are listed
// by flat position (group by group, word by word).
struct DictionaryWords {
    vb::RawVector<char16_t> units;
    std::vector<WordSpan> words;
    // The first flat position of every group, and the number of words after the last.
    std::vector<std::uint32_t> groupStart{0};

    std::size_t groupCount() const { return groupStart.size() - 1; }
    std::u16string_view word(std::size_t flat) const
    {
        const WordSpan w = words[flat];
        return {units.data() + w.at, w.length};
    }
};

// The words of a dictionary file's bytes, decoded as every text file of the program and read
// by the same rules as parseSynonymTable: the same groups and words, in the same order.
DictionaryWords readDictionaryWords(QByteArrayView bytes);
// The words of a table already split.
DictionaryWords dictionaryWords(const SynonymTable& table);

} // namespace vb::syn
