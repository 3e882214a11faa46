// SPDX-License-Identifier: GPL-3.0-or-later
// The fast pass against the step-by-step reference on small dictionaries and texts: the same
// output bytes and the same generator state afterwards, on one thread and on several.
//
// Input: four bytes of generator state, one byte of chunk size, then the dictionary's bytes up
// to the first byte 0xFF (or the middle of the rest), then the text's bytes.
#include "base/textcodec.h"
#include "fuzz_check.h"
#include "oracles/synonymizer_reference.h"
#include "synonymizer/dictionary.h"
#include "synonymizer/pass.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kMaxInput = 8192;

QByteArray rewrite(const std::function<void(const std::function<void(QByteArrayView)>&)>& run)
{
    QByteArray out;
    run([&out](QByteArrayView bytes) { out.append(bytes); });
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vb::syn;
    if (size < 5 || size > kMaxInput)
        return 0;
    std::uint32_t seed;
    std::memcpy(&seed, data, 4);
    const qsizetype chunkUnits = 1 + data[4] % 64;
    const QByteArrayView rest(reinterpret_cast<const char*>(data + 5), qsizetype(size - 5));
    qsizetype split = rest.indexOf('\xFF');
    if (split < 0)
        split = rest.size() / 2;
    const QString dictionary = vb::textfile::decode(rest.first(split));
    const QString text = vb::textfile::decode(rest.sliced(std::min(split + 1, rest.size())));

    const SynonymTable table = parseSynonymTable(dictionary);
    const CompiledTable compiled(table);

    Generator reference(seed);
    const QByteArray expected = rewrite([&](const auto& sink) { rewriteTextReference(text, table, reference, sink); });

    Generator oneThread(seed);
    FUZZ_CHECK(rewrite([&](const auto& sink) { rewriteText(text, compiled, oneThread, sink, 1, chunkUnits); })
               == expected);
    FUZZ_CHECK(oneThread.state() == reference.state());

    Generator threads(seed);
    FUZZ_CHECK(rewrite([&](const auto& sink) { rewriteText(text, compiled, threads, sink, 3, chunkUnits); })
               == expected);
    FUZZ_CHECK(threads.state() == reference.state());
    return 0;
}
