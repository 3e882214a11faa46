// SPDX-License-Identifier: GPL-3.0-or-later
// Building the default dictionary from the thesaurus: with word forms (the generator read, the
// Russian spelling dictionary loaded, the lines of every form made and checked), as
// verbalon-mkdict does by default, against the dictionary of dictionary forms (--lemmas) from
// the same parsed thesaurus. Wall clock (the build of the forms uses a second thread), best of
// a few rounds in turn.
//
// Run: ./bench/synonymizer/dictionary_build_bench [rounds]
#include "benchtexts.h"

#include "morphology/morphology.h"
#include "spelling/speller.h"
#include "synonymizer/formsdictionary.h"
#include "synonymizer/iofile.h"
#include "synonymizer/thesaurus.h"

#include <cstdio>
#include <cstdlib>

using namespace vb::syn;

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::vector<ThesaurusEntry> entries = parseThesaurus(readFileBytes(QString::fromLatin1(kDefaultThesaurus)));
    qsizetype lemmaBytes = 0;
    qsizetype formBytes = 0;
    const auto lemmas = [&] { lemmaBytes = buildDictionary(entries).size(); };
    const auto forms = [&] {
        vb::morph::Morphology morphology;
        const vb::spell::Speller speller(vb::spell::kHunspellFolder);
        formBytes = 0;
        buildFormsDictionary(
            entries, morphology, [&](const QString& w) { return speller.acceptsInItsScript(w); },
            [&](QByteArrayView text) { formBytes += text.size(); });
    };
    const std::vector<double> best = bench::bestInTurn({lemmas, forms}, rounds);
    std::printf("dictionary forms (--lemmas): %.3f s, %lld bytes (baseline)\n", best[0], (long long)lemmaBytes);
    std::printf("with word forms: %.3f s, %lld bytes\n", best[1], (long long)formBytes);
    std::printf("ratio with forms / dictionary forms: %.1f x\n", best[1] / best[0]);
    return 0;
}
