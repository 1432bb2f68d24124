#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace fxfuzz {

SeedWriter::SeedWriter(std::filesystem::path folder) : folder_(std::move(folder))
{
    std::filesystem::create_directories(folder_);
}

void SeedWriter::Add(std::string_view name, std::string_view bytes)
{
    std::ofstream out(folder_ / std::string(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        Fail("seed written", __FILE__, __LINE__);
}

void SeedWriter::AddFile(std::string_view name, const std::filesystem::path& file)
{
    std::filesystem::copy_file(file, folder_ / std::string(name), std::filesystem::copy_options::overwrite_existing);
}

void Fail(const char* check, const char* file, int line)
{
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", check, file, line);
    std::abort();
}

std::filesystem::path SourceDir() { return FX_FUZZ_SOURCE_DIR; }

std::string InputFile(const uint8_t* data, size_t size, std::string_view suffix)
{
    static const std::string path = [&] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/fxfuzz-" + std::to_string(getpid()) + std::string(suffix);
    }();
    static const struct Cleanup {
        ~Cleanup() { std::remove(path.c_str()); }
    } cleanup;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    out.close();
    return path;
}

}  // namespace fxfuzz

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
