// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/failure.h"
#include "frame/termination.h"
#include "frame/workfolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

namespace {

// Tests how the program's own working folder is made at start-up, on real temporary directories,
// and how a termination signal ends the Qt event loop. The folder cases are rows of a table:
// write() lays out what exists beforehand, vb::prepareOwnWorkingFolder() runs once for a row, and
// contents() reads back what is there afterwards. The signal test enters exec() itself, so a
// QCoreApplication has to exist before the tests run.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Makes the parent folders first, because QFile creates only the file itself. A failed ASSERT_TRUE
// leaves this function only; the calling test goes on.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct OwnFolderCase {
    const char* what;
    const char* existingDictionary; // name under data/, or nullptr
    bool defaultInstalled;
    // With nullptr the contents are not compared, and filesInData alone decides the row.
    const char* expectedFile; // under data/, after the start
    QByteArray expectedBytes;
    int filesInData;
};

const OwnFolderCase kOwnFolderCases[] = {
    {"a first start copies the default dictionary in", nullptr, true, "Voc.txt", "default|standard\r\n", 1},
    {"a later start keeps the user's dictionary as it is", "Voc.txt", true, "Voc.txt", "mine|own\r\n", 1},
    {"a dictionary named in other letter case counts as the dictionary", "voc.TXT", true, "voc.TXT", "mine|own\r\n", 1},
    {"without an installed default the folder is made without a dictionary", nullptr, false, nullptr, {}, 0},
};

} // namespace

TEST(OwnWorkingFolder, IsMadeUnderTheDataHomeAndNeverLosesTheUsersDictionary)
{
    for (const OwnFolderCase& c : kOwnFolderCases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        QTemporaryDir installed;
        const QString defaultDictionary = installed.filePath(QStringLiteral("Voc.txt"));
        if (c.defaultInstalled)
            write(defaultDictionary, "default|standard\r\n");
        const QString data = home.filePath(QStringLiteral("verbalon/data"));
        // These bytes differ from the default's, so an overwritten dictionary shows in the
        // comparison. For "voc.TXT" the expected count of 1 also rules out a second Voc.txt beside
        // it.
        if (c.existingDictionary)
            write(data + u'/' + QString::fromLatin1(c.existingDictionary), "mine|own\r\n");

        const QString folder = vb::prepareOwnWorkingFolder(home.path(), defaultDictionary);

        EXPECT_EQ(folder, home.filePath(QStringLiteral("verbalon")));
        EXPECT_TRUE(QFileInfo(data).isDir());
        const QStringList files = QDir(data).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(files.size(), c.filesInData) << files.join(u' ').toStdString();
        if (c.expectedFile) {
            EXPECT_EQ(contents(data + u'/' + QString::fromLatin1(c.expectedFile)), c.expectedBytes);
        }
    }
}

TEST(OwnWorkingFolder, AFolderThatCannotBeMadeFailsWithItsName)
{
    QTemporaryDir home;
    // A plain file takes the folder's name, so nothing can be made below it, whatever rights the
    // user running the test has.
    write(home.filePath(QStringLiteral("verbalon")), "a file where the folder should be");
    try {
        vb::prepareOwnWorkingFolder(home.path(), home.filePath(QStringLiteral("none.txt")));
        FAIL() << "no failure";
    } catch (const vb::Failure& f) {
        EXPECT_TRUE(f.text().startsWith(QStringLiteral("Cannot create folder \""))) << f.what();
        EXPECT_TRUE(f.text().contains(QStringLiteral("verbalon/data"))) << f.what();
    }
}

// SIGTERM (and SIGINT, SIGHUP) ends the event loop as "Выход" does, with code 0.
TEST(Termination, ASignalEndsTheEventLoopWithCodeZero)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        // Has to exist before the signal is raised: by default each of these three signals ends
        // the process, and the test run with it.
        vb::QuitOnTermination quit;
        QTimer limit;
        limit.setSingleShot(true);
        // Code 7 tells a loop stopped by the limit from one ended by the signal, which gives 0.
        QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        limit.start(30000);
        // The timer fires only once exec() runs, so the signal arrives inside the loop.
        QTimer::singleShot(0, [signal] { std::raise(signal); });
        EXPECT_EQ(QCoreApplication::exec(), 0) << "the loop ran until the limit";
    }
}
