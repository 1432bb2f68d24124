// libFuzzer's start-up hook, in a file of its own: a test program links the
// seed writer of FuzzSupport without becoming a fuzz target.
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
