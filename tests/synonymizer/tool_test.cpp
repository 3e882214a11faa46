#include "common/fakepane.h"

#include "panes/textfile.h"
#include "synonymizer/pass.h"
#include "synonymizer/thesaurus.h"
#include "base/failure.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSet>
#include <QTemporaryDir>

using namespace vb::syn;

namespace {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun runTool(const char* program, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(QString::fromLocal8Bit(program), args);
    ToolRun r;
    if (!p.waitForStarted(10000))
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

const QString kRussian = QString::fromUtf8(
    "Сегодня утром мы быстро шли домой по широкой дороге, и большой старый дом стоял на "
    "высокой горе.\nОн сказал, что будет хороший день и красивый вечер, а мама приготовит "
    "вкусный ужин и позовёт гостей.\n\nДети весело играли во дворе , пока взрослые спокойно "
    "работали в саду и говорили о погоде\n");

// A temporary current folder with a data folder, restored afterwards.
class SynonymizerTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        ASSERT_TRUE(QDir().mkdir("data"));
    }
    void TearDown() override { QDir::setCurrent(previous); }

    // The output scratch file of a window pass over `text`, with the generator `gen`.
    QByteArray pass(const QString& text, Generator& gen)
    {
        FakePane source(text);
        FakePane result;
        synonymizationPass(source, result, gen);
        return readAll("data/PrayOut.txt");
    }

    QTemporaryDir dir;
    QString previous;
};

TEST_F(SynonymizerTool, FirstPassEqualsToolOutput)
{
    writeFile("data/voc.txt", QString::fromUtf8(" быстро | скоро | живо \r\n дом | здание \r\nшли|брели|"
                                                "топали\r\n день | денёк \r\nа|б\r\n").toUtf8());
    writeFile("input.txt", vb::textfile::encode(kRussian));
    Generator gen;
    const QByteArray expected = pass(kRussian, gen);
    const ToolRun run = runTool(VB_SYNONYMIZE_TOOL, {"input.txt"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, expected);
    EXPECT_NE(expected, vb::textfile::encode(kRussian)); // something was rewritten
}

TEST_F(SynonymizerTool, SeveralFilesContinueTheGenerator)
{
    writeFile("data/Voc.txt", "a|b|c|d|e|f|g|h|i|j\r\n");
    const QString first = "a\na\na\n";
    const QString second = "a b c\nd e f\n";
    writeFile("one.txt", vb::textfile::encode(first));
    writeFile("two.txt", vb::textfile::encode(second));
    Generator gen;
    QByteArray expected = pass(first, gen);
    expected += pass(second, gen);
    const ToolRun run = runTool(VB_SYNONYMIZE_TOOL, {"one.txt", "two.txt"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, expected);

    const ToolRun toFile = runTool(VB_SYNONYMIZE_TOOL, {"-o", "out.txt", "one.txt", "two.txt"});
    EXPECT_EQ(toFile.exitCode, 0);
    EXPECT_TRUE(toFile.out.isEmpty());
    EXPECT_EQ(readAll("out.txt"), expected);
}

TEST_F(SynonymizerTool, StandardInputAndDictionaryOption)
{
    writeFile("dict.txt", "big|large|huge\r\nfast|quick\r\n");
    const ToolRun run = runTool(VB_SYNONYMIZE_TOOL, {"--dictionary", "dict.txt"},
                            "a big house was built fast\nbig big fast");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("a large house was built quick\r\nlarge big quick\r\n"));
    const ToolRun dash = runTool(VB_SYNONYMIZE_TOOL, {"--dictionary", "dict.txt", "-"}, "big");
    EXPECT_EQ(dash.out, QByteArray("large\r\n"));
}

struct FailureCase {
    const char* name;
    QStringList args;
    int exitCode;
    const char* errorText; // must stand in standard error
};

class SynonymizerToolFailure : public SynonymizerTool, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SynonymizerToolFailure, ExitCodeAndText)
{
    writeFile("data/Voc.txt", "big|large\r\n");
    writeFile("in.txt", "big");
    ASSERT_TRUE(QDir().mkdir("folder"));
    const ToolRun run = runTool(VB_SYNONYMIZE_TOOL, GetParam().args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_TRUE(run.err.contains(GetParam().errorText)) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SynonymizerToolFailure,
    ::testing::Values(
        FailureCase{"MissingInput", {"missing.txt"}, 1, "File not found"},
        FailureCase{"InputInMissingFolder", {"nofolder/in.txt"}, 1, "Invalid filename"},
        FailureCase{"MissingDictionary", {"--dictionary", "none.txt", "in.txt"}, 1, "File not found"},
        FailureCase{"DictionaryIsAFolder", {"--dictionary", "folder", "in.txt"}, 1, "File access denied"},
        FailureCase{"OutputIsAFolder", {"-o", "folder", "in.txt"}, 1, "File access denied"},
        FailureCase{"OutputOnFullDisk", {"-o", "/dev/full", "in.txt"}, 1, "Disk full"},
        FailureCase{"UnknownOption", {"--frobnicate"}, 2, "Usage:"},
        FailureCase{"OptionWithoutFile", {"-o"}, 2, "Usage:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SynonymizerTool, Help)
{
    const ToolRun run = runTool(VB_SYNONYMIZE_TOOL, {"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith("Usage: verbalon-synonymize"));
}

// The default dictionary, built from the installed thesaurus.
class SynonymizerDefaultDictionary : public SynonymizerTool {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(QString::fromLatin1(kDefaultThesaurus)))
            GTEST_SKIP() << "no thesaurus installed";
        SynonymizerTool::SetUp();
        const ToolRun run = runTool(VB_MKDICT_TOOL, {"-o", "data/Voc.txt"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        dictionary = readAll("data/Voc.txt");
    }
    QByteArray dictionary;
};

TEST_F(SynonymizerDefaultDictionary, EveryWordStandsBetweenSpaces)
{
    const auto table = parseSynonymTable(QString::fromUtf8(dictionary));
    ASSERT_GT(table.size(), 1000u);
    EXPECT_TRUE(dictionary.endsWith("\r\n"));
    EXPECT_EQ(dictionary.count("\r\n"), dictionary.count('\n'));
    for (const auto& group : table) {
        ASSERT_GE(group.size(), 2);
        QSet<QString> seen;
        for (const QString& w : group) {
            ASSERT_GE(w.size(), 4) << w.toStdString(); // space, two letters at least, space
            EXPECT_TRUE(w.startsWith(u' ') && w.endsWith(u' ')) << w.toStdString();
            EXPECT_FALSE(w.contains(u'"') || w.contains(u'\'') || w.contains(u'|'));
            EXPECT_FALSE(seen.contains(w)) << w.toStdString();
            seen.insert(w);
        }
    }
}

TEST_F(SynonymizerDefaultDictionary, RussianTextChangesOnlyWholeWords)
{
    // Every piece between spaces of the result is a piece of the text or of a dictionary word:
    // a replacement inside a word would leave a piece that is neither.
    QSet<QString> pieces;
    for (const QString& p : kRussian.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        pieces.insert(p);
    for (const auto& group : parseSynonymTable(QString::fromUtf8(dictionary)))
        for (const QString& w : group)
            for (const QString& p : w.split(u' ', Qt::SkipEmptyParts))
                pieces.insert(p);

    Generator gen;
    const QString result = QString::fromUtf8(pass(kRussian, gen));
    EXPECT_NE(result.split(u'\n').size(), 0);
    int kept = 0;
    for (const QString& p : result.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        EXPECT_TRUE(pieces.contains(p)) << "rewritten inside a word: " << p.toStdString();
    for (const char* p : {"дороге,", "горе.", "сказал,", "вечер,", "гостей.", "погоде"})
        kept += result.contains(QString::fromUtf8(p));
    EXPECT_EQ(kept, 6); // words glued to punctuation or at a line end are left alone
    QString unchanged = kRussian;
    EXPECT_NE(result, unchanged.replace(u'\n', QStringLiteral("\r\n")));

    // The batch tool gives the same with the same dictionary.
    writeFile("input.txt", vb::textfile::encode(kRussian));
    const ToolRun run = runTool(VB_SYNONYMIZE_TOOL, {"input.txt"});
    EXPECT_EQ(QString::fromUtf8(run.out), result);
}

} // namespace
