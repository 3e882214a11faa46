// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace vb::syn {

// The Russian thesaurus that the default dictionary is built from.
inline constexpr char kDefaultThesaurus[] = "/usr/share/mythes/th_ru_RU_v2.dat";

// One thesaurus entry: the word and its synonyms in the order of the file, repeats removed
// and the entry itself left out.
struct ThesaurusEntry {
    QString word;
    QStringList synonyms;
};

// Parses a thesaurus file: its first line names the encoding ("UTF-8", "KOI8-R", ...), then
// entries "word|count", each followed by `count` lines "(kind)|synonym|synonym...".
// Throws vb::Failure when the file is empty, its encoding is unknown or a line is not an
// entry; the text quotes at most the first 40 characters of the bad line.
std::vector<ThesaurusEntry> parseThesaurus(const QByteArray& bytes);

// A word the dictionary can hold safely: two characters or more and no "|", '"' or "'",
// which the dictionary line split would treat as separators or quotes.
bool isDictionaryWord(const QString& word);

// The synonym dictionary built from the entries: one line per entry, the entry first and
// then its synonyms, each word with one space on either side (" word | synonym ") so that a
// match falls on whole words only. Unusable words are left out, and entries left with
// fewer than two words. UTF-8 text with CR LF after every line.
QByteArray buildDictionary(const std::vector<ThesaurusEntry>& entries);

} // namespace vb::syn
