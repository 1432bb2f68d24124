// fxcommon::ForEachBand for the plug-ins' passes, with the pool's hand-off
// told to ThreadSanitizer: oneTBB from Debian is not built with it, so the
// sanitizer cannot see that a band starts after the caller set up what the
// band reads, nor that the caller goes on after every band wrote. The bands
// are not ordered with one another, so a race between two bands is still
// reported.
#pragma once

#include <cstdint>
#include <utility>

#include "fxcommon/Parallel.h"

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SINGLEFX_TSAN_HAND_OFF 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define SINGLEFX_TSAN_HAND_OFF 1
#endif

#if SINGLEFX_TSAN_HAND_OFF
#include <sanitizer/tsan_interface.h>
#endif

namespace singlefx {

#if SINGLEFX_TSAN_HAND_OFF
// Addresses only, never read: a band reaches them without reading anything
// the caller wrote.
inline char bandsStart;
inline char bandsDone;
#endif

template <class Body>
void ForEachRenderBand(int64_t count, int64_t grain, Body&& body)
{
#if SINGLEFX_TSAN_HAND_OFF
    __tsan_release(&bandsStart);
    fxcommon::ForEachBand(count, grain, [&](int64_t begin, int64_t end) {
        __tsan_acquire(&bandsStart);
        body(begin, end);
        __tsan_release(&bandsDone);
    });
    __tsan_acquire(&bandsDone);
#else
    fxcommon::ForEachBand(count, grain, std::forward<Body>(body));
#endif
}

}  // namespace singlefx
