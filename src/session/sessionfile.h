// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <exception>

namespace vb::session {

// What is kept of one pane: its text exactly as the pane holds it, the selection (start and
// length in characters; an empty one is the caret), the vertical scroll position, and the file
// the text was last opened from or saved to (empty when none).
struct PaneState {
    QString text;
    QString fileName;
    qsizetype selStart = 0;
    qsizetype selLength = 0;
    int scroll = 0;
    bool operator==(const PaneState&) const = default;
};

// Both panes: [0] the left pane (the source), [1] the right one (the rewrite).
struct Session {
    std::array<PaneState, 2> panes;
    bool operator==(const Session&) const = default;
};

// The session file, UTF-8 text:
//
//   Verbalon session 1
//   left.file: <name>
//   left.selection: <start> <length>
//   left.scroll: <value>
//   left.bytes: <n>
//   right.file: ...  (the same four lines)
//   <empty line>
//   <n bytes of the left text><LF>
//   <n bytes of the right text><LF>
//   end
//
// Every line ends in LF, the lines of the texts excepted: the texts are their UTF-8 bytes
// exactly, with whatever line breaks and no-break spaces they hold, their length given in
// bytes, so that nothing in a text can be mistaken for the format. In a file name a backslash,
// CR and LF are written \\, \r and \n. The last line "end" shows that the file was written
// to its end.
inline constexpr char kFirstLine[] = "Verbalon session 1";

// The session's bytes.
QByteArray encode(const Session& session);

// A session file that is not one of ours, or is cut short or damaged: `reason` says what was
// found where something else was expected.
struct FormatError : std::exception {
    explicit FormatError(QString why) : reason(std::move(why)) {}
    const char* what() const noexcept override { return "damaged session file"; }
    QString reason;
};

// Reads a session's bytes; anything but a whole, well-formed session of this version throws
// FormatError. A selection beyond its text is not an error (the pane clamps it).
Session decode(QByteArrayView bytes);

// The session file in a working folder: data/session.txt beside the synonymizer's files.
QString sessionFileIn(const QString& workingFolder);

} // namespace vb::session

namespace vb::session {

// Moves a damaged session file aside to "<file>.damaged-<yyyyMMdd-hhmmss>" (with "-2", "-3"
// ... when that name is taken), so that the next write does not replace it; returns the new
// name, or an empty string when it cannot be renamed.
QString setAside(const QString& file);

} // namespace vb::session
