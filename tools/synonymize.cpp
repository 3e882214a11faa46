// SPDX-License-Identifier: GPL-3.0-or-later
// verbalon-synonymize: the synonymization pass for text files, without the window.
#include "toolrun.h"

#include "base/failure.h"
#include "panes/textfile.h"
#include "synonymizer/dictionarycache.h"
#include "synonymizer/generator.h"
#include "synonymizer/iofile.h"
#include "synonymizer/pass.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {

const char kNotes[] = "The random generator starts at the seed and goes on from one FILE to the next, so with\n"
                      "the seed 0 the output equals that of the window's first passes over the same texts. Each\n"
                      "result is UTF-8 with CR LF after every line; on standard output and in the file of -o\n"
                      "the results follow one another.\n"
                      "Every text is read before anything is written, and an output file is replaced as a\n"
                      "whole once its result is complete: a failure leaves it as it was. -o may name one of the\n"
                      "texts, which is then rewritten in place; no output may replace the dictionary, and no\n"
                      "result of --output-dir may replace another of the texts.\n"
                      "Exit status: 0 done, 1 the run failed (a file could not be read or written, or an\n"
                      "output was refused), 2 wrong usage.\n";

const QString kStandardInput = QStringLiteral("standard input");
const QString kStandardOutput = QStringLiteral("standard output");

// What the command line asks for, checked.
struct Request {
    QString dictionary; // resolved as the window resolves it
    QStringList inputs; // "-" for standard input
    QString output;     // -o, or empty
    QString outputDir;  // --output-dir, or empty
    std::uint32_t seed = 0;
};

// --output-dir writes each result under its text's file name: every input needs a name, and
// no two the same.
void checkNamesForOutputDir(const QStringList& inputs)
{
    QHash<QString, QString> byName;
    for (const QString& input : std::as_const(inputs)) {
        if (input == u"-")
            vb::tools::exitWithUsageError(
                QStringLiteral("--output-dir needs named files: standard input has no file name."));
        const QString name = QFileInfo(input).fileName();
        if (byName.contains(name)) {
            vb::tools::exitWithUsageError(QStringLiteral("'%1' and '%2' have the same file name: --output-dir "
                                                         "would write both results into one file.")
                                              .arg(byName.value(name), input));
        }
        byName.insert(name, input);
    }
}

Request readCommandLine()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Rewrites each text FILE (standard input when none is given, or for \"-\") with synonyms\n"
                       "drawn from the synonym dictionary, as the synonymizer window does."));
    const QCommandLineOption dictionary(
        QStringLiteral("dictionary"),
        QStringLiteral("The synonym dictionary (default data/Voc.txt under the current folder; the "
                       "letter case of the file name does not matter)."),
        QStringLiteral("FILE"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write the results into FILE instead of standard output."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption outputDir(
        QStringLiteral("output-dir"),
        QStringLiteral("Write each text's result into the existing folder DIR, under the text's "
                       "file name, instead of standard output."),
        QStringLiteral("DIR"));
    const QCommandLineOption seed(
        QStringLiteral("seed"),
        QStringLiteral("Start the random generator at N, from 0 (the default, as the window's "
                       "first pass) to 4294967295."),
        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({dictionary, output, outputDir, seed});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A text file to rewrite."),
                                 QStringLiteral("[FILE...]"));
    vb::tools::parseCommandLine(parser, QString::fromUtf8(kNotes));

    Request request;
    bool ok = false;
    request.seed = parser.value(seed).toUInt(&ok, 10);
    if (!ok) {
        vb::tools::exitWithUsageError(
            QStringLiteral("Invalid seed '%1': give a whole number from 0 to 4294967295.").arg(parser.value(seed)));
    }
    request.dictionary = parser.isSet(dictionary)
        ? vb::syn::resolveCaseInsensitive(vb::tools::nameOption(parser, dictionary))
        : vb::syn::dictionaryPath();
    request.output = vb::tools::nameOption(parser, output);
    request.outputDir = vb::tools::nameOption(parser, outputDir);
    if (parser.isSet(output) && parser.isSet(outputDir))
        vb::tools::exitWithUsageError(QStringLiteral("-o and --output-dir exclude each other."));
    request.inputs = parser.positionalArguments();
    if (request.inputs.isEmpty())
        request.inputs.append(QStringLiteral("-"));
    if (parser.isSet(outputDir))
        checkNamesForOutputDir(request.inputs);
    return request;
}

// The files the results go to: one for -o, one per input for --output-dir, none for standard
// output.
QStringList outputFiles(const Request& request)
{
    if (!request.output.isEmpty())
        return {request.output};
    QStringList files;
    if (!request.outputDir.isEmpty()) {
        for (const QString& input : request.inputs)
            files.append(QDir(request.outputDir).filePath(QFileInfo(input).fileName()));
    }
    return files;
}

// Refuses, before anything is read, an output that would replace the dictionary (under any
// spelling of its name, through a link, or as another name of the same file), and a result of
// --output-dir that would replace a text other than its own.
void checkOutputs(const Request& request, const QStringList& outputs, QString& where)
{
    vb::tools::FileSet inputs;
    if (!request.outputDir.isEmpty()) {
        for (const QString& input : request.inputs)
            inputs.insert(input);
    }
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        where = outputs[i];
        if (vb::tools::sameFile(vb::syn::resolveCaseInsensitive(outputs[i]), request.dictionary))
            throw vb::Failure(QStringLiteral("The output would replace the dictionary %1").arg(request.dictionary));
        if (!request.outputDir.isEmpty() && inputs.contains(outputs[i])
            && !vb::tools::sameFile(outputs[i], request.inputs[i])) {
            throw vb::Failure(
                QStringLiteral("The result of %1 would replace another of the texts").arg(request.inputs[i]));
        }
    }
}

void synonymize(const Request& request, QString& where)
{
    const QStringList outputs = outputFiles(request);
    checkOutputs(request, outputs, where);

    where = request.dictionary;
    const auto table = vb::syn::compileDictionaryFile(request.dictionary);
    std::vector<QByteArray> texts;
    texts.reserve(size_t(request.inputs.size()));
    for (const QString& input : request.inputs) {
        where = input == u"-" ? kStandardInput : input;
        texts.push_back(input == u"-" ? vb::syn::readDescriptor(STDIN_FILENO, where) : vb::syn::readFileBytes(input));
    }

    vb::syn::Generator gen(request.seed);
    // Rewrites one text into `out`; its bytes are dropped once decoded.
    const auto rewrite = [&](qsizetype i, vb::syn::OutputFile& out) {
        const QString text = vb::textfile::decode(std::exchange(texts[size_t(i)], QByteArray()));
        vb::syn::rewriteText(text, *table, gen, [&](QByteArrayView bytes) { out.write(bytes); });
    };
    if (outputs.isEmpty()) {
        where = kStandardOutput;
        vb::syn::OutputFile out(STDOUT_FILENO, where);
        for (qsizetype i = 0; i < request.inputs.size(); ++i)
            rewrite(i, out);
        out.close();
    } else if (request.outputDir.isEmpty()) {
        where = request.output;
        vb::syn::replaceFileWith(request.output, [&](vb::syn::OutputFile& out) {
            for (qsizetype i = 0; i < request.inputs.size(); ++i)
                rewrite(i, out);
        });
    } else {
        for (qsizetype i = 0; i < request.inputs.size(); ++i) {
            where = outputs[i];
            vb::syn::replaceFileWith(outputs[i], [&](vb::syn::OutputFile& out) { rewrite(i, out); });
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Building a large dictionary's table frees arrays of many megabytes (the dictionary's
    // decoded text among them) that a later stage would take afresh from the system, page by
    // page, each page cleared by the kernel before its first use. Kept in the process (the run
    // is short: no array goes to a mapping of its own, and nothing freed is given back), the
    // freed memory is taken again as it is. With the default dictionary and 100 KB of text the
    // run takes about 20 MB less fresh memory and 10 % less time (best of 20 runs taking turns
    // with a build without these two lines: 0.36 s against 0.32 s).
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("verbalon-synonymize"));
    const Request request = readCommandLine();
    return vb::tools::runWork([&](QString& where) { synonymize(request, where); });
}
