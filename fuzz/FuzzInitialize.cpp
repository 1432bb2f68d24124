// libFuzzer's start-up hook, apart from the rest of FuzzSupport so a test
// program may use the seed writer without being a fuzz target.
#include "FuzzSupport.h"

#include <cstdlib>

// Seeds first, when asked; the fuzzer never starts then.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* folder = std::getenv("FX_FUZZ_WRITE_SEEDS")) {
        fxfuzz::SeedWriter seeds(folder);
        fxfuzz::MakeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}
