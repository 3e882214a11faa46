// SPDX-License-Identifier: GPL-3.0-or-later
#include "webpanel/webaddresses.h"

#include "base/settings.h"

namespace vb {
namespace {

std::optional<WebAddresses> addressesForTest;

} // namespace

const WebAddresses& webAddresses()
{
    static const WebAddresses settingsAddresses{settings::kSynonymizerAddress, settings::kChecker1Address,
                                                settings::kChecker2Address, settings::kEncyclopediaPrefix};
    return addressesForTest ? *addressesForTest : settingsAddresses;
}

void setWebAddressesForTest(const std::optional<WebAddresses>& addresses)
{
    addressesForTest = addresses;
}

} // namespace vb
