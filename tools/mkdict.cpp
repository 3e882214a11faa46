// verbalon-mkdict: builds the default synonym dictionary from the Russian thesaurus.
#include "toolrun.h"

#include "base/failure.h"
#include "synonymizer/iofile.h"
#include "synonymizer/thesaurus.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>

#include <unistd.h>

namespace {

const char kNotes[] =
    "The output file is replaced only when the dictionary was built; it may not be the\n"
    "thesaurus itself.\n"
    "Exit status: 0 done, 1 the run failed (the thesaurus could not be read or is not one,\n"
    "or the output could not be written or was refused), 2 wrong usage.\n";

struct Request {
    QString thesaurus;
    QString output; // empty: standard output
};

Request readCommandLine()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Builds a synonym dictionary (one group per line, words separated by \"|\") from a\n"
        "MyThes thesaurus; each word stands between two spaces so that it replaces whole\n"
        "words only."));
    const QCommandLineOption thesaurus(QStringLiteral("thesaurus"),
                                       QStringLiteral("The thesaurus (default %1).")
                                           .arg(QString::fromLatin1(vb::syn::kDefaultThesaurus)),
                                       QStringLiteral("FILE"), QString::fromLatin1(vb::syn::kDefaultThesaurus));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write the dictionary into FILE instead of standard output."),
                                    QStringLiteral("FILE"));
    parser.addOptions({thesaurus, output});
    vb::tools::parseCommandLine(parser, QString::fromUtf8(kNotes));
    if (!parser.positionalArguments().isEmpty())
        vb::tools::exitWithUsageError(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    return {vb::tools::nameOption(parser, thesaurus), vb::tools::nameOption(parser, output)};
}

void makeDictionary(const Request& request, QString& where)
{
    if (!request.output.isEmpty() && vb::tools::sameFile(request.output, request.thesaurus)) {
        where = request.output;
        throw vb::Failure(QStringLiteral("The output would replace the thesaurus %1").arg(request.thesaurus));
    }
    where = request.thesaurus;
    const QByteArray dictionary = vb::syn::buildDictionary(vb::syn::parseThesaurus(vb::syn::readFileBytes(request.thesaurus)));
    if (request.output.isEmpty()) {
        where = QStringLiteral("standard output");
        vb::syn::OutputFile out(STDOUT_FILENO, where);
        out.write(dictionary);
        out.close();
    } else {
        where = request.output;
        vb::syn::replaceFileWith(request.output, [&](vb::syn::OutputFile& out) { out.write(dictionary); });
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("verbalon-mkdict"));
    const Request request = readCommandLine();
    return vb::tools::runWork([&](QString& where) { makeDictionary(request, where); });
}
