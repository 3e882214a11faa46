// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/dictionary.h"

namespace vb::syn {

namespace {
constexpr char16_t kCtrlZ = 26;
}

QString LineReader::next()
{
    QString line;
    const qsizetype n = text_.size();
    qsizetype runStart = pos_;
    while (pos_ < n) {
        const char16_t c = text_[pos_].unicode();
        if (c == u'\n') {
            line.append(text_.mid(runStart, pos_ - runStart));
            ++pos_;
            return line;
        }
        if (c == u'\r') {
            line.append(text_.mid(runStart, pos_ - runStart));
            ++pos_;
            if (pos_ < n && text_[pos_] == u'\n') {
                ++pos_;
                return line;
            }
            runStart = pos_; // a lone CR is dropped
            continue;
        }
        if (c == kCtrlZ) {
            line.append(text_.mid(runStart, pos_ - runStart));
            // The rest of this line is not part of it; go on after its line end.
            while (pos_ < n && text_[pos_] != u'\n')
                ++pos_;
            if (pos_ < n)
                ++pos_;
            return line;
        }
        ++pos_;
    }
    line.append(text_.mid(runStart, pos_ - runStart));
    return line;
}

QStringList readLines(QStringView text)
{
    QStringList lines;
    LineReader reader(text);
    while (!reader.atEnd())
        lines.append(reader.next());
    return lines;
}

QStringList splitDictionaryLine(QStringView line)
{
    QStringList words;
    qsizetype runFrom = 0; // where the current text run's part not yet in `run` starts
    QString run;           // the run's earlier parts, when a quoted "|" cut it
    bool cut = false;
    bool inRun = false;    // a text run has started and not yet ended
    bool anyText = false;  // some text run has ended or started before
    qsizetype separators = 0;
    char16_t quote = 0;

    // Most runs are one stretch of the line, taken in one piece.
    auto endRun = [&](qsizetype at) {
        if (inRun) {
            const QStringView rest = line.mid(runFrom, at - runFrom);
            if (cut) {
                run += rest;
                words.append(run);
                run.clear();
                cut = false;
            } else {
                words.append(rest.toString());
            }
            inRun = false;
            anyText = true;
        }
    };

    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = line[i].unicode();
        const bool separator = (c == u'|' && quote == 0);
        if (separator) {
            endRun(i);
            ++separators;
            continue;
        }
        if (!inRun) {
            // A separator run ends here: before the first text run k separators give k div 2
            // empty words, between two text runs (k + 1) div 2 - 1.
            const qsizetype empties = anyText ? (separators + 1) / 2 - 1 : separators / 2;
            for (qsizetype e = 0; e < empties; ++e)
                words.append(QString());
            separators = 0;
            inRun = true;
            runFrom = i;
        }
        if (quote == 0) {
            if (c == u'"' || c == u'\'')
                quote = c;
        } else if (c == quote) {
            quote = 0;
        }
        if (c == u'|') {
            // Quoted: not a separator, and not part of the word either.
            run += line.mid(runFrom, i - runFrom);
            runFrom = i + 1;
            cut = true;
        }
    }
    endRun(n); // separators after the last text run give nothing
    return words;
}

SynonymTable parseSynonymTable(QStringView text)
{
    SynonymTable table;
    LineReader reader(text);
    while (!reader.atEnd()) {
        QString line = reader.next();
        const qsizetype nul = line.indexOf(QChar(0));
        if (nul >= 0)
            line.truncate(nul);
        table.push_back(splitDictionaryLine(line));
    }
    return table;
}

} // namespace vb::syn
