// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "synonymizer/dictionary.h"
#include "synonymizer/generator.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace vb::syn {

// Line substitution, written step by step: for every group in table order and every word j
// of it, draw k over n - 1 and replace the first occurrence of word j (if it is not empty
// and occurs) by word k + 1. Kept as the reference that the fast form (CompiledTable,
// synonymizer/substitution.h) is checked against.
void substituteLineReference(QString& line, const SynonymTable& table, Generator& gen);

// rewriteText (synonymizer/pass.h) with the step-by-step line substitution.
void rewriteTextReference(QStringView text, const SynonymTable& table, Generator& gen,
                          const std::function<void(QByteArrayView)>& sink);

} // namespace vb::syn
