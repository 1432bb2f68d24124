// A program that loads modules links this to offer them its pool: each
// module finds fx_host_pool when it first renders and runs its bands on the
// program's workers, so the host's rounds and the module's share one set of
// threads instead of two sets spinning against each other.
#include "fxcommon/WorkerPool.h"

extern "C" __attribute__((visibility("default"))) const FxPoolCalls* fx_host_pool() { return &fxcommon::OwnPool(); }
