// SPDX-License-Identifier: GPL-3.0-or-later
// Find and replace against the plain string operation that does the same work, in one run:
//   replace-all of 20 000 occurrences in a 2 MB pane   vs  one QString::replace over the text
//   one find step without match case in a 10 MB pane   vs  one case-sensitive QString::indexOf
// Each is timed on a pane over a plain string (the logic alone) and on the program's pane
// (PaneEdit, with its document changed or its selection set). Rounds alternate; the best
// round of each counts. For the PaneEdit, taking the whole result text is timed as its floor. Run with
// QT_QPA_PLATFORM=offscreen. Arguments: [rounds].

#include "panes/paneedit.h"
#include "search/search.h"
#include "common/fakepane.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using namespace vb::search;

double seconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Lines of about 80 characters of Cyrillic and Latin words; `word` is put in `times` times,
// evenly spread, and occurs nowhere else.
QString makeText(qsizetype characters, const QString& word, int times)
{
    static const char* const words[] = {
        "синоним",     "текст",   "рерайт", "статья", "слово",   "проверка",   "орфография", "copywriting",
        "text",        "rewrite", "the",    "and",    "synonym", "dictionary", "window",     "пример",
        "предложение", "и",       "в",      "на",     "который", "словарь",    "замена",     "Верба",
    };
    QString text;
    text.reserve(characters + 256);
    quint32 seed = 12345;
    qsizetype lineStart = 0;
    const qsizetype every = times > 0 ? characters / times : characters * 2;
    qsizetype nextWord = every / 2;
    int put = 0;
    while (text.size() < characters || put < times) {
        if (put < times && text.size() >= nextWord) {
            // The word with a neighbour of its own, never as part of another word.
            text += word;
            ++put;
            nextWord += every;
        } else {
            seed = seed * 1664525u + 1013904223u;
            text += QString::fromUtf8(words[(seed >> 8) % std::size(words)]);
        }
        if (text.size() - lineStart >= 80) {
            text += u'\n';
            lineStart = text.size();
        } else {
            text += u' ';
        }
    }
    return text;
}

void report(const char* what, double baseline, double ours, double goal)
{
    std::printf("  %-58s %8.2f ms  ratio %6.2f x%s\n", what, ours * 1e3, ours / baseline,
                goal > 0 ? (ours / baseline <= goal ? "  (goal met)" : "  (goal missed)") : "");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 9;
    const QString word = QStringLiteral("Вербалон");
    const QString with = QStringLiteral("Verbalon");

    // Replace-all.
    const QString replaceText = makeText(2 * 1024 * 1024, word, 20000);
    ReplaceOptions replaceAll;
    replaceAll.findText = word.toLower(); // letter case ignored, as the dialog starts
    replaceAll.replaceText = with;
    ReplaceOptions replaceAllCase = replaceAll;
    replaceAllCase.findText = word;
    replaceAllCase.matchCase = true;
    QString expected = replaceText;
    expected.replace(word, with);
    vb::PaneEdit edit;
    edit.resize(500, 700);
    edit.show();
    QApplication::processEvents();
    FakePane none;
    double baseReplace = 1e9, fakeReplace = 1e9, fakeReplaceCase = 1e9, editReplace = 1e9, editFloor = 1e9;
    for (int round = 0; round < rounds; ++round) {
        // The short ones several times a round, in turn, so that a busy machine slows all alike.
        for (int again = 0; again < 5; ++again) {
            QString copy = replaceText;
            baseReplace = std::min(baseReplace, seconds([&] { copy.replace(word, with); }));
            std::pair<const ReplaceOptions*, double*> runs[] = {{&replaceAll, &fakeReplace},
                                                                {&replaceAllCase, &fakeReplaceCase}};
            if (again % 2)
                std::swap(runs[0], runs[1]);
            for (auto [options, best] : runs) {
                FakePane pane(replaceText);
                FindOptions find;
                *best = std::min(*best, seconds([&] { replacement(pane, none, find, *options, ReplaceAction::All); }));
                if (pane.text() != expected) {
                    std::fprintf(stderr, "replace-all on a string pane gave another text\n");
                    return 1;
                }
            }
        }
        edit.setWholeText(replaceText);
        QApplication::processEvents();
        FindOptions find;
        editReplace = std::min(editReplace, seconds([&] {
                                   replacement(edit, none, find, replaceAll, ReplaceAction::All);
                                   QApplication::processEvents();
                               }));
        if (edit.text() != expected) {
            std::fprintf(stderr, "replace-all on a PaneEdit gave another text\n");
            return 1;
        }
        // What the document costs at least: taking the whole result at once.
        edit.setWholeText(replaceText);
        QApplication::processEvents();
        editFloor = std::min(editFloor, seconds([&] {
                                 edit.setWholeText(expected);
                                 QApplication::processEvents();
                             }));
    }
    std::printf("replace-all: %lld characters, %d occurrences, best of %d rounds\n",
                static_cast<long long>(replaceText.size()), 20000, rounds);
    std::printf("  %-58s %8.2f ms\n", "baseline: one QString::replace (match case)", baseReplace * 1e3);
    report("replace-all, string pane, match case off", baseReplace, fakeReplace, 20);
    report("replace-all, string pane, match case on", baseReplace, fakeReplaceCase, 20);
    report("replace-all, PaneEdit, match case off (document changed)", baseReplace, editReplace, 0);
    std::printf("  %-58s %8.2f ms\n", "PaneEdit floor: setWholeText of the result", editFloor * 1e3);
    std::printf("  %-58s %17s %6.2f x\n", "replace-all on a PaneEdit against that floor", "", editReplace / editFloor);

    // One find step.
    const QString findText = makeText(10 * 1024 * 1024, QString(), 0) + word;
    FindOptions findOptions;
    findOptions.findText = word.toLower();
    double baseFind = 1e9, fakeFind = 1e9, editFind = 1e9, editColdFind = 1e9, editPaint = 1e9;
    edit.setWholeText(findText);
    QApplication::processEvents();
    qsizetype found = -1;
    for (int round = 0; round < rounds; ++round) {
        for (int again = 0; again < 5; ++again) {
            baseFind = std::min(baseFind, seconds([&] { found = findText.indexOf(word); }));
            FakePane pane(findText);
            fakeFind = std::min(fakeFind, seconds([&] { findStep(pane, none, findOptions); }));
            if (pane.selStart() != found || pane.selLength() != word.size()) {
                std::fprintf(stderr, "the find step on a string pane selected another place\n");
                return 1;
            }
        }
        // The pane as a find step meets it after the first one: its text already known.
        edit.setSelStart(0);
        QApplication::processEvents();
        editFind = std::min(editFind, seconds([&] { findStep(edit, none, findOptions); }));
        editPaint = std::min(editPaint, seconds([&] { QApplication::processEvents(); }));
        if (edit.selStart() != found || edit.selLength() != word.size()) {
            std::fprintf(stderr, "the find step on a PaneEdit selected another place\n");
            return 1;
        }
        // Right after a change, the pane builds its text once.
        edit.replaceForGood(0, 1, findText.left(1));
        edit.setSelStart(0);
        QApplication::processEvents();
        editColdFind = std::min(editColdFind, seconds([&] { findStep(edit, none, findOptions); }));
        QApplication::processEvents();
    }
    std::printf("find step: %lld characters, the only occurrence at the end, best of %d rounds\n",
                static_cast<long long>(findText.size()), rounds);
    std::printf("  %-58s %8.2f ms\n", "baseline: one QString::indexOf (match case)", baseFind * 1e3);
    report("find step, string pane, match case off", baseFind, fakeFind, 3);
    report("find step, PaneEdit, match case off", baseFind, editFind, 3);
    report("find step, PaneEdit, right after a one-character change", baseFind, editColdFind, 0);
    std::printf("  %-58s %8.2f ms\n", "(the PaneEdit's repaint at the found place afterwards)", editPaint * 1e3);
    return 0;
}
