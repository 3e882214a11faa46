// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/textcodec.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace vb::textfile {
namespace {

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

} // namespace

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
    text = QString(); // not held beside the text of the other reading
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

} // namespace vb::textfile
