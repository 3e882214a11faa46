#include "panes/textfile.h"

#include "frame/failure.h"
#include "panes/pane.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vb {
namespace textfile {
namespace {

qsizetype capacityForTest = 0;
WriteFunction writeForTest = nullptr;

// Windows-1251 from 0x80 to 0xBF; 0xC0 to 0xFF are А to я (U+0410 to U+044F) in order.
// 0x98 holds no character in the code page and reads as U+0098.
constexpr char16_t kCp1251From80[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

QString decodeCp1251(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = b < 0x80 ? char16_t(b) : b >= 0xC0 ? char16_t(0x0410 + (b - 0xC0)) : kCp1251From80[b - 0x80];
    }
    return text;
}

bool isUtf16Le(QByteArrayView bytes)
{
    return bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE;
}

bool isUtf16Be(QByteArrayView bytes)
{
    return bytes.size() >= 2 && uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF;
}

// Where the text of a file's bytes ends: at the first NUL character (a zero byte, or a zero
// code unit after a UTF-16 mark), searched from `from`; -1 when there is none.
qsizetype textEnd(QByteArrayView bytes, qsizetype from)
{
    if (isUtf16Le(bytes) || isUtf16Be(bytes)) {
        for (qsizetype i = std::max<qsizetype>(2, from & ~qsizetype(1)); i + 1 < bytes.size(); i += 2) {
            if (bytes[i] == 0 && bytes[i + 1] == 0)
                return i;
        }
        return -1;
    }
    if (from >= bytes.size())
        return -1;
    const void* nul = std::memchr(bytes.data() + from, 0, size_t(bytes.size() - from));
    return nul ? static_cast<const char*>(nul) - bytes.data() : -1;
}

// Cuts the text at its first NUL and turns CR LF and a lone CR into '\n', in place; a text
// with neither is not copied.
void normaliseInPlace(QString& text)
{
    const qsizetype nul = QStringView(text).indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    const qsizetype firstCr = QStringView(text).indexOf(u'\r');
    if (firstCr < 0)
        return;
    QChar* d = text.data();
    const qsizetype n = text.size();
    qsizetype w = firstCr;
    qsizetype r = firstCr;
    while (r < n) { // d[r] is a CR
        d[w++] = u'\n';
        ++r;
        if (r < n && d[r] == u'\n')
            ++r;
        const qsizetype next = QStringView(d + r, n - r).indexOf(u'\r');
        const qsizetype end = next < 0 ? n : r + next;
        if (w != r)
            std::memmove(static_cast<void*>(d + w), d + r, size_t(end - r) * sizeof(QChar));
        w += end - r;
        r = end;
    }
    text.truncate(w);
}

void setNormalised(Pane& pane, const QString& text)
{
    if (text.size() == pane.textLength() && text == pane.text())
        return;
    if (text.size() > paneCapacity())
        throw Failure(QStringLiteral("Text exceeds memo capacity"));
    pane.setWholeText(text);
}

// The system's description of an error, without the spaces, control characters and full
// stops at its end.
QString reasonText(int error)
{
    QString reason = QString::fromLocal8Bit(std::strerror(error));
    qsizetype end = reason.size();
    while (end > 0) {
        const QChar c = reason.at(end - 1);
        if (c.unicode() > u' ' && c != u'.' && !c.isSpace() && c.category() != QChar::Other_Control)
            break;
        --end;
    }
    reason.truncate(end);
    return reason;
}

QString fullPath(const QString& fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

[[noreturn]] void failOpen(const QString& fileName, int error)
{
    throw Failure(QStringLiteral("Cannot open file \"%1\". %2").arg(fullPath(fileName), reasonText(error)));
}

[[noreturn]] void failCreate(const QString& fileName, int error)
{
    throw Failure(QStringLiteral("Cannot create file \"%1\". %2").arg(fullPath(fileName), reasonText(error)));
}

[[noreturn]] void failWrite()
{
    throw Failure(QStringLiteral("Stream write error"));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the result; a late write error of some file systems shows here.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

int openForReading(const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    int fd;
    // Not blocking on open: a FIFO without a writer must not hang the program.
    do
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        failOpen(fileName, errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        failOpen(fileName, error);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

enum class ReadEnd { EndOfFile, TextEnd, Limit };

// Reads the file from its start until its end, or until `limit` bytes; with `stopAtTextEnd`
// also until the end of its text (the first NUL), the bytes then being cut there.
QByteArray readFile(const QString& fileName, qsizetype limit, bool stopAtTextEnd, ReadEnd* how)
{
    FileDescriptor fd(openForReading(fileName));
    struct stat st;
    const qsizetype sizeHint = ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) ? qsizetype(st.st_size) : 0;
    // One byte beyond the expected size, so that the end of the file is seen without growing.
    QByteArray bytes(std::min(limit, std::max<qsizetype>(sizeHint, 64 * 1024 - 1) + 1), Qt::Uninitialized);
    // Reading in steps lets the search for the text's end stop early in a huge file.
    const qsizetype step = stopAtTextEnd ? qsizetype(16) * 1024 * 1024 : std::numeric_limits<qsizetype>::max();
    qsizetype size = 0;
    qsizetype searched = 0;
    *how = ReadEnd::EndOfFile;
    for (;;) {
        if (size == limit) {
            *how = ReadEnd::Limit;
            break;
        }
        if (size == bytes.size())
            bytes.resize(std::min(limit, bytes.size() * 2));
        const size_t want = size_t(std::min({bytes.size() - size, step, qsizetype(SSIZE_MAX)}));
        const ssize_t got = ::read(fd.get(), bytes.data() + size, want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failOpen(fileName, errno);
        }
        if (got == 0)
            break;
        size += got;
        // The byte-order mark decides how a NUL looks, so search once two bytes are in.
        if (stopAtTextEnd && size >= 2) {
            const qsizetype end = textEnd(QByteArrayView(bytes.constData(), size), searched);
            if (end >= 0) {
                size = end;
                *how = ReadEnd::TextEnd;
                break;
            }
            searched = std::max<qsizetype>(0, size - 1);
        }
    }
    bytes.truncate(size);
    return bytes;
}

// Writes `text` as UTF-8 with CR LF for '\n' and for `lineBreak` into `out`, which has room for
// three bytes per code unit (the most one takes), and returns the end. Below U+0800 (Latin,
// Cyrillic, line breaks) each unit goes without a branch on its kind, since the two mix every
// few letters. A lone surrogate is written as U+FFFD.
char* encodeScalar(const char16_t* p, const char16_t* const end, char16_t lineBreak, char* out)
{
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x800) {
            const quint32 two = (0xC0 | (c >> 6)) | ((0x80 | (c & 0x3F)) << 8);
            const quint32 one = c == u'\n' ? 0x0A0Du : c; // CR then LF
            const quint32 bytes = c < 0x80 ? one : two;
            out[0] = char(bytes);
            out[1] = char(bytes >> 8);
            out += 1 + (c >= 0x80 || c == u'\n');
            continue;
        }
        if (c == lineBreak) {
            out[0] = '\r';
            out[1] = '\n';
            out += 2;
            continue;
        }
        if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
                c = QChar::surrogateToUcs4(char16_t(c), *p++);
                out[0] = char(0xF0 | (c >> 18));
                out[1] = char(0x80 | ((c >> 12) & 0x3F));
                out[2] = char(0x80 | ((c >> 6) & 0x3F));
                out[3] = char(0x80 | (c & 0x3F));
                out += 4;
                continue;
            }
            c = QChar::ReplacementCharacter;
        }
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        out += 3;
    }
    return out;
}

#if defined(__x86_64__) || defined(__i386__)
#define VB_ENCODE_SSSE3 1

// For each pattern of one-byte units among eight (bit i: unit i is one byte), the byte
// shuffle that packs the units' two-byte slots into their UTF-8 bytes.
struct PackTable {
    alignas(16) unsigned char shuffle[256][16];
    unsigned char length[256];
    constexpr PackTable() : shuffle(), length()
    {
        for (int mask = 0; mask < 256; ++mask) {
            int n = 0;
            for (int unit = 0; unit < 8; ++unit) {
                shuffle[mask][n++] = static_cast<unsigned char>(2 * unit);
                if (!(mask & (1 << unit)))
                    shuffle[mask][n++] = static_cast<unsigned char>(2 * unit + 1);
            }
            length[mask] = static_cast<unsigned char>(n);
            for (; n < 16; ++n)
                shuffle[mask][n] = 0x80; // zero: beyond the end, overwritten by what follows
        }
    }
};
constexpr PackTable kPack;

// Eight units at a time while all of them are below U+0800 or line breaks, which in Russian
// and English text is nearly always; anything else goes through encodeScalar. Each unit
// becomes two bytes in a 16-bit slot (CR LF for a line break), and one shuffle drops the
// unused second byte of the one-byte units.
__attribute__((target("ssse3"))) char* encodeSsse3(const char16_t* p, const char16_t* const end, char16_t lineBreak,
                                                   char* out)
{
    const __m128i high = _mm_set1_epi16(short(0xF800));
    const __m128i nonAscii = _mm_set1_epi16(short(0xFF80));
    const __m128i newline = _mm_set1_epi16(u'\n');
    const __m128i paragraph = _mm_set1_epi16(short(lineBreak));
    const __m128i crLf = _mm_set1_epi16(0x0A0D);
    const __m128i lead = _mm_set1_epi16(0xC0);
    const __m128i low6 = _mm_set1_epi16(0x3F);
    const __m128i trail = _mm_set1_epi16(short(0x8000));
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i isBreak = _mm_or_si128(_mm_cmpeq_epi16(v, newline), _mm_cmpeq_epi16(v, paragraph));
        const __m128i isShort = _mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero), isBreak);
        if (_mm_movemask_epi8(isShort) != 0xFFFF) {
            // A block with a longer character goes the slow way.
            const char16_t* stop = p + 8;
            if (stop < end && QChar::isHighSurrogate(stop[-1]) && QChar::isLowSurrogate(*stop))
                ++stop; // a surrogate pair stays whole
            out = encodeScalar(p, stop, lineBreak, out);
            p = stop;
            continue;
        }
        const __m128i isAscii = _mm_andnot_si128(isBreak, _mm_cmpeq_epi16(_mm_and_si128(v, nonAscii), zero));
        const __m128i two = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(v, 6), lead),
                                         _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, low6), 8), trail));
        __m128i slots = _mm_or_si128(_mm_and_si128(isAscii, v), _mm_andnot_si128(isAscii, two));
        slots = _mm_or_si128(_mm_and_si128(isBreak, crLf), _mm_andnot_si128(isBreak, slots));
        const int mask = _mm_movemask_epi8(_mm_packs_epi16(isAscii, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_shuffle_epi8(slots, _mm_load_si128(reinterpret_cast<const __m128i*>(kPack.shuffle[mask]))));
        out += kPack.length[mask];
        p += 8;
    }
    return encodeScalar(p, end, lineBreak, out);
}
#endif

// Writes `text` as UTF-8 with CR LF for '\n' and for `lineBreak` (another character that marks
// a line break, or '\n' again) into `out`, which has room for three bytes per code unit, and
// returns the end.
char* encodeInto(QStringView text, char16_t lineBreak, char* out)
{
    const char16_t* const p = text.utf16();
#ifdef VB_ENCODE_SSSE3
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3)
        return encodeSsse3(p, p + text.size(), lineBreak, out);
#endif
    return encodeScalar(p, p + text.size(), lineBreak, out);
}

ssize_t systemWrite(int fd, const void* data, size_t size)
{
    return ::write(fd, data, size);
}

void writeAll(int fd, QByteArrayView bytes)
{
    const WriteFunction write = writeForTest ? writeForTest : systemWrite;
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = write(fd, p, size_t(std::min(left, qsizetype(1) << 30)));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            failWrite();
        p += done;
        left -= done;
    }
}

// Writes a file's content into a descriptor, failing with the write failure.
using WriteContent = std::function<void(int fd)>;

// The file a save really replaces: the name itself, or the end of its chain of symbolic
// links, so that a link stays a link. A missing file is its own end.
QByteArray followLinks(const QString& fileName)
{
    QByteArray path = QFile::encodeName(fileName);
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0) {
            if (errno == ENOENT)
                return path;
            failCreate(fileName, errno);
        }
        if (!S_ISLNK(st.st_mode))
            return path;
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(path.constData(), link.data(), size_t(link.size()));
        if (length < 0)
            failCreate(fileName, errno);
        link.truncate(length);
        if (link.startsWith('/')) {
            path = link;
        } else {
            const qsizetype slash = path.lastIndexOf('/');
            path = slash < 0 ? link : path.left(slash + 1) + link;
        }
    }
    failCreate(fileName, ELOOP);
}

// A device or a named pipe is written where it is; renaming over it would replace it.
void writeInPlace(const QString& fileName, const QByteArray& path, const WriteContent& content)
{
    int raw;
    do
        raw = ::open(path.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
    while (raw < 0 && errno == EINTR);
    if (raw < 0)
        failCreate(fileName, errno);
    FileDescriptor fd(raw);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    content(fd.get());
    if (!fd.close())
        failWrite();
}

// The temporary file of a save: removed again unless the save commits it.
class TemporaryFile {
public:
    TemporaryFile(const QString& fileName, const QByteArray& target)
    {
        const qsizetype slash = target.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
        // Kept short, so that a long file name still leaves room for the suffix.
        const QByteArray base = target.mid(slash + 1).left(200);
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = folder + '.' + base + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
            // 0666 under the umask, as any new file gets.
            fd_ = ::open(path_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0)
                return;
            if (errno != EEXIST && errno != EINTR)
                failCreate(fileName, errno);
        }
        failCreate(fileName, EEXIST);
    }
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!committed_)
            ::unlink(path_.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    const QByteArray& path() const { return path_; }
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void committed() { committed_ = true; }

private:
    QByteArray path_;
    int fd_ = -1;
    bool committed_ = false;
};

void writeFile(const QString& fileName, const WriteContent& content)
{
    const QByteArray target = followLinks(fileName);
    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        failCreate(fileName, errno);
    if (exists && S_ISDIR(old.st_mode))
        failCreate(fileName, EISDIR);
    if (exists && !S_ISREG(old.st_mode)) {
        writeInPlace(fileName, target, content);
        return;
    }

    TemporaryFile temporary(fileName, target);
    if (exists) {
        // Owner first: a change of owner may clear the set-id bits that the mode then restores.
        if (::fchown(temporary.fd(), old.st_uid, old.st_gid) != 0) {
            // Not allowed to give the file away: it stays the saving user's.
        }
        if (::fchmod(temporary.fd(), old.st_mode & 07777) != 0)
            failCreate(fileName, errno);
    }
    content(temporary.fd());
    // The data reaches the disk before the name points at it: a crash right after the save
    // leaves the old file or the new one, never an empty one.
    if (::fdatasync(temporary.fd()) != 0)
        failWrite();
    if (!temporary.close())
        failWrite();
    if (::rename(temporary.path().constData(), target.constData()) != 0)
        failCreate(fileName, errno);
    temporary.committed();

    // Makes the new name itself durable; a failure here loses nothing that was there before.
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

qsizetype paneCapacity()
{
    return capacityForTest > 0 ? capacityForTest : kPaneCapacity;
}

void setPaneCapacityForTest(qsizetype capacity)
{
    capacityForTest = capacity;
}

void setWriteFunctionForTest(WriteFunction write)
{
    writeForTest = write;
}

QString decode(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    // The mark is cut off here; a second one right after it is a character of the text.
    if (isUtf16Le(bytes))
        return QStringDecoder(QStringConverter::Utf16LE, QStringConverter::Flag::ConvertInitialBom)(bytes.sliced(2));
    if (isUtf16Be(bytes))
        return QStringDecoder(QStringConverter::Utf16BE, QStringConverter::Flag::ConvertInitialBom)(bytes.sliced(2));
    // The toolkit's fastest decoding puts U+FFFD for every byte that is not UTF-8; without one
    // in the result the bytes were valid. Only a text that holds U+FFFD is checked again.
    QString text = QString::fromUtf8(bytes);
    if (!QStringView(text).contains(QChar::ReplacementCharacter) || bytes.isValidUtf8())
        return text;
    return decodeCp1251(bytes);
}

QString normaliseLineBreaks(QStringView text)
{
    QString result = text.toString();
    normaliseInPlace(result);
    return result;
}

QByteArray encode(QStringView text)
{
    QByteArray bytes(3 * text.size(), Qt::Uninitialized);
    bytes.truncate(encodeInto(text, u'\n', bytes.data()) - bytes.constData());
    return bytes;
}

QByteArray readBytes(const QString& fileName)
{
    ReadEnd how;
    return readFile(fileName, std::numeric_limits<qsizetype>::max() / 2, false, &how);
}

void writeBytes(const QString& fileName, QByteArrayView bytes)
{
    writeFile(fileName, [bytes](int fd) { writeAll(fd, bytes); });
}

} // namespace textfile

void paneLoad(Pane& pane, const QString& fileName)
{
    // A character takes at most four bytes of a file (a CR LF in UTF-16), and a byte-order
    // mark at most three: so many bytes with no NUL among them are a text beyond the capacity.
    const qsizetype limit = 4 * textfile::paneCapacity() + 4;
    textfile::ReadEnd how;
    const QByteArray bytes = textfile::readFile(fileName, limit, true, &how);
    if (how == textfile::ReadEnd::Limit)
        throw Failure(QStringLiteral("Text exceeds memo capacity"));
    QString text = textfile::decode(bytes);
    textfile::normaliseInPlace(text);
    textfile::setNormalised(pane, text);
}

void normalisedTextSet(Pane& pane, const QString& text)
{
    QString normalised = text;
    textfile::normaliseInPlace(normalised);
    textfile::setNormalised(pane, normalised);
}

void paneSave(const Pane& pane, const QString& fileName)
{
    // The pane's text in its own form: no pass turns its line break marks into '\n' first.
    char16_t lineBreak = u'\n';
    const QString text = pane.rawText(&lineBreak);
    // Encoded piece by piece into one small buffer while writing: no second copy of a large
    // text, and the buffer stays in the processor's cache.
    textfile::writeFile(fileName, [&text, lineBreak](int fd) {
        constexpr qsizetype kPiece = 128 * 1024;
        // The disk starts on what is written while the rest is still being encoded, so that
        // the final flush has little left to wait for. Only a hint: a failure shows there.
        constexpr off_t kFlushStep = 4 * 1024 * 1024;
        QByteArray buffer(3 * (kPiece + 1), Qt::Uninitialized);
        const QStringView all(text);
        off_t written = 0;
        off_t flushed = 0;
        for (qsizetype at = 0; at < all.size();) {
            qsizetype length = std::min(kPiece, all.size() - at);
            // A surrogate pair stays in one piece.
            if (at + length < all.size() && all[at + length - 1].isHighSurrogate()
                && all[at + length].isLowSurrogate())
                ++length;
            char* end = textfile::encodeInto(all.sliced(at, length), lineBreak, buffer.data());
            textfile::writeAll(fd, QByteArrayView(buffer.constData(), end - buffer.constData()));
            written += end - buffer.constData();
            if (written - flushed >= kFlushStep) {
                ::sync_file_range(fd, flushed, written - flushed, SYNC_FILE_RANGE_WRITE);
                flushed = written;
            }
            at += length;
        }
    });
}

} // namespace vb
