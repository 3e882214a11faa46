// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/thesaurus.h"

#include "base/failure.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace vb::syn {

namespace {

// The most of a bad line that a failure text quotes: a line may be megabytes long.
constexpr qsizetype kQuotedCharacters = 40;

// The start of `line` for a failure text, with "…" where it was cut.
QString quotedPrefix(const QString& line)
{
    if (line.size() <= kQuotedCharacters)
        return line;
    // A pair of surrogates stays whole.
    const qsizetype cut = line.at(kQuotedCharacters).isLowSurrogate() ? kQuotedCharacters - 1 : kQuotedCharacters;
    return line.left(cut) + u'…';
}

} // namespace

namespace {

// The lines of a file, one at a time, without their line ends.
class ThesaurusLines {
public:
    explicit ThesaurusLines(const QByteArray& bytes) : bytes_(bytes) {}

    bool next(QByteArrayView& line)
    {
        if (pos_ >= bytes_.size())
            return false;
        qsizetype end = bytes_.indexOf('\n', pos_);
        if (end < 0)
            end = bytes_.size();
        line = QByteArrayView(bytes_).sliced(pos_, end - pos_);
        if (line.endsWith('\r'))
            line.chop(1);
        pos_ = end + 1;
        return true;
    }

private:
    const QByteArray& bytes_;
    qsizetype pos_ = 0;
};

// The decoder of the encoding that the first line names.
QStringDecoder decoderOf(ThesaurusLines& lines)
{
    QByteArrayView line;
    if (!lines.next(line))
        throw Failure(QStringLiteral("The thesaurus is empty"));
    if (line.startsWith("\xEF\xBB\xBF"))
        line = line.sliced(3);
    const QByteArray encoding = line.trimmed().toByteArray();
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid()) {
        // Only the start is decoded: the line may be a whole file without line ends.
        const QByteArrayView start =
            QByteArrayView(encoding).first(std::min(encoding.size(), 4 * (kQuotedCharacters + 1)));
        throw Failure(QStringLiteral("Unknown thesaurus encoding %1").arg(quotedPrefix(QString::fromUtf8(start))));
    }
    return decoder;
}

// The entry whose head line is `head` ("word|count"), with the synonyms of its meaning lines.
ThesaurusEntry readEntry(const QString& head, ThesaurusLines& lines, QStringDecoder& decoder)
{
    const qsizetype bar = head.lastIndexOf(u'|');
    bool ok = false;
    const int count = bar < 0 ? 0 : head.mid(bar + 1).toInt(&ok);
    if (!ok || count < 0)
        throw Failure(QStringLiteral("Not a thesaurus entry: %1").arg(quotedPrefix(head)));
    ThesaurusEntry entry;
    entry.word = head.left(bar);
    QSet<QString> seen{entry.word};
    QByteArrayView line;
    for (int i = 0; i < count && lines.next(line); ++i) {
        const QStringList fields = QString(decoder.decode(line)).split(u'|');
        // fields[0] is the kind. Only synonyms go into a group: an antonym ("(антоним)")
        // or a related or similar term would change what the text says.
        if (fields.isEmpty() || fields.first() != QStringLiteral("(синоним)"))
            continue;
        for (qsizetype f = 1; f < fields.size(); ++f) {
            const QString& synonym = fields[f];
            if (synonym.isEmpty() || seen.contains(synonym))
                continue;
            seen.insert(synonym);
            entry.synonyms.append(synonym);
        }
    }
    return entry;
}

} // namespace

std::vector<ThesaurusEntry> parseThesaurus(const QByteArray& bytes)
{
    ThesaurusLines lines(bytes);
    QStringDecoder decoder = decoderOf(lines);
    std::vector<ThesaurusEntry> entries;
    QByteArrayView line;
    while (lines.next(line)) {
        if (!line.isEmpty())
            entries.push_back(readEntry(decoder.decode(line), lines, decoder));
    }
    return entries;
}

bool isDictionaryWord(const QString& word)
{
    if (word.size() < 2)
        return false;
    for (const QChar c : word) {
        if (c == u'|' || c == u'"' || c == u'\'' || c == u'\r' || c == u'\n' || c == QChar(0) || c == QChar(26))
            return false;
    }
    return !word.trimmed().isEmpty();
}

QByteArray buildDictionary(const std::vector<ThesaurusEntry>& entries)
{
    QByteArray out;
    QString line;
    for (const ThesaurusEntry& entry : entries) {
        QStringList words;
        if (isDictionaryWord(entry.word))
            words.append(entry.word);
        for (const QString& s : entry.synonyms) {
            if (isDictionaryWord(s))
                words.append(s);
        }
        if (words.size() < 2)
            continue;
        line.clear();
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (i > 0)
                line += u'|';
            line += u' ';
            line += words[i];
            line += u' ';
        }
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

} // namespace vb::syn
