// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Small Hunspell dictionaries written into a temporary folder, so that tests do not depend on
// the installed word lists.
namespace tiny {

inline const QStringList kRussianWords{QStringLiteral("привет"), QStringLiteral("мир"),   QStringLiteral("дом"),
                                       QStringLiteral("кот"),    QStringLiteral("слово"), QStringLiteral("как"),
                                       QStringLiteral("дела"),   QStringLiteral("и")};
inline const QStringList kEnglishWords{QStringLiteral("hello"), QStringLiteral("world"), QStringLiteral("house"),
                                       QStringLiteral("cat"), QStringLiteral("don't")};

// Writes `name`.aff and `name`.dic declaring `encoding`, the words in that encoding.
inline void writeDictionary(const QString& folder, const QString& name, const QStringList& words,
                            const char* encoding = "UTF-8")
{
    QStringEncoder encoder(encoding);
    ASSERT_TRUE(encoder.isValid()) << encoding;
    QFile aff(QDir(folder).filePath(name + QStringLiteral(".aff")));
    ASSERT_TRUE(aff.open(QIODevice::WriteOnly));
    QString try_ = words.join(QString());
    aff.write(QByteArray("SET ") + encoding + "\nTRY " + QByteArray(encoder.encode(try_)) + "\n");
    QFile dic(QDir(folder).filePath(name + QStringLiteral(".dic")));
    ASSERT_TRUE(dic.open(QIODevice::WriteOnly));
    dic.write(QByteArray::number(words.size()) + "\n");
    for (const QString& w : words)
        dic.write(QByteArray(encoder.encode(w)) + "\n");
}

// A folder with the tiny Russian and English dictionaries, both in UTF-8.
inline void writeBoth(const QString& folder)
{
    writeDictionary(folder, QStringLiteral("ru_RU"), kRussianWords);
    writeDictionary(folder, QStringLiteral("en_US"), kEnglishWords);
}

// A Russian dictionary of one word, "дом", with one ending: "домами".
inline void writeInflectingDictionary(const QString& folder)
{
    QFile aff(QDir(folder).filePath(QStringLiteral("ru_RU.aff")));
    ASSERT_TRUE(aff.open(QIODevice::WriteOnly));
    aff.write("SET UTF-8\nSFX A Y 1\nSFX A 0 ами .\n");
    QFile dic(QDir(folder).filePath(QStringLiteral("ru_RU.dic")));
    ASSERT_TRUE(dic.open(QIODevice::WriteOnly));
    dic.write("1\nдом/A\n");
}

// A MyThes thesaurus (index and data) in UTF-8, from entries "word" -> meanings, each meaning
// "(kind)|synonym|synonym...". The index starts with a byte-order mark, as Debian's does.
inline void writeThesaurus(const QString& folder, const QString& name,
                           const std::vector<std::pair<QString, QStringList>>& entries)
{
    std::vector<std::pair<QString, QStringList>> sorted = entries;
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first.toUtf8() < b.first.toUtf8(); });
    QByteArray dat = "UTF-8\n";
    QByteArray idx = "\xEF\xBB\xBFUTF-8\n" + QByteArray::number(qsizetype(sorted.size())) + "\n";
    for (const auto& [word, meanings] : sorted) {
        idx += word.toUtf8() + "|" + QByteArray::number(dat.size()) + "\n";
        dat += word.toUtf8() + "|" + QByteArray::number(meanings.size()) + "\n";
        for (const QString& m : meanings)
            dat += m.toUtf8() + "\n";
    }
    QFile i(QDir(folder).filePath(name + QStringLiteral(".idx")));
    ASSERT_TRUE(i.open(QIODevice::WriteOnly));
    i.write(idx);
    QFile d(QDir(folder).filePath(name + QStringLiteral(".dat")));
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write(dat);
}

} // namespace tiny
