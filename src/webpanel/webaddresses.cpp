// SPDX-License-Identifier: GPL-3.0-or-later
#include "webpanel/webaddresses.h"

namespace vb {
namespace {

// Keeps the one set of addresses in use: a test's override if present, otherwise the built-in
// services.
std::optional<WebAddresses> addressesForTest;

} // namespace

const WebAddresses& webAddresses()
{
    static const WebAddresses services{kSynonymizerAddress, QStringLiteral("https://") + kChecker1Host,
                                       QStringLiteral("https://") + kChecker2Host, kEncyclopediaPrefix};
    return addressesForTest ? *addressesForTest : services;
}

void setWebAddressesForTest(const std::optional<WebAddresses>& addresses)
{
    // std::nullopt brings the built-in set back; references to an earlier override then dangle.
    addressesForTest = addresses;
}

} // namespace vb
