// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/iofile.h"

#include "common/failuretext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>

using namespace vb::syn;

namespace {

// `code` is the synonymizer's own error number, not an errno; the two overlap, as the cases for
// system errors below show.
struct TextCase {
    int code;
    const char* text;
};

class SynonymizerIoFailureText : public ::testing::TestWithParam<TextCase> {};

TEST_P(SynonymizerIoFailureText, CodeGivesText)
{
    EXPECT_EQ(ioFailureText(GetParam().code), QString::fromLatin1(GetParam().text));
}

// A number without a text of its own, 0 included, is shown as it is after "I/O error".
INSTANTIATE_TEST_SUITE_P(Table, SynonymizerIoFailureText,
                         ::testing::Values(TextCase{2, "File not found"}, TextCase{3, "Invalid filename"},
                                           TextCase{4, "Too many open files"}, TextCase{5, "File access denied"},
                                           TextCase{100, "Read beyond end of file"}, TextCase{101, "Disk full"},
                                           TextCase{106, "Invalid numeric input"}, TextCase{32, "I/O error 32"},
                                           TextCase{1, "I/O error 1"}, TextCase{0, "I/O error 0"}));

// The error number is handed over directly and no file is opened, so a case needs no real failure.
// The path matters where one errno can mean two things.
struct ErrnoCase {
    const char* name;
    int err;
    const char* path; // relative to a temporary folder holding a folder "sub"
    const char* text;
};

class SynonymizerSystemIoFailure : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(SynonymizerSystemIoFailure, SystemErrorGivesText)
{
    // Only "sub" exists in the new folder; "nosub" and "file" are never created.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    EXPECT_EQ(systemIoFailureText(GetParam().err, dir.filePath(QString::fromLatin1(GetParam().path))),
              QString::fromLatin1(GetParam().text));
}

// ENOENT alone does not tell whether the file or its folder is missing, so the folder is looked
// at: "sub/Voc.txt" gives "File not found", "nosub/Voc.txt" gives "Invalid filename". EIO is 5 on
// Linux; treated as a code of the first table it would read "File access denied", so an unmapped
// errno must not be looked up there. The names become test names and may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Mapping, SynonymizerSystemIoFailure,
    ::testing::Values(ErrnoCase{"MissingFileInExistingFolder", ENOENT, "sub/Voc.txt", "File not found"},
                      ErrnoCase{"MissingFolder", ENOENT, "nosub/Voc.txt", "Invalid filename"},
                      ErrnoCase{"NotAFolderInPath", ENOTDIR, "file/Voc.txt", "Invalid filename"},
                      ErrnoCase{"TooManyFiles", EMFILE, "sub/x", "Too many open files"},
                      ErrnoCase{"SystemFileTable", ENFILE, "sub/x", "Too many open files"},
                      ErrnoCase{"AccessDenied", EACCES, "sub/x", "File access denied"},
                      ErrnoCase{"NotPermitted", EPERM, "sub/x", "File access denied"},
                      ErrnoCase{"IsAFolder", EISDIR, "sub", "File access denied"},
                      ErrnoCase{"ReadOnlyFileSystem", EROFS, "sub/x", "File access denied"},
                      ErrnoCase{"NoSpace", ENOSPC, "sub/x", "Disk full"},
                      // Errors without a code of their own keep their Linux number, also where
                      // it equals one of the codes above.
                      ErrnoCase{"HardwareErrorIsNotAccessDenied", EIO, "sub/x", "I/O error 5"},
                      ErrnoCase{"UnreachableNetworkIsNotDiskFull", ENETUNREACH, "sub/x", "I/O error 101"},
                      ErrnoCase{"InterruptedIsNotTooManyFiles", EINTR, "sub/x", "I/O error 4"},
                      ErrnoCase{"PipeWithoutReader", ENXIO, "sub/x", "I/O error 6"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SynonymizerOutputFile, WritesEverythingAndEmptiesAnOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    {
        // The inner block ends the writer's life before the file is read back, and close() comes
        // first so that an error while writing out the rest can still be reported.
        OutputFile f(path);
        f.write(QByteArray(3 << 20, 'x')); // larger than the buffer
        f.close();
    }
    EXPECT_EQ(readFileBytes(path).size(), 3 << 20);
    {
        // Opening the same path again must empty it: otherwise "abcd" would only overwrite the
        // start of the 3145728 bytes left from before.
        OutputFile f(path);
        f.write("ab");
        f.write("cd");
        f.close();
    }
    EXPECT_EQ(readFileBytes(path), QByteArray("abcd"));
}

// replaceFileWith() lets a callback write the new content and puts it in place of the old file
// only when the callback returns; an exception from the callback passes through to the caller.
TEST(SynonymizerReplaceFile, FailureLeavesTheOldFileAndNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    replaceFileWith(path, [](OutputFile& f) { f.write("old"); });
    EXPECT_THROW(replaceFileWith(path,
                                 [](OutputFile& f) {
                                     // More than the buffer holds, so part of the new content has
                                     // already been written out when the exception comes, and
                                     // there is something to clean up.
                                     f.write(QByteArray(3 << 20, 'x'));
                                     throw vb::Failure(QStringLiteral("stopped half-way"));
                                 }),
                 vb::Failure);
    EXPECT_EQ(readFileBytes(path), QByteArray("old"));
    // QDir::Hidden is needed to see a leftover temporary file whose name starts with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"out.txt"});

    replaceFileWith(path, [](OutputFile& f) {
        // The short piece is still in the buffer when the large one arrives, so it has to be
        // written out first or the order would be lost.
        f.write("ab");
        f.write(QByteArray(3 << 20, 'x')); // larger than the buffer
    });
    EXPECT_EQ(readFileBytes(path), "ab" + QByteArray(3 << 20, 'x'));
}

TEST(SynonymizerReplaceFile, FailsWithTheSynonymizersTexts)
{
    QTemporaryDir dir;
    // Gives the failure's text for one attempt to write a single byte to `path`, so the three
    // cases differ only in their target.
    const auto failure = [](const QString& path) {
        return failureText([&] { replaceFileWith(path, [](OutputFile& f) { f.write("x"); }); });
    };
    // The folder is missing, not just the file, so this is the "Invalid filename" side of ENOENT.
    EXPECT_EQ(failure(dir.filePath("nofolder/out.txt")), QStringLiteral("Invalid filename"));
    // The target is the temporary folder itself, which cannot be replaced by a file.
    EXPECT_EQ(failure(dir.path()), QStringLiteral("File access denied"));
    // Linux lets /dev/full be opened but fails every write to it with ENOSPC, which stands for a
    // full disk without filling one.
    EXPECT_EQ(failure(QStringLiteral("/dev/full")), QStringLiteral("Disk full"));
}

} // namespace
