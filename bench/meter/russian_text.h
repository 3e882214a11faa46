// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <random>
#include <vector>

// Plausible Russian text for the meter's benchmarks: the lemmas of Debian's Russian thesaurus
// (mythes-ru) drawn by a Zipf law, given case and tense endings by their part of speech, and
// mixed with function words about as often as in prose; sentences of 5-18 words, paragraphs
// of five sentences.
class RussianText {
public:
    using Sentence = QStringList;

    explicit RussianText(unsigned seed = 2024);

    // Sentences of about `utf8Bytes` bytes in all.
    std::vector<Sentence> sentences(qsizetype utf8Bytes);
    // A copywriter's rewrite of them: a third of the sentences kept, a third with every fourth
    // word replaced, a sixth written anew, a sixth kept and followed by a new one; neighbours
    // swapped now and then; it ends after about `utf8Bytes` bytes.
    std::vector<Sentence> rewrite(const std::vector<Sentence>& source, qsizetype utf8Bytes);
    // Capitalised sentences with their full stops, in paragraphs.
    static QString join(const std::vector<Sentence>& sentences);

    // How many lemmas were read from the thesaurus (0 when it was missing).
    qsizetype lemmas() const { return lemmas_; }

private:
    QString word();
    QString contentWord();
    Sentence sentence();

    std::mt19937 random_;
    QStringList vocabulary_;
    qsizetype lemmas_ = 0;
    std::discrete_distribution<qsizetype> zipf_;
};
