// Preloaded into programs a test starts (LD_PRELOAD): time() answers one
// fixed second, so grain seeded from the clock comes out the same in a
// dialog's OK and in a replay of what it recorded.
#include <ctime>

extern "C" time_t time(time_t* out)
{
    constexpr time_t kFixed = 1700000000;
    if (out != nullptr)
        *out = kFixed;
    return kFixed;
}
