// What every fuzz target shares: the writer of starting inputs and the check that turns a
// broken round trip into a crash the fuzzer keeps.
//
// Each target defines LLVMFuzzerTestOneInput and fxfuzz::MakeSeeds. Run with
// FX_FUZZ_WRITE_SEEDS=<folder>, a target writes its seed inputs there (made
// by the project's own writers) and exits; scripts/fuzz.sh does that first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fxfuzz {

class SeedWriter {
public:
    explicit SeedWriter(std::filesystem::path folder);
    void Add(std::string_view name, std::string_view bytes);
    void AddFile(std::string_view name, const std::filesystem::path& file);
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

void MakeSeeds(SeedWriter& seeds);

[[noreturn]] void Fail(const char* check, const char* file, int line);

// The project's source tree, for seeds taken from tests/data, and the
// folder of the built plug-in modules. Both come from the environment
// variable of the same name (FX_FUZZ_SOURCE_DIR, FX_FUZZ_MODULE_DIR) or
// else from fx_fuzz_paths.txt beside the program, written by the build.
std::filesystem::path SourceDir();
std::filesystem::path ModuleDir();

// A file holding the input, for readers that take a path. One per process,
// rewritten for every input, named fxfuzz-<pid><suffix> in TMPDIR; the first
// call removes such files (and fxfuzz-seeds-<pid> folders) of processes
// that ended without removing them.
void RemoveLeftovers(const std::filesystem::path& folder);
std::filesystem::path TempFolder();
std::string InputFile(const uint8_t* data, size_t size, std::string_view suffix);

inline std::string_view AsText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace fxfuzz

#define FX_FUZZ_REQUIRE(condition) ((condition) ? void() : ::fxfuzz::Fail(#condition, __FILE__, __LINE__))
