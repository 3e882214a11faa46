// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "synonymizer/dictionarycache.h"
#include "synonymizer/generator.h"
#include "synonymizer/substitution.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

namespace vb {
class Pane;
}

namespace vb::syn {

// The synonymizer's files, relative to the current folder at the moment they are used.
inline constexpr char16_t kDataFolder[] = u"data";
inline constexpr char16_t kDictionaryFile[] = u"data/Voc.txt";
inline constexpr char16_t kInputScratchFile[] = u"data/PrayIn.txt";
inline constexpr char16_t kOutputScratchFile[] = u"data/PrayOut.txt";

// The dictionary's path under the current folder, the one file that the synonymizer window's
// dictionary pane and every pass read: "data/Voc.txt" when it exists, otherwise the first entry
// of the data folder, in code-point order of the names, whose name equals "Voc.txt" without
// regard to case ("data/VOC.TXT" before "data/voc.txt"). With no such entry `nameWhenMissing`,
// each reader's own spelling of the name, so that opening it fails with the usual text.
QString dictionaryPath(const QString& nameWhenMissing = QString::fromUtf16(kDictionaryFile));
// The same resolution for a given file name (its folder part taken as it is); with no match
// the name itself.
QString resolveCaseInsensitive(const QString& path);

// Reads the dictionary file at every call and gives its prepared table, through the program's
// DictionaryCache: the table is built again only when the file's bytes differ from those of
// the last call. Throws vb::Failure with an I/O failure text when the file cannot be read.
std::shared_ptr<const CompiledTable> loadSynonymTable(const QString& path);
// The prepared table of a dictionary's bytes (decoded as every text file of the program).
std::shared_ptr<const CompiledTable> compileDictionary(const QByteArray& bytes);

// Rewrites every line of `text` (line reader rules) and hands the results, each UTF-8
// followed by CR LF, to `sink` in order: the bytes of the output scratch file. Lines go in
// chunks of about `chunkUnits` characters, rewritten side by side by up to `threads` threads
// (the first form: one a core) while this thread hands their output on; the result is the
// same as one line after the other, as every line makes the same number of draws.
void rewriteText(QStringView text, const CompiledTable& table, Generator& gen,
                 const std::function<void(QByteArrayView)>& sink);
void rewriteText(QStringView text, const CompiledTable& table, Generator& gen,
                 const std::function<void(QByteArrayView)>& sink, int threads, qsizetype chunkUnits);

// The synonymization pass: saves `source` to data/PrayIn.txt, loads the dictionary (read
// every time, its table taken from `dictionaries` when the bytes are unchanged), rewrites
// the input scratch file's lines into data/PrayOut.txt and loads that file into `result`.
// A failure ends the pass with a vb::Failure; `source` is never changed and `result` only
// by the final load. Every file the pass opened is closed on every path.
void synonymizationPass(const Pane& source, Pane& result, Generator& gen = programGenerator(),
                        DictionaryCache& dictionaries = programDictionaryCache());

} // namespace vb::syn
