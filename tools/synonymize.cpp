// verbalon-synonymize: the synonymization pass for text files, without the window.
#include "base/failure.h"
#include "panes/textfile.h"
#include "synonymizer/iofile.h"
#include "synonymizer/pass.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace {

const char kUsage[] =
    "Usage: verbalon-synonymize [--dictionary FILE] [-o|--output FILE] [FILE...]\n"
    "Rewrites each text FILE (standard input when none is given, or for \"-\") with\n"
    "synonyms drawn from the synonym dictionary, as the synonymizer window does.\n"
    "\n"
    "  --dictionary FILE  the synonym dictionary (default data/Voc.txt under the current\n"
    "                     folder; letter case of the file name does not matter)\n"
    "  -o, --output FILE  write the result into FILE instead of standard output\n"
    "  -h, --help         show this help and exit\n"
    "\n"
    "The random generator starts at 0 and goes on from one FILE to the next, so the\n"
    "output equals that of the window's first passes over the same texts. Each result is\n"
    "UTF-8 with CR LF after every line; several results follow one another.\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 wrong usage.\n";

void printError(const QString& where, const QString& text)
{
    std::fprintf(stderr, "verbalon-synonymize: %s: %s\n", where.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
}

int usageError(const char* message)
{
    std::fprintf(stderr, "verbalon-synonymize: %s\n%s", message, kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QString dictionary;
    QString output;
    QStringList inputs;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (!onlyFiles && (arg == u"-h" || arg == u"--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!onlyFiles && (arg == u"--dictionary" || arg == u"-o" || arg == u"--output")) {
            if (i + 1 >= argc)
                return usageError("an option needs a file name");
            (arg == u"--dictionary" ? dictionary : output) = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        if (!onlyFiles && arg.startsWith(u"--dictionary=")) {
            dictionary = arg.mid(13);
            continue;
        }
        if (!onlyFiles && arg.startsWith(u"--output=")) {
            output = arg.mid(9);
            continue;
        }
        if (!onlyFiles && arg == u"--") {
            onlyFiles = true;
            continue;
        }
        if (!onlyFiles && arg.size() > 1 && arg.startsWith(u'-'))
            return usageError("unknown option");
        inputs.append(arg);
    }
    if (inputs.isEmpty())
        inputs.append(QStringLiteral("-"));
    const QString dictionaryName =
        dictionary.isEmpty() ? vb::syn::dictionaryPath() : vb::syn::resolveCaseInsensitive(dictionary);

    QString where = dictionaryName;
    try {
        const auto table = vb::syn::loadSynonymTable(dictionaryName);
        where = output.isEmpty() ? QStringLiteral("standard output") : output;
        vb::syn::OutputFile out = output.isEmpty() ? vb::syn::OutputFile(STDOUT_FILENO, where)
                                                   : vb::syn::OutputFile(output);
        vb::syn::Generator& gen = vb::syn::programGenerator();
        for (const QString& input : inputs) {
            where = input == u"-" ? QStringLiteral("standard input") : input;
            const QByteArray bytes = input == u"-" ? vb::syn::readDescriptor(STDIN_FILENO, where)
                                                   : vb::syn::readFileBytes(input);
            const QString text = vb::textfile::decode(bytes);
            where = output.isEmpty() ? QStringLiteral("standard output") : output;
            vb::syn::rewriteText(text, *table, gen, [&](QByteArrayView b) { out.write(b); });
        }
        where = output.isEmpty() ? QStringLiteral("standard output") : output;
        out.close();
    } catch (const vb::Failure& failure) {
        printError(where, failure.text());
        return 1;
    }
    return 0;
}
