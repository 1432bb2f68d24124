// The threads the renders' bands run on. One pool serves a whole process
// when its program offers one (fxhost does, as fx_host_pool): the host's
// rounds and every module's then share one set of workers, which spin
// through the short gaps between a tile's rounds instead of going to sleep
// and being woken by the kernel each round. A module in a program that
// offers none makes a pool of its own on first use and joins its workers
// when it unloads.
#pragma once

#include <cstdint>

extern "C" {

// Plain C, so that a module and a host built apart agree on it.
typedef void (*FxPoolBand)(void* context, int64_t band);

struct FxPoolCalls {
    uint32_t version;  // kFxPoolVersion or later
    // Calls band(context, i) once for every i in [0, bands) on up to
    // `threads` threads, the calling one among them, and returns when every
    // call has returned. band must not throw.
    void (*run)(int64_t bands, int32_t threads, FxPoolBand band, void* context);
};

}  // extern "C"

namespace fxcommon {

constexpr uint32_t kFxPoolVersion = 1;

// At most this many bands a round; ForEachBand widens its bands beyond it.
constexpr int64_t kMaxPoolBands = int64_t{1} << 30;

// The cores this process may run on.
int MachineCores();

// The process's pool, found or made on first use.
const FxPoolCalls& ProcessPool();

// This library's own pool, the one a host offers to the modules it loads.
const FxPoolCalls& OwnPool();

}  // namespace fxcommon
