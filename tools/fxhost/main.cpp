#include <malloc.h>

#include <string>
#include <vector>

#include "FxhostCli.h"

int main(int argc, char** argv)
{
    // A render takes and gives back working blocks of a few megabytes for
    // every tile. The allocator's defaults map and unmap such blocks each
    // time, so every page of them faults in anew (about half the page
    // faults of a run); kept in the heap they are reused.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return fxhost::FxhostMain(std::vector<std::string>(argv + 1, argv + argc));
}
