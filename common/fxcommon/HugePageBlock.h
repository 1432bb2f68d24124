#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>

namespace fxcommon {

constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

// Memory released with free(). Fresh memory costs a page fault per 4 KiB,
// so from `from` bytes on (a few megabytes unless told) a block is asked for
// in whole huge pages where the system offers them. Null when memory runs out.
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
    if (block)
        madvise(block, rounded, MADV_HUGEPAGE);  // a hint: the block works without it
#endif
    return block;
}

}  // namespace fxcommon
