// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace vb::syn {

// I/O failures of the synonymizer's file operations carry a numeric code in the program's
// own numbering (2 file not found, 3 a folder in the path is missing, 4 too many open files,
// 5 access denied, 101 disk full, ...) and are reported by its fixed texts.
QString ioFailureText(int code);
// The text for a failed operation on `path` with the system error `err`: the text of the
// program's code for that error, or "I/O error N" with the system's own number N for an
// error the numbering does not list (so that EIO, number 5, never reads as the code 5
// "File access denied").
QString systemIoFailureText(int err, const QString& path);
// Throws vb::Failure with the text for `err` on `path`.
[[noreturn]] void throwIoFailure(int err, const QString& path);

// Reads a whole file (a file descriptor is open only inside the call).
QByteArray readFileBytes(const QString& path);
// Reads a descriptor to its end (standard input of the batch tool).
QByteArray readDescriptor(int fd, const QString& nameForErrors);

// A file written from its start: created, or emptied when it exists. Writes are buffered;
// close() flushes and reports every failure. The destructor closes silently.
class OutputFile {
public:
    explicit OutputFile(const QString& path);
    // Writes to an already open descriptor that it does not own (standard output).
    OutputFile(int fd, const QString& nameForErrors);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(QByteArrayView bytes);
    void flush();
    void close();

private:
    void writeAll(const char* data, qsizetype size);

    QString path_;
    int fd_ = -1;
    bool owned_ = true;
    QByteArray buffer_;
};

// Replaces the file `path` as a whole: `write` fills an OutputFile that goes into a temporary
// file beside it, which takes the name only when everything was written. On failure the old
// file is as it was. Throws vb::Failure with an I/O failure text.
void replaceFileWith(const QString& path, const std::function<void(OutputFile&)>& write);

} // namespace vb::syn
