// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/module.h"

#include "base/failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace vb {
namespace {

// Looks for a module's file in an ordered list of folders, loads the first one found and resolves
// one symbol in it. A folder set for tests replaces the whole list. Failures of every kind leave
// as one Failure with a reason.
QString folderForTest;

} // namespace

QStringList moduleFolders()
{
    if (!folderForTest.isEmpty())
        return {folderForTest};
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + u'/' + QStringLiteral(VB_MODULE_FOLDER_FROM_PROGRAM))};
}

QFunctionPointer moduleFunction(const QString& what, const QString& name, const char* symbol)
{
    const QString file = name + QStringLiteral(".so");
    const QStringList folders = moduleFolders();
    QString reason;
    for (const QString& folder : folders) {
        const QString path = folder + u'/' + file;
        if (!QFileInfo(path).isFile())
            continue;
        // Loaded once per process; the library object may go, the module stays.
        QLibrary module(path);
        if (!module.load()) {
            reason = module.errorString();
            // A file that exists but does not load ends the search, so the loader's own message is
            // reported and a copy in a later folder is not tried.
            break;
        }
        if (const QFunctionPointer function = module.resolve(symbol))
            return function;
        reason = module.errorString();
        break;
    }
    // No message so far means the file was in none of the folders, so the text lists those
    // searched.
    if (reason.isEmpty())
        reason = QStringLiteral("%1 not found in %2").arg(file, folders.join(QStringLiteral(", ")));
    throw Failure(QStringLiteral("Cannot load %1: %2").arg(what, reason));
}

void setModuleFolderForTest(const QString& folder)
{
    folderForTest = folder;
}

} // namespace vb
