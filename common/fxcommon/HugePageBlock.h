// Large blocks in huge pages, taken only where the system's free lists
// already hold twice a block's worth: small pages cost a large image's run
// faults and page-table walks, but a huge page the system must first make
// costs far more to touch than it saves (docs/performance.md).
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace fxcommon {

constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

// Free blocks of a huge page that the system's free lists hold, from the
// text of /proc/buddyinfo: per zone, the count of free blocks of 2^k pages
// for k = 0, 1, ...; a huge page is a block of order `hugeOrder`, and a
// larger block holds 2^(k - hugeOrder) of them.
inline std::size_t FreeHugePagesIn(const std::string& buddyinfo, int hugeOrder)
{
    std::size_t pages = 0;
    std::istringstream lines(buddyinfo);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t zone = line.find("zone");
        if (zone == std::string::npos)
            continue;
        std::istringstream fields(line.substr(zone + 4));
        std::string name;
        fields >> name;
        std::size_t count = 0;
        for (int order = 0; order < 64 && fields >> count; ++order)
            if (order >= hugeOrder && order - hugeOrder < 32)
                pages += count << (order - hugeOrder);
    }
    return pages;
}

// Whether `bytes` in huge pages can come straight off the free lists, with
// as many again to spare. Where the system would first have to make them
// by moving pages (compaction), a fault waits for it, far longer than small
// pages cost; unknown counts the same.
inline bool HugePagesAtHand(std::size_t bytes)
{
    const long page = sysconf(_SC_PAGESIZE);
    int order = 0;
    while (page > 0 && (static_cast<std::size_t>(page) << order) < kHugePageBytes && order < 20)
        ++order;
    if (page <= 0 || (static_cast<std::size_t>(page) << order) != kHugePageBytes)
        return false;
    std::ifstream file("/proc/buddyinfo");
    std::stringstream text;
    text << file.rdbuf();
    const std::size_t needed = (bytes + kHugePageBytes - 1) / kHugePageBytes;
    return file && FreeHugePagesIn(text.str(), order) >= 2 * needed;
}

// Memory released with free(). Fresh memory costs a page fault per 4 KiB,
// so from `from` bytes on (a few megabytes unless told) a block is asked for
// in whole huge pages where the system's free lists hold them. Null when
// memory runs out.
inline void* AllocateHugePageBlock(std::size_t size, std::size_t from = 2 * kHugePageBytes)
{
    constexpr std::size_t kHugePage = kHugePageBytes;
    if (size < from)
        return std::malloc(size);
    if (size > static_cast<std::size_t>(-1) - kHugePage)
        return nullptr;
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
    if (block && HugePagesAtHand(rounded))
        madvise(block, rounded, MADV_HUGEPAGE);  // a hint: the block works without it
#endif
    return block;
}

}  // namespace fxcommon
