// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// A random exerciser of the whole program: it starts the window set as the program does and
// performs user actions through the real widgets (keys, clicks, menu commands, the buttons of
// every window, answers to modal dialogs), checking after each action that the program still
// answers and that the panes, their counters, undo, the clipboard and saved files agree with
// what the actions did.
//
// An action is one line "name seed": the name says what the user does, the seed draws
// everything the action needs (the text typed, the place clicked, the answers given to the
// dialogs it opens), so a list of actions replays the same way without the generator that made
// it, and any sub-list of it is still a valid list (the shrinking step relies on that).
namespace vb::monkey {

struct Action {
    QString name;
    std::uint64_t seed = 0;
    QString line() const;
    static std::optional<Action> parse(const QString& line);
};

// Reads a list of actions: one per line, blank lines and lines starting with '#' skipped.
std::vector<Action> readActions(const QString& path, QString* error);
void writeActions(const QString& path, const std::vector<Action>& actions, const QString& header = {});

// `count` actions drawn from `seed`. The choice of each action depends on the state of the
// windows, so the list is made while it runs: see Exerciser::runRandom.
struct Outcome {
    bool ok = true;
    QString failure;               // what broke, empty when ok
    std::vector<Action> performed; // every action performed, the failing one last
};

struct Options {
    // How long the event loop may stay without turning before the program counts as not
    // answering.
    int answerLimitMs = 2000;
    // A file to which each action is appended (and flushed) before it runs, so that a crash
    // leaves the list behind; empty for none.
    QString journal;
    // Prints each action as it runs.
    bool verbose = false;
};

class Exerciser {
public:
    explicit Exerciser(Options options = {});
    ~Exerciser();
    Exerciser(const Exerciser&) = delete;
    Exerciser& operator=(const Exerciser&) = delete;

    // Random actions drawn from `seed`, until `count` have run or one fails.
    Outcome runRandom(std::uint64_t seed, int count);
    // The given actions in order, until one fails.
    Outcome replay(const std::vector<Action>& actions);

    // Every action name the exerciser knows.
    static QStringList actionNames();

private:
    struct State;
    State* s_;
};

// The last `n` actions as lines, for a failure report.
QString lastActions(const std::vector<Action>& actions, int n = 50);

} // namespace vb::monkey
