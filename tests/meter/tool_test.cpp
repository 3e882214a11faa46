// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Starts the comparison program as a separate process and checks its exit status, standard output
// and standard error. The fixture gives a test its own temporary folder with a source and a
// rewrite already in it; run() starts the program with that folder as the working one and brings
// back the three results as one value. Known outputs are compared byte for byte, in plain and in
// JSON form, while failures are checked by status and by the start of the message. The expected
// statuses are 0 for success, 1 for an unreadable file and 2 for wrong usage.
struct ToolRun {
    // Stays -1 if the process does not start, crashes or runs out of time, which differs from the
    // 0, 1 and 2 that the tests expect.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs verbalon-compare with `args` in `folder`.
ToolRun compareTool(const QString& folder, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral(VB_COMPARE_TOOL), args);
    ToolRun r;
    // Waits up to a minute. A crashed process counts as finished too, so the exit status is asked
    // before the code is taken as a result.
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

const char kSource[] = "Осенний лес встретил путников густым туманом.\n"
                       "Старый рыбак каждое утро выходил в море на маленькой лодке.\n";

// Line 2 repeats the source's second sentence after two new words; line 3 repeats its first
// after an emoji (one character, two code units), broken by a line break and quotes.
const char kRewrite[] = "Совсем другой текст про новые вещи.\n"
                        "Вчера вечером старый рыбак каждое утро выходил в море на маленькой лодке.\n"
                        "😀 «Осенний лес\nвстретил путников» густым туманом.\n";

class CompareTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write("source.txt", kSource);
        write("rewrite.txt", kRewrite);
    }
    // The bytes go out with no text mode, so Windows-1251 and CR LF reach the program unchanged.
    // Opening for writing empties an existing file, which lets JsonCases use the same two names
    // for each row.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    ToolRun run(const QStringList& args) { return compareTool(dir.path(), args); }

    QTemporaryDir dir;
};

} // namespace

// 5 + 9 + 6 words: 17 shingles, of which 4 on line 2 and 3 on line 3 match: 10 / 17.
TEST_F(CompareTool, PrintsTheUniquenessAndEachFragmentWithItsLineAndColumn)
{
    const ToolRun r = run({"source.txt", "rewrite.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The counted words, 5, 9 and 6, are fewer than the 6, 12 and 6 written, because some words do
    // not enter the shingles: 20 words give 20 - 3 = 17. Columns count from 1: "Вчера вечером "
    // has 14 characters, so the match starts at 15. The plain form shows the line break inside a
    // fragment as a space.
    EXPECT_EQ(r.out,
              "Uniqueness: 58.8 % (shingles of 4 words)\n"
              "2:15: старый рыбак каждое утро выходил в море на маленькой лодке\n"
              "3:4: Осенний лес встретил путников» густым туманом\n");
    EXPECT_TRUE(r.err.isEmpty());
}

TEST_F(CompareTool, JsonIsOneObjectWithTheFragmentTextsAsTheyStand)
{
    const ToolRun r = run({"--json", "source.txt", "rewrite.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              "{\"uniqueness\": 58.8, \"shingle\": 4, \"fragments\": ["
              "{\"line\": 2, \"column\": 15, \"text\": \"старый рыбак каждое утро выходил в море на маленькой "
              "лодке\"}, "
              "{\"line\": 3, \"column\": 4, \"text\": \"Осенний лес\\nвстретил путников» густым туманом\"}]}\n");
}

struct Json {
    const char* what;
    QByteArray source;
    QByteArray rewrite;
    QStringList options;
    QByteArray out;
};

const Json kJson[] = {
    {"a rewrite shorter than a shingle has a null uniqueness",
     "Кот спал на печке",
     "Кот спал",
     {},
     "{\"uniqueness\": null, \"shingle\": 4, \"fragments\": []}\n"},
    {"a unique rewrite has no fragments",
     "Кот спал на тёплой печке",
     "Собака бегала по зелёному двору",
     {},
     "{\"uniqueness\": 100.0, \"shingle\": 4, \"fragments\": []}\n"},
    {"the shingle size is taken and reported",
     "Утром пошёл сильный холодный дождь",
     "Утром пошёл сильный холодный ветер",
     {"--shingle", "3"},
     "{\"uniqueness\": 33.3, \"shingle\": 3, \"fragments\": [{\"line\": 1, \"column\": 1, \"text\": \"Утром пошёл "
     "сильный холодный\"}]}\n"},
    {"the shingle size may be given with =",
     "Утром пошёл сильный холодный дождь",
     "Утром пошёл сильный холодный ветер",
     {"--shingle=5"},
     "{\"uniqueness\": 100.0, \"shingle\": 5, \"fragments\": []}\n"},
    {"quotes, backslashes and tabs are escaped",
     "Кот \"спал\" на\\тёплой печке",
     "Кот \"спал\"\tна\\тёплой печке",
     {},
     "{\"uniqueness\": 0.0, \"shingle\": 4, \"fragments\": [{\"line\": 1, \"column\": 1, \"text\": \"Кот "
     "\\\"спал\\\"\\tна\\\\тёплой печке\"}]}\n"},
    {"files are read as the panes read them: Windows-1251 and CR LF",
     "\xCA\xEE\xF2 \xF1\xEF\xE0\xEB \xED\xE0 \xF2\xB8\xEF\xEB\xEE\xE9 \xEF\xE5\xF7\xEA\xE5",
     "\xD2\xE5\xEA\xF1\xF2\r\n\r\n  \xCA\xEE\xF2 \xF1\xEF\xE0\xEB \xED\xE0 \xF2\xB8\xEF\xEB\xEE\xE9 "
     "\xEF\xE5\xF7\xEA\xE5",
     {},
     "{\"uniqueness\": 50.0, \"shingle\": 4, \"fragments\": [{\"line\": 3, \"column\": 3, \"text\": \"Кот спал на "
     "тёплой печке\"}]}\n"},
};

TEST_F(CompareTool, JsonCases)
{
    for (const Json& row : kJson) {
        SCOPED_TRACE(row.what);
        write("a.txt", row.source);
        write("b.txt", row.rewrite);
        // The options come last here and first in the test above, so both orders are covered.
        const ToolRun r = run(QStringList{"a.txt", "b.txt", "--json"} + row.options);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, row.out);
    }
}

TEST_F(CompareTool, AFileThatCannotBeReadEndsWithItsMessageAndStatus1)
{
    QDir(dir.path()).mkdir("folder");
    for (const QStringList& args : {QStringList{"missing.txt", "rewrite.txt"}, QStringList{"source.txt", "missing.txt"},
                                    QStringList{"folder", "rewrite.txt"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.isEmpty());
        // The message names the full path although the argument was relative; what follows the
        // path is not compared.
        const QString unreadable = QDir(dir.path()).filePath(args.contains("folder") ? "folder" : "missing.txt");
        EXPECT_TRUE(r.err.startsWith("verbalon-compare: Cannot open file \"" + unreadable.toUtf8() + "\". "))
            << r.err.toStdString();
    }
}

TEST_F(CompareTool, WrongUsageShowsTheUsageAndEndsWithStatus2)
{
    // source.txt and rewrite.txt exist, so status 2 comes from the arguments: too few or too many
    // names, a size out of range, no number or left out, or an option that is not known.
    const QStringList wrong[] = {
        {},
        {"source.txt"},
        {"source.txt", "rewrite.txt", "third.txt"},
        {"--shingle", "2", "source.txt", "rewrite.txt"},
        {"--shingle", "7", "source.txt", "rewrite.txt"},
        {"--shingle", "four", "source.txt", "rewrite.txt"},
        {"source.txt", "rewrite.txt", "--shingle"},
        {"--unknown", "source.txt", "rewrite.txt"},
    };
    for (const QStringList& args : wrong) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith("verbalon-compare: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("SOURCE REWRITE")) << r.err.toStdString();
    }
}

TEST_F(CompareTool, VersionAndHelpGoToStandardOutput)
{
    const ToolRun v = run({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_EQ(v.out, "verbalon-compare " VB_VERSION "\n");

    const ToolRun r = run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("--shingle <N>"));
    EXPECT_TRUE(r.out.contains("--json"));
}
