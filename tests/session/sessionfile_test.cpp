// SPDX-License-Identifier: GPL-3.0-or-later
// The session file: what is written reads back exactly; anything else is refused with a reason.
#include "session/sessionfile.h"

#include "common/qstringprint.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using vb::session::decode;
using vb::session::encode;
using vb::session::FormatError;
using vb::session::PaneState;
using vb::session::Session;

namespace {

// Checks that encode() and decode() of the session file are inverses, that the encoded bytes have
// one fixed readable layout, and that damaged bytes are refused with a FormatError. Two
// parameterised suites carry most of the cases: SessionRoundTrip compares a session with its own
// encoding read back, and SessionRefused breaks one good encoding in different ways and looks for
// a fragment of the reason. The layout test pins the exact bytes, because a round trip alone would
// still pass if both directions changed together. The last test covers moving a damaged file out
// of the way.
Session two(PaneState left, PaneState right)
{
    Session s;
    // Element 0 is the left pane and element 1 the right one; the keys "left." and "right." in the
    // encoded file follow this order.
    s.panes = {std::move(left), std::move(right)};
    return s;
}

struct RoundTrip {
    const char* sentence;
    Session session;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoundTrip. With it a failing row is named by its sentence instead of by a dump of its bytes.
void PrintTo(const RoundTrip& row, std::ostream* os)
{
    *os << row.sentence;
}

class SessionRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(SessionRoundTrip, ReadsBackWhatWasWritten)
{
    const Session& s = GetParam().session;
    EXPECT_EQ(decode(encode(s)), s) << GetParam().sentence;
}

// In source this character looks like an ordinary space, so the rows add it by name. A codec that
// turned it into a plain space would fail the comparison.
const QString kNbsp = QStringLiteral("\u00A0");

// The numbers after the file name are selection start, selection length and scroll position. In
// the CR/LF row "a\r\nb\rc\nd" with 1 and 4 selects "\r\nb\r", so any line break conversion would
// change both the text and what the offsets mean. The row that imitates the format works because a
// text is read by its byte count and not by searching for "end".
INSTANTIATE_TEST_SUITE_P(
    Sessions, SessionRoundTrip,
    ::testing::Values(RoundTrip{"two empty panes with nothing opened", Session{}},
                      RoundTrip{"Russian text with no-break spaces, empty lines and a final line break, caret inside",
                                two({QStringLiteral("Привет,") + kNbsp + QStringLiteral("мир\n\nвторая строка\n"),
                                     QStringLiteral("/home/u/исходник.txt"), 3, 0, 0},
                                    {QStringLiteral("рерайт") + kNbsp, QString(), 7, 0, 12})},
                      RoundTrip{"CR, LF and CR LF kept as they are, a selection in each pane",
                                two({QStringLiteral("a\r\nb\rc\nd"), QString(), 1, 4, 2},
                                    {QStringLiteral("\r\n\r\n"), QString(), 0, 4, 0})},
                      RoundTrip{"a text that looks like the format itself",
                                two({QStringLiteral("\nend\nVerbalon session 1\nleft.bytes: 3\n"), QString(), 0, 0, 0},
                                    {QStringLiteral("end"), QString(), 0, 0, 0})},
                      RoundTrip{"file names with a backslash, a line break and a carriage return",
                                two({QString(), QStringLiteral("C:\\texts\\a\nb\rc.txt"), 0, 0, 0},
                                    {QString(), QStringLiteral("\\n"), 0, 0, 0})},
                      RoundTrip{"characters beyond the basic plane and a NUL",
                                two({QStringLiteral("😀 𝄞") + QChar(0) + QStringLiteral("x"), QString(), 0, 0, 0},
                                    {QStringLiteral("ё"), QString(), 1, 0, 0})}));

// The counts are UTF-8 bytes, not characters: "один\nдва" is 4 × 2 + 1 + 3 × 2 = 15, and "три" is
// 6. The line break after each text is not part of its count. A pane without a file still has its
// key, with a space after the colon.
TEST(SessionFile, IsReadableTextWithTheTextsAsTheirBytes)
{
    const QByteArray bytes = encode(two({QStringLiteral("один\nдва"), QStringLiteral("/t/a.txt"), 2, 1, 5},
                                        {QStringLiteral("три"), QString(), 0, 0, 0}));
    EXPECT_EQ(bytes,
              QByteArray("Verbalon session 1\n"
                         "left.file: /t/a.txt\n"
                         "left.selection: 2 1\n"
                         "left.scroll: 5\n"
                         "left.bytes: 15\n"
                         "right.file: \n"
                         "right.selection: 0 0\n"
                         "right.scroll: 0\n"
                         "right.bytes: 6\n"
                         "\n"
                         "один\nдва\n"
                         "три\n"
                         "end\n"));
}

// The reason is matched by a fragment, so its wording may change around the fragment, but it must
// still name the place that is wrong.
struct Refused {
    const char* sentence;
    QByteArray bytes;
    const char* reasonContains;
};
void PrintTo(const Refused& row, std::ostream* os)
{
    *os << row.sentence;
}

class SessionRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(SessionRefused, WithAReason)
{
    try {
        // The result is dropped because only the exception matters; reaching the next line means
        // damaged bytes were accepted.
        decode(GetParam().bytes);
        ADD_FAILURE() << GetParam().sentence << ": read without complaint";
    } catch (const FormatError& e) {
        EXPECT_TRUE(e.reason.contains(QLatin1StringView(GetParam().reasonContains)))
            << GetParam().sentence << ": " << e.reason.toStdString();
    }
}

// The rows below depend on these values: "левый" takes 10 bytes and "правый" 12, and both
// selections and scroll positions are zero. Changing a text means changing the counts and cuts
// there too.
const QByteArray kGood =
    encode(two({QStringLiteral("левый"), QString(), 0, 0, 0}, {QStringLiteral("правый"), QString(), 0, 0, 0}));

// Works on a copy, so kGood stays whole for the other rows. A pattern that does not occur leaves
// the bytes good, and the row then fails as read without complaint.
QByteArray replaced(const char* from, const char* to)
{
    QByteArray b = kGood;
    return b.replace(from, to);
}

// The file ends in "правый\nend\n". Cutting 8 bytes takes "\nend\n" and 3 bytes of the right text,
// leaving 9 of its 12; cutting 4 takes just "end\n". A left count of 9 splits the last two-byte
// letter, hence the UTF-8 reason. The invalid text is 10 bytes long like the one it replaces, so
// the byte count stays right and the encoding is the only thing wrong.
INSTANTIATE_TEST_SUITE_P(
    Files, SessionRefused,
    ::testing::Values(
        Refused{"an empty file is refused", QByteArray(), "ends before"},
        Refused{"a file of another program is refused", "[Session]\nleft=1\n", "first line"},
        Refused{"a later version is refused", replaced("session 1", "session 2"), "first line"},
        Refused{"a file cut inside the right text is refused", kGood.left(kGood.size() - 8), "inside the right text"},
        Refused{"a file cut before its last line is refused", kGood.left(kGood.size() - 4), "ends before"},
        Refused{"a file without its final line break is refused", kGood.left(kGood.size() - 1), "ends before"},
        Refused{"a byte count larger than the file is refused", replaced("left.bytes: 10", "left.bytes: 99999"),
                "left.bytes"},
        Refused{"a byte count that is too small is refused", replaced("left.bytes: 10", "left.bytes: 9"),
                "left text is not UTF-8"},
        Refused{"a negative selection is refused", replaced("left.selection: 0 0", "left.selection: -1 0"),
                "left.selection"},
        Refused{"a selection without its length is refused", replaced("left.selection: 0 0", "left.selection: 0"),
                "selection"},
        Refused{"a scroll position that is not a number is refused", replaced("right.scroll: 0", "right.scroll: x"),
                "right.scroll"},
        Refused{"a missing key is refused", replaced("right.file: \n", ""), "right.file"},
        Refused{"anything after the end is refused", kGood + "more", "follows"},
        Refused{"a text that is not UTF-8 is refused", replaced("левый", "\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8\xf7\xf6"),
                "left text is not UTF-8"},
        Refused{"a bad escape in a file name is refused", replaced("left.file: ", "left.file: \\x"), "escape"}));

TEST(SessionFile, SetAsideKeepsTheDamagedFileUnderAFreeName)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("session.txt"));
    QStringList asides;
    // Both rounds use the same file name, so the second call meets the aside left by the first and
    // has to choose another name.
    for (const char* content : {"first", "second"}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closed first so that the content has left QFile's buffer before the file is moved.
        f.close();
        asides.append(vb::session::setAside(file));
    }
    EXPECT_FALSE(QFile::exists(file));
    // Fatal, because with equal names the contents checked below could not both exist.
    ASSERT_NE(asides[0], asides[1]);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(asides[i].startsWith(file + QStringLiteral(".damaged-"))) << asides[i].toStdString();
        QFile f(asides[i]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray(i == 0 ? "first" : "second"));
    }
}

} // namespace
