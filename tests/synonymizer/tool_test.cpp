// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/fakepane.h"

#include "base/version.h"
#include "panes/textfile.h"
#include "synonymizer/pass.h"
#include "morphology/morphology.h"
#include "synonymizer/thesaurus.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <map>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vb::syn;

namespace {

// Runs the two command-line tools as child processes and checks their output bytes, exit status,
// messages and the files they leave. The measure for rewritten text is the window's own pass, run
// in this process on fake panes: SynonymizerTool::pass returns the bytes of data/PrayOut.txt, and
// a Generator handed from call to call carries the sequence across several texts. runTool collects
// a run in a ToolRun. ToolFiles adds a fixed set of files for the tables of failing and writing
// runs, which compare folderContent before and after. Relative paths rely on the current folder
// that SetUp chooses.
struct ToolRun {
    // Stays -1 when the tool could not be started, ran out of time or crashed, so such a run
    // matches neither 0 nor an expected error status.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a tool to its end; `memoryLimit` (bytes of address space) makes the tool run short of
// memory.
ToolRun runTool(const char* program, const QStringList& args, const QByteArray& input = {},
                rlim_t memoryLimit = RLIM_INFINITY)
{
    QProcess p;
    if (memoryLimit != RLIM_INFINITY) {
        // The modifier runs in the child after the fork and before the tool is loaded, so the
        // limit binds the tool and not the test process. Code in this place must keep to plain
        // system calls such as setrlimit.
        p.setChildProcessModifier([memoryLimit] {
            const struct rlimit limit = {memoryLimit, memoryLimit};
            ::setrlimit(RLIMIT_AS, &limit);
        });
    }
    p.start(QString::fromLocal8Bit(program), args);
    ToolRun r;
    if (!p.waitForStarted(10000))
        return r;
    p.write(input);
    // Ends the tool's standard input. A tool that reads its text from there would otherwise wait
    // for more until the time limit below.
    p.closeWriteChannel();
    // Two minutes leave room for slow runs and still keep a hanging tool from blocking the tests
    // for good.
    if (!p.waitForFinished(120000)) {
        p.kill();
        // Waits for the killed process to end, because p is destroyed on return and must not go
        // while its process is running. The result keeps -1 and empty outputs.
        p.waitForFinished();
        return r;
    }
    // exitCode() has a meaning just after a normal exit, so a crash is turned into -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// As the marker is no real content, a file that was not written fails a comparison with a readable
// text and is not taken for an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The ASSERT macros need a function that returns void, and a failure leaves this helper but not
// its caller: the test goes on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Holds words between spaces, words with punctuation attached, a comma standing between spaces, an
// empty line and a last word before a line end, so the rules for word borders meet each of these.
const QString kRussian =
    QString::fromUtf8("Сегодня утром мы быстро шли домой по широкой дороге, и большой старый дом стоял на "
                      "высокой горе.\nОн сказал, что будет хороший день и красивый вечер, а мама приготовит "
                      "вкусный ужин и позовёт гостей.\n\nДети весело играли во дворе , пока взрослые спокойно "
                      "работали в саду и говорили о погоде\n");

// A temporary current folder with a data folder, restored afterwards.
class SynonymizerTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the change of folder, since TearDown has to lead back to it.
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        // The passes read the dictionary from this folder and write their scratch files to it.
        ASSERT_TRUE(QDir().mkdir("data"));
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time dir removes it.
    void TearDown() override { QDir::setCurrent(previous); }

    // The output scratch file of a window pass over `text`, with the generator `gen`.
    QByteArray pass(const QString& text, Generator& gen)
    {
        FakePane source(text);
        FakePane result;
        // Needs a dictionary in data. It moves gen forward, so the order of calls decides the
        // results of the later ones.
        synonymizationPass(source, result, gen);
        // The file is returned, not the text of the result pane, because the tool is compared byte
        // by byte, line ends included.
        return readAll("data/PrayOut.txt");
    }

    QTemporaryDir dir;
    QString previous;
};

// The dictionary mixes words written between spaces with words written without them, and groups of
// two with groups of three.
TEST_F(SynonymizerTool, FirstPassEqualsToolOutput)
{
    writeFile("data/voc.txt",
              QString::fromUtf8(" быстро | скоро | живо \r\n дом | здание \r\nшли|брели|"
                                "топали\r\n день | денёк \r\nа|б\r\n")
                  .toUtf8());
    writeFile("input.txt", vb::textfile::encode(kRussian));
    // Starts where the tool starts without --seed; another start could choose other words.
    Generator gen;
    const QByteArray expected = pass(kRussian, gen);
    const ToolRun run = runTool(VB_SYNONYMIZE_TOOL, {"input.txt"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, expected);
    // Without this, a pass and a tool that both copied the text unchanged would agree and the test
    // would say nothing.
    EXPECT_NE(expected, vb::textfile::encode(kRussian)); // something was rewritten
}

// One group of ten words gives the generator many choices, so a tool that started it again for the
// second file would hardly give the expected bytes.
TEST_F(SynonymizerTool, SeveralFilesContinueTheGenerator)
{
    writeFile("data/Voc.txt", "a|b|c|d|e|f|g|h|i|j\r\n");
    const QString first = "a\na\na\n";
    const QString second = "a b c\nd e f\n";
    writeFile("one.txt", vb::textfile::encode(first));
    writeFile("two.txt", vb::textfile::encode(second));
    Generator gen;
    QByteArray expected = pass(first, gen);
    // Same gen as the line above: the second text goes on where the first one left the sequence,
    // and the tool's output is both results joined.
    expected += pass(second, gen);
    const ToolRun run = runTool(VB_SYNONYMIZE_TOOL, {"one.txt", "two.txt"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, expected);

    // The same run with a file as its target: the bytes must be equal and nothing may go to
    // standard output as well.
    const ToolRun toFile = runTool(VB_SYNONYMIZE_TOOL, {"-o", "out.txt", "one.txt", "two.txt"});
    EXPECT_EQ(toFile.exitCode, 0);
    EXPECT_TRUE(toFile.out.isEmpty());
    EXPECT_EQ(readAll("out.txt"), expected);
}

TEST_F(SynonymizerTool, StandardInputAndDictionaryOption)
{
    writeFile("dict.txt", "big|large|huge\r\nfast|quick\r\n");
    // With no text named, the tool reads standard input. The data folder has no dictionary here,
    // so the words can come from dict.txt alone.
    const ToolRun run =
        runTool(VB_SYNONYMIZE_TOOL, {"--dictionary", "dict.txt"}, "a big house was built fast\nbig big fast");
    EXPECT_EQ(run.exitCode, 0);
    // The same text and result as the worked example of the window, which also starts at state 0.
    EXPECT_EQ(run.out, QByteArray("a large house was built quick\r\nlarge big quick\r\n"));
    // A dash names standard input explicitly.
    const ToolRun dash = runTool(VB_SYNONYMIZE_TOOL, {"--dictionary", "dict.txt", "-"}, "big");
    EXPECT_EQ(dash.out, QByteArray("large\r\n"));
}

// The two tools.
enum class Tool { Synonymize, Mkdict };

const char* toolPath(Tool tool)
{
    return tool == Tool::Synonymize ? VB_SYNONYMIZE_TOOL : VB_MKDICT_TOOL;
}

// What a folder holds: every entry below it with its kind, and a file's bytes or a link's
// target, so that a run can be shown to have left everything as it was.
std::map<QString, QByteArray> folderContent(const QString& folder)
{
    // Keyed by the path relative to the folder and sorted, so two snapshots can be compared with a
    // single ==.
    std::map<QString, QByteArray> content;
    // Hidden and System are needed for a full picture: named pipes, such as the one ToolFiles
    // makes, are listed just with System.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        // lstat describes a link itself; stat would follow it, and a link replaced by a plain file
        // could go unnoticed.
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        QByteArray& entry = content[QDir(folder).relativeFilePath(path)];
        // A regular file is recorded with its inode number, so one replaced by a new file with the
        // same bytes differs as well. Other kinds are not opened: reading the pipe would wait for
        // a writer.
        if (S_ISLNK(st.st_mode))
            entry = "link to " + QFile::encodeName(QFile::symLinkTarget(path));
        else if (S_ISREG(st.st_mode))
            entry = "file " + QByteArray::number(quint64(st.st_ino)) + ": " + readAll(path);
        else
            entry = "other " + QByteArray::number(st.st_mode & S_IFMT);
    }
    return content;
}

// The files that the tables of runs below work on, in a temporary current folder.
class ToolFiles : public SynonymizerTool {
protected:
    void SetUp() override
    {
        // First, because it changes to the temporary folder in which the relative names below are
        // created.
        SynonymizerTool::SetUp();
        writeFile("data/Voc.txt", "big|large|huge\r\nfast|quick\r\n");
        writeFile("a.txt", "a big house was built fast\nbig big fast\n");
        writeFile("b.txt", "fast big\nbig\n");
        writeFile("old.txt", "old output\n");
        // A symbolic and a hard link give the dictionary two more names, for the cases where the
        // output is the dictionary under another name.
        ASSERT_TRUE(QFile::link("data/Voc.txt", "dict-link"));
        ASSERT_EQ(::link("data/Voc.txt", "dict-hard"), 0);
        ASSERT_TRUE(QFile::link("a.txt", "a-link"));
        ASSERT_TRUE(QDir().mkdir("texts"));
        writeFile("texts/Voc.txt", "big fast\n"); // a text named like the dictionary
        ASSERT_TRUE(QDir().mkdir("links"));
        // The target is relative to the folder of the link, so links/a.txt leads to b.txt. With
        // links as the output folder, the result of a.txt would land in b.txt, which is another
        // text of the run.
        ASSERT_TRUE(QFile::link("../b.txt", "links/a.txt"));
        ASSERT_TRUE(QDir().mkdir("out"));
        // Nobody opens the other end, so the tools meet a pipe without a reader or a writer.
        ASSERT_EQ(::mkfifo("pipe", 0600), 0);
        writeFile("th.dat", "UTF-8\nbig|1\n(синоним)|large|huge\n");
        ASSERT_TRUE(QFile::link("th.dat", "th-link"));
        writeFile("bad-encoding.dat", "NO-SUCH-CODEPAGE\nbig|1\n(синоним)|large\n");
        // The second line has no bar and no count, so it cannot start an entry.
        writeFile("not-thesaurus.dat", "UTF-8\nno count here\n");
        writeFile("empty.dat", "");
        // One line of a megabyte without a line end, which the parser takes for the name of the
        // encoding.
        writeFile("long-line.dat", QByteArray(1 << 20, 'x'));
    }
};

// A run that fails: its exit status, a text its message holds, and every file left as it was.
struct FailingRun {
    const char* name;
    Tool tool;
    QStringList args;
    // 1 for a run that failed, 2 for wrong usage; the number of lines expected on standard error
    // follows from it.
    int exitCode;
    // Searched for inside the message, so the table can leave out the tool's name and other parts
    // around it.
    const char* errorText;
};

// Lets gtest print the case by its name and not as raw bytes. gtest finds it through the type, so
// it has to stay in the namespace of FailingRun.
void PrintTo(const FailingRun& run, std::ostream* os)
{
    *os << run.name;
}

class ToolFailure : public ToolFiles, public ::testing::WithParamInterface<FailingRun> {};

TEST_P(ToolFailure, SaysWhyInOneLineAndLeavesEveryFileAsItWas)
{
    // Taken before the run and compared at the end, so a leftover temporary file, a changed byte
    // or a replaced file fails the case.
    const auto before = folderContent(dir.path());
    const FailingRun& c = GetParam();
    const ToolRun run = runTool(toolPath(c.tool), c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.err.contains(c.errorText)) << run.err.toStdString();
    // A failure is one line; wrong usage adds a line that points to --help.
    EXPECT_EQ(run.err.count('\n'), c.exitCode == 1 ? 1 : 2) << run.err.toStdString();
    // Bounds the message even when the bad line is a megabyte long, as in the OneLongLine case.
    EXPECT_LT(run.err.size(), 300);
    // No partial result may reach standard output before the failure.
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(folderContent(dir.path()), before);
}

// The missing.txt cases put the unreadable text first or second, and neither old.txt nor the
// folder out may change, even though a.txt could be rewritten. /dev/full answers writes with a
// full-disk error, and opening a pipe for writing without waiting for a reader gives the system
// error 6. 4294967296 is 2^32, one more than a 32-bit state can hold. Names are compared by the
// file they lead to, so another path, a link or another letter case does not get round the check
// for the dictionary.
INSTANTIATE_TEST_SUITE_P(
    Synonymize, ToolFailure,
    ::testing::Values(
        FailingRun{"MissingText", Tool::Synonymize, {"missing.txt"}, 1, "missing.txt: File not found"},
        FailingRun{"TextInAMissingFolder", Tool::Synonymize, {"nofolder/in.txt"}, 1, "Invalid filename"},
        FailingRun{"MissingDictionary",
                   Tool::Synonymize,
                   {"--dictionary", "none.txt", "a.txt"},
                   1,
                   "none.txt: File not found"},
        FailingRun{"FolderAsDictionary", Tool::Synonymize, {"--dictionary", "out", "a.txt"}, 1, "File access denied"},
        FailingRun{"FolderAsOutput", Tool::Synonymize, {"-o", "out", "a.txt"}, 1, "out: File access denied"},
        FailingRun{"OutputOnAFullDisk", Tool::Synonymize, {"-o", "/dev/full", "a.txt"}, 1, "Disk full"},
        FailingRun{
            "OutputInAMissingFolder", Tool::Synonymize, {"-o", "nofolder/x.txt", "a.txt"}, 1, "Invalid filename"},
        FailingRun{
            "MissingOutputFolder", Tool::Synonymize, {"--output-dir", "nofolder", "a.txt"}, 1, "Invalid filename"},
        FailingRun{"PipeWithoutReaderAsOutput", Tool::Synonymize, {"-o", "pipe", "a.txt"}, 1, "pipe: I/O error 6"},
        // An existing output stays when a text cannot be read, be it the first or a later one.
        FailingRun{
            "OutputKeptWhenTheTextIsMissing", Tool::Synonymize, {"-o", "old.txt", "missing.txt"}, 1, "File not found"},
        FailingRun{"OutputKeptWhenASecondTextIsMissing",
                   Tool::Synonymize,
                   {"-o", "old.txt", "a.txt", "missing.txt"},
                   1,
                   "File not found"},
        FailingRun{"TextKeptWhenItIsTheOutputAndASecondIsMissing",
                   Tool::Synonymize,
                   {"-o", "a.txt", "a.txt", "missing.txt"},
                   1,
                   "File not found"},
        FailingRun{"NoResultInTheOutputFolderWhenASecondTextIsMissing",
                   Tool::Synonymize,
                   {"--output-dir", "out", "a.txt", "missing.txt"},
                   1,
                   "File not found"},
        FailingRun{"NoResultWhenTheDictionaryIsMissing",
                   Tool::Synonymize,
                   {"--dictionary", "none.txt", "-o", "old.txt", "a.txt"},
                   1,
                   "File not found"},
        // No output replaces the dictionary, under whatever name.
        FailingRun{"OutputIsTheDictionary",
                   Tool::Synonymize,
                   {"-o", "data/Voc.txt", "a.txt"},
                   1,
                   "data/Voc.txt: The output would replace the dictionary"},
        FailingRun{"OutputIsTheDictionaryInOtherLetterCase",
                   Tool::Synonymize,
                   {"-o", "data/VOC.txt", "a.txt"},
                   1,
                   "The output would replace the dictionary"},
        FailingRun{"OutputIsTheDictionaryByAnotherPath",
                   Tool::Synonymize,
                   {"-o", "./out/../data/Voc.txt", "a.txt"},
                   1,
                   "The output would replace the dictionary"},
        FailingRun{"OutputIsALinkToTheDictionary",
                   Tool::Synonymize,
                   {"-o", "dict-link", "a.txt"},
                   1,
                   "The output would replace the dictionary"},
        FailingRun{"OutputIsAHardLinkOfTheDictionary",
                   Tool::Synonymize,
                   {"-o", "dict-hard", "a.txt"},
                   1,
                   "The output would replace the dictionary"},
        FailingRun{"OutputIsTheDictionaryOption",
                   Tool::Synonymize,
                   {"--dictionary", "b.txt", "-o", "./b.txt", "a.txt"},
                   1,
                   "The output would replace the dictionary"},
        FailingRun{"ResultInTheOutputFolderIsTheDictionary",
                   Tool::Synonymize,
                   {"--output-dir", "data", "texts/Voc.txt"},
                   1,
                   "The output would replace the dictionary"},
        // A result of --output-dir replaces no text but its own.
        FailingRun{"ResultInTheOutputFolderIsALinkToAnotherText",
                   Tool::Synonymize,
                   {"--output-dir", "links", "a.txt", "b.txt"},
                   1,
                   "would replace another of the texts"},
        // Wrong usage.
        FailingRun{"UnknownOption", Tool::Synonymize, {"--frobnicate", "a.txt"}, 2, "Unknown option 'frobnicate'"},
        FailingRun{"OutputWithoutFile", Tool::Synonymize, {"-o"}, 2, "Missing value after '-o'"},
        FailingRun{"OutputOfAnEmptyName",
                   Tool::Synonymize,
                   {"-o", "", "a.txt"},
                   2,
                   "Option '--output' needs a name, not an empty one."},
        FailingRun{"OutputFolderOfAnEmptyName",
                   Tool::Synonymize,
                   {"--output-dir=", "a.txt"},
                   2,
                   "Option '--output-dir' needs a name, not an empty one."},
        FailingRun{"DictionaryOfAnEmptyName",
                   Tool::Synonymize,
                   {"--dictionary", "", "a.txt"},
                   2,
                   "Option '--dictionary' needs a name, not an empty one."},
        FailingRun{"SeedWithoutNumber", Tool::Synonymize, {"--seed"}, 2, "Missing value after '--seed'"},
        FailingRun{"SeedNotANumber", Tool::Synonymize, {"--seed", "abc", "a.txt"}, 2, "Invalid seed 'abc'"},
        FailingRun{"NegativeSeed", Tool::Synonymize, {"--seed", "-1", "a.txt"}, 2, "Invalid seed '-1'"},
        FailingRun{
            "SeedBeyondTheState", Tool::Synonymize, {"--seed", "4294967296", "a.txt"}, 2, "Invalid seed '4294967296'"},
        FailingRun{"OutputAndOutputFolder",
                   Tool::Synonymize,
                   {"-o", "old.txt", "--output-dir", "out", "a.txt"},
                   2,
                   "-o and --output-dir exclude each other"},
        FailingRun{"StandardInputToTheOutputFolder",
                   Tool::Synonymize,
                   {"--output-dir", "out", "-"},
                   2,
                   "standard input has no file name"},
        FailingRun{"TwoTextsOfOneNameToTheOutputFolder",
                   Tool::Synonymize,
                   {"--output-dir", "out", "a.txt", "links/a.txt"},
                   2,
                   "'a.txt' and 'links/a.txt' have the same file name"}),
    [](const auto& info) { return std::string(info.param.name); });

// Case names may repeat those of the other table, since the prefix Mkdict keeps the tests apart. A
// pipe without a writer reads as empty and ends with the same message as an empty file. In
// OutputIsTheGenerator old.txt is no generator at all, yet the clash of names is what gets
// reported. LemmasWithAGenerator is wrong usage, so it ends with 2 and g.bin need not exist.
INSTANTIATE_TEST_SUITE_P(
    Mkdict, ToolFailure,
    ::testing::Values(
        FailingRun{"MissingThesaurus", Tool::Mkdict, {"--thesaurus", "none.dat"}, 1, "none.dat: File not found"},
        FailingRun{"FolderAsThesaurus", Tool::Mkdict, {"--thesaurus", "out"}, 1, "File access denied"},
        FailingRun{"EmptyThesaurus", Tool::Mkdict, {"--thesaurus", "empty.dat"}, 1, "The thesaurus is empty"},
        FailingRun{"PipeWithoutWriterAsThesaurus", Tool::Mkdict, {"--thesaurus", "pipe"}, 1, "The thesaurus is empty"},
        FailingRun{"UnknownEncoding",
                   Tool::Mkdict,
                   {"--thesaurus", "bad-encoding.dat"},
                   1,
                   "bad-encoding.dat: Unknown thesaurus encoding NO-SUCH-CODEPAGE"},
        FailingRun{"NotAThesaurus",
                   Tool::Mkdict,
                   {"--thesaurus", "not-thesaurus.dat"},
                   1,
                   "Not a thesaurus entry: no count here"},
        // The message quotes the start of a megabyte-long line (the line limit of the table).
        FailingRun{"OneLongLine",
                   Tool::Mkdict,
                   {"--thesaurus", "long-line.dat"},
                   1,
                   "Unknown thesaurus encoding xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…"},
        FailingRun{"OutputKeptWhenTheThesaurusIsBroken",
                   Tool::Mkdict,
                   {"--thesaurus", "not-thesaurus.dat", "-o", "old.txt"},
                   1,
                   "Not a thesaurus entry"},
        FailingRun{"OutputIsTheThesaurus",
                   Tool::Mkdict,
                   {"--thesaurus", "th.dat", "-o", "th.dat"},
                   1,
                   "th.dat: The output would replace the thesaurus"},
        FailingRun{"OutputIsALinkToTheThesaurus",
                   Tool::Mkdict,
                   {"--thesaurus", "th.dat", "-o", "th-link"},
                   1,
                   "The output would replace the thesaurus"},
        FailingRun{"OutputIsTheThesaurusByAnotherPath",
                   Tool::Mkdict,
                   {"--thesaurus", "th.dat", "-o", "out/../th.dat"},
                   1,
                   "The output would replace the thesaurus"},
        FailingRun{
            "FolderAsOutput", Tool::Mkdict, {"--thesaurus", "th.dat", "-o", "out"}, 1, "out: File access denied"},
        FailingRun{"OutputOnAFullDisk", Tool::Mkdict, {"--thesaurus", "th.dat", "-o", "/dev/full"}, 1, "Disk full"},
        FailingRun{"UnknownOption", Tool::Mkdict, {"--frobnicate"}, 2, "Unknown option 'frobnicate'"},
        FailingRun{"ThesaurusWithoutFile", Tool::Mkdict, {"--thesaurus"}, 2, "Missing value after '--thesaurus'"},
        FailingRun{"OutputOfAnEmptyName",
                   Tool::Mkdict,
                   {"--thesaurus", "th.dat", "-o", ""},
                   2,
                   "Option '--output' needs a name, not an empty one."},
        FailingRun{"ExtraArgument", Tool::Mkdict, {"--thesaurus", "th.dat", "extra"}, 2, "Unexpected argument 'extra'"},
        FailingRun{"LemmasWithAGenerator",
                   Tool::Mkdict,
                   {"--lemmas", "--generator", "g.bin"},
                   2,
                   "--lemmas takes no generator."},
        FailingRun{"OutputIsTheGenerator",
                   Tool::Mkdict,
                   {"--thesaurus", "th.dat", "--generator", "old.txt", "-o", "old.txt"},
                   1,
                   "old.txt: The output would replace the generator old.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// A run that writes files: each output file holds the window passes' results of the texts
// named, in turn from the seed; every other file is left as it was.
struct WritingRun {
    const char* name;
    QStringList args;
    // Has to agree with --seed in args, and is 0 where the option is missing.
    std::uint32_t seed;
    QStringList texts;                                         // in the order the tool takes them
    // The results at the listed indices are joined in order: {0, 1} stands for the result of the
    // first text followed by that of the second. A file named here is the one whose bytes change,
    // which for a link is its target.
    std::vector<std::pair<QString, std::vector<int>>> outputs; // file, indices of `texts`
};

void PrintTo(const WritingRun& run, std::ostream* os)
{
    *os << run.name;
}

class ToolWrites : public ToolFiles, public ::testing::WithParamInterface<WritingRun> {};

TEST_P(ToolWrites, ResultsReplaceOnlyTheirOutputs)
{
    const WritingRun& c = GetParam();
    Generator gen(c.seed);
    std::vector<QByteArray> results;
    // Done before the tool runs, because some cases let it overwrite the texts themselves. One
    // generator serves all texts, as in the tool.
    for (const QString& text : c.texts)
        results.push_back(pass(vb::textfile::decode(readAll(text)), gen));
    // Taken after the passes, which write their scratch files to data; an earlier snapshot would
    // blame the tool for those.
    auto expected = folderContent(dir.path());

    const ToolRun run = runTool(VB_SYNONYMIZE_TOOL, c.args);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.isEmpty());
    // A second snapshot, from which the outputs are struck out below until just the files that
    // must not change remain.
    auto after = folderContent(dir.path());
    for (const auto& [file, indices] : c.outputs) {
        QByteArray bytes;
        for (const int i : indices)
            bytes += results[size_t(i)];
        EXPECT_EQ(readAll(file), bytes) << file.toStdString();
        // at() demands that the output exists. expected[file] adds an empty entry for an output
        // that is new, such as out/a.txt; the next line takes it out again.
        EXPECT_NE(after.at(file), expected[file]) << file.toStdString(); // a new file, not the old one
        expected.erase(file);
        after.erase(file);
    }
    // What is left must be equal, inode numbers and link targets included. In the case with a-link
    // this shows that the link is still a link while a.txt has the new bytes.
    EXPECT_EQ(after, expected);
}

// In OutputNamingTheSecondTextHoldsBothResults b.txt is both a text and the output, so it must be
// read before it is replaced; it then holds both results. With the output folder "." each text is
// replaced by its own result. texts/Voc.txt may go to out, though the same name in data would hit
// the dictionary. 4294967295 is 2^32 - 1, the top of the accepted range.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolWrites,
    ::testing::Values(
        WritingRun{"OutputNamingTheTextRewritesItInPlace", {"-o", "a.txt", "a.txt"}, 0, {"a.txt"}, {{"a.txt", {0}}}},
        WritingRun{"OutputNamingTheSecondTextHoldsBothResults",
                   {"-o", "b.txt", "a.txt", "b.txt"},
                   0,
                   {"a.txt", "b.txt"},
                   {{"b.txt", {0, 1}}}},
        WritingRun{"OutputThroughALinkRewritesTheTextAndKeepsTheLink",
                   {"-o", "a-link", "a.txt"},
                   0,
                   {"a.txt"},
                   {{"a.txt", {0}}}},
        WritingRun{"OutputReplacesAnOldFile",
                   {"-o", "old.txt", "a.txt", "b.txt"},
                   0,
                   {"a.txt", "b.txt"},
                   {{"old.txt", {0, 1}}}},
        WritingRun{"OutputFolderGetsEachResultUnderItsTextsName",
                   {"--output-dir", "out", "a.txt", "b.txt"},
                   0,
                   {"a.txt", "b.txt"},
                   {{"out/a.txt", {0}}, {"out/b.txt", {1}}}},
        WritingRun{"OutputFolderOfTheTextsRewritesThemInPlace",
                   {"--output-dir", ".", "a.txt", "b.txt"},
                   0,
                   {"a.txt", "b.txt"},
                   {{"a.txt", {0}}, {"b.txt", {1}}}},
        WritingRun{"TextNamedLikeTheDictionaryGoesToAnotherFolder",
                   {"--output-dir", "out", "texts/Voc.txt"},
                   0,
                   {"texts/Voc.txt"},
                   {{"out/Voc.txt", {0}}}},
        WritingRun{"SeedZeroIsTheWindowsStart",
                   {"--seed", "0", "-o", "old.txt", "a.txt", "b.txt"},
                   0,
                   {"a.txt", "b.txt"},
                   {{"old.txt", {0, 1}}}},
        WritingRun{"SeedStartsTheGenerator",
                   {"--seed", "2", "-o", "old.txt", "a.txt", "b.txt"},
                   2,
                   {"a.txt", "b.txt"},
                   {{"old.txt", {0, 1}}}},
        WritingRun{"LargestSeed",
                   {"--seed", "4294967295", "--output-dir", "out", "a.txt", "b.txt"},
                   4294967295u,
                   {"a.txt", "b.txt"},
                   {{"out/a.txt", {0}}, {"out/b.txt", {1}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// big has two other words in its group, which leaves room for different results. The first run has
// no --seed and starts at 0.
TEST_F(ToolFiles, TwoSeedsGiveTwoRewrites)
{
    const ToolRun first = runTool(VB_SYNONYMIZE_TOOL, {"a.txt"});
    const ToolRun second = runTool(VB_SYNONYMIZE_TOOL, {"--seed", "2", "a.txt"});
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_NE(first.out, second.out);
}

// A named pipe without a writer is read as an empty file instead of holding the tool in open.
TEST_F(ToolFiles, PipeWithoutWriterReadsAsEmpty)
{
    const ToolRun text = runTool(VB_SYNONYMIZE_TOOL, {"pipe"});
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    // An empty text gives no output at all, not even a line end.
    EXPECT_TRUE(text.out.isEmpty());

    const ToolRun dictionary = runTool(VB_SYNONYMIZE_TOOL, {"--dictionary", "pipe", "a.txt"});
    EXPECT_EQ(dictionary.exitCode, 0) << dictionary.err.toStdString();
    // An empty dictionary is no failure: the words stay as they are, and the line ends still
    // become CR LF.
    EXPECT_EQ(dictionary.out, QByteArray("a big house was built fast\r\nbig big fast\r\n"));
}

TEST_F(ToolFiles, MkdictWritesTheDictionary)
{
    // The word comes first, then its synonyms in thesaurus order, each between spaces, with CR LF
    // at the end.
    const QByteArray expected = QString::fromUtf8(" big | large | huge \r\n").toUtf8();
    const ToolRun toStandardOutput = runTool(VB_MKDICT_TOOL, {"--thesaurus", "th.dat", "--lemmas"});
    EXPECT_EQ(toStandardOutput.exitCode, 0) << toStandardOutput.err.toStdString();
    EXPECT_EQ(toStandardOutput.out, expected);

    // The options come in another order here, and old.txt already exists, so its former content
    // must be gone.
    const ToolRun toFile = runTool(VB_MKDICT_TOOL, {"--lemmas", "--thesaurus", "th.dat", "-o", "old.txt"});
    EXPECT_EQ(toFile.exitCode, 0) << toFile.err.toStdString();
    EXPECT_TRUE(toFile.out.isEmpty());
    EXPECT_EQ(readAll("old.txt"), expected);
}

// Without --lemmas the dictionary has the words' forms from the generator; English words have
// none, but their line comes capitalised too.
TEST_F(ToolFiles, MkdictWritesTheFormsWithTheGenerator)
{
    // The word forms need a file that is installed separately, so its absence skips the test.
    if (!QFileInfo::exists(QString::fromLatin1(vb::morph::kRussianGenerator)))
        GTEST_SKIP() << "no Russian generator installed (apertium-bel-rus)";
    const ToolRun run = runTool(VB_MKDICT_TOOL, {"--thesaurus", "th.dat", "-o", "old.txt"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(readAll("old.txt"), QByteArray(" big | large | huge \r\n Big | Large | Huge \r\n"));

    // A generator named but missing ends the run with status 1; the tool does not fall back to
    // writing the words without forms.
    const ToolRun missing = runTool(VB_MKDICT_TOOL, {"--thesaurus", "th.dat", "--generator", "none.bin"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("none.bin: No generator of Russian word forms")) << missing.err.toStdString();

    // th.dat exists and can be read but has the wrong format, which gives a different message from
    // a missing file.
    const ToolRun notOne = runTool(VB_MKDICT_TOOL, {"--thesaurus", "th.dat", "--generator", "th.dat"});
    EXPECT_EQ(notOne.exitCode, 1);
    EXPECT_TRUE(notOne.err.contains("th.dat: Not an lttoolbox transducer: th.dat")) << notOne.err.toStdString();
}

// AddressSanitizer needs far more address space than the out-of-memory test leaves a tool,
// and ends a run whose allocation fails.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The compiler is asked in a nested #if because one without __has_feature could not parse the
// call, even behind a false defined() in the same condition.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Any failure ends a tool with one line and exit status 1, running out of memory included.
class ToolOutOfMemory : public SynonymizerTool, public ::testing::WithParamInterface<Tool> {};

TEST_P(ToolOutOfMemory, SaysSoInOneLine)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer cannot run within the limit";
    // Small and valid, so that the synonymizer can fail just on the text.
    writeFile("data/Voc.txt", "big|large\r\n");
    // A file far larger than the address space the tool may take, without taking disk space.
    QFile huge("huge.txt");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // 8 GiB against a limit of 1 GiB below. The cast comes before the shift, as 8 << 30 does not
    // fit into an int. Growing a file by resize leaves a hole that takes no blocks on common file
    // systems.
    ASSERT_TRUE(huge.resize(qint64(8) << 30));
    huge.close();
    // The same file serves as the text of one tool and as the thesaurus of the other.
    const QStringList args =
        GetParam() == Tool::Synonymize ? QStringList{"huge.txt"} : QStringList{"--thesaurus", "huge.txt"};
    const ToolRun run = runTool(toolPath(GetParam()), args, {}, rlim_t(1) << 30);
    EXPECT_EQ(run.exitCode, 1);
    // Compared as a whole: the tool's name, the file it was reading and the reason, in one line.
    // The name is taken from the path, so renaming a tool does not break the test.
    EXPECT_EQ(run.err, QFileInfo(toolPath(GetParam())).fileName().toUtf8() + ": huge.txt: Out of memory\n");
}

// Names the two cases in words, where gtest would otherwise number them.
INSTANTIATE_TEST_SUITE_P(BothTools, ToolOutOfMemory, ::testing::Values(Tool::Synonymize, Tool::Mkdict),
                         [](const auto& info) { return info.param == Tool::Synonymize ? "Synonymize" : "Mkdict"; });

struct InfoRun {
    Tool tool;
    const char* option;
};

class ToolInfo : public ::testing::TestWithParam<InfoRun> {};

// Asking for help or the version is a success, so the text belongs on standard output and the
// status is 0.
TEST_P(ToolInfo, HelpAndVersionGoToStandardOutput)
{
    const QByteArray name = QFileInfo(toolPath(GetParam().tool)).fileName().toUtf8();
    const QByteArray option = GetParam().option;
    const ToolRun run = runTool(toolPath(GetParam().tool), {QString::fromLatin1(option)});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.isEmpty());
    if (option == "--version" || option == "-v") {
        // The whole output is one line with name and version, which a script can read.
        EXPECT_EQ(run.out, name + ' ' + vb::kVersion + '\n');
    } else {
        // Just the first words and the part on the exit status are fixed; the list of options can
        // change freely.
        EXPECT_TRUE(run.out.startsWith("Usage: " + name + " [options]")) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains("Exit status: 0 done, 1 ")) << run.out.toStdString();
    }
}

// Both tools take the long and the short form of each option.
INSTANTIATE_TEST_SUITE_P(BothTools, ToolInfo,
                         ::testing::Values(InfoRun{Tool::Synonymize, "--help"}, InfoRun{Tool::Synonymize, "-h"},
                                           InfoRun{Tool::Synonymize, "--version"}, InfoRun{Tool::Synonymize, "-v"},
                                           InfoRun{Tool::Mkdict, "--help"}, InfoRun{Tool::Mkdict, "-h"},
                                           InfoRun{Tool::Mkdict, "--version"}, InfoRun{Tool::Mkdict, "-v"}));

// The default dictionary, built from the installed thesaurus.
class SynonymizerDefaultDictionary : public SynonymizerTool {
protected:
    void SetUp() override
    {
        // Checked before anything else is set up; the skip also keeps the test body from running.
        if (!QFileInfo::exists(QString::fromLatin1(kDefaultThesaurus)))
            GTEST_SKIP() << "no thesaurus installed";
        SynonymizerTool::SetUp();
        // No --thesaurus is given, so the tool takes its default one. The output goes where pass
        // and the synonymizer look for their dictionary.
        const ToolRun run = runTool(VB_MKDICT_TOOL, {"-o", "data/Voc.txt"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        dictionary = readAll("data/Voc.txt");
    }
    // The raw bytes of the file, kept so that the tests can check its line ends before decoding.
    QByteArray dictionary;
};

TEST_F(SynonymizerDefaultDictionary, EveryWordStandsBetweenSpaces)
{
    const auto table = parseSynonymTable(QString::fromUtf8(dictionary));
    // A floor that keeps the loop below from passing on a nearly empty table.
    ASSERT_GT(table.size(), 1000u);
    EXPECT_TRUE(dictionary.endsWith("\r\n"));
    // Equal counts mean that no line feed stands without a CR before it.
    EXPECT_EQ(dictionary.count("\r\n"), dictionary.count('\n'));
    for (const auto& group : table) {
        // A word needs at least one synonym beside it, or there would be nothing to replace it
        // with.
        ASSERT_GE(group.size(), 2);
        // Made anew for each group: a word may come back in another group, but not twice in one.
        QSet<QString> seen;
        for (const QString& w : group) {
            ASSERT_GE(w.size(), 4) << w.toStdString(); // space, two letters at least, space
            EXPECT_TRUE(w.startsWith(u' ') && w.endsWith(u' ')) << w.toStdString();
            // These characters have a meaning when a dictionary line is split, so a word with one
            // of them would not be read back as written.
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
    // Split at white space alone, so "дороге," with its comma counts as one piece.
    for (const QString& p : kRussian.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        pieces.insert(p);
    // Dictionary words are split as well, because an entry may consist of several words, and a
    // replacement then brings in several pieces.
    for (const auto& group : parseSynonymTable(QString::fromUtf8(dictionary)))
        for (const QString& w : group)
            for (const QString& p : w.split(u' ', Qt::SkipEmptyParts))
                pieces.insert(p);

    Generator gen;
    const QString result = QString::fromUtf8(pass(kRussian, gen));
    // The text has 4 line feeds, one of them for the empty line, so the result must have 4 line
    // ends.
    EXPECT_EQ(result.count(QStringLiteral("\r\n")), kRussian.count(u'\n')); // a line for every line
    int kept = 0;
    for (const QString& p : result.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        EXPECT_TRUE(pieces.contains(p)) << "rewritten inside a word: " << p.toStdString();
    // Each text found adds 1. They stay because the dictionary words stand between spaces, and
    // here a comma, a full stop or the line end comes right after the word.
    for (const char* p : {"дороге,", "горе.", "сказал,", "вечер,", "гостей.", "погоде"})
        kept += result.contains(QString::fromUtf8(p));
    EXPECT_EQ(kept, 6); // words glued to punctuation or at a line end are left alone
    QString unchanged = kRussian;
    // The line ends are matched first; otherwise they alone would make the texts differ, and a
    // pass that replaced nothing would go unnoticed.
    EXPECT_NE(result, unchanged.replace(u'\n', QStringLiteral("\r\n")));

    // The batch tool gives the same with the same dictionary.
    writeFile("input.txt", vb::textfile::encode(kRussian));
    // Uses the dictionary in data and starts at the same state as gen did, so one text must give
    // the same result as the single pass.
    const ToolRun run = runTool(VB_SYNONYMIZE_TOOL, {"input.txt"});
    EXPECT_EQ(QString::fromUtf8(run.out), result);
}

} // namespace
