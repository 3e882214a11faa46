// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/dictionary.h"

#include "base/pages.h"
#include "base/textcodec.h"
#include "synonymizer/orderedwork.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <utility>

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

namespace {

// The dictionary line split as a machine told, in the order of the line, of the characters
// that matter to it: separators, quotes, a "|" inside quotes, and where a text run starts. It
// gives `sink` the line's words: sink.emptyWord(), or sink.piece(from, to) for each piece of
// a word (from line places) and then sink.endWord().
template <typename Sink>
class LineSplitter {
public:
    explicit LineSplitter(Sink& sink) : sink_(sink) {}

    // Characters within a text run that are neither "|" nor a quote need not be told.
    bool inRun() const { return inRun_; }

    void character(std::size_t i, char16_t c)
    {
        if (c == u'|' && quote_ == 0) {
            endRun(i);
            ++separators_;
            return;
        }
        if (!inRun_)
            startRun(i);
        if (quote_ == 0) {
            if (c == u'"' || c == u'\'')
                quote_ = c;
        } else if (c == quote_) {
            quote_ = 0;
        }
        if (c == u'|')
            leaveOut(i, i + 1); // quoted: not a separator, and not part of the word either
    }
    // [from, to) is not part of the line: a text run goes on after it.
    void leaveOut(std::size_t from, std::size_t to)
    {
        if (!inRun_)
            return;
        sink_.piece(runFrom_, from);
        runFrom_ = to;
    }
    // Separators after the last text run give nothing.
    void finish(std::size_t end) { endRun(end); }

private:
    // A separator run ends here: before the first text run k separators give k div 2 empty
    // words, between two text runs (k + 1) div 2 - 1.
    void startRun(std::size_t i)
    {
        const qsizetype empties = anyText_ ? (separators_ + 1) / 2 - 1 : separators_ / 2;
        for (qsizetype e = 0; e < empties; ++e)
            sink_.emptyWord();
        separators_ = 0;
        inRun_ = true;
        runFrom_ = i;
    }
    void endRun(std::size_t at)
    {
        if (!inRun_)
            return;
        sink_.piece(runFrom_, at);
        sink_.endWord();
        inRun_ = false;
        anyText_ = true;
    }

    Sink& sink_;
    std::size_t runFrom_ = 0; // where the part of the current run not yet given starts
    bool inRun_ = false;      // a text run has started and not yet ended
    bool anyText_ = false;    // some text run has started before
    qsizetype separators_ = 0;
    char16_t quote_ = 0;
};

// Words as strings, for a line split on its own.
struct StringWords {
    QStringView line;
    QStringList words;
    QString word;
    void emptyWord() { words.append(QString()); }
    void piece(std::size_t from, std::size_t to) { word += line.mid(qsizetype(from), qsizetype(to - from)); }
    void endWord() { words.append(std::exchange(word, QString())); }
};

} // namespace

QStringList splitDictionaryLine(QStringView line)
{
    StringWords sink{line, {}, {}};
    LineSplitter<StringWords> split(sink);
    for (qsizetype i = 0; i < line.size(); ++i)
        split.character(std::size_t(i), line[i].unicode());
    split.finish(std::size_t(line.size()));
    return sink.words;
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

namespace {

constexpr std::uint32_t kGatheredBit = std::uint32_t(1) << 31;
// Texts of this many units or more are decoded and read in two parts side by side.
constexpr std::size_t kTwoPartsFrom = std::size_t(1) << 20;

// The words of a stretch of whole lines of a text: every word a stretch of the text (its
// place in the whole text), or of `gathered` (its place there with kGatheredBit).
struct WordsPart {
    std::vector<WordSpan> words;
    std::vector<std::uint32_t> groupEnds; // the number of words of the part at each group's end
    std::vector<char16_t> gathered;
    bool endsText = false; // a Ctrl-Z at the start of a line ended the text here
};

// Reads lines of a dictionary's decoded text into words by the line reader's rules
// (LineReader), a NUL ending a line's words (parseSynonymTable) and the line split
// (LineSplitter), in one pass over the text: a word that stands in the text in one piece is
// kept as a stretch of it; one that does not (a lone CR or a quoted "|" left out of it) is
// put together apart.
class WordsReader {
public:
    WordsReader(const char16_t* text, std::size_t from, std::size_t to, WordsPart& out)
        : out_(out), text_(text), from_(from), n_(to)
    {
    }

    void read()
    {
        reserveWords(out_, n_ - from_);
        std::size_t pos = from_;
        while (pos < n_ && text_[pos] != kCtrlZ)
            pos = readLine(pos);
        out_.endsText = pos < n_;
    }

    // Room in `part` for the words of `units` units of text, as a rule.
    static void reserveWords(WordsPart& part, std::size_t units)
    {
        vb::reserveLarge(part.words, units / kUnitsPerWordAtLeast);
    }

    // LineSplitter's sink.
    void emptyWord() { out_.words.push_back({}); }
    void piece(std::size_t from, std::size_t to)
    {
        if (from == to)
            return;
        if (pieces_++ == 0) {
            word_ = {std::uint32_t(from), std::uint32_t(to - from)};
            return;
        }
        std::vector<char16_t>& gathered = out_.gathered;
        if (pieces_ == 2) { // the word is put together from here on
            const std::size_t at = gathered.size();
            gathered.insert(gathered.end(), text_ + word_.at, text_ + word_.at + word_.length);
            word_.at = std::uint32_t(at) | kGatheredBit;
        }
        gathered.insert(gathered.end(), text_ + from, text_ + to);
        word_.length += std::uint32_t(to - from);
    }
    void endWord()
    {
        out_.words.push_back(pieces_ == 0 ? WordSpan{} : word_);
        pieces_ = 0;
    }

private:
    // Words of a dictionary with their separators take eight units or more, as a rule: room
    // for the words of most dictionaries without growing.
    static constexpr std::size_t kUnitsPerWordAtLeast = 8;

    // Characters that end a line, or matter to the split.
    static bool special(char16_t c)
    {
        return c < 128 && (c == u'\n' || c == u'\r' || c == kCtrlZ || c == 0 || c == u'|' || c == u'"' || c == u'\'');
    }

    // Reads the line at `pos` into a group; gives where the next line starts.
    std::size_t readLine(std::size_t pos)
    {
        LineSplitter<WordsReader> split(*this);
        std::size_t i = pos;
        for (;;) {
            if (split.inRun()) {
                while (i < n_ && !special(text_[i]))
                    ++i;
            }
            if (i == n_)
                return endLine(split, n_, n_);
            const char16_t c = text_[i];
            if (c == u'\n')
                return endLine(split, i, i + 1);
            if (c == u'\r') {
                if (i + 1 < n_ && text_[i + 1] == u'\n')
                    return endLine(split, i, i + 2);
                split.leaveOut(i, i + 1); // a lone CR is dropped
            } else if (c == kCtrlZ || c == 0) {
                // A Ctrl-Z ends the line's text, a NUL its words: the rest of it is skipped.
                const auto lf = std::find(text_ + i, text_ + n_, u'\n');
                return endLine(split, i, lf == text_ + n_ ? n_ : std::size_t(lf - text_) + 1);
            } else {
                split.character(i, c);
            }
            ++i;
        }
    }
    std::size_t endLine(LineSplitter<WordsReader>& split, std::size_t end, std::size_t next)
    {
        split.finish(end);
        out_.groupEnds.push_back(std::uint32_t(out_.words.size()));
        return next;
    }

    WordsPart& out_;
    const char16_t* text_;
    std::size_t from_;
    std::size_t n_;
    WordSpan word_;  // the current word so far
    int pieces_ = 0; // its pieces so far
};

// The place after the first LF at `at` or later, in [at, end) (a place where a line starts),
// or `end`.
template <typename Unit>
std::size_t lineStartFrom(const Unit* text, std::size_t at, std::size_t end)
{
    const Unit* lf = std::find(text + at, text + end, Unit('\n'));
    return lf == text + end ? end : std::size_t(lf - text) + 1;
}

// The parts' words one after the other, up to the part where the text ends: the words put
// together go after the text.
void joinParts(std::vector<WordsPart>& parts, DictionaryWords& out)
{
    const std::size_t textUnits = out.units.size();
    std::size_t words = 0;
    std::size_t used = 0;
    while (used < parts.size() && (used == 0 || !parts[used - 1].endsText))
        words += parts[used++].words.size();
    out.words = std::move(parts[0].words);
    out.words.reserve(words);
    out.groupStart.assign(1, 0);
    std::size_t gatheredAt = textUnits;
    for (std::size_t i = 0; i < used; ++i) {
        WordsPart& part = parts[i];
        const std::size_t before = i == 0 ? 0 : out.words.size();
        if (i > 0)
            out.words.insert(out.words.end(), part.words.begin(), part.words.end());
        for (std::size_t w = before; w < out.words.size(); ++w) {
            if (out.words[w].at & kGatheredBit)
                out.words[w].at = std::uint32_t(gatheredAt) + (out.words[w].at & ~kGatheredBit);
        }
        for (const std::uint32_t end : part.groupEnds)
            out.groupStart.push_back(std::uint32_t(before) + end);
        gatheredAt += part.gathered.size();
    }
    for (std::size_t i = 0; i < used; ++i)
        out.units.insert(out.units.end(), parts[i].gathered.begin(), parts[i].gathered.end());
}

// Reads the decoded text into words, a large text in two parts side by side.
void readWords(DictionaryWords& out)
{
    const char16_t* text = out.units.data();
    const std::size_t n = out.units.size();
    const std::size_t split = n < kTwoPartsFrom ? n : lineStartFrom(text, n / 2, n);
    std::vector<WordsPart> parts(split < n ? 2 : 1);
    // The first part's words are joined by the others' in the end: room for all of them.
    WordsReader::reserveWords(parts[0], n);
    if (parts.size() == 1) {
        WordsReader(text, 0, n, parts[0]).read();
    } else {
        runSideBySide([&] { WordsReader(text, 0, split, parts[0]).read(); },
                      [&] { WordsReader(text, split, n, parts[1]).read(); });
    }
    joinParts(parts, out);
}

// Decodes valid UTF-8 into `units`, a large text in two parts side by side, each ending at a
// line end. The second part is decoded after room for the most units the first can give and
// then moved next to it. False when the bytes are not valid UTF-8.
bool decodeUtf8(QByteArrayView bytes, vb::RawVector<char16_t>& units)
{
    const auto n = std::size_t(bytes.size());
    const char* data = bytes.data();
    const std::size_t split = n < kTwoPartsFrom ? n : lineStartFrom(data, n / 2, n);
    // UTF-8 never gives more UTF-16 units than it has bytes.
    vb::resizePresent(units, n + 1);
    const auto decodePart = [&](std::size_t from, std::size_t to, std::size_t& got) {
        // At the start of the text a U+FEFF is cut off, as QString::fromUtf8 does (after a mark
        // too: textfile::decode); where the second part starts it is a character of a line.
        const auto flags = from == 0 ? QStringDecoder::Flag::Stateless
                                     : QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
        QStringDecoder utf8(QStringDecoder::Utf8, flags);
        QChar* out = reinterpret_cast<QChar*>(units.data() + from);
        got = std::size_t(utf8.appendToBuffer(out, QByteArrayView(data + from, qsizetype(to - from))) - out);
        return !utf8.hasError();
    };
    std::size_t first = 0;
    std::size_t second = 0;
    bool valid = true;
    bool secondValid = true;
    if (split == n) {
        valid = decodePart(0, n, first);
    } else {
        runSideBySide([&] { valid = decodePart(0, split, first); },
                      [&] { secondValid = decodePart(split, n, second); });
        std::memmove(units.data() + first, units.data() + split, second * sizeof(char16_t));
    }
    units.resize(first + second);
    return valid && secondValid;
}

// The text of a file's bytes (textfile::decode) into `units`. Valid UTF-8, with a mark or
// without, the usual case, is decoded straight into them; every other kind through
// textfile::decode.
void decodeInto(QByteArrayView bytes, vb::RawVector<char16_t>& units)
{
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    const QByteArrayView body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    if (!utf16 && decodeUtf8(body, units))
        return;
    const QString text = vb::textfile::decode(bytes);
    vb::resizePresent(units, std::size_t(text.size()));
    if (!units.empty()) // an empty vector's data() may be null, which memcpy must not get
        std::memcpy(units.data(), text.utf16(), units.size() * sizeof(char16_t));
}

} // namespace

DictionaryWords readDictionaryWords(QByteArrayView bytes)
{
    DictionaryWords words;
    decodeInto(bytes, words.units);
    readWords(words);
    return words;
}

DictionaryWords dictionaryWords(const SynonymTable& table)
{
    DictionaryWords words;
    std::size_t units = 0;
    std::size_t flat = 0;
    for (const SynonymGroup& g : table) {
        flat += std::size_t(g.size());
        for (const QString& w : g)
            units += std::size_t(w.size());
    }
    words.units.reserve(units);
    words.words.reserve(flat);
    words.groupStart.reserve(table.size() + 1);
    for (const SynonymGroup& g : table) {
        for (const QString& w : g) {
            words.words.push_back({std::uint32_t(words.units.size()), std::uint32_t(w.size())});
            words.units.insert(words.units.end(), w.utf16(), w.utf16() + w.size());
        }
        words.groupStart.push_back(std::uint32_t(words.words.size()));
    }
    return words;
}

} // namespace vb::syn
