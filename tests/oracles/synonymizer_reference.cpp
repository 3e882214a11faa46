// SPDX-License-Identifier: GPL-3.0-or-later
#include "oracles/synonymizer_reference.h"

namespace vb::syn {

void substituteLineReference(QString& line, const SynonymTable& table, Generator& gen)
{
    for (const SynonymGroup& group : table) {
        const qsizetype n = group.size();
        for (qsizetype j = 0; j < n; ++j) {
            const std::uint32_t k = gen.draw(std::uint32_t(n - 1));
            // A group of one word has no word k + 1 to put in: its draw is made and the line
            // stays as it is.
            if (n < 2)
                continue;
            const QString& word = group[j];
            if (word.isEmpty())
                continue;
            const qsizetype at = line.indexOf(word);
            if (at >= 0)
                line.replace(at, word.size(), group[k + 1]);
        }
    }
}

void rewriteTextReference(QStringView text, const SynonymTable& table, Generator& gen,
                          const std::function<void(QByteArrayView)>& sink)
{
    LineReader reader(text);
    QByteArray out;
    while (!reader.atEnd()) {
        QString line = reader.next();
        substituteLineReference(line, table, gen);
        out = line.toUtf8();
        out += "\r\n";
        sink(out);
    }
}

} // namespace vb::syn
