// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <functional>
#include <vector>

namespace vb::spell {

// A run of a text: where it starts and how many characters it has.
struct Span {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype end() const { return start + length; }
    friend bool operator==(const Span&, const Span&) = default;
};

// The words of a text that the spelling check looks at, in order: the text's words by Unicode
// word boundaries, less numbers (words holding a digit) and the words of e-mail and web
// addresses. `word` is called for each; returning false stops the search.
void forEachCheckedWord(QStringView text, const std::function<bool(Span)>& word);

// The same, collected.
std::vector<Span> checkedWords(QStringView text);

} // namespace vb::spell
