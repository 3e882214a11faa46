// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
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

// An allocator whose vectors leave new elements of a type without constructor unset when they
// grow without a value given (resize(n)), as `new T` does: for large arrays whose every element
// is written before it is read. Filling such an array first costs a write of all of its memory
// for nothing.
template <typename T>
struct NoFillAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = NoFillAllocator<U>;
    };
    NoFillAllocator() = default;
    template <typename U>
    NoFillAllocator(const NoFillAllocator<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A vector over NoFillAllocator.
template <typename T>
using RawVector = std::vector<T, NoFillAllocator<T>>;

// Gives `v` `count` elements, each `value`, in memory made present by makePagesPresent, with
// large pages where they fit (preferLargePages): for the large arrays of a long computation,
// whose pages would otherwise each stop at its first write.
template <typename T, typename A>
void resizePresent(std::vector<T, A>& v, std::size_t count, const T& value);

// Room for `count` elements in `v`, in memory made present as resizePresent makes it, for an
// array filled one element after the other.
template <typename T, typename A>
void reservePresent(std::vector<T, A>& v, std::size_t count)
{
    v.reserve(count);
    preferLargePages(v.data(), count * sizeof(T));
    makePagesPresent(v.data(), count * sizeof(T));
}

template <typename T, typename A>
void resizePresent(std::vector<T, A>& v, std::size_t count, const T& value)
{
    v.clear();
    reservePresent(v, count);
    v.resize(count, value);
}

// The same without a value: each element T() as resize(count) makes it, or, in a RawVector,
// unset.
template <typename T, typename A>
void resizePresent(std::vector<T, A>& v, std::size_t count)
{
    v.clear();
    reservePresent(v, count);
    v.resize(count);
}

// Room for `count` elements in `v`, in large pages where they fit (preferLargePages), for an
// array filled one element after the other that may well fill only part of it: pages are made
// at their first write, so room never used costs nothing.
template <typename T, typename A>
void reserveLarge(std::vector<T, A>& v, std::size_t count)
{
    v.reserve(count);
    preferLargePages(v.data(), count * sizeof(T));
}

} // namespace vb
