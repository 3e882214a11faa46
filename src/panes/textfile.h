#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace vb {

class Pane;

// Plain text files as the program reads and writes them.
//
// Reading recognises, in this order: a UTF-8 byte-order mark (dropped), a UTF-16 LE or BE
// byte-order mark (decoded, mark dropped), text that is valid UTF-8, and otherwise
// Windows-1251. Writing uses UTF-8 without a mark and CR LF between lines. In memory a line
// break is '\n'.
namespace textfile {

// The most characters a pane takes; a longer text fails with "Text exceeds memo capacity".
inline constexpr qsizetype kPaneCapacity = qsizetype(64) * 1024 * 1024;

QString decode(QByteArrayView bytes);
// CR LF, a lone CR and a lone LF each become '\n'; the text ends at its first NUL.
QString normaliseLineBreaks(QStringView text);
// '\n' becomes CR LF; UTF-8 without a byte-order mark.
QByteArray encode(QStringView text);

// Reads a whole file. Throws vb::Failure with "Cannot open file "<full path>". <reason>".
QByteArray readBytes(const QString& fileName);
// Replaces a file atomically with `bytes`. Throws vb::Failure with
// "Cannot create file "<full path>". <reason>" or "Stream write error"; on failure an
// existing file is exactly as it was and no temporary file is left behind.
void writeBytes(const QString& fileName, QByteArrayView bytes);

} // namespace textfile

// Pane load: the file's text replaces the pane's whole text (normalised text set).
void paneLoad(Pane& pane, const QString& fileName);
// Normalised text set: line breaks normalised, cut at the first NUL; a text equal to the
// pane's leaves the pane untouched; a text beyond kPaneCapacity fails and changes nothing.
void normalisedTextSet(Pane& pane, const QString& text);
// Pane save: the pane's whole text into the file.
void paneSave(const Pane& pane, const QString& fileName);

} // namespace vb
