#include "synonymizer/iofile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>

using namespace vb::syn;

namespace {

struct TextCase {
    int code;
    const char* text;
};

class SynonymizerIoFailureText : public ::testing::TestWithParam<TextCase> {};

TEST_P(SynonymizerIoFailureText, CodeGivesText)
{
    EXPECT_EQ(ioFailureText(GetParam().code), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Table, SynonymizerIoFailureText,
                         ::testing::Values(TextCase{2, "File not found"}, TextCase{3, "Invalid filename"},
                                           TextCase{4, "Too many open files"}, TextCase{5, "File access denied"},
                                           TextCase{100, "Read beyond end of file"}, TextCase{101, "Disk full"},
                                           TextCase{106, "Invalid numeric input"}, TextCase{32, "I/O error 32"},
                                           TextCase{1, "I/O error 1"}, TextCase{0, "I/O error 0"}));

struct ErrnoCase {
    const char* name;
    int err;
    const char* path; // relative to a temporary folder holding a folder "sub"
    int code;
};

class SynonymizerIoErrorCode : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(SynonymizerIoErrorCode, SystemErrorGivesCode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    EXPECT_EQ(ioErrorCode(GetParam().err, dir.filePath(QString::fromLatin1(GetParam().path))), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Mapping, SynonymizerIoErrorCode,
    ::testing::Values(ErrnoCase{"MissingFileInExistingFolder", ENOENT, "sub/Voc.txt", 2},
                      ErrnoCase{"MissingFolder", ENOENT, "nosub/Voc.txt", 3},
                      ErrnoCase{"NotAFolderInPath", ENOTDIR, "file/Voc.txt", 3},
                      ErrnoCase{"TooManyFiles", EMFILE, "sub/x", 4}, ErrnoCase{"SystemFileTable", ENFILE, "sub/x", 4},
                      ErrnoCase{"AccessDenied", EACCES, "sub/x", 5}, ErrnoCase{"NotPermitted", EPERM, "sub/x", 5},
                      ErrnoCase{"IsAFolder", EISDIR, "sub", 5}, ErrnoCase{"ReadOnlyFileSystem", EROFS, "sub/x", 5},
                      ErrnoCase{"NoSpace", ENOSPC, "sub/x", 101}, ErrnoCase{"OtherErrorKeepsItsNumber", EIO, "sub/x", EIO}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SynonymizerOutputFile, WritesEverythingAndEmptiesAnOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    {
        OutputFile f(path);
        f.write(QByteArray(3 << 20, 'x')); // larger than the buffer
        f.close();
    }
    EXPECT_EQ(readFileBytes(path).size(), 3 << 20);
    {
        OutputFile f(path);
        f.write("ab");
        f.write("cd");
        f.close();
    }
    EXPECT_EQ(readFileBytes(path), QByteArray("abcd"));
}

} // namespace
