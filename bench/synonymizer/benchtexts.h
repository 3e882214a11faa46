// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the synonymizer benchmarks share: timing in turn, and generated Russian texts.
#include "synonymizer/thesaurus.h"

#include <QString>
#include <QStringList>

#include <QByteArray>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace vb::syn::bench {

// The best time of `work` over `repeats` runs, in seconds.
double seconds(const std::function<void()>& work, int repeats);

// What a time is measured by: the wall clock, the processor time of the calling thread (work
// on that thread alone; other programs sharing the machine then count far less), or that of
// the whole process (work on several threads: their processor time added up).
enum class Clock { Wall, ThisThread, Process };

// The best time of each piece of work, over `repeats` rounds in which each runs once in turn,
// so that a machine slowing down for a while slows all of them.
std::vector<double> bestInTurn(const std::vector<std::function<void()>>& works, int repeats, Clock clock = Clock::Wall);

// The stems of a Hunspell word list ("stem/FLAGS" after a first line with the count),
// decoded by the encoding that the affix file's SET line names; empty when it cannot be read.
QStringList hunspellStems(const QString& dicPath, const QString& affPath);

// A typical text of about `bytes` bytes of UTF-8: words of the spelling dictionary (most of
// them no dictionary word, as inflected forms in real text are not), short function words
// and punctuation, sentences starting with a capital, paragraphs of 300-800 characters.
QString makeTypicalText(const QStringList& stems, qsizetype bytes);

// A dense text: nothing but the thesaurus's own words, 40 to 120 to a line, so that every
// word matches and what is put in matches again.
QString makeDenseText(const std::vector<ThesaurusEntry>& entries, qsizetype bytes);

// What every synonymizer benchmark starts from: arguments [thesaurus] [hunspell dictionary]
// (by default the system's Russian ones), a fresh temporary folder made the current folder,
// and the dictionary of dictionary forms built from the thesaurus, or the dictionary file that
// the environment variable VERBALON_BENCH_DICTIONARY names (the build's data/Voc.txt, the
// default dictionary with word forms).
struct BenchInput {
    std::unique_ptr<QTemporaryDir> folder;
    QString spelling; // the Hunspell dictionary's path without .dic or .aff
    std::vector<ThesaurusEntry> entries;
    QByteArray dictionary;
};
BenchInput benchInput(int argc, char** argv);

// Writes `bytes` into `path`, replacing it.
void writeBytes(const QString& path, const QByteArray& bytes);

} // namespace vb::syn::bench
