// SPDX-License-Identifier: GPL-3.0-or-later
// The session file reader: any bytes are either refused with a reason or read as a session
// that writes back to bytes reading as the same session; and any texts and names written as a
// session read back exactly.
#include "fuzz_check.h"
#include "session/sessionfile.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vb::session;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const Session s = decode(bytes);
        const QByteArray again = encode(s);
        FUZZ_CHECK(decode(again) == s);
    } catch (const FormatError& e) {
        FUZZ_CHECK(!e.reason.isEmpty());
    }

    // The input cut in four as two texts and two file names.
    const qsizetype q = bytes.size() / 4;
    Session s;
    s.panes[0].text = QString::fromUtf8(bytes.first(q));
    s.panes[0].fileName = QString::fromUtf8(bytes.sliced(q, q));
    s.panes[1].text = QString::fromUtf8(bytes.sliced(2 * q, q));
    s.panes[1].fileName = QString::fromUtf8(bytes.sliced(3 * q));
    s.panes[0].selStart = qsizetype(size);
    s.panes[1].scroll = int(q);
    FUZZ_CHECK(decode(encode(s)) == s);
    return 0;
}
