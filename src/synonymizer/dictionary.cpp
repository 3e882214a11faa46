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
    QString run;          // the current text run, its "|" already removed
    bool inRun = false;   // a text run has started and not yet ended
    bool anyText = false; // some text run has ended or started before
    qsizetype separators = 0;
    char16_t quote = 0;

    auto endRun = [&] {
        if (inRun) {
            words.append(run);
            run.clear();
            inRun = false;
            anyText = true;
        }
    };

    for (const QChar ch : line) {
        const char16_t c = ch.unicode();
        const bool separator = (c == u'|' && quote == 0);
        if (separator) {
            endRun();
            ++separators;
            continue;
        }
        if (!inRun) {
            // A separator run ends here: before the first text run k separators give k div 2
            // empty words, between two text runs (k + 1) div 2 - 1.
            const qsizetype empties = anyText ? (separators + 1) / 2 - 1 : separators / 2;
            for (qsizetype i = 0; i < empties; ++i)
                words.append(QString());
            separators = 0;
            inRun = true;
        }
        if (quote == 0) {
            if (c == u'"' || c == u'\'')
                quote = c;
        } else if (c == quote) {
            quote = 0;
        }
        if (c != u'|')
            run.append(ch);
    }
    endRun(); // separators after the last text run give nothing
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
