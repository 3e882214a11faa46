// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace vb {

// Makes the whole memory pages inside [data, data + size) present and writable in one call
// (madvise MADV_POPULATE_WRITE), so that the first writes to them do not each stop for a page
// fault; their contents stay as they are. Pages that the range only partly covers are left
// alone, so the call never reaches memory outside the range. Only a hint: where the kernel
// refuses it, the first writes fault the pages in as usual.
void makePagesPresent(void* data, std::size_t size);

// Asks that the whole 2 MB stretches inside [data, data + size) be backed by large pages
// (madvise MADV_HUGEPAGE), before anything is written to them: where the system grants it,
// fresh memory then costs one page fault for 2 MB instead of 512, and on this project's virtual
// machines the first write to a fresh small page is slow. Only a hint, like makePagesPresent.
void preferLargePages(void* data, std::size_t size);

// Gives `v` `count` elements, each `value`, in memory made present by makePagesPresent, with
// large pages where they fit (preferLargePages): for the large arrays of a long computation,
// whose pages would otherwise each stop at its first write.
template <typename T>
void resizePresent(std::vector<T>& v, std::size_t count, const T& value = T())
{
    v.clear();
    v.reserve(count);
    preferLargePages(v.data(), count * sizeof(T));
    makePagesPresent(v.data(), count * sizeof(T));
    v.resize(count, value);
}

// Room for `count` elements in `v`, in memory made present as resizePresent makes it, for an
// array filled one element after the other.
template <typename T>
void reservePresent(std::vector<T>& v, std::size_t count)
{
    v.reserve(count);
    preferLargePages(v.data(), count * sizeof(T));
    makePagesPresent(v.data(), count * sizeof(T));
}

} // namespace vb
