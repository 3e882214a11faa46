// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the keystroke benchmarks share: a large text like the users' and a real key press.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QStringView>

#include <iterator>

namespace vb::bench {

// About `megabytes` of UTF-8 text: Cyrillic and Latin words and spaces, in lines of about 80
// characters, or all on one line.
inline QString makeText(qsizetype megabytes, bool lines, quint32 seed = 12345)
{
    static const char16_t* const words[] = {
        u"синоним",     u"текст",       u"рерайт",  u"статья", u"слово", u"Вербалон", u"проверка",   u"орфография",
        u"copywriting", u"text",        u"rewrite", u"the",    u"and",   u"synonym",  u"dictionary", u"window",
        u"пример",      u"предложение", u"и",       u"в",      u"на",    u"который",  u"словарь",    u"замена",
    };
    const qsizetype target = megabytes * 1024 * 1024;
    QString text;
    qsizetype bytes = 0;
    qsizetype lineLength = 0;
    while (bytes < target) {
        seed = seed * 1664525u + 1013904223u;
        const QStringView word(words[(seed >> 8) % std::size(words)]);
        text += word;
        for (const QChar c : word)
            bytes += c.unicode() < 0x80 ? 1 : 2;
        lineLength += word.size() + 1;
        if (lines && lineLength >= 80) {
            text += u'\n';
            lineLength = 0;
        } else {
            text += u' ';
        }
        bytes += 1;
    }
    return text;
}

inline void press(QWidget* w, int key, const QString& text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
    QApplication::processEvents();
}

} // namespace vb::bench
