// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/sessionfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <charconv>
#include <limits>

namespace vb::session {

namespace {

// Turns a Session into bytes and back, and builds the names for the file that holds them. encode()
// writes a head of text lines and then both texts unescaped; decode() walks the same order with
// one Reader whose position only moves forward, so the two must change together. A failed check
// throws FormatError, so a caller never gets a partly filled Session.
constexpr const char* kSide[2] = {"left", "right"};

// Works on the UTF-8 bytes, since the three escaped characters are ASCII and never occur inside a
// multi-byte sequence. Doubling the backslash lets unescapeName() tell a backslash followed by "n"
// from a line feed.
QByteArray escapeName(const QString& name)
{
    QByteArray out;
    for (char c : name.toUtf8()) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Reads the format from the front of the bytes; each step throws FormatError naming what it
// expected.
class Reader {
public:
    // Keeps a view, not a copy: the bytes must outlive the reader and the views it returns.
    explicit Reader(QByteArrayView bytes) : bytes_(bytes) {}

    // One line up to its LF (not included).
    QByteArrayView line(const char* what)
    {
        const qsizetype end = bytes_.indexOf('\n', at_);
        // A last line without its LF counts as cut short, even when some text is left.
        if (end < 0)
            fail(QStringLiteral("the file ends before %1").arg(QLatin1StringView(what)));
        const QByteArrayView l = bytes_.sliced(at_, end - at_);
        at_ = end + 1;
        return l;
    }

    // A line "<key>: <value>"; the value.
    QByteArrayView field(const QByteArray& key)
    {
        const QByteArrayView l = line(key.constData());
        // The space belongs to the prefix, so an empty file name still needs "left.file: " with
        // the space at its end.
        const QByteArray prefix = key + ": ";
        if (!l.startsWith(prefix))
            fail(QStringLiteral("\"%1\" expected at line %2").arg(QString::fromUtf8(key)).arg(lineNumber()));
        return l.sliced(prefix.size());
    }

    // Accepts plain decimal digits from 0 to `max` and nothing around them: "12x", "+5" and an
    // empty text fail, "-1" parses but fails the range check, and a value too big for qint64 comes
    // back as an error.
    qint64 number(QByteArrayView text, qint64 max, const QByteArray& key)
    {
        qint64 n = -1;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (text.isEmpty() || error != std::errc() || end != text.data() + text.size() || n < 0 || n > max)
            fail(QStringLiteral("a bad number for \"%1\" at line %2").arg(QString::fromUtf8(key)).arg(lineNumber()));
        return n;
    }

    QByteArrayView take(qint64 n, const char* what)
    {
        // Compared with what is left rather than by adding to at_, so a huge count cannot
        // overflow.
        if (n > bytes_.size() - at_)
            fail(QStringLiteral("the file ends inside %1").arg(QLatin1StringView(what)));
        const QByteArrayView b = bytes_.sliced(at_, n);
        at_ += n;
        return b;
    }

    void expectLine(QByteArrayView wanted, const char* what)
    {
        if (line(what) != wanted)
            fail(QStringLiteral("%1 expected at line %2").arg(QLatin1StringView(what)).arg(lineNumber()));
    }

    bool atEnd() const { return at_ == bytes_.size(); }
    // Counts the LFs already passed, which after line() is the 1-based number of the line just
    // read.
    qsizetype lineNumber() const { return bytes_.first(at_).count('\n'); }

    [[noreturn]] static void fail(const QString& reason) { throw FormatError(reason); }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
};

QString unescapeName(QByteArrayView escaped, qsizetype lineNumber)
{
    QByteArray out;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        char c = escaped[i];
        if (c == '\\') {
            // A backslash at the very end gives a zero here and so ends as a bad escape.
            const char next = i + 1 < escaped.size() ? escaped[i + 1] : '\0';
            if (next == '\\')
                c = '\\';
            else if (next == 'n')
                c = '\n';
            else if (next == 'r')
                c = '\r';
            else
                Reader::fail(QStringLiteral("a bad escape in the file name at line %1").arg(lineNumber));
            // Skips the escaped character, so an escaped backslash followed by "n" yields a
            // backslash and an "n", not a line feed.
            ++i;
        }
        out += c;
    }
    // Checked before converting, because fromUtf8() would silently put replacement characters for
    // bad bytes.
    if (!out.isValidUtf8())
        Reader::fail(QStringLiteral("a file name that is not UTF-8 at line %1").arg(lineNumber));
    return QString::fromUtf8(out);
}

} // namespace

QByteArray encode(const Session& session)
{
    QByteArray texts[2];
    QByteArray head = QByteArray(kFirstLine) + '\n';
    for (int i = 0; i < 2; ++i) {
        const PaneState& p = session.panes[i];
        // Converted before the head is written, because the head gives the size in bytes: "é" is
        // one character but counts as 2.
        texts[i] = p.text.toUtf8();
        const QByteArray side(kSide[i]);
        head += side + ".file: " + escapeName(p.fileName) + '\n';
        head += side + ".selection: " + QByteArray::number(p.selStart) + ' ' + QByteArray::number(p.selLength) + '\n';
        head += side + ".scroll: " + QByteArray::number(p.scroll) + '\n';
        head += side + ".bytes: " + QByteArray::number(texts[i].size()) + '\n';
    }
    QByteArray out;
    // The 16 covers the 7 bytes added around the texts: two single LFs and the five of "\nend\n".
    out.reserve(head.size() + texts[0].size() + texts[1].size() + 16);
    out += head;
    out += '\n';
    out += texts[0];
    out += '\n';
    out += texts[1];
    out += "\nend\n";
    return out;
}

Session decode(QByteArrayView bytes)
{
    Reader r(bytes);
    if (r.line("the first line") != QByteArrayView(kFirstLine))
        Reader::fail(QStringLiteral("the first line is not \"%1\"").arg(QLatin1StringView(kFirstLine)));
    Session s;
    qint64 sizes[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        PaneState& p = s.panes[i];
        const QByteArray side(kSide[i]);
        const QByteArray fileKey = side + ".file";
        p.fileName = unescapeName(r.field(fileKey), r.lineNumber());
        const QByteArray selKey = side + ".selection";
        const QByteArrayView sel = r.field(selKey);
        // Splits at the first space: "12 5" is start 12, length 5, while "1 2 3" fails because "2
        // 3" is not a number.
        const qsizetype space = sel.indexOf(' ');
        if (space < 0)
            Reader::fail(QStringLiteral("a bad selection at line %1").arg(r.lineNumber()));
        // The int limit makes the narrowing of the scroll value below lossless.
        constexpr qint64 kMax = std::numeric_limits<int>::max();
        p.selStart = r.number(sel.first(space), kMax, selKey);
        p.selLength = r.number(sel.sliced(space + 1), kMax, selKey);
        const QByteArray scrollKey = side + ".scroll";
        p.scroll = int(r.number(r.field(scrollKey), kMax, scrollKey));
        const QByteArray bytesKey = side + ".bytes";
        // Only a rough bound, the size of the whole input; take() later checks against what is
        // really left.
        sizes[i] = r.number(r.field(bytesKey), bytes.size(), bytesKey);
    }
    r.expectLine("", "an empty line");
    for (int i = 0; i < 2; ++i) {
        const QByteArrayView text = r.take(sizes[i], i == 0 ? "the left text" : "the right text");
        if (!text.isValidUtf8())
            Reader::fail(QStringLiteral("the %1 text is not UTF-8").arg(QLatin1StringView(kSide[i])));
        s.panes[i].text = QString::fromUtf8(text);
        // Also catches a wrong byte count: if it is too small, the rest of the text stands here
        // instead of an empty line.
        r.expectLine("", "a line break after a text");
    }
    r.expectLine("end", "\"end\"");
    if (!r.atEnd())
        Reader::fail(QStringLiteral("more follows \"end\""));
    return s;
}

QString sessionFileIn(const QString& workingFolder)
{
    return QDir(workingFolder).filePath(QStringLiteral("data/session.txt"));
}

QString setAside(const QString& file)
{
    const QString stem =
        file + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = stem;
    // The time has a resolution of one second, so a second file set aside within it gets "-2".
    for (int n = 2; QFile::exists(aside); ++n)
        aside = stem + QLatin1Char('-') + QString::number(n);
    // QFile::rename() does not overwrite, so a file that takes the name after the check makes this
    // fail rather than be lost.
    return QFile::rename(file, aside) ? aside : QString();
}

} // namespace vb::session
