// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace vb::test {

// A window's control found by its object name (the name in the window's .ui file), the way a
// user's tools find it: the windows keep their controls to themselves. Exactly one control of
// that name and type must be inside the window; anything else ends the test program with the
// name, because a test that silently acted on the wrong control would prove nothing.
template <class T>
T* control(const QObject* window, const char* name)
{
    if (window == nullptr) {
        std::fprintf(stderr, "control %s: no window\n", name);
        std::abort();
    }
    const QList<T*> found = window->findChildren<T*>(QString::fromLatin1(name));
    if (found.size() != 1) {
        std::fprintf(stderr, "control %s (%s) in %s: %lld found, one expected\n", name, typeid(T).name(),
                     window->objectName().toLocal8Bit().constData(), static_cast<long long>(found.size()));
        std::abort();
    }
    return found.front();
}

} // namespace vb::test
