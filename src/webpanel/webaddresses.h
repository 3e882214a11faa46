// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace vb {

// The addresses the web panel's commands open.
struct WebAddresses {
    QString synonymizer;         // the online synonymizer's page
    QString checker1;            // the first online checker
    QString checker2;            // the second online checker
    QString encyclopediaPrefix;  // an article's address without its title, ending in "/"
};

// The settings' addresses, or those a test put in their place.
const WebAddresses& webAddresses();
// Test only: the services at other addresses (servers of the test's own); nothing restores
// the settings.
void setWebAddressesForTest(const std::optional<WebAddresses>& addresses);

} // namespace vb
