// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineParser>
#include <QSet>
#include <QString>

#include <functional>
#include <utility>

// What the batch tools share: the command line with its help and version, the exit statuses,
// the one line that reports a failure, and telling whether an output would replace a file the
// run reads.
namespace vb::tools {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Parses the process's command line with `parser`, which holds the tool's own options, after
// adding -h/--help and -v/--version. The tool's name is the application name. --help prints
// the parser's help followed by `notes`, --version prints the name and the program's version;
// both then exit with 0. Wrong usage prints the parser's message, which names the option, and
// exits with 2.
void parseCommandLine(QCommandLineParser& parser, const QString& notes);

// Reports wrong usage found after parsing (a bad value, options that exclude each other):
// "name: message" and a hint on standard error, then exits with 2.
[[noreturn]] void exitWithUsageError(const QString& message);

// The value of an option that names a file or folder, empty when the option is not given; an
// empty name given is wrong usage.
QString nameOption(const QCommandLineParser& parser, const QCommandLineOption& option);

// Runs a tool's work and gives its exit status: 0 when the work ends, 1 after any failure,
// which it reports in one line "name: where: text" on standard error. `where` names what the
// work is busy with (a file name, "standard input"); the work keeps it up to date.
int runWork(const std::function<void(QString& where)>& work);

// Whether `a` and `b` name one file: the same name once both are absolute and clean, with
// symbolic links followed, or the same file (device and inode) under another name.
bool sameFile(const QString& a, const QString& b);

// Files told apart by the rule of sameFile.
class FileSet {
public:
    void insert(const QString& file);
    bool contains(const QString& file) const;

private:
    QSet<QString> names_;
    QSet<std::pair<quint64, quint64>> inodes_;
};

} // namespace vb::tools
