// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vb::search {

// The longest text the find and replace fields hold; a longer text stored into the find
// options keeps its first kTextLimit characters.
inline constexpr qsizetype kTextLimit = 255;

enum class Direction { Down, Up };

// What a find step looks for and how. The find dialog holds them from start-up to exit;
// "Найти далее" and the replace dialog use them too.
struct FindOptions {
    QString findText;
    Direction direction = Direction::Down;
    bool matchCase = false;
    // An occurrence must have no letter, digit or underscore right before or after it.
    bool wholeWord = false;

    friend bool operator==(const FindOptions&, const FindOptions&) = default;
};

// What the replace dialog holds; its searches always run down.
struct ReplaceOptions {
    QString findText;
    QString replaceText;
    bool matchCase = false;
    bool wholeWord = false;

    friend bool operator==(const ReplaceOptions&, const ReplaceOptions&) = default;
};

enum class ReplaceAction { One, All };

// `text` as the find options keep it: its first kTextLimit characters.
QString limitedText(const QString& text);

// The find options after a press of any of the replace dialog's buttons: its find text and
// its choices, with direction down.
FindOptions findOptionsFor(const ReplaceOptions& options);

// The replace text as a pane holds it once inserted: CR LF, a lone CR and a paragraph
// separator are line breaks, '\n' in a pane.
QString insertedText(const ReplaceOptions& options);

} // namespace vb::search
