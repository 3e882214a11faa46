// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/failure.h"
#include "panes/pane.h"
#include "panes/textfile.h"
#include "common/failuretext.h"
#include "common/fakepane.h" // a pane over a string that counts its whole-text sets

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <string>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace vb;

// Takes bytes from a file into a pane and back out again, and checks the text and the bytes at
// each end. Loading decodes the bytes and makes the line breaks '\n'; saving writes UTF-8 with CR
// LF and no mark. Files are prepared and read back with plain QFile calls in a temporary folder,
// so that the expected results do not rest on the functions under test. Failure cases compare the
// whole message and then check that the pane, the old file or the folder is unchanged. The
// capacity and the write function are set for the whole process, and the fixture resets both after
// each of its tests.
QByteArray bytesOf(const std::string& s)
{
    // Passing the size keeps the NUL bytes, where a conversion from a plain char pointer would
    // stop at the first.
    return QByteArray(s.data(), qsizetype(s.size()));
}

class TextFileTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // This also runs after a failed ASSERT has left the test early, so a tiny capacity or a
        // failing writer does not carry over into the next test.
        textfile::setPaneCapacityForTest(0);
        textfile::setWriteFunctionForTest(nullptr);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    void writeRaw(const QString& name, const QByteArray& bytes) const
    {
        // The file is closed, and with that flushed, when the helper returns, so the caller can
        // load it at once. A failed ASSERT here leaves only the helper, not the test that called
        // it.
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray readRaw(const QString& name) const
    {
        QFile file(path(name));
        // A text that no test expects is returned, so that a missing file is not taken for an
        // empty one.
        if (!file.open(QIODevice::ReadOnly))
            return "<unreadable>";
        return file.readAll();
    }

    QStringList entries() const
    {
        // Hidden entries are listed so that a leftover temporary with a leading dot shows up, and
        // system entries so that pipes and broken links do. Sorting by name lets two listings be
        // compared directly.
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // A regular file and a folder, for names that go through or stop at the wrong kind.
    void makeObstacles() const
    {
        writeRaw("plain.txt", "old");
        ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    }

    // A name that cannot be opened or created, and the system's reason why.
    struct BadName {
        const char* what;
        QString name;
        QString reason;
    };

    // The test framework builds a new fixture object for each test, so each starts with an empty
    // folder, which is removed along with the object.
    QTemporaryDir dir;
};

// File bytes -> pane text -> bytes saved from that pane.
struct RoundTrip {
    const char* what;
    // A row with NUL bytes has to give its length, or the string would end at the first of them.
    std::string file;
    QString pane;
    std::string saved;
};

// This and the next constant must stay above kRoundTrips, which is built from them: objects of one
// source file are initialised in the order they are written.
const QString kCyrillic = QStringLiteral("Привет, ёлка");
// The bytes are spelled out rather than converted from kCyrillic, so that they check the encoder
// independently.
const std::string kCyrillicUtf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0";

// A CR directly before an LF makes one break with it; otherwise each counts alone, so "a\r\r\nb"
// has two breaks. A single invalid sequence turns the whole file into Windows-1251: the seven
// bytes of "Мир" with a cut-off fourth letter become seven characters. Some literals are split
// because a hex escape takes in the hex digits after it: "\x7F" followed by "E" in one literal
// would be one longer escape.
const RoundTrip kRoundTrips[] = {
    {"an empty file is an empty pane and saves as 0 bytes", "", "", ""},
    {"CR LF pairs are line breaks", "a\r\nb\r\nc", "a\nb\nc", "a\r\nb\r\nc"},
    {"a lone LF is a line break, saved as CR LF", "a\nb\n\nc", "a\nb\n\nc", "a\r\nb\r\n\r\nc"},
    {"a lone CR is a line break, saved as CR LF", "a\rb\r\rc", "a\nb\n\nc", "a\r\nb\r\n\r\nc"},
    {"a file of a single CR is one line break", "\r", "\n", "\r\n"},
    {"mixed breaks each count once", "a\r\r\nb\n\rc\n\r\n", "a\n\nb\n\nc\n\n", "a\r\n\r\nb\r\n\r\nc\r\n\r\n"},
    {"a trailing line break leaves an empty last line and saves back the same bytes", "line\r\n", "line\n", "line\r\n"},
    {"the text ends at a NUL byte", std::string("ab\r\n\0cd\r\n", 9), "ab\n", "ab\r\n"},
    {"a NUL first gives an empty text", std::string("\0abc", 4), "", ""},
    {"a binary file loads up to its first NUL",
     std::string("\x7F"
                 "ELF\x02\x01\x01\x00\x00\x03\x00>",
                 12),
     QStringLiteral("\x7F"
                    "ELF\x02\x01\x01"),
     "\x7F"
     "ELF\x02\x01\x01"},
    {"valid UTF-8 loads as its characters", kCyrillicUtf8 + "\r\n", kCyrillic + "\n", kCyrillicUtf8 + "\r\n"},
    {"a UTF-8 mark is dropped and not written back", "\xEF\xBB\xBF" + kCyrillicUtf8, kCyrillic, kCyrillicUtf8},
    {"a UTF-8 mark alone is an empty text", "\xEF\xBB\xBF", "", ""},
    {"UTF-16 LE with a mark, its breaks normalised", std::string("\xFF\xFEh\0i\0\r\0\n\0\x1F\x04", 12),
     QStringLiteral("hi\nП"), "hi\r\n\xD0\x9F"},
    {"UTF-16 BE with a mark", std::string("\xFE\xFF\x04\x1F\0!\0\r", 8), QStringLiteral("П!\n"), "\xD0\x9F!\r\n"},
    {"UTF-16 text ends at a zero code unit, not at a zero byte",
     std::string("\xFF\xFE"
                 "a\0\0\x04"
                 "b\0\0\0c\0",
                 12),
     QStringLiteral("aЀb"),
     "a\xD0\x80"
     "b"},
    {"a second mark after the UTF-16 mark is a character",
     std::string("\xFF\xFE\xFF\xFE"
                 "a\0",
                 6),
     QStringLiteral("\uFEFFa"),
     "\xEF\xBB\xBF"
     "a"},
    {"invalid UTF-8 reads as Windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2, \xB8\xEB\xEA\xE0\r\n", kCyrillic + "\n",
     kCyrillicUtf8 + "\r\n"},
    {"Windows-1251 punctuation above 0x7F", "\x93\xAB\x85\xBB\x94 \xB9", QStringLiteral("“«…»” №"),
     "\xE2\x80\x9C\xC2\xAB\xE2\x80\xA6\xC2\xBB\xE2\x80\x9D \xE2\x84\x96"},
    {"a UTF-8 file that holds U+FFFD itself is still UTF-8", "x\xEF\xBF\xBDy", QStringLiteral("x\uFFFDy"),
     "x\xEF\xBF\xBDy"},
    {"an encoded surrogate is not UTF-8 and reads as Windows-1251", "\xED\xA0\x80", QStringLiteral("н\u00A0Ђ"),
     "\xD0\xBD\xC2\xA0\xD0\x82"},
    {"UTF-8 cut off in its last character reads as Windows-1251", "\xD0\x9C\xD0\xB8\xD1\x80\xD0",
     QStringLiteral("РњРёСЂР"), "\xD0\xA0\xD1\x9A\xD0\xA0\xD1\x91\xD0\xA1\xD0\x82\xD0\xA0"},
};

TEST_F(TextFileTest, FileBytesLoadAsPaneTextAndSaveAsFileFormat)
{
    for (const RoundTrip& row : kRoundTrips) {
        SCOPED_TRACE(row.what);
        writeRaw("in.txt", bytesOf(row.file));
        // The pane starts with other text, so that the rows with an empty result show that the
        // load really cleared it.
        FakePane pane(QStringLiteral("old text"));
        paneLoad(pane, path("in.txt"));
        EXPECT_EQ(pane.text(), row.pane);
        paneSave(pane, path("out.txt"));
        EXPECT_EQ(readRaw("out.txt"), bytesOf(row.saved));
    }
}

// The same steps as pane load, for texts that come from elsewhere than a file.
TEST_F(TextFileTest, DecodeAndNormaliseMatchPaneLoad)
{
    for (const RoundTrip& row : kRoundTrips) {
        SCOPED_TRACE(row.what);
        const QString decoded = textfile::decode(bytesOf(row.file));
        EXPECT_EQ(textfile::normaliseLineBreaks(decoded), row.pane);
        FakePane pane(QStringLiteral("old text"));
        normalisedTextSet(pane, decoded);
        EXPECT_EQ(pane.text(), row.pane);
        // The encoder is given the expected text rather than the decoded one, so a fault in
        // decoding cannot hide one in encoding.
        EXPECT_EQ(textfile::encode(row.pane), bytesOf(row.saved));
    }
}

TEST(TextFileDecode, Windows1251MatchesTheSystemsConverter)
{
    // Naming the byte order keeps iconv from writing a mark first. The cast of the output below
    // reads it in the machine's own order, which must therefore be little-endian.
    iconv_t cd = iconv_open("UTF-16LE", "CP1251");
    ASSERT_NE(cd, iconv_t(-1));
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (b == 0x98) // no character in the code page
            continue;
        SCOPED_TRACE(b);
        // 0xFF is never UTF-8, so the bytes are read as Windows-1251.
        char in[3] = {'a', char(b), '\xFF'};
        char out[16] = {};
        // iconv moves both pointers and counts both sizes down, so all four are set afresh for
        // each byte.
        char* inp = in;
        char* outp = out;
        size_t inLeft = sizeof in;
        size_t outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), size_t(-1));
        // Three bytes of a single-byte code page give three UTF-16 units, six bytes of the sixteen
        // in the buffer.
        const QString expected = QString::fromUtf16(reinterpret_cast<const char16_t*>(out), 3);
        EXPECT_EQ(textfile::decode(QByteArrayView(in, 3)), expected);
    }
    iconv_close(cd);
}

TEST(TextFileEncode, WritesCrLfAndUtf8WithoutMark)
{
    EXPECT_EQ(textfile::encode(u"\nа\n\nb\n"), QByteArray("\r\n\xD0\xB0\r\n\r\nb\r\n"));
    EXPECT_EQ(textfile::encode(u"\u00A0 no-break space stays"), QByteArray("\xC2\xA0 no-break space stays"));
    EXPECT_EQ(textfile::encode(u""), QByteArray());
}

// Every kind of character, in runs of every length and at every position, as the system's
// converter writes it, with '\n' written as CR LF.
TEST(TextFileEncode, MatchesTheToolkitsUtf8ForEveryKindOfCharacter)
{
    // The pieces sit at the edges of the UTF-8 lengths: U+007F is the last character of one byte,
    // U+07FF the last of two, U+0800 the first of three and U+FFFF the last of three, while
    // U+1F600 takes four. A CR is among them because the encoder expands only '\n'.
    const QString pieces[] = {
        QStringLiteral("a"),      QStringLiteral("\n"),         QStringLiteral("Ж"),      QStringLiteral("\u00A0"),
        QStringLiteral("—"),      QStringLiteral("\U0001F600"), QStringLiteral("\u07FF"), QStringLiteral("\u0800"),
        QStringLiteral("\uFFFF"), QStringLiteral("\x7F"),       QStringLiteral("\r"),     QStringLiteral(" "),
    };
    QString text;
    quint32 seed = 7;
    for (int i = 0; i < 20000; ++i) {
        // The unsigned product wraps round at 32 bits, which is well defined, so each run builds
        // the same text. The choice uses higher bits because the low bits of such a generator
        // repeat after few steps. A piece is repeated 1 to 9 times.
        seed = seed * 1664525u + 1013904223u;
        text += pieces[(seed >> 10) % std::size(pieces)].repeated(1 + (seed >> 20) % 9);
    }
    // Dropping up to three units from the front shifts all that follows against the blocks an
    // encoder may work in.
    for (qsizetype from : {0, 1, 2, 3}) {
        SCOPED_TRACE(from);
        const QStringView part = QStringView(text).mid(from);
        // Replacing in the encoded bytes is correct because the byte 0x0A stands for nothing but a
        // line feed in UTF-8.
        EXPECT_EQ(textfile::encode(part), part.toUtf8().replace("\n", "\r\n"));
    }
    // A surrogate without its partner is written as U+FFFD.
    EXPECT_EQ(textfile::encode(u"a\xD800"
                               u"b\xDC00"),
              QByteArray("a\xEF\xBF\xBD"
                         "b\xEF\xBF\xBD"));
}

TEST_F(TextFileTest, SavingWritesLargeTextsInPieces)
{
    // Longer than the pieces a save encodes at a time, with a surrogate pair across a border.
    QString text;
    // A line is 15 UTF-16 units with the pair at offsets 7 and 8, so the text has 600000. With
    // pieces of 131072 units, the fourth border is at 524288, which is offset 8 of its line,
    // between the two halves.
    for (int i = 0; i < 40000; ++i)
        text += QStringLiteral("строка \U0001F600 line\n");
    FakePane pane(text);
    paneSave(pane, path("large.txt"));
    EXPECT_EQ(readRaw("large.txt"), textfile::encode(text));
    // The toolkit's converter gives a second expected value that does not depend on encode().
    EXPECT_EQ(readRaw("large.txt"), text.toUtf8().replace("\n", "\r\n"));
}

// Saving encodes in pieces of 128K characters; every kind of surrogate, whole or lone, at and
// around a piece border and in the vector path must come out as the whole-text encoder gives.
TEST_F(TextFileTest, SavedBytesEqualTheWholeTextEncodingWhereverSurrogatesFall)
{
    constexpr qsizetype kPiece = 128 * 1024;
    const QString kinds[] = {QStringLiteral("\U0001F600"), QString(QChar(0xD83D)),
                             QString(QChar(0xDE00)),       QString(QChar(0xD83D)) + QStringLiteral("\U0001F600"),
                             QStringLiteral("\n"),         QStringLiteral("ж")};
    int n = 0;
    for (const QString& kind : kinds) {
        // The kind starts `offset` units from the border. At -1 a pair has its first half in one
        // piece and its second in the next; at -2 the lone half followed by a pair is cut within
        // that pair. At 0 and above the kind lies wholly after the border.
        for (qsizetype offset = -3; offset <= 2; ++offset) {
            QString text(kPiece + offset, u'a');
            // A two-byte letter at each 997th place breaks up the runs of ASCII. As 997 is odd,
            // the letters fall at changing positions within blocks of a power of two.
            for (qsizetype i = 7; i < text.size(); i += 997)
                text[i] = u'щ';
            text += kind + QStringLiteral("tail\nend");
            FakePane pane(text);
            const QString name = QStringLiteral("s%1.txt").arg(n++);
            paneSave(pane, path(name));
            ASSERT_EQ(readRaw(name), textfile::encode(text)) << "kind " << int(&kind - kinds) << " offset " << offset;
        }
    }
}

TEST_F(TextFileTest, LoadingTheTextThePaneHoldsLeavesThePaneUntouched)
{
    writeRaw("same.txt", "one\r\ntwo\r\n");
    FakePane pane(QStringLiteral("one\ntwo\n"));
    pane.setSelStart(2);
    pane.setSelLength(3);
    paneLoad(pane, path("same.txt"));
    // The lone CR differs from the pane's text until it is normalised, so the comparison has to
    // come after that step.
    normalisedTextSet(pane, QStringLiteral("one\rtwo\n"));
    // The count shows that the pane was not set again even to an equal text, which would have lost
    // the selection.
    EXPECT_EQ(pane.wholeTextSets, 0);
    EXPECT_EQ(pane.selStart(), 2);
    EXPECT_EQ(pane.selLength(), 3);

    // Same length, other characters: replaced, caret at the start.
    writeRaw("other.txt", "one\r\ntwO\r\n");
    paneLoad(pane, path("other.txt"));
    EXPECT_EQ(pane.wholeTextSets, 1);
    EXPECT_EQ(pane.text(), QStringLiteral("one\ntwO\n"));
    EXPECT_EQ(pane.selStart(), 0);
    EXPECT_EQ(pane.selLength(), 0);
}

// Failures of pane load: the text names the full path and the system's reason, and the
// pane keeps its text.
TEST_F(TextFileTest, LoadFailuresNameThePathAndReason)
{
    makeObstacles();
    // A plain open() for reading succeeds on a folder under Linux, so the second row needs the
    // folder to be noticed in another way and still reported as a failed open.
    const BadName rows[] = {
        {"a missing file", path("missing.txt"), "No such file or directory"},
        {"a folder where a file is expected", path("folder"), "Is a directory"},
        {"a path through a regular file", path("plain.txt/inner.txt"), "Not a directory"},
        {"a file in a missing folder", path("nowhere/a.txt"), "No such file or directory"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FakePane pane(QStringLiteral("kept"));
        // Both values go in with one arg() call, so a percent sign and digit in the path are not
        // taken for the second place.
        EXPECT_EQ(failureText([&] { paneLoad(pane, row.name); }),
                  QStringLiteral("Cannot open file \"%1\". %2").arg(row.name, row.reason));
        EXPECT_EQ(failureText([&] { textfile::readBytes(row.name); }),
                  QStringLiteral("Cannot open file \"%1\". %2").arg(row.name, row.reason));
        EXPECT_EQ(pane.text(), QStringLiteral("kept"));
        EXPECT_EQ(pane.wholeTextSets, 0);
    }
}

TEST_F(TextFileTest, FailureTextsResolveARelativeNameAgainstTheCurrentFolder)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(QDir::setCurrent(path("sub")));
    FakePane pane;
    const QString openText = failureText([&] { paneLoad(pane, "../missing.txt"); });
    const QString createText = failureText([&] { paneSave(pane, "none/a.txt"); });
    // The current folder belongs to the whole process. It is put back before the checks, and
    // before the fixture removes the folder it points into.
    QDir::setCurrent(before);
    EXPECT_EQ(openText,
              QStringLiteral("Cannot open file \"%1\". No such file or directory")
                  .arg(QFileInfo(path("sub/../missing.txt")).absoluteFilePath()));
    EXPECT_EQ(createText,
              QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(path("sub/none/a.txt")));
}

// Failures of pane save: the text names the full path and the reason; nothing is created
// and an existing file keeps its bytes.
TEST_F(TextFileTest, SaveFailuresNameThePathAndLeaveFilesAlone)
{
    makeObstacles();
    const BadName rows[] = {
        {"a missing folder", path("nowhere/a.txt"), "No such file or directory"},
        {"a path through a regular file", path("plain.txt/a.txt"), "Not a directory"},
        {"a folder where the file should be", path("folder"), "Is a directory"},
    };
    // The listing is taken once the obstacles exist, so an added file, a leftover temporary
    // included, makes the later comparison fail.
    const QStringList before = entries();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FakePane pane(QStringLiteral("new"));
        EXPECT_EQ(failureText([&] { paneSave(pane, row.name); }),
                  QStringLiteral("Cannot create file \"%1\". %2").arg(row.name, row.reason));
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(readRaw("plain.txt"), QByteArray("old"));
        // The outer listing does not look inside the folder, where a save aimed at its name could
        // have left something.
        EXPECT_TRUE(QDir(path("folder")).isEmpty());
    }
}

// A writer that stops half-way, as on a full disk.
ssize_t writeHalfThenFail(int fd, const void* data, size_t size)
{
    // The flag lasts between calls: the first writes half and the second fails and clears it, so
    // the next save starts over. Of the 44 bytes saved below, given in one call, 22 are written
    // before the failure.
    static bool wroteHalf = false;
    if (!wroteHalf && size > 1) {
        wroteHalf = true;
        return ::write(fd, data, size / 2);
    }
    wroteHalf = false;
    errno = ENOSPC;
    return -1;
}

ssize_t writeNothing(int, const void*, size_t)
{
    // Zero is neither progress nor an error with a reason, so a write loop that looks only for
    // negative results would never end.
    return 0;
}

TEST_F(TextFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary)
{
    const struct {
        const char* what;
        textfile::WriteFunction write;
    } rows[] = {
        {"the disk fills up half-way", writeHalfThenFail},
        {"the system takes no bytes", writeNothing},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        writeRaw("kept.txt", "old content\r\n");
        const QStringList before = entries();
        textfile::setWriteFunctionForTest(row.write);
        FakePane pane(QStringLiteral("a much longer new content\nthat does not fit"));
        // One save has an old file to keep and the other has none. The message is the same for
        // both writers, with or without a reason in errno.
        EXPECT_EQ(failureText([&] { paneSave(pane, path("kept.txt")); }), QStringLiteral("Stream write error"));
        EXPECT_EQ(failureText([&] { paneSave(pane, path("new.txt")); }), QStringLiteral("Stream write error"));
        textfile::setWriteFunctionForTest(nullptr);
        EXPECT_EQ(readRaw("kept.txt"), QByteArray("old content\r\n"));
        EXPECT_EQ(entries(), before);
    }
}

TEST_F(TextFileTest, SavingKeepsThePermissionsOfTheReplacedFile)
{
    writeRaw("mode.txt", "old");
    // chmod() is not cut down by the umask, so the file has exactly this mode before the save.
    ASSERT_EQ(::chmod(QFile::encodeName(path("mode.txt")).constData(), 0640), 0);
    FakePane pane(QStringLiteral("new"));
    paneSave(pane, path("mode.txt"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path("mode.txt")).constData(), &st), 0);
    // The mask drops the bits for the kind of file and keeps the permissions with the set-id and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readRaw("mode.txt"), QByteArray("new"));

    // A new file gets what any new file gets under the umask.
    const mode_t oldMask = ::umask(027);
    // The umask applies to the whole process, so it is changed for this one save and put back
    // right after it.
    paneSave(pane, path("fresh.txt"));
    ::umask(oldMask);
    ASSERT_EQ(::stat(QFile::encodeName(path("fresh.txt")).constData(), &st), 0);
    // 0666 without the bits of 027 is 0640. A temporary made with mode 0600 and renamed as it is
    // would fail here.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), QStringList({"fresh.txt", "mode.txt"}));
}

TEST_F(TextFileTest, SavingThroughASymbolicLinkReplacesItsTarget)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    writeRaw("real/target.txt", "old");
    // A relative link in another folder, and a link to that link.
    ASSERT_EQ(::symlink("real/target.txt", QFile::encodeName(path("link.txt")).constData()), 0);
    ASSERT_EQ(::symlink("link.txt", QFile::encodeName(path("link2.txt")).constData()), 0);
    FakePane pane(QStringLiteral("new\n"));
    // The save has to follow two links, link2.txt to link.txt to real/target.txt. Renaming a new
    // file onto the name as given would turn the link itself into a regular file.
    paneSave(pane, path("link2.txt"));
    EXPECT_TRUE(QFileInfo(path("link.txt")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("link2.txt")).isSymLink());
    EXPECT_EQ(readRaw("real/target.txt"), QByteArray("new\r\n"));
    // A leftover temporary beside the target would show here, but not in a listing of the outer
    // folder.
    EXPECT_EQ(QDir(path("real")).entryList(QDir::Files | QDir::Hidden), QStringList({"target.txt"}));

    // A link whose target does not exist yet: the target is created, the link stays.
    ASSERT_EQ(::symlink("real/later.txt", QFile::encodeName(path("dangling.txt")).constData()), 0);
    paneSave(pane, path("dangling.txt"));
    EXPECT_TRUE(QFileInfo(path("dangling.txt")).isSymLink());
    // The link's text is relative to the folder the link is in, so the new file belongs in "real"
    // there and not under the current folder.
    EXPECT_EQ(readRaw("real/later.txt"), QByteArray("new\r\n"));

    // The failure of a write through a link leaves the target as it was.
    textfile::setWriteFunctionForTest(writeNothing);
    EXPECT_EQ(failureText([&] { paneSave(FakePane(QStringLiteral("other")), path("link2.txt")); }),
              QStringLiteral("Stream write error"));
    EXPECT_EQ(readRaw("real/target.txt"), QByteArray("new\r\n"));
    // Both files come from the saves above; a third name would be a temporary left by the failed
    // one.
    EXPECT_EQ(QDir(path("real")).entryList(QDir::Files | QDir::Hidden), QStringList({"later.txt", "target.txt"}));
}

// A named pipe is written into, not replaced by a regular file.
TEST_F(TextFileTest, SavingIntoANamedPipeWritesThroughIt)
{
    const QByteArray fifo = QFile::encodeName(path("pipe"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    FakePane pane(QStringLiteral("through\n"));
    // No reader: fails at once instead of waiting.
    EXPECT_EQ(failureText([&] { paneSave(pane, path("pipe")); }),
              QStringLiteral("Cannot create file \"%1\". No such device or address").arg(path("pipe")));

    // Opening the reading end without blocking succeeds even with no writer yet. It has to come
    // before the save, whose opening of the pipe fails while nobody reads.
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The nine bytes fit into the pipe's buffer, so the save can finish although this same thread
    // reads them only afterwards.
    paneSave(pane, path("pipe"));
    char buffer[64] = {};
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    // read() gives -1 on failure, which as a size would not describe an empty result, so it is
    // raised to 0.
    EXPECT_EQ(QByteArray(buffer, int(std::max<ssize_t>(got, 0))), QByteArray("through\r\n"));
    struct stat st;
    ASSERT_EQ(::lstat(fifo.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(TextFileTest, ATextBeyondTheCapacityFailsAndChangesNothing)
{
    // The limit counts UTF-16 units after decoding and normalising, so five characters beyond the
    // first plane already fill it.
    textfile::setPaneCapacityForTest(10);
    const struct {
        const char* what;
        std::string file;
        // The number of bytes alone cannot tell: both little-endian rows have 24, but nine digits
        // and a CR LF pair make ten characters, while ten digits and a lone CR make eleven.
        bool fits;
    } rows[] = {
        {"exactly the capacity", "0123456789", true},
        {"one character more", "0123456789A", false},
        {"CR LF pairs count as one character", "01\r\n34\r\n67\r\n9", true},
        {"a NUL ends the text before the capacity",
         std::string("01234\0"
                     "56789ABCDEF",
                     16),
         true},
        {"far beyond: not even read whole", std::string(1000, 'x'), false},
        {"UTF-16 of exactly the capacity",
         std::string("\xFF\xFE"
                     "0\0"
                     "1\0"
                     "2\0"
                     "3\0"
                     "4\0"
                     "5\0"
                     "6\0"
                     "7\0"
                     "8\0\r\0\n\0",
                     24),
         true},
        {"UTF-16 of one character more",
         std::string("\xFF\xFE"
                     "0\0"
                     "1\0"
                     "2\0"
                     "3\0"
                     "4\0"
                     "5\0"
                     "6\0"
                     "7\0"
                     "8\0"
                     "9\0\r\0",
                     24),
         false},
        {"big-endian UTF-16 with CR LF pairs",
         std::string("\xFE\xFF"
                     "\0a\0\r\0\n\0b\0\r\0\n\0c\0\r\0\n\0d\0\r\0\n\0e\0\r\0\n",
                     32),
         true},
        // Bytes are checked against the capacity before decoding; these show that the check
        // never turns away a text that fits.
        {"ten Cyrillic letters, twenty bytes of UTF-8", "абвгдеёжзи", true},
        {"eleven Cyrillic letters", "абвгдеёжзий", false},
        {"five characters beyond the first plane, ten UTF-16 units", "😀😀😀😀😀", true},
        {"six of them", "😀😀😀😀😀😀", false},
        {"a UTF-8 mark and ten characters",
         "\xEF\xBB\xBF"
         "0123456789",
         true},
        {"Windows-1251 letters whose bytes look like UTF-8 continuations", "\xA8\xB8\xA8\xB8\xA8\xB8\xA8\xB8\xA8\xB8",
         true},
        {"one of them more", "\xA8\xB8\xA8\xB8\xA8\xB8\xA8\xB8\xA8\xB8\xA8", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        writeRaw("big.txt", bytesOf(row.file));
        FakePane pane(QStringLiteral("kept"));
        if (row.fits) {
            EXPECT_NO_THROW(paneLoad(pane, path("big.txt")));
            // The new text differs from "kept" in each row, so a load that fits sets the pane
            // exactly once.
            EXPECT_EQ(pane.wholeTextSets, 1);
        } else {
            EXPECT_EQ(failureText([&] { paneLoad(pane, path("big.txt")); }),
                      QStringLiteral("Text exceeds memo capacity"));
            EXPECT_EQ(pane.text(), QStringLiteral("kept"));
            EXPECT_EQ(pane.wholeTextSets, 0);
        }
    }
    FakePane pane(QStringLiteral("kept"));
    // Text that does not come from a file meets the same limit: eleven characters against ten.
    EXPECT_EQ(failureText([&] { normalisedTextSet(pane, QString(11, u'y')); }),
              QStringLiteral("Text exceeds memo capacity"));
    EXPECT_EQ(pane.wholeTextSets, 0);
}

// A file far larger than memory whose text ends early still loads, at the real capacity.
TEST_F(TextFileTest, AHugeFileWithAnEarlyNulLoadsItsText)
{
    writeRaw("sparse.txt", "Начало\r\nтекста");
    // This lengthens the file to 2^40 bytes without writing them. The added part reads as zeros,
    // so its first byte is the NUL that ends the text, and the loader has to stop there instead of
    // reading on.
    ASSERT_EQ(::truncate(QFile::encodeName(path("sparse.txt")).constData(), qint64(1) << 40), 0);
    FakePane pane;
    paneLoad(pane, path("sparse.txt"));
    EXPECT_EQ(pane.text(), QStringLiteral("Начало\nтекста"));
}

TEST_F(TextFileTest, ReadBytesReadsTheWholeFile)
{
    // The extra 17 bytes keep the length from being a multiple of a round block size, so a last
    // partial read is covered.
    std::string data(3 * 1024 * 1024 + 17, 'z');
    // Unlike a pane load, readBytes() must not stop at a NUL.
    data[5] = '\0';
    writeRaw("whole.bin", bytesOf(data));
    EXPECT_EQ(textfile::readBytes(path("whole.bin")), bytesOf(data));
    writeRaw("empty.bin", QByteArray());
    EXPECT_EQ(textfile::readBytes(path("empty.bin")), QByteArray());
}

} // namespace
