// SPDX-License-Identifier: GPL-3.0-or-later
// verbalon-compare: how unique a rewrite is against its source, for text files.
#include "base/failure.h"
#include "base/textcodec.h"
#include "base/version.h"
#include "meter/measure.h"
#include "panes/textfile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

// Compares two text files and reports the result as plain text or as one JSON object. The main
// function checks the command line, reads both files through one helper, measures them and hands
// the result to one of two formatters. Fragments are offsets into the rewrite, so a formatter must
// get the very string that was measured. The report is built in memory and written in one go, so a
// vb::Failure thrown on the way leaves standard output empty.
const char kDescription[] = "Measures how unique the text file REWRITE is against the text file SOURCE: the share of\n"
                            "the rewrite's shingles (runs of N words, function words left out, words compared by\n"
                            "their stems) that do not occur in the source, and the rewrite's fragments that still\n"
                            "match, with their line and column (from 1) and their text.\n"
                            "\n"
                            "Exit status: 0 done, 1 a file could not be read, 2 wrong usage.";

// Only prints and hands back the status; the caller must return it to end the run.
int usageError(const QString& message, const QCommandLineParser& parser)
{
    std::fprintf(stderr, "verbalon-compare: %s\n%s", message.toLocal8Bit().constData(),
                 parser.helpText().toLocal8Bit().constData());
    return 2;
}

// Line breaks are normalised before measuring, so the offsets, line numbers and columns all refer
// to the normalised text and not to the bytes of the file.
QString readText(const QString& fileName)
{
    return vb::textfile::normaliseLineBreaks(vb::textfile::decode(vb::textfile::readBytes(fileName)));
}

// The result carries its own surrounding quotes, so callers add none.
QByteArray jsonString(QStringView text)
{
    QByteArray out = "\"";
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            if (c.unicode() < 0x20)
                out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
            else
                out += QStringView(&c, 1).toUtf8();
        }
    }
    return out + '"';
}

// {"uniqueness": 87.5, "shingle": 4, "fragments": [{"line": 3, "column": 12, "text": "…"}]}
QByteArray json(QStringView rewrite, const vb::meter::Comparison& c)
{
    QByteArray out = "{\"uniqueness\": ";
    // QByteArray::number ignores the locale, so the decimal separator is a point, as JSON
    // requires. A missing uniqueness becomes null, which keeps it apart from a measured 0.0.
    out += c.uniqueness ? QByteArray::number(*c.uniqueness, 'f', 1) : QByteArray("null");
    out += ", \"shingle\": " + QByteArray::number(c.shingle) + ", \"fragments\": [";
    // The two lists are read in parallel: positions[i] must belong to c.fragments[i].
    const auto positions = vb::meter::fragmentPositions(rewrite, c.fragments);
    for (std::size_t i = 0; i < c.fragments.size(); ++i) {
        // The separator goes before each fragment but the first, so no fragments at all give a
        // valid empty array.
        if (i > 0)
            out += ", ";
        out += "{\"line\": " + QByteArray::number(positions[i].line)
            + ", \"column\": " + QByteArray::number(positions[i].column)
            + ", \"text\": " + jsonString(rewrite.sliced(c.fragments[i].start, c.fragments[i].length)) + '}';
    }
    return out + "]}\n";
}

// Uniqueness: 87.5 % (shingles of 4 words)
// 3:12: the fragment's text, its line breaks shown as spaces
QByteArray plain(QStringView rewrite, const vb::meter::Comparison& c)
{
    QByteArray out = "Uniqueness: ";
    out += c.uniqueness ? QByteArray::number(*c.uniqueness, 'f', 1) + " %" : QByteArray("—");
    out += " (shingles of " + QByteArray::number(c.shingle) + " words";
    // A missing uniqueness is explained by the rewrite being too short to form one shingle of the
    // chosen length.
    if (!c.uniqueness)
        out += "; the rewrite has fewer words";
    out += ")\n";
    const auto positions = vb::meter::fragmentPositions(rewrite, c.fragments);
    for (std::size_t i = 0; i < c.fragments.size(); ++i) {
        QString text = rewrite.sliced(c.fragments[i].start, c.fragments[i].length).toString();
        // Keeps each fragment on one output line. The position was worked out from the untouched
        // rewrite, so this replacement in a copy does not shift it.
        text.replace(u'\n', u' ');
        out += QByteArray::number(positions[i].line) + ':' + QByteArray::number(positions[i].column) + ": "
            + text.toUtf8() + '\n';
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // The application object has to exist before QCoreApplication::arguments() is called below.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("verbalon-compare"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(vb::kVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption shingle(QStringLiteral("shingle"),
                                     QStringLiteral("words in a shingle, %1 to %2 (default %3)")
                                         .arg(vb::meter::kMinShingle)
                                         .arg(vb::meter::kMaxShingle)
                                         .arg(vb::meter::kDefaultShingle),
                                     QStringLiteral("N"), QString::number(vb::meter::kDefaultShingle));
    const QCommandLineOption asJson(QStringLiteral("json"), QStringLiteral("print one JSON object"));
    parser.addOption(shingle);
    parser.addOption(asJson);
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("the source text file"));
    parser.addPositionalArgument(QStringLiteral("REWRITE"), QStringLiteral("the rewritten text file"));

    // parse() is used because process() would end the program itself, with status 1 on a bad
    // option, where this tool promises 2. The price is that help and version must be handled by
    // hand.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText(), parser);
    // Help and version come before the count of files, so that they work without any file given.
    if (parser.isSet(help)) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("verbalon-compare %s\n", vb::kVersion);
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        return usageError(QStringLiteral("give a SOURCE and a REWRITE file"), parser);
    bool isNumber = false;
    // The default passes through the same check as a typed value. For text such as "four", toInt
    // gives 0 and sets isNumber to false.
    const int n = parser.value(shingle).toInt(&isNumber);
    if (!isNumber || n < vb::meter::kMinShingle || n > vb::meter::kMaxShingle)
        return usageError(QStringLiteral("--shingle takes a number from %1 to %2")
                              .arg(vb::meter::kMinShingle)
                              .arg(vb::meter::kMaxShingle),
                          parser);

    try {
        const QString source = readText(files[0]);
        const QString rewrite = readText(files[1]);
        vb::meter::Lexicon lexicon;
        // The order of the arguments matters: the share is taken over the rewrite's shingles, so
        // swapping the two texts would answer another question.
        const vb::meter::Comparison c = vb::meter::compare(lexicon, source, rewrite, n);
        const QByteArray out = parser.isSet(asJson) ? json(rewrite, c) : plain(rewrite, c);
        std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
    } catch (const vb::Failure& failure) {
        std::fprintf(stderr, "verbalon-compare: %s\n", failure.text().toLocal8Bit().constData());
        return 1;
    }
    // Standard output is buffered, so an error such as a full disk may show up only at this flush;
    // it then becomes status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
