// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "base/textcodec.h"

#include <sys/types.h>

namespace vb {

class Pane;

// Plain text files as the panes read and write them (encodings: base/textcodec.h), with the
// panes' failure texts.
namespace textfile {

// The most characters a pane takes; a longer text fails with "Text exceeds memo capacity".
inline constexpr qsizetype kPaneCapacity = qsizetype(64) * 1024 * 1024;

// The capacity in force: kPaneCapacity unless a test has set another.
qsizetype paneCapacity();
// Test only: a smaller capacity keeps capacity tests light; 0 restores kPaneCapacity.
void setPaneCapacityForTest(qsizetype capacity);

// Test only: the low-level write that writeBytes and pane save use (same contract as POSIX
// write); nullptr restores the system's write. Lets tests make a save fail half-way.
using WriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
void setWriteFunctionForTest(WriteFunction write);

// Reads a whole file. Throws vb::Failure with "Cannot open file "<full path>". <reason>",
// the full path being the name resolved against the current folder.
QByteArray readBytes(const QString& fileName);
// Replaces a file atomically with `bytes`. Throws vb::Failure with
// "Cannot create file "<full path>". <reason>" or "Stream write error"; on failure an
// existing file is exactly as it was and no temporary file is left behind. The new file
// keeps the permissions of the one it replaces; a symbolic link stays a link and its
// target is replaced. The data reaches the disk before the new file takes the name.
void writeBytes(const QString& fileName, QByteArrayView bytes);

} // namespace textfile

// Pane load: the file's text replaces the pane's whole text (normalised text set). The text
// ends at the first NUL of the file, so only that part is read and its encoding judged; a
// file whose text is beyond the capacity fails without being read whole.
void paneLoad(Pane& pane, const QString& fileName);
// Pane load in two steps, for a pane filled some time after its file is read. First the bytes
// of the file's text, up to its first NUL, with the open failure, and the capacity failure
// where the byte count already shows it; then the pane load of those bytes: decoding, the
// normalised text set and its capacity failure. paneLoad is the two in a row.
QByteArray readTextBytes(const QString& fileName);
// Opens the file and reads its first bytes, with the open and read failures a pane load would
// have, without reading the rest: proof at start-up that a large file can be read later.
void checkReadable(const QString& fileName);
void paneLoadBytes(Pane& pane, QByteArray bytes);
// Normalised text set: line breaks normalised, cut at the first NUL; a text equal to the
// pane's leaves the pane untouched; a text beyond kPaneCapacity fails and changes nothing.
void normalisedTextSet(Pane& pane, const QString& text);
// Pane save: the pane's whole text into the file, as writeBytes(encode(text)) would write
// it, encoded piece by piece while writing.
void paneSave(const Pane& pane, const QString& fileName);

} // namespace vb
