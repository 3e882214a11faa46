// SPDX-License-Identifier: GPL-3.0-or-later
// The session keeper: when it writes, what it writes, and what a write that fails or is cut
// short leaves behind.
#include "session/sessionkeeper.h"

#include "panes/textfile.h"
#include "common/qstringprint.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using vb::session::Session;
using vb::session::SessionKeeper;

namespace {

Session withTexts(const QString& left, const QString& right)
{
    Session s;
    s.panes[0].text = left;
    s.panes[1].text = right;
    return s;
}

// A working folder with its data folder; the panes are `panes`, snapshots are counted.
class KeeperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        if (withData_) {
            ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("data")));
        }
        file_ = vb::session::sessionFileIn(dir_.path());
    }
    void TearDown() override { vb::textfile::setWriteFunctionForTest(nullptr); }

    std::unique_ptr<SessionKeeper> makeKeeper()
    {
        auto k = std::make_unique<SessionKeeper>(
            file_,
            [this] {
                ++snapshots;
                return panes;
            },
            [this](const QString& text) { reports.append(text); });
        return k;
    }
    // The session in the file, or nothing when there is no readable one.
    std::optional<Session> kept() const
    {
        QFile f(file_);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        try {
            return vb::session::decode(f.readAll());
        } catch (const vb::session::FormatError&) {
            return std::nullopt;
        }
    }
    void writeFile(const QByteArray& bytes) const
    {
        QFile f(file_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray fileBytes() const
    {
        QFile f(file_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    bool withData_ = true;
    QTemporaryDir dir_;
    QString file_;
    Session panes = withTexts(QStringLiteral("исходный\u00A0текст\n"), QStringLiteral("рерайт"));
    int snapshots = 0;
    QStringList reports;
};

TEST_F(KeeperTest, WritesOnceAMomentAfterTheChangesStop)
{
    auto keeper = makeKeeper();
    keeper->setDelays(1000ms, 60s);
    for (int i = 0; i < 5; ++i) {
        keeper->changed();
        QTest::qWait(10);
    }
    EXPECT_FALSE(QFile::exists(file_)) << "written while the changes went on";
    ASSERT_TRUE(QTest::qWaitFor([&] { return snapshots > 0; }, 5000));
    keeper->waitIdle();
    EXPECT_EQ(kept(), panes);
    QTest::qWait(1200);
    EXPECT_EQ(snapshots, 1) << "one write for one burst of changes";
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(KeeperTest, WritesWhileTheChangesGoOnAtTheLatestAfterTheLongestWait)
{
    auto keeper = makeKeeper();
    keeper->setDelays(60s, 200ms);
    QElapsedTimer typing;
    typing.start();
    while (typing.elapsed() < 1500 && snapshots == 0) {
        keeper->changed();
        QTest::qWait(20);
    }
    EXPECT_GT(snapshots, 0) << "nothing written after 1.5 s of changes";
    keeper->waitIdle();
    EXPECT_EQ(kept(), panes);
}

TEST_F(KeeperTest, WriteNowPutsTheNewestPanesOverAWriteInProgress)
{
    // Every write call writes a little and waits, so the worker's write is still going on
    // when writeNow() comes.
    static std::atomic<bool> slow;
    slow = true;
    vb::textfile::setWriteFunctionForTest([](int fd, const void* data, size_t size) -> ssize_t {
        if (slow)
            std::this_thread::sleep_for(20ms);
        return ::write(fd, data, std::min<size_t>(size, 4096));
    });
    panes = withTexts(QString(40000, u'а'), QStringLiteral("old"));
    auto keeper = makeKeeper();
    keeper->setDelays(0ms, 0ms);
    keeper->changed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snapshots > 0; }, 5000));
    panes = withTexts(QStringLiteral("newest"), QStringLiteral("newest"));
    slow = false;
    keeper->changed();
    keeper->writeNow(); // waits for the write in progress, then writes the newest
    EXPECT_EQ(kept(), panes);
    keeper->waitIdle();
    QTest::qWait(50);
    EXPECT_EQ(kept(), panes) << "an older snapshot was written over the newest";
}

TEST_F(KeeperTest, TheWorkerLetsTheTextsGoBeforeItWrites)
{
    // While anyone else holds a pane's text, the pane's next edit copies the whole text.
    vb::textfile::setWriteFunctionForTest([](int fd, const void* data, size_t size) -> ssize_t {
        std::this_thread::sleep_for(20ms);
        return ::write(fd, data, std::min<size_t>(size, 4096));
    });
    panes = withTexts(QString(40000, u'а'), QString(40000, u'б'));
    auto keeper = makeKeeper();
    keeper->setDelays(0ms, 0ms);
    keeper->changed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snapshots > 0; }, 5000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return panes.panes[0].text.isDetached() && panes.panes[1].text.isDetached(); }, 5000))
        << "the worker held the texts";
    EXPECT_NE(kept(), panes) << "the write was over before it could be seen";
    keeper->waitIdle();
    EXPECT_EQ(kept(), panes);
}

TEST_F(KeeperTest, HeldSessionStaysUntilTheFirstChange)
{
    writeFile("the old session");
    auto keeper = makeKeeper();
    keeper->holdUntilChange();
    keeper->writeNow();
    EXPECT_EQ(fileBytes(), QByteArray("the old session"));
    keeper->changed();
    keeper->writeNow();
    EXPECT_EQ(kept(), panes);
}

TEST_F(KeeperTest, NothingIsWrittenWhenNothingChangedSinceTheRestore)
{
    writeFile("as restored");
    auto keeper = makeKeeper();
    keeper->noteUnchanged();
    keeper->writeNow();
    EXPECT_EQ(fileBytes(), QByteArray("as restored"));
    panes.panes[1].selStart = 3; // the caret moved
    keeper->writeNow();
    EXPECT_EQ(kept(), panes);
}

TEST_F(KeeperTest, AFailedWriteIsReportedOnceAndLeavesNoFile)
{
    // A folder where the file should be: every write fails.
    ASSERT_TRUE(QDir().mkpath(file_));
    auto keeper = makeKeeper();
    for (int i = 0; i < 3; ++i) {
        keeper->changed();
        keeper->writeNow();
    }
    EXPECT_EQ(reports.size(), 1) << reports.join(u'|').toStdString();
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("Cannot create file"))) << reports[0].toStdString();
    EXPECT_EQ(QDir(QFileInfo(file_).path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{QStringLiteral("session.txt")});
}

class KeeperWithoutDataTest : public KeeperTest {
protected:
    KeeperWithoutDataTest() { withData_ = false; }
};

TEST_F(KeeperWithoutDataTest, WritesNothingAndReportsNothing)
{
    auto keeper = makeKeeper();
    keeper->setDelays(0ms, 0ms);
    keeper->changed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snapshots > 0; }, 5000));
    keeper->waitIdle();
    keeper->changed();
    keeper->writeNow();
    QTest::qWait(20);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file_).path()));
    EXPECT_TRUE(reports.isEmpty()) << reports.join(u'|').toStdString();
}

// A process killed (kill -9) in the middle of writing the session leaves the session before it
// whole: the new one was going into a temporary file.
TEST_F(KeeperTest, AKillDuringAWriteLeavesThePreviousSessionWhole)
{
    {
        auto keeper = makeKeeper();
        keeper->writeNow();
    }
    const Session previous = panes;
    ASSERT_EQ(kept(), previous);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A slow write of a large session, 4 KB at a time.
        vb::textfile::setWriteFunctionForTest([](int fd, const void* data, size_t size) -> ssize_t {
            std::this_thread::sleep_for(2ms);
            return ::write(fd, data, std::min<size_t>(size, 4096));
        });
        panes = withTexts(QString(2'000'000, u'ж'), QString(1000, u'x'));
        SessionKeeper keeper(file_, [this] { return panes; }, {});
        keeper.changed();
        keeper.writeNow();
        ::_exit(0);
    }
    // Killed once the new session's temporary file has grown past its first pieces.
    const QDir data(QFileInfo(file_).path());
    auto partWritten = [&] {
        for (const QFileInfo& f : data.entryInfoList(QDir::Files | QDir::Hidden))
            if (f.fileName() != QStringLiteral("session.txt") && f.size() > 40000)
                return true;
        return false;
    };
    const bool caught = QTest::qWaitFor(partWritten, 20000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(caught) << "the child's write was not seen under way";
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(kept(), previous);

    // The next run writes over what was left.
    panes = withTexts(QStringLiteral("next"), QStringLiteral("run"));
    auto keeper = makeKeeper();
    keeper->writeNow();
    EXPECT_EQ(kept(), panes);
}

} // namespace
