// SPDX-License-Identifier: GPL-3.0-or-later
// Spelling walk speed: a Russian text of 20 000 words that the dictionary all accepts (so the
// suggestion dialog never opens), walked
//   through the spelling window   "Орфография" on TForm7's memo, as the user runs it
//   over a plain pane             the walk alone, over a text in memory
// against the baseline: Hunspell's spell() called directly on the same words, already split
// and in UTF-8, with the same Russian dictionary. Each is run in turn, best of the rounds.
// The dictionaries are loaded by the first walk only; the count of loads is printed.
//
// Run: QT_QPA_PLATFORM=offscreen ./bench/spelling/bench_spelling_walk [words] [rounds]
#include "common/fakepane.h"
#include "base/failure.h"
#include "panes/pane.h"
#include "spelling/speller.h"
#include "spelling/spellingwords.h"
#include "spelling/tform7.h"
#include "spelling/tfrspellcheck.h"
#include "spelling/walk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <hunspell.hxx>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// The walk's window when nothing should be offered: any offer is counted and stops the walk.
class NoOffers : public vb::spell::WalkWindow {
public:
    void showWord(const QString&) override {}
    bool offer(const QString& error, const QStringList&, vb::spell::FollowedOffset&) override
    {
        ++offers;
        std::fprintf(stderr, "offered: %s\n", qPrintable(error));
        return false;
    }
    int offers = 0;
};

// Words of the Russian dictionary that it accepts as they stand, spread over the whole list,
// made into sentences: a capital at the start, commas, a full stop, a line break now and then.
QString russianText(const vb::spell::Speller& speller, int wordCount)
{
    QFile dic(vb::spell::kHunspellFolder + QStringLiteral("/ru_RU.dic"));
    if (!dic.open(QIODevice::ReadOnly))
        throw vb::Failure(QStringLiteral("Cannot read %1").arg(dic.fileName()));
    QStringList all;
    dic.readLine();
    while (!dic.atEnd()) {
        const QString word = QString::fromUtf8(dic.readLine()).section(u'/', 0, 0).trimmed();
        if (word.size() >= 2 && word.front().isLower() && vb::spell::checkedWords(word).size() == 1
            && speller.accepts(word))
            all.append(word);
    }
    QString text;
    const qsizetype step = std::max<qsizetype>(1, all.size() / wordCount);
    for (int i = 0; i < wordCount; ++i) {
        QString word = all[(i * step + i / 7) % all.size()];
        const int inSentence = i % 11;
        if (inSentence == 0)
            word[0] = word[0].toUpper();
        text += word;
        if (inSentence == 10)
            text += (i % 5 == 0) ? QStringLiteral(".\n") : QStringLiteral(". ");
        else
            text += (inSentence == 4) ? QStringLiteral(", ") : QStringLiteral(" ");
    }
    return text;
}

// Should the suggestion dialog open after all, it is counted and "Отмена" ends the walk.
class DialogGuard : public QObject {
public:
    explicit DialogGuard(TfrSpellCheck* dialog) : dialog_(dialog) { dialog->installEventFilter(this); }
    int showings = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            ++showings;
            QMetaObject::invokeMethod(
                dialog_, [d = dialog_] { d->BitBtn3Click(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    TfrSpellCheck* dialog_;
};

std::vector<double> bestInTurn(const std::vector<std::function<void()>>& works, int rounds)
{
    std::vector<double> best(works.size(), 1e100);
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t w = 0; w < works.size(); ++w) {
            QElapsedTimer t;
            t.start();
            works[w]();
            best[w] = std::min(best[w], double(t.nsecsElapsed()) / 1e9);
        }
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int wordCount = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;

    try {
        // A speller of the benchmark's own, to build the text; the walks use the program's,
        // which the first walk loads.
        const vb::spell::Speller builder(vb::spell::kHunspellFolder);
        const QString text = russianText(builder, wordCount);

        std::vector<std::string> words;
        for (const vb::spell::Span& w : vb::spell::checkedWords(text))
            words.push_back(text.mid(w.start, w.length).toStdString());
        const QByteArray aff = QFile::encodeName(vb::spell::kHunspellFolder + QStringLiteral("/ru_RU.aff"));
        const QByteArray dic = QFile::encodeName(vb::spell::kHunspellFolder + QStringLiteral("/ru_RU.dic"));
        Hunspell hunspell(aff.constData(), dic.constData());

        TForm7 window;
        TfrSpellCheck dialog;
        window.setSuggestionDialog(&dialog);
        dialog.setMemo(window.memo());
        window.memo()->setWholeText(text);
        window.show();
        app.processEvents();
        DialogGuard guard(&dialog);
        std::printf("text: %d words (%zu checked words), %lld characters\n", wordCount, words.size(),
                    static_cast<long long>(text.size()));
        const int loadsBefore = vb::spell::dictionaryLoads();
        QElapsedTimer first;
        first.start();
        window.Button1Click();
        std::printf("first walk through the window, loading the dictionaries: %.3f s (dictionary loads: %d)\n",
                    double(first.nsecsElapsed()) / 1e9, vb::spell::dictionaryLoads() - loadsBefore);

        int accepted = 0;
        NoOffers noOffers;
        const std::vector<double> best =
            bestInTurn({
                           [&] {
                               accepted = 0;
                               for (const std::string& w : words)
                                   accepted += hunspell.spell(w) ? 1 : 0;
                           },
                           [&] {
                               FakePane pane(text);
                               vb::spell::spellingWalk(pane, vb::spell::connectSpeller(), noOffers);
                           },
                           [&] { window.Button1Click(); },
                       },
                       rounds);
        std::printf("dictionary loads after %d more walks of each kind: %d\n", rounds,
                    vb::spell::dictionaryLoads() - loadsBefore);
        if (accepted != int(words.size()) || noOffers.offers || guard.showings) {
            std::fprintf(stderr, "the text has errors: %zu of %zu accepted, %d offers, %d dialogs\n",
                         std::size_t(accepted), words.size(), noOffers.offers, guard.showings);
            return 1;
        }
        std::printf("baseline, Hunspell spell() on the words:  %8.2f ms  (%.2f us a word)\n", best[0] * 1e3,
                    best[0] * 1e6 / double(words.size()));
        std::printf("walk over a plain pane:                   %8.2f ms  ratio %.2f\n", best[1] * 1e3,
                    best[1] / best[0]);
        std::printf("walk through the spelling window:         %8.2f ms  ratio %.2f  (goal <= 3)\n", best[2] * 1e3,
                    best[2] / best[0]);
    } catch (const vb::Failure& f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.text()));
        return 1;
    }
    return 0;
}
