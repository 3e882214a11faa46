// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>
#include <string>

namespace vb {

// A failing handler throws this; the one top-level place (failurebox.h) catches it and
// shows its text in the failure box. The text is the program's own English failure text
// ("Cannot open file ...", "File not found", ...), without the final full stop that the
// box adds.
class Failure : public std::exception {
public:
    explicit Failure(QString text) : text_(std::move(text)), utf8_(text_.toStdString()) {}
    const QString& text() const noexcept { return text_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString text_;
    std::string utf8_;
};

// The text as the failure box shows it: a "." is appended when the last character's code
// is above 46 (the code of "."), so letters of any script, digits, ":" and "?" get one and
// ".", "!", ")", a space, a quote or a line break do not. An empty text stays empty.
QString failureBoxText(const QString& text);

} // namespace vb
