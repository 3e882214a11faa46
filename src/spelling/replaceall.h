// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace vb {
class Pane;
}

namespace vb::spell {

// A text upper-cased one character at a time, so that it keeps its length and every offset
// still points at the same letter: each character (a surrogate pair as one) becomes its
// simple upper-case form, Cyrillic included; one whose upper case would take another number
// of code units stays as it is.
QString upperCaseKeepingLength(QStringView text);

// What a replace-all did: the new text and where each occurrence started in the old one.
struct ReplaceAll {
    QString text;
    std::vector<qsizetype> starts;
    qsizetype findLength = 0;
    qsizetype withLength = 0;

    // Where an offset of the old text is in the new one: moved by the occurrences before it;
    // an offset inside an occurrence goes to the end of what replaced it.
    qsizetype map(qsizetype offset) const;
};

// Every occurrence of `find` in `text`, letter case ignored, replaced by `with` as it stands.
// The text is scanned from the left; the scan goes on right after each occurrence, so
// occurrences do not overlap and `with` is never searched. Occurrences inside longer words
// count too. An empty `find` occurs nowhere.
ReplaceAll replaceIgnoringCase(QStringView text, QStringView find, QStringView with);

// The same on a pane's text; the pane gets its new text as a whole only when something was
// replaced.
ReplaceAll replaceInPane(Pane& pane, QStringView find, QStringView with);

// An offset into a pane's text that stays on the same place while replace-alls change the
// text around it (the point where the spelling walk goes on).
class FollowedOffset {
public:
    explicit FollowedOffset(qsizetype offset) : offset_(offset) {}
    qsizetype value() const { return offset_; }
    void follow(const ReplaceAll& replaced) { offset_ = replaced.map(offset_); }

private:
    qsizetype offset_;
};

} // namespace vb::spell
