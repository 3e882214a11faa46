// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/textcodec.h"

#include "base/codepages.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace vb::textfile {
namespace {

QString decodeCp1251(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = codepage::fromWindows1251(b);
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

// Writes `text` as UTF-8 into `out`, which has room for three bytes per code unit (the most
// one takes), and returns the end; with `kCrLf`, '\n' and `lineBreak` are written as CR LF.
// Below U+0800 (Latin, Cyrillic, line breaks) each unit goes without a branch on its kind,
// since the two mix every few letters. A lone surrogate is written as U+FFFD.
// (An SSSE3 form of this, eight units at a time, made saving a 20 MB pane no faster within
// the noise of bench/panes/textfile_bench, whose time the file system's sync decides.)
template <bool kCrLf>
char* encodeUtf8(const char16_t* p, const char16_t* const end, char16_t lineBreak, char* out)
{
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x800) {
            const bool crLf = kCrLf && c == u'\n';
            const quint32 two = (0xC0 | (c >> 6)) | ((0x80 | (c & 0x3F)) << 8);
            const quint32 one = crLf ? 0x0A0Du : c; // CR then LF
            const quint32 bytes = c < 0x80 ? one : two;
            out[0] = char(bytes);
            out[1] = char(bytes >> 8);
            out += 1 + (c >= 0x80 || crLf);
            continue;
        }
        if (kCrLf && c == lineBreak) {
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
    return encodeUtf8<true>(p, p + text.size(), lineBreak, out);
}

char* utf8Into(QStringView text, char* out)
{
    const char16_t* const p = text.utf16();
    return encodeUtf8<false>(p, p + text.size(), 0, out);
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
