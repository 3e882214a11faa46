// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace vb {

// Gives the kernel hints about whole pages only: the start is rounded up and the end down to a
// page boundary, and madvise's result is ignored.
void makePagesPresent(void* data, std::size_t size)
{
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto first = (std::uintptr_t(data) + page - 1) & ~(page - 1);
    const auto end = (std::uintptr_t(data) + size) & ~(page - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

void preferLargePages(void* data, std::size_t size)
{
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    const auto first = (std::uintptr_t(data) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (std::uintptr_t(data) + size) & ~(kLargePage - 1);
    // A range of 1 MB starting at 3 MB gives first and end both 4 MB, so nothing is asked.
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

} // namespace vb
