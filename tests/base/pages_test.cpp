// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/pages.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks vb::makePagesPresent against the kernel's own account of which pages are resident. Each
// case maps fresh memory, calls the function on a range measured in pages, and compares a string
// of one letter a page with the expected one. A second test checks that the call keeps what the
// pages hold, written or not.
constexpr std::size_t kPages = 8;

// Eight fresh pages of anonymous memory, none present yet; huge pages are refused for them, so
// that presence is seen page by page.
class FreshPages {
public:
    FreshPages() : page_(std::size_t(::sysconf(_SC_PAGESIZE)))
    {
        void* p = ::mmap(nullptr, kPages * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(p, MAP_FAILED);
        data_ = static_cast<char*>(p);
        ::madvise(data_, kPages * page_, MADV_NOHUGEPAGE);
    }
    ~FreshPages() { ::munmap(data_, kPages * page_); }

    // Fractions are allowed, so a range can start or end inside a page: with 4096-byte pages, 1.5
    // gives byte 6144.
    char* at(double pages) const { return data_ + std::size_t(pages * double(page_)); }
    std::size_t bytes(double pages) const { return std::size_t(pages * double(page_)); }

    // One letter a page: 'x' present, '.' not.
    std::string presence() const
    {
        std::vector<unsigned char> resident(kPages);
        EXPECT_EQ(::mincore(data_, kPages * page_, resident.data()), 0);
        std::string s;
        // mincore defines just the lowest bit of each byte; the others must be masked off.
        for (unsigned char r : resident)
            s += (r & 1) ? 'x' : '.';
        return s;
    }

private:
    std::size_t page_;
    char* data_ = nullptr;
};

struct PresenceCase {
    const char* what;
    double start; // in pages from the start of the memory
    double length;
    const char* presence;
};

// Start 1.5 and length 3 end at 4.5: pages 1 and 4 are partly covered, so 2 and 3 alone become
// present.
const PresenceCase kPresence[] = {
    {"a range of whole pages makes each of them present", 1, 3, ".xxx...."},
    {"a range from the middle of a page to the middle of another makes only the pages between present", 1.5, 3,
     "..xx...."},
    {"a range inside one page makes nothing present", 2.25, 0.5, "........"},
    {"a range that ends where a page begins stops before that page", 0, 2, "xx......"},
    {"an empty range makes nothing present", 3, 0, "........"},
};

TEST(MakePagesPresent, MakesPresentExactlyTheWholePagesInsideTheRange)
{
    for (const PresenceCase& c : kPresence) {
        SCOPED_TRACE(c.what);
        FreshPages memory;
        ASSERT_EQ(memory.presence(), "........");
        vb::makePagesPresent(memory.at(c.start), memory.bytes(c.length));
        EXPECT_EQ(memory.presence(), c.presence);
    }
}

TEST(MakePagesPresent, LeavesWhatThePagesHoldAsItIs)
{
    FreshPages memory;
    // Writing faults in the first two pages, so the call meets present and untouched pages in one
    // range.
    std::memset(memory.at(0), 'a', memory.bytes(2));
    vb::makePagesPresent(memory.at(0), memory.bytes(kPages));
    EXPECT_EQ(memory.presence(), "xxxxxxxx");
    EXPECT_EQ(std::string(memory.at(0), memory.bytes(2)), std::string(memory.bytes(2), 'a'));
    // Untouched anonymous memory reads as zeros.
    EXPECT_EQ(std::string(memory.at(2), memory.bytes(kPages - 2)), std::string(memory.bytes(kPages - 2), '\0'));
}

} // namespace
