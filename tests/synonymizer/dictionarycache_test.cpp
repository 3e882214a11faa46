// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/failure.h"
#include "synonymizer/dictionarycache.h"
#include "synonymizer/pass.h"

#include "common/fakepane.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>

using namespace vb::syn;

namespace {

// Every line "wNNNNNNN|zNNNNNNN" and LF: 18 bytes, the word after "|" at byte 9 of the line.
constexpr qsizetype kLineBytes = 18;
// Offset of the "z" in a line: "w", seven digits and "|" fill bytes 0 to 8. Overwriting this one
// byte changes the replacement word and leaves the word that is looked up alone.
constexpr qsizetype kReplacementAt = 9;

// Each line has a word and a replacement of its own, so a change at any offset shows in the
// rewriting of one known line. The fixed width lets a line number be turned into a byte offset by
// multiplication.
QByteArray numberedDictionary(qsizetype lines)
{
    QByteArray bytes;
    bytes.reserve(lines * kLineBytes);
    for (qsizetype i = 0; i < lines; ++i)
        bytes += QString::asprintf("w%07lld|z%07lld\n", (long long)i, (long long)i).toLatin1();
    return bytes;
}

// What line `i`'s first word becomes with `table` (its group has two words, so always the
// second one).
QString rewrittenWord(const CompiledTable& table, qsizetype i)
{
    // A word the table does not hold comes back as it went in; two tests below use that to show
    // that an entry is absent.
    QString line = QString::asprintf("w%07lld", (long long)i);
    Generator gen;
    table.substituteLine(line, gen);
    return line;
}

int openDescriptors()
{
    // Entries of /proc/self/fd are links, and those that lead to pipes or sockets are listed only
    // with QDir::System. The descriptor that reads the folder may be counted too, but equally in
    // each call, so only differences between two counts mean anything.
    return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

class SynonymizerDictionaryCache : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Leaving the function closes the file, so the bytes are on disk before the next load(). The
    // ASSERT macros return from this function alone, which is why it gives void.
    void write(const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // "<loaded>" stands for success and equals none of the failure texts, so a load that
    // unexpectedly works shows up in the comparison.
    QString failureOfLoad()
    {
        try {
            cache.load(file);
        } catch (const vb::Failure& f) {
            return f.text();
        }
        return QStringLiteral("<loaded>");
    }

    QTemporaryDir dir;
    // Built from `dir`, so it has to stay declared after it: members are initialised in the order
    // of declaration.
    QString file = dir.filePath(QStringLiteral("Voc.txt"));
    DictionaryCache cache;
};

TEST_F(SynonymizerDictionaryCache, TheSameBytesGiveTheSameTableObject)
{
    write("big|large\r\nfast|quick\r\n");
    const auto first = cache.load(file);
    // Pointers are compared here, not contents: an equal table compiled a second time would fail.
    EXPECT_EQ(cache.load(file), first);
    write("big|large\r\nfast|quick\r\n"); // written again, the same bytes
    EXPECT_EQ(cache.load(file), first);
    // table() and load() share the one kept table, whether the bytes come from memory or from a
    // file.
    EXPECT_EQ(cache.table("big|large\r\nfast|quick\r\n"), first);
    cache.clear();
    // The file has not changed since the last load, so a new object can only come from clear()
    // having dropped the kept one.
    EXPECT_NE(cache.load(file), first);
}

// A dictionary larger than a comparison block, changed in one place; the row reads "<what
// changes> gives a new table".
struct Change {
    const char* what;
    std::function<void(QByteArray&)> apply;
    qsizetype line;      // a line whose first word is now rewritten otherwise, or -1
    const char* newWord; // what it becomes
};

// The base already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class SynonymizerDictionaryChange : public SynonymizerDictionaryCache, public ::testing::WithParamInterface<Change> {};

// Two and a half blocks, so that there is a first block, a middle one and a partly filled last
// one. With a block of 1048576 bytes this gives 2621440 / 18 = 145635 lines, the last being number
// 145634.
constexpr qsizetype kLines = DictionaryCache::kBlockBytes * 5 / 2 / kLineBytes;
constexpr qsizetype kLineAtBlockEnd = DictionaryCache::kBlockBytes / kLineBytes;

void replaceIn(QByteArray& bytes, qsizetype line, char c)
{
    bytes[line * kLineBytes + kReplacementAt] = c;
}

// The numbers in the expected words follow from the block size and must be changed along with it.
// Rows with line -1 alter only the final line end, so no word is rewritten otherwise and just the
// new table object is checked. Cutting after the first block removes the last line's entry, so its
// word stays "w0145634".
const Change kChanges[] = {
    {"one byte of the first line", [](QByteArray& b) { replaceIn(b, 0, 'q'); }, 0, "q0000000"},
    {"one byte of the line across the first block's end", [](QByteArray& b) { replaceIn(b, kLineAtBlockEnd, 'q'); },
     kLineAtBlockEnd, "q0058254"},
    {"one byte of the last line", [](QByteArray& b) { replaceIn(b, kLines - 1, 'q'); }, kLines - 1, "q0145634"},
    {"a line more at the end", [](QByteArray& b) { b += "w9999999|y\n"; }, 9999999, "y"},
    {"the last byte gone", [](QByteArray& b) { b.chop(1); }, -1, ""},
    {"a byte more at the end", [](QByteArray& b) { b += '\n'; }, -1, ""},
    {"all but the first block gone", [](QByteArray& b) { b.truncate(DictionaryCache::kBlockBytes); }, kLines - 1,
     "w0145634"},
};

TEST_P(SynonymizerDictionaryChange, GivesANewTableOfTheNewBytes)
{
    const Change& change = GetParam();
    const QByteArray before = numberedDictionary(kLines);
    // Makes sure that the last line is rewritten before the change; without this, the row that
    // expects its word unchanged after the cut would prove nothing.
    ASSERT_EQ(rewrittenWord(*cache.table(before), kLines - 1), "z0145634");
    write(before);
    const auto old = cache.load(file);
    QByteArray after = before;
    change.apply(after);
    write(after);
    // Counted right before the load that finds changed bytes, so the difference covers that load
    // alone.
    const int descriptors = openDescriptors();
    const auto changed = cache.load(file);
    EXPECT_EQ(openDescriptors(), descriptors) << "the file stayed open";
    EXPECT_NE(changed, old);
    if (change.line >= 0) {
        EXPECT_EQ(rewrittenWord(*changed, change.line), QString::fromLatin1(change.newWord));
    }
    EXPECT_EQ(cache.load(file), changed) << "the new table is the one kept";
    EXPECT_EQ(cache.table(after), changed);
}

// Test names may hold only letters, digits and underscores, so "a line more at the end" becomes
// a_line_more_at_the_end. Two texts that differ only in punctuation would collide. The cast is
// needed because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Rows, SynonymizerDictionaryChange, ::testing::ValuesIn(kChanges), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

TEST_F(SynonymizerDictionaryCache, AFailingReadIsAFailureAndKeepsTheTable)
{
    write("big|large\r\n");
    const auto kept = cache.load(file);
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(failureOfLoad(), "File not found");
    // A folder in the file's place exists but cannot be read as a file, which gives the second
    // kind of failure.
    ASSERT_TRUE(QDir().mkdir(file));
    EXPECT_EQ(failureOfLoad(), "File access denied");
    ASSERT_TRUE(QDir().rmdir(file));
    write("big|large\r\n");
    // The same object after two failed loads: a failure neither drops the kept table nor puts
    // another in its place.
    EXPECT_EQ(cache.load(file), kept);
}

TEST_F(SynonymizerDictionaryCache, AFailingFirstReadIsAFailure)
{
    EXPECT_EQ(failureOfLoad(), "File not found");
    write("big|large\r\n");
    // The dictionary knows only "big", so "w0000000" comes back unchanged; the point is that there
    // is a table to use at all.
    EXPECT_EQ(rewrittenWord(*cache.load(file), 0), "w0000000") << "no table kept from the failure";
}

TEST_F(SynonymizerDictionaryCache, ThePassTakesTheTableFromTheCacheItIsGiven)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ASSERT_TRUE(QDir().mkdir("data"));
    // The pass looks for data/Voc.txt in the current folder; with `file` pointing there too,
    // write() and load() work on the very dictionary the pass reads.
    file = QStringLiteral("data/Voc.txt");
    write("big|large\r\n");
    FakePane source("big");
    FakePane result;
    Generator gen;
    synonymizationPass(source, result, gen, cache);
    EXPECT_EQ(result.text(), "large\n");
    const auto used = cache.load(file);
    synonymizationPass(source, result, gen, cache);
    // Had the pass compiled a table into this cache again for unchanged bytes, the pointer would
    // differ from `used`.
    EXPECT_EQ(cache.load(file), used);
    write("big|huge\r\n");
    synonymizationPass(source, result, gen, cache);
    EXPECT_EQ(result.text(), "huge\n");
    EXPECT_NE(cache.load(file), used);
    // Leaves the temporary folder before the fixture's destructor removes it, and gives later
    // tests the folder they started in.
    QDir::setCurrent(previous);
}

} // namespace
