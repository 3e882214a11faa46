// SPDX-License-Identifier: GPL-3.0-or-later
// verbalon-mkdict: builds the default synonym dictionary from the Russian thesaurus.
#include "toolrun.h"

#include "base/failure.h"
#include "morphology/morphology.h"
#include "spelling/speller.h"
#include "synonymizer/formsdictionary.h"
#include "synonymizer/iofile.h"
#include "synonymizer/thesaurus.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include <unistd.h>

namespace {

// Turns a thesaurus into a synonym dictionary, either with dictionary forms alone or with
// inflected forms that a spelling dictionary accepts. The command line is reduced to a Request,
// the output is checked against the inputs, and one build routine then writes to standard output
// or into a replacement file. The string `where` is passed by reference through all the work and
// names the file in hand. It must therefore be set before each step that can fail, or a failure
// would be put down to the wrong file.
const char kDescription[] = "Builds a synonym dictionary (one group per line, words separated by \"|\") from a\n"
                            "MyThes thesaurus; each word stands between two spaces so that it replaces whole\n"
                            "words only.\n"
                            "\n"
                            "By default the dictionary holds, for each thesaurus entry:\n"
                            "- the line of the dictionary forms: the entry's word and its synonyms, less those of\n"
                            "  another part of speech and those that are only another word's form (\"люди\");\n"
                            "- a line for each other form of the word (noun, adjective, verb) with the same form of\n"
                            "  its first three one-word synonyms that have it: \" домами | зданиями | строениями \";\n"
                            "  a form that is also another word's (\"стали\"), or whose synonyms would take\n"
                            "  different forms, has no line, nor has a participle other than the past passive in an\n"
                            "  oblique case, nor a line with the words of an earlier one;\n"
                            "- these lines again with the words capitalised (\" Домами | Зданиями \"), but for the\n"
                            "  forms that seldom open a sentence: the oblique cases and the full participles.\n"
                            "The forms come from Apertium's Russian generator (package apertium-bel-rus); one that\n"
                            "Hunspell's Russian dictionary (hunspell-ru) does not know is left out.\n"
                            "With --lemmas it holds only the first kind, with all the synonyms: one line per entry.";

const char kNotes[] = "The output file is replaced only when the dictionary was built; it may not be the\n"
                      "thesaurus or the generator.\n"
                      "Exit status: 0 done, 1 the run failed (the thesaurus, the generator or the spelling\n"
                      "dictionary could not be read or is not one, or the output could not be written or was\n"
                      "refused), 2 wrong usage.\n";

// An empty name here selects a mode and is no error; the build and the choice of output both
// branch on isEmpty().
struct Request {
    QString thesaurus;
    QString generator; // empty: dictionary forms only
    QString output;    // empty: standard output
};

// With byDefault left out, the option has no default value, which is how a missing output option
// can later be told from a named file.
QCommandLineOption fileOption(const QStringList& names, const QString& text, const QString& byDefault = {})
{
    return QCommandLineOption(names, text, QStringLiteral("FILE"), byDefault);
}

// The code after each exitWithUsageError call relies on that call not returning.
Request readCommandLine()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    const QString thesaurusFile = QString::fromLatin1(vb::syn::kDefaultThesaurus);
    const QString generatorFile = QString::fromLatin1(vb::morph::kRussianGenerator);
    const QCommandLineOption thesaurus = fileOption(
        {QStringLiteral("thesaurus")}, QStringLiteral("The thesaurus (default %1).").arg(thesaurusFile), thesaurusFile);
    const QCommandLineOption generator =
        fileOption({QStringLiteral("generator")},
                   QStringLiteral("The lttoolbox generator of Russian word forms (default %1).").arg(generatorFile),
                   generatorFile);
    const QCommandLineOption lemmas(QStringLiteral("lemmas"),
                                    QStringLiteral("Only the dictionary forms: one line per thesaurus entry."));
    const QCommandLineOption output =
        fileOption({QStringLiteral("o"), QStringLiteral("output")},
                   QStringLiteral("Write the dictionary into FILE instead of standard output."));
    parser.addOptions({thesaurus, generator, lemmas, output});
    vb::tools::parseCommandLine(parser, QString::fromUtf8(kNotes));

    if (!parser.positionalArguments().isEmpty())
        vb::tools::exitWithUsageError(
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    // isSet() is true only for an option actually typed, so the generator's default value does not
    // clash with --lemmas.
    if (parser.isSet(lemmas) && parser.isSet(generator))
        vb::tools::exitWithUsageError(QStringLiteral("--lemmas takes no generator."));
    const QString generatorName = parser.isSet(lemmas) ? QString() : vb::tools::nameOption(parser, generator);
    // The values must follow the order of the fields in Request. All three are QString, so the
    // compiler would not notice a swap.
    return {vb::tools::nameOption(parser, thesaurus), generatorName, vb::tools::nameOption(parser, output)};
}

// Builds the dictionary into `out` (named `outName` in failures), with `where` naming the
// file being read or written.
void buildInto(vb::syn::OutputFile& out, const QString& outName, const Request& request, QString& where)
{
    where = request.thesaurus;
    const std::vector<vb::syn::ThesaurusEntry> entries =
        vb::syn::parseThesaurus(vb::syn::readFileBytes(request.thesaurus));
    if (request.generator.isEmpty()) {
        // The dictionary is built in full before `where` changes, so a failure in building still
        // names the thesaurus and only one in writing names the output.
        const QByteArray dictionary = vb::syn::buildDictionary(entries);
        where = outName;
        out.write(dictionary);
        return;
    }
    where = request.generator;
    // Tested before the generator is opened, so that the message can name the package to install
    // and the way to do without it. A folder of that name is refused as well.
    if (!QFileInfo(request.generator).isFile())
        throw vb::Failure(QStringLiteral("No generator of Russian word forms (Debian package apertium-bel-rus); "
                                         "--lemmas builds the dictionary without them"));
    vb::morph::Morphology morphology(request.generator);
    // A generated form goes in only when the Russian spelling dictionary knows it: the
    // generator also makes forms that no one writes ("заинтересованностях").
    where = vb::spell::kHunspellFolder;
    const vb::spell::Speller speller(vb::spell::kHunspellFolder);
    // The folder may hold dictionaries of other languages, so finding some dictionary is not
    // enough: ru_RU itself must be among those loaded.
    if (!speller.loaded().contains(QStringLiteral("ru_RU")))
        throw vb::Failure(QStringLiteral("No Russian spelling dictionary (Debian package hunspell-ru)"));
    // Holds the speller by reference, so it may be used only while this function runs.
    const auto isWord = [&](const QString& word) { return speller.acceptsInItsScript(word); };
    where = request.generator;
    // A failure to write names the output; any other, the generator.
    vb::syn::buildFormsDictionary(entries, morphology, isWord, [&](QByteArrayView text) {
        where = outName;
        // If this throws, the line that sets `where` back is not reached, and the output's name
        // stays in place for the report.
        out.write(text);
        where = request.generator;
    });
    where = outName;
}

// Refuses an output that is also an input before any file is read or replaced, since the build
// would otherwise overwrite its own source.
void makeDictionary(const Request& request, QString& where)
{
    const std::pair<QString, QString> inputs[] = {{QStringLiteral("thesaurus"), request.thesaurus},
                                                  {QStringLiteral("generator"), request.generator}};
    for (const auto& [what, input] : inputs) {
        // An empty output means standard output and an empty generator means --lemmas; neither
        // names a file, so both are left out of the comparison.
        if (!request.output.isEmpty() && !input.isEmpty() && vb::tools::sameFile(request.output, input)) {
            where = request.output;
            // `where` was set to the output just before, so the refusal is reported against the
            // output while its text names the input at risk.
            throw vb::Failure(QStringLiteral("The output would replace the %1 %2").arg(what, input));
        }
    }
    if (request.output.isEmpty()) {
        const QString name = QStringLiteral("standard output");
        vb::syn::OutputFile out(STDOUT_FILENO, name);
        buildInto(out, name, request, where);
        // Closing comes after the build, which leaves `where` at the output's name in both modes,
        // so a failure in finishing the output is reported under that name.
        out.close();
    } else {
        where = request.output;
        // `where` already names the output here, which covers a failure before the callback
        // starts; the callback then moves it from file to file.
        vb::syn::replaceFileWith(request.output,
                                 [&](vb::syn::OutputFile& out) { buildInto(out, request.output, request, where); });
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("verbalon-mkdict"));
    // Runs outside runWork, so wrong usage ends the process by its own route and never counts as a
    // failed run. The Request is complete and constant before the work begins.
    const Request request = readCommandLine();
    return vb::tools::runWork([&](QString& where) { makeDictionary(request, where); });
}
