// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolrun.h"

#include "base/failure.h"
#include "base/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>

#include <sys/stat.h>

namespace vb::tools {

namespace {

QByteArray toolName()
{
    return QCoreApplication::applicationName().toLocal8Bit();
}

// The name a file will be known by: its target when it is a link to an existing file,
// otherwise its absolute name without "." and ".." parts.
QString fileKey(const QString& name)
{
    const QFileInfo info(name);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The device and inode of an existing file, links followed.
std::optional<std::pair<quint64, quint64>> inodeOf(const QString& name)
{
    struct stat st;
    if (::stat(QFile::encodeName(name).constData(), &st) != 0)
        return std::nullopt;
    return std::pair<quint64, quint64>(st.st_dev, st.st_ino);
}

// One line, whatever the text holds.
QByteArray oneLine(QString text)
{
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text.toLocal8Bit();
}

} // namespace

void parseCommandLine(QCommandLineParser& parser, const QString& notes)
{
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    if (!parser.parse(QCoreApplication::arguments()))
        exitWithUsageError(parser.errorText());
    if (parser.isSet(help)) {
        // The parser's usage line names the program as it was started (often a whole path).
        QString text = parser.helpText();
        const QString started = QCoreApplication::arguments().constFirst();
        const QString usage = QStringLiteral("Usage: ");
        if (text.startsWith(usage + started))
            text.replace(usage.size(), started.size(), QCoreApplication::applicationName());
        std::fputs((text + u'\n' + notes).toLocal8Bit().constData(), stdout);
        std::exit(kExitDone);
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", toolName().constData(), kVersion);
        std::exit(kExitDone);
    }
}

void exitWithUsageError(const QString& message)
{
    const QByteArray name = toolName();
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", name.constData(),
                 oneLine(message).constData(), name.constData());
    std::exit(kExitUsage);
}

QString nameOption(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    const QString value = parser.value(option);
    if (parser.isSet(option) && value.isEmpty()) {
        const QString name = option.names().constLast();
        exitWithUsageError(QStringLiteral("Option '%1%2' needs a name, not an empty one.")
                               .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
    }
    return value;
}

int runWork(const std::function<void(QString& where)>& work)
{
    QString where;
    const auto report = [&](const QString& text) {
        const QString line = where.isEmpty() ? text : where + QStringLiteral(": ") + text;
        std::fprintf(stderr, "%s: %s\n", toolName().constData(), oneLine(line).constData());
    };
    try {
        work(where);
        return kExitDone;
    } catch (const Failure& failure) {
        report(failure.text());
    } catch (const std::bad_alloc&) {
        report(QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        report(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(QStringLiteral("Unknown failure"));
    }
    return kExitFailed;
}

bool sameFile(const QString& a, const QString& b)
{
    if (fileKey(a) == fileKey(b))
        return true;
    const auto inode = inodeOf(a);
    return inode && inode == inodeOf(b);
}

void FileSet::insert(const QString& file)
{
    names_.insert(fileKey(file));
    if (const auto inode = inodeOf(file))
        inodes_.insert(*inode);
}

bool FileSet::contains(const QString& file) const
{
    if (names_.contains(fileKey(file)))
        return true;
    const auto inode = inodeOf(file);
    return inode && inodes_.contains(*inode);
}

} // namespace vb::tools
