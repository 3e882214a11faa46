// verbalon-mkdict: builds the default synonym dictionary from the Russian thesaurus.
#include "base/failure.h"
#include "synonymizer/iofile.h"
#include "synonymizer/thesaurus.h"

#include <QString>

#include <cstdio>
#include <unistd.h>

namespace {

const char kUsage[] =
    "Usage: verbalon-mkdict [--thesaurus FILE] [-o FILE]\n"
    "Builds a synonym dictionary (one group per line, words separated by \"|\") from a\n"
    "MyThes thesaurus; each word stands between two spaces so that it replaces whole\n"
    "words only.\n"
    "\n"
    "  --thesaurus FILE  the thesaurus (default /usr/share/mythes/th_ru_RU_v2.dat)\n"
    "  -o FILE           write the dictionary into FILE instead of standard output\n"
    "  -h, --help        show this help and exit\n";

} // namespace

int main(int argc, char** argv)
{
    QString thesaurus = QString::fromLatin1(vb::syn::kDefaultThesaurus);
    QString output;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == u"-h" || arg == u"--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if ((arg == u"--thesaurus" || arg == u"-o" || arg == u"--output") && i + 1 < argc) {
            (arg == u"--thesaurus" ? thesaurus : output) = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        std::fprintf(stderr, "verbalon-mkdict: wrong usage\n%s", kUsage);
        return 2;
    }
    QString where = thesaurus;
    try {
        const auto entries = vb::syn::parseThesaurus(vb::syn::readFileBytes(thesaurus));
        const QByteArray dictionary = vb::syn::buildDictionary(entries);
        where = output.isEmpty() ? QStringLiteral("standard output") : output;
        vb::syn::OutputFile out = output.isEmpty() ? vb::syn::OutputFile(STDOUT_FILENO, where)
                                                   : vb::syn::OutputFile(output);
        out.write(dictionary);
        out.close();
    } catch (const vb::Failure& failure) {
        std::fprintf(stderr, "verbalon-mkdict: %s: %s\n", where.toLocal8Bit().constData(),
                     failure.text().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
