// SPDX-License-Identifier: GPL-3.0-or-later
// Text file decoding and encoding: every input is decoded by the file rules (byte-order marks,
// UTF-8, Windows-1251), cut at its first NUL and normalised as a pane load does, and encoded
// back.
#include "base/textcodec.h"
#include "fuzz_check.h"

#include <QString>

#include <cstdint>

namespace {

// Line breaks normalised and the text cut at its first NUL, one character at a time.
QString normalisedByModel(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QChar(0))
            break;
        if (c == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            continue;
        }
        out += c;
    }
    return out;
}

bool hasLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vb::textfile;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    const QString text = decode(bytes);

    if (!bytes.startsWith("\xEF\xBB\xBF") && !utf16) {
        if (bytes.isValidUtf8())
            FUZZ_CHECK(text == QString::fromUtf8(bytes));
        else // Windows-1251: one character a byte
            FUZZ_CHECK(text.size() == bytes.size());
    }

    // The end of the text is found on the bytes, before decoding, and only the bytes before it
    // are judged for their encoding. Where the whole input's encoding is fixed by a mark or by
    // being UTF-8, the cut decodes to the text up to its first NUL.
    const qsizetype end = textEnd(bytes, 0);
    FUZZ_CHECK(end < bytes.size());
    if (end >= 0) {
        FUZZ_CHECK(!utf16 || (end >= 2 && end % 2 == 0));
        const QString cut = decode(bytes.first(end));
        FUZZ_CHECK(!cut.contains(QChar(0)));
        FUZZ_CHECK(normaliseLineBreaks(cut) == normalisedByModel(cut));
        if (utf16 || bytes.startsWith("\xEF\xBB\xBF") || bytes.isValidUtf8())
            FUZZ_CHECK(cut == text.left(text.indexOf(QChar(0))));
    } else {
        FUZZ_CHECK(!text.contains(QChar(0)) || utf16);
    }

    const QString normalised = normaliseLineBreaks(text);
    FUZZ_CHECK(normalised == normalisedByModel(text));
    QString inPlace = text;
    normaliseInPlace(inPlace);
    FUZZ_CHECK(inPlace == normalised);

    // Encoding writes valid UTF-8 with CR LF, and reading it back gives the text again,
    // except for what the file rules cannot carry: a lone surrogate, and a leading U+FEFF
    // that reads as a byte-order mark.
    const QByteArray encoded = encode(normalised);
    FUZZ_CHECK(encoded.isValidUtf8());
    FUZZ_CHECK(encoded.count('\n') == normalised.count(u'\n'));
    if (!hasLoneSurrogate(normalised) && !normalised.startsWith(QChar(0xFEFF)))
        FUZZ_CHECK(normaliseLineBreaks(decode(encoded)) == normalised);
    return 0;
}
