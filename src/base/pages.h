// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace vb {

// Makes the whole memory pages inside [data, data + size) present and writable in one call
// (madvise MADV_POPULATE_WRITE), so that the first writes to them do not each stop for a page
// fault; their contents stay as they are. Pages that the range only partly covers are left
// alone, so the call never reaches memory outside the range. Only a hint: where the kernel
// refuses it, the first writes fault the pages in as usual.
void makePagesPresent(void* data, std::size_t size);

} // namespace vb
