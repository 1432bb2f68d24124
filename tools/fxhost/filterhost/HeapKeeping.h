// How fxhost's process keeps freed memory; the benchmarks that replay
// through its host in process set the same, so they time what a run does.
#pragma once

#include <malloc.h>

namespace fxhost {

// A render takes and gives back working blocks of a few megabytes for every
// tile. The allocator's defaults map and unmap such blocks each time, so
// every page of them faults in anew (about half the page faults of a run);
// kept in the heap they are reused.
inline void KeepWorkingBlocksInHeap()
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

}  // namespace fxhost
