// Runs a fuzz target's entry over inputs without the fuzzer, so the test
// build (any compiler, its sanitizers) proves each target builds and passes
// its seeds. With file arguments it runs those, else it makes the target's
// seeds in a temporary folder and runs each of them.
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs(argv + 1, argv + argc);
    fs::path made;
    if (inputs.empty()) {
        fxfuzz::RemoveLeftovers(fxfuzz::TempFolder());
        made = fxfuzz::TempFolder() / ("fxfuzz-seeds-" + std::to_string(getpid()));
        fxfuzz::SeedWriter seeds(made);
        fxfuzz::MakeSeeds(seeds);
        for (const auto& entry : fs::directory_iterator(made))
            inputs.push_back(entry.path());
    }
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 1;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    if (!made.empty())
        fs::remove_all(made);
    std::printf("%zu inputs passed\n", inputs.size());
    return inputs.empty() ? 1 : 0;
}
