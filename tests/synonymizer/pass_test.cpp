// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/fakepane.h"

#include "base/failure.h"
#include "oracles/synonymizer_reference.h"
#include "synonymizer/orderedwork.h"
#include "base/fileio.h"
#include "synonymizer/dictionary.h"
#include "synonymizer/pass.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include <cerrno>
#include <functional>
#include <vector>

#include <unistd.h>

using namespace vb::syn;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

int openDescriptors()
{
    return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

// Runs each test in a fresh temporary folder as the current folder, with a data folder in it,
// and comes back to the previous current folder afterwards.
class SynonymizerPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        ASSERT_TRUE(QDir().mkdir("data"));
    }
    void TearDown() override { QDir::setCurrent(previous); }

    QString path(const QString& relative) const { return dir.filePath(relative); }

    // The failure text of a pass that must fail; the result pane must keep its text.
    QString failureOf(const QString& sourceText)
    {
        FakePane source(sourceText);
        FakePane result("previous result");
        const int descriptors = openDescriptors();
        try {
            synonymizationPass(source, result, gen);
        } catch (const vb::Failure& f) {
            EXPECT_EQ(result.text(), "previous result");
            EXPECT_EQ(result.wholeTextSets, 0);
            EXPECT_EQ(source.text(), sourceText);
            EXPECT_EQ(openDescriptors(), descriptors) << "a file stayed open";
            return f.text();
        }
        ADD_FAILURE() << "the pass succeeded";
        return {};
    }

    QTemporaryDir dir;
    QString previous;
    Generator gen;
};

TEST_F(SynonymizerPass, WorkedExampleFilesAndResultPane)
{
    writeFile("data/Voc.txt", "big|large|huge\r\nfast|quick\r\n");
    FakePane source("a big house was built fast\nbig big fast");
    FakePane result;
    synonymizationPass(source, result, gen);
    EXPECT_EQ(readAll("data/PrayIn.txt"), QByteArray("a big house was built fast\r\nbig big fast"));
    EXPECT_EQ(readAll("data/PrayOut.txt"), QByteArray("a large house was built quick\r\nlarge big quick\r\n"));
    EXPECT_EQ(result.text(), "a large house was built quick\nlarge big quick\n");
    EXPECT_EQ(source.text(), "a big house was built fast\nbig big fast");
    EXPECT_EQ(gen.state(), 1828254910u);
}

TEST_F(SynonymizerPass, SecondPassContinuesTheSequence)
{
    writeFile("data/Voc.txt", "a|b|c|d|e|f|g|h\r\n");
    FakePane source("a\na\na\na");
    FakePane first;
    FakePane second;
    synonymizationPass(source, first, gen);
    const std::uint32_t afterFirst = gen.state();
    Generator expected;
    expected.skip(32);
    EXPECT_EQ(afterFirst, expected.state());
    synonymizationPass(source, second, gen);
    expected.skip(32);
    EXPECT_EQ(gen.state(), expected.state());
    EXPECT_NE(first.text(), second.text());
}

// The data folder's dictionary files, and the one the pass reads (the dictionary pane reads
// the same, through the same dictionaryPath()).
struct NameCase {
    std::vector<const char*> present;
    const char* read;
};

class SynonymizerDictionaryName : public SynonymizerPass, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SynonymizerDictionaryName, TheFileReadIsFoundWithoutRegardToCaseAndTheSameWhateverTheListingOrder)
{
    for (const char* name : GetParam().present)
        writeFile(QString("data/") + name, QByteArray("big|") + name + "\r\n");
    EXPECT_EQ(dictionaryPath(), QString("data/") + GetParam().read);
    EXPECT_EQ(dictionaryPath("data/voc.txt"), QString("data/") + GetParam().read);
    FakePane source("big");
    FakePane result;
    synonymizationPass(source, result, gen);
    EXPECT_EQ(result.text(), QString(GetParam().read) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Spellings, SynonymizerDictionaryName,
                         ::testing::Values(NameCase{{"Voc.txt"}, "Voc.txt"}, NameCase{{"voc.txt"}, "voc.txt"},
                                           NameCase{{"VOC.TXT"}, "VOC.TXT"}, NameCase{{"vOc.TxT"}, "vOc.TxT"},
                                           // Voc.txt itself goes first, then the names in the order of their codes.
                                           NameCase{{"voc.txt", "Voc.txt"}, "Voc.txt"},
                                           NameCase{{"VOC.TXT", "Voc.txt", "voc.txt"}, "Voc.txt"},
                                           NameCase{{"voc.txt", "VOC.TXT"}, "VOC.TXT"},
                                           NameCase{{"voc.txt", "vOc.TxT"}, "vOc.TxT"}));

TEST_F(SynonymizerPass, WithoutADictionaryEachReaderGetsItsOwnSpellingOfTheName)
{
    writeFile("data/Voc.txt.bak", "big|large\r\n");
    EXPECT_EQ(dictionaryPath(), "data/Voc.txt");
    EXPECT_EQ(dictionaryPath("data/voc.txt"), "data/voc.txt");
}

TEST_F(SynonymizerPass, DataFolderOfTheMomentIsUsed)
{
    writeFile("data/Voc.txt", "big|large\r\n");
    QTemporaryDir other;
    ASSERT_TRUE(QDir(other.path()).mkdir("data"));
    writeFile(other.filePath("data/Voc.txt"), "big|huge\r\n");
    ASSERT_TRUE(QDir::setCurrent(other.path()));
    FakePane source("big");
    FakePane result;
    synonymizationPass(source, result, gen);
    EXPECT_EQ(result.text(), "huge\n");
    EXPECT_TRUE(QFile::exists(other.filePath("data/PrayOut.txt")));
    EXPECT_FALSE(QFile::exists(path("data/PrayOut.txt")));
}

TEST_F(SynonymizerPass, EditedDictionaryTakesEffectAtTheNextPass)
{
    writeFile("data/Voc.txt", "big|large\r\n");
    FakePane source("big");
    FakePane result;
    synonymizationPass(source, result, gen);
    EXPECT_EQ(result.text(), "large\n");
    writeFile("data/Voc.txt", "big|huge\r\n");
    synonymizationPass(source, result, gen);
    EXPECT_EQ(result.text(), "huge\n");
}

TEST_F(SynonymizerPass, Windows1251Dictionary)
{
    // "дом|здание" in Windows-1251.
    writeFile("data/Voc.txt", QByteArray("\xE4\xEE\xEC|\xE7\xE4\xE0\xED\xE8\xE5\r\n"));
    FakePane source(QString::fromUtf8("большой дом"));
    FakePane result;
    synonymizationPass(source, result, gen);
    EXPECT_EQ(result.text(), QString::fromUtf8("большой здание\n"));
    EXPECT_EQ(readAll("data/PrayOut.txt"), QString::fromUtf8("большой здание\r\n").toUtf8());
}

TEST_F(SynonymizerPass, EmptyPaneStillNeedsTheDictionary)
{
    writeFile("data/Voc.txt", "big|large\r\n");
    FakePane source;
    FakePane result("old");
    synonymizationPass(source, result, gen);
    EXPECT_EQ(readAll("data/PrayIn.txt"), QByteArray());
    EXPECT_EQ(readAll("data/PrayOut.txt"), QByteArray());
    EXPECT_EQ(result.text(), "");
    EXPECT_EQ(gen.state(), 0u);
    ASSERT_TRUE(QFile::remove("data/Voc.txt"));
    EXPECT_EQ(failureOf(""), "File not found");
}

// Failures, each at the step that meets it.

TEST_F(SynonymizerPass, NoDataFolderFailsAtTheInputScratchFile)
{
    ASSERT_TRUE(QDir("data").removeRecursively());
    const QString text = failureOf("big");
    const QString expected =
        QString("Cannot create file \"%1\". ").arg(QFileInfo("data/PrayIn.txt").absoluteFilePath());
    EXPECT_TRUE(text.startsWith(expected)) << text.toStdString();
    EXPECT_EQ(gen.state(), 0u);
}

TEST_F(SynonymizerPass, MissingDictionary)
{
    EXPECT_EQ(failureOf("big"), "File not found");
    EXPECT_EQ(readAll("data/PrayIn.txt"), QByteArray("big"));
}

TEST_F(SynonymizerPass, DictionaryThatIsAFolder)
{
    ASSERT_TRUE(QDir().mkdir("data/Voc.txt"));
    EXPECT_EQ(failureOf("big"), "File access denied");
}

TEST_F(SynonymizerPass, OutputScratchThatIsAFolder)
{
    writeFile("data/Voc.txt", "big|large\r\n");
    ASSERT_TRUE(QDir().mkdir("data/PrayOut.txt"));
    EXPECT_EQ(failureOf("big"), "File access denied");
}

TEST_F(SynonymizerPass, OutputScratchOnAFullDisk)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    writeFile("data/Voc.txt", "big|large\r\n");
    ASSERT_TRUE(QFile::link("/dev/full", "data/PrayOut.txt"));
    EXPECT_EQ(failureOf("big"), "Disk full");
}

// The output scratch file's disk fills up after its first megabyte: the first write into it
// goes through, every later one fails. Other files are written as usual.
int outputWrites = 0;
ssize_t diskFullAfterFirstOutputWrite(int fd, const void* data, size_t size)
{
    const QString target = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    if (target.endsWith(QStringLiteral("/PrayOut.txt")) && outputWrites++ > 0) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, size);
}

TEST_F(SynonymizerPass, AFailureWhileWritingKeepsTheDrawsOfTheLinesRewrittenBeforeIt)
{
    writeFile("data/Voc.txt", "big|large|huge\r\nfast|quick\r\n");
    constexpr int kLines = 100000;
    constexpr std::uint64_t kDrawsPerLine = 5;
    QString text;
    for (int i = 0; i < kLines; ++i)
        text += QStringLiteral("a big house was built fast, line %1\n").arg(i);
    outputWrites = 0;
    vb::fileio::setWriteFunctionForTest(diskFullAfterFirstOutputWrite);
    const QString failure = failureOf(text);
    vb::fileio::setWriteFunctionForTest(nullptr);
    ASSERT_EQ(failure, "Disk full");
    ASSERT_GE(outputWrites, 2);

    // The state stands a whole number of lines after the start: at least the lines that
    // reached the file, and fewer than all of them.
    const qsizetype linesInFile = readAll("data/PrayOut.txt").count('\n');
    ASSERT_GT(linesInFile, 0);
    Generator walk;
    qsizetype linesDrawn = -1;
    for (qsizetype line = 0; line <= kLines; ++line, walk.skip(kDrawsPerLine)) {
        if (walk.state() == gen.state()) {
            linesDrawn = line;
            break;
        }
    }
    EXPECT_GE(linesDrawn, linesInFile);
    EXPECT_LT(linesDrawn, kLines);

    // The next pass goes on from there instead of repeating those draws.
    const std::uint32_t afterFailure = gen.state();
    FakePane source("big fast\nbig");
    FakePane result;
    synonymizationPass(source, result, gen);
    Generator expected(afterFailure);
    QByteArray expectedOutput;
    rewriteTextReference(u"big fast\nbig", parseSynonymTable(u"big|large|huge\r\nfast|quick\r\n"), expected,
                         [&](QByteArrayView bytes) { expectedOutput += bytes; });
    EXPECT_EQ(readAll("data/PrayOut.txt"), expectedOutput);
    EXPECT_EQ(gen.state(), expected.state());
}

TEST_F(SynonymizerPass, OutputScratchIsLoadedIntoTheResultPane)
{
    // The result pane gets what the file holds, decoded and normalised by the pane load.
    writeFile("data/Voc.txt", "x|y\r\n");
    FakePane source("x\n\nx");
    FakePane result;
    synonymizationPass(source, result, gen);
    EXPECT_EQ(result.text(), "y\n\ny\n");
    EXPECT_EQ(result.wholeTextSets, 1);
}

// The pass's threads: chunks of lines rewritten side by side, handed on in order.

// Many lines in small chunks, rewritten by several threads, against one thread: same bytes,
// handed on in order, and the same end state.
TEST(SynonymizerThreads, ManyChunksGiveTheOneThreadResult)
{
    const CompiledTable compiled(parseSynonymTable(QStringLiteral("ab|ba|b\nb|c|cc\nc|a\n")));
    QString text;
    std::mt19937 rng(7);
    for (int l = 0; l < 3000; ++l) {
        const int len = int(rng() % 40);
        for (int i = 0; i < len; ++i)
            text += QChar(u"abc "[rng() % 4]);
        text += u'\n';
    }
    Generator one(99);
    QByteArray expected;
    int calls = 0;
    rewriteText(
        text, compiled, one,
        [&](QByteArrayView b) {
            expected.append(b);
            ++calls;
        },
        1, 1 << 20);
    EXPECT_EQ(calls, 1);
    for (const int threads : {2, 4}) {
        Generator many(99);
        QByteArray actual;
        calls = 0;
        rewriteText(
            text, compiled, many,
            [&](QByteArrayView b) {
                actual.append(b);
                ++calls;
            },
            threads, 100);
        EXPECT_TRUE(actual == expected) << threads << " threads";
        EXPECT_EQ(many.state(), one.state());
        EXPECT_GT(calls, 100);
    }
}

// A sink that fails part way (a full disk) ends the rewriting with its failure; the threads
// still working are stopped and joined.
TEST(SynonymizerThreads, FailingSinkStopsTheRewriting)
{
    const CompiledTable compiled(parseSynonymTable(QStringLiteral("a|b\n")));
    QString text;
    for (int l = 0; l < 2000; ++l)
        text += QStringLiteral("a line with a word\n");
    Generator gen;
    int calls = 0;
    EXPECT_THROW(rewriteText(
                     text, compiled, gen,
                     [&](QByteArrayView) {
                         if (++calls == 3)
                             throw std::runtime_error("disk full");
                     },
                     2, 64),
                 std::runtime_error);
    EXPECT_EQ(calls, 3);
}

// OrderedWork, the machinery under the pass's threads, watched from its work and deliver
// functions: items 0 .. kItems - 1, one of them failing in some cases.
struct OrderedWorkCase {
    const char* name;
    std::size_t threads;
    std::size_t ahead;
};

const OrderedWorkCase kOrderedWorkCases[] = {
    {"OneThreadWorksOnTheCallingThread", 1, 1},
    {"TwoThreadsOneItemAhead", 2, 1},
    {"FourThreadsEightItemsAhead", 4, 8},
};

constexpr std::size_t kItems = 200;
constexpr std::size_t kFailingItem = 37;

class OrderedWorkWatch {
public:
    explicit OrderedWorkWatch(const OrderedWorkCase& c) : case_(c) {}

    // Runs the work; `failWork` or `failDeliver` makes that step throw at kFailingItem.
    // Gives the failure's text, or an empty string when run() returned.
    std::string run(bool failWork, bool failDeliver)
    {
        OrderedWork work(kItems, case_.threads, case_.ahead);
        std::string failure;
        try {
            work.run(
                [&](std::size_t item, std::size_t worker) {
                    ++running_;
                    ++started_;
                    // Started only while fewer than `ahead` items separate it from the next
                    // one to be delivered.
                    if (item >= delivered_.load() + case_.ahead)
                        ++startedTooEarly_;
                    if (worker >= case_.threads)
                        ++badWorker_;
                    {
                        const std::lock_guard<std::mutex> lock(mutex_);
                        const auto [at, fresh] = threadOfWorker_.emplace(worker, std::this_thread::get_id());
                        if (!fresh && at->second != std::this_thread::get_id())
                            ++badWorker_;
                    }
                    worked_[item].fetch_add(1);
                    --running_;
                    if (failWork && item == kFailingItem)
                        throw std::runtime_error("worker failed at " + std::to_string(item));
                },
                [&](std::size_t item) {
                    EXPECT_EQ(std::this_thread::get_id(), caller_);
                    EXPECT_EQ(worked_[item].load(), 1) << "item " << item;
                    delivered.push_back(item);
                    if (failDeliver && item == kFailingItem)
                        throw std::runtime_error("sink failed at " + std::to_string(item));
                    ++delivered_;
                });
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
        // Whichever way run() ended, no work is going on any more.
        EXPECT_EQ(running_.load(), 0);
        EXPECT_EQ(startedTooEarly_.load(), 0);
        EXPECT_EQ(badWorker_.load(), 0);
        return failure;
    }
    std::size_t started() const { return started_.load(); }

    std::vector<std::size_t> delivered;

private:
    const OrderedWorkCase& case_;
    const std::thread::id caller_ = std::this_thread::get_id();
    std::atomic<int> running_{0};
    std::atomic<std::size_t> started_{0};
    std::atomic<std::size_t> delivered_{0};
    std::atomic<int> startedTooEarly_{0};
    std::atomic<int> badWorker_{0};
    std::array<std::atomic<int>, kItems> worked_{};
    std::mutex mutex_;
    std::map<std::size_t, std::thread::id> threadOfWorker_;
};

std::vector<std::size_t> firstItems(std::size_t count)
{
    std::vector<std::size_t> items(count);
    std::iota(items.begin(), items.end(), std::size_t(0));
    return items;
}

TEST(SynonymizerOrderedWork, EveryItemWorkedOnOnceAndDeliveredInOrder)
{
    for (const OrderedWorkCase& c : kOrderedWorkCases) {
        SCOPED_TRACE(c.name);
        OrderedWorkWatch watch(c);
        EXPECT_EQ(watch.run(false, false), "");
        EXPECT_EQ(watch.delivered, firstItems(kItems));
        EXPECT_EQ(watch.started(), kItems);
    }
}

// A worker failing inside the pass: its failure comes out of run() when its item is due,
// after every item before it has been delivered; nothing after it is delivered, the workers
// are joined, and the items started are no more than the run-ahead allows.
TEST(SynonymizerOrderedWork, WorkerFailurePropagatesAfterTheItemsBeforeIt)
{
    for (const OrderedWorkCase& c : kOrderedWorkCases) {
        SCOPED_TRACE(c.name);
        OrderedWorkWatch watch(c);
        EXPECT_EQ(watch.run(true, false), "worker failed at 37");
        EXPECT_EQ(watch.delivered, firstItems(kFailingItem));
        EXPECT_LE(watch.started(), kFailingItem + c.ahead);
    }
}

TEST(SynonymizerOrderedWork, DeliverFailureStopsTheWorkers)
{
    for (const OrderedWorkCase& c : kOrderedWorkCases) {
        SCOPED_TRACE(c.name);
        OrderedWorkWatch watch(c);
        EXPECT_EQ(watch.run(false, true), "sink failed at 37");
        EXPECT_EQ(watch.delivered, firstItems(kFailingItem + 1));
        EXPECT_LE(watch.started(), kFailingItem + c.ahead);
    }
}

// Bad input: none of these may crash or hang.

struct BadDictionaryCase {
    const char* name;
    QByteArray dictionary;
    QString text;
    QString result;
};

class SynonymizerBadDictionary : public SynonymizerPass, public ::testing::WithParamInterface<BadDictionaryCase> {};

TEST_P(SynonymizerBadDictionary, PassGivesThisResult)
{
    writeFile("data/Voc.txt", GetParam().dictionary);
    FakePane source(GetParam().text);
    FakePane result;
    synonymizationPass(source, result, gen);
    EXPECT_EQ(result.text(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, SynonymizerBadDictionary,
    ::testing::Values(BadDictionaryCase{"Empty", "", "one\ntwo", "one\ntwo\n"},
                      BadDictionaryCase{"OneSeparator", "|", "a|b", "a|b\n"},
                      BadDictionaryCase{"NulInALine", QByteArray("ab|cd\0ef|gh\r\nx|y", 16), "ab ef x", "cd ef y\n"},
                      BadDictionaryCase{"BinaryBytes", QByteArray("\x01\xff\xfe|\x80\x00\x9f\r\n\x1a\x1b", 11), "text",
                                        "text\n"},
                      BadDictionaryCase{"CtrlZEndsTheDictionary",
                                        "a|b\r\n\x1a"
                                        "c|d\r\n",
                                        "a c", "b c\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SynonymizerPass, TenMegabyteLine)
{
    writeFile("data/Voc.txt", "big|large|huge\r\nfast|quick\r\nab|ba\r\n");
    QString line;
    line.reserve(10 * 1024 * 1024);
    while (line.size() < 10 * 1024 * 1024)
        line += "a big house was built fast ab ";
    FakePane source(line);
    FakePane result;
    synonymizationPass(source, result, gen);
    QString expected = line;
    expected.replace(expected.indexOf("big"), 3, "large"); // draws from 0: large, quick, ba
    expected.replace(expected.indexOf("fast"), 4, "quick");
    expected.replace(expected.indexOf("ab"), 2, "ba");
    EXPECT_EQ(result.text(), expected + "\n");
}

TEST_F(SynonymizerPass, NulInThePaneText)
{
    writeFile("data/Voc.txt", "big|large\r\n");
    FakePane source(QString("big") + QChar(0) + "big\nbig");
    FakePane result;
    synonymizationPass(source, result, gen);
    // The output scratch file keeps the NUL; the pane load ends its text there.
    EXPECT_EQ(readAll("data/PrayOut.txt"), QByteArray("large\0big\r\nlarge\r\n", 18));
    EXPECT_EQ(result.text(), "large");
}

} // namespace
