// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/workfolder.h"

#include "base/failure.h"
#include "base/fileio.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace vb {

namespace {

// Prepares a working folder and gives it a starting dictionary when it has none. The folders are
// made first, then the data folder is searched, and only then is the default read and written.
// Nothing is remembered between calls, so a repeated call finds the dictionary and returns early.
bool holdsDictionary(const QDir& data)
{
    // System also lists broken symbolic links, so a dangling Voc.txt link counts as a dictionary
    // and is left alone.
    const QStringList entries = data.entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : entries) {
        // On a case-sensitive file system an exact lookup would miss "voc.TXT" and a second
        // dictionary would be added beside it.
        if (name.compare(QStringLiteral("Voc.txt"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QString prepareOwnWorkingFolder(const QString& dataHome, const QString& defaultDictionary)
{
    const QString folder = QDir(dataHome).filePath(QStringLiteral("verbalon"));
    const QDir data(QDir(folder).filePath(QStringLiteral("data")));
    // mkpath makes missing parents too and succeeds when the folder already exists.
    if (!QDir().mkpath(data.path()))
        throw Failure(QStringLiteral("Cannot create folder \"%1\"").arg(data.absolutePath()));
    if (holdsDictionary(data))
        return folder;
    QByteArray bytes;
    try {
        bytes = fileio::readFile(defaultDictionary);
    } catch (const fileio::IoError&) {
        return folder; // no default installed: the usual failure shows when it is read
    }
    try {
        // Atomic, so that a start interrupted half-way never leaves half a dictionary.
        fileio::replaceFile(data.filePath(QStringLiteral("Voc.txt")),
                            [&bytes](int fd) { fileio::writeAll(fd, bytes); });
    } catch (const fileio::IoError&) {
        throw Failure(
            QStringLiteral("Cannot create file \"%1\"").arg(data.absoluteFilePath(QStringLiteral("Voc.txt"))));
    }
    return folder;
}

QString userDataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString installedDefaultDictionary()
{
    // Relative to the executable, not the current folder: a program in /usr/bin gets
    // /usr/bin/../share/verbalon/Voc.txt.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/verbalon/Voc.txt"));
}

} // namespace vb
