// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace vb::textfile {

// Text files as the program reads and writes them.
//
// Reading recognises, in this order: a UTF-8 byte-order mark (dropped), a UTF-16 LE or BE
// byte-order mark (decoded, mark dropped), text that is valid UTF-8, and otherwise
// Windows-1251. Writing uses UTF-8 without a mark and CR LF between lines. In memory a line
// break is '\n'.

// Bytes of a file as text, by the rules above. The line breaks are left as they are.
QString decode(QByteArrayView bytes);
// CR LF, a lone CR and a lone LF each become '\n'; the text ends at its first NUL.
QString normaliseLineBreaks(QStringView text);
// The same, in place; a text with neither a NUL nor a CR is not copied.
void normaliseInPlace(QString& text);
// '\n' becomes CR LF; UTF-8 without a byte-order mark.
QByteArray encode(QStringView text);

// Where the text of a file's bytes ends: at the first NUL character (a zero byte, or a zero
// code unit after a UTF-16 mark), searched from `from`; -1 when there is none.
qsizetype textEnd(QByteArrayView bytes, qsizetype from);

// Writes `text` as UTF-8 with CR LF for '\n' and for `lineBreak` (another character that marks
// a line break, or '\n' again) into `out`, which has room for three bytes per code unit, and
// returns the end. A lone surrogate is written as U+FFFD.
char* encodeInto(QStringView text, char16_t lineBreak, char* out);
// The same UTF-8 with line breaks left as they are: `text` as UTF-8 into `out` (room for three
// bytes per code unit), returning the end.
char* utf8Into(QStringView text, char* out);

} // namespace vb::textfile
