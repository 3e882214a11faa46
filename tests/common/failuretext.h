// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/failure.h"

#include <QString>

#include <functional>

// The text of the failure `action` throws, or "<no failure>" when it throws none.
inline QString failureText(const std::function<void()>& action)
{
    try {
        action();
    } catch (const vb::Failure& failure) {
        return failure.text();
    }
    return QStringLiteral("<no failure>");
}
