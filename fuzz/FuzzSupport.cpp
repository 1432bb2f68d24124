/*
 * Stores seed files, turns a failed check into an abort, and finds the folders and temporary files
 * the fuzz targets work with. Paths to the source tree and the modules are looked up once and kept
 * for the life of the process. Temporary names carry the process id, which lets a later run
 * recognise what an ended process left behind. InputFile triggers that clearing on its first call,
 * then rewrites one file for each input.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace fxfuzz {

SeedWriter::SeedWriter(std::filesystem::path folder) : folder_(std::move(folder))
{
    std::filesystem::create_directories(folder_);
}

// An existing seed of the same name is replaced. A file that could not be opened leaves the stream
// failed, so the one check after the write covers that case too.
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

// The message goes out first, because abort ends the process at once; libFuzzer takes the signal
// as a crash and saves the input.
void Fail(const char* check, const char* file, int line)
{
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", check, file, line);
    std::abort();
}

namespace {

// A folder named by `key`: the environment first, then the build's file
// beside the running program.
std::filesystem::path BuildPath(const char* key)
{
    // A variable that is set but empty counts as unset.
    if (const char* value = std::getenv(key); value && *value)
        return value;
    std::error_code error;
    // The link leads to the program itself, so the file is found whatever the working directory
    // is.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path file = program.parent_path() / "fx_fuzz_paths.txt";
    std::ifstream in(file);
    // The equals sign is part of the prefix, so a key cannot match a longer key that begins with
    // it.
    const std::string prefix = std::string(key) + "=";
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    std::fprintf(stderr, "fuzz: %s is neither in the environment nor in %s\n", key, file.c_str());
    std::abort();
}

}  // namespace

std::filesystem::path SourceDir()
{
    static const std::filesystem::path dir = BuildPath("FX_FUZZ_SOURCE_DIR");
    return dir;
}

std::filesystem::path ModuleDir()
{
    static const std::filesystem::path dir = BuildPath("FX_FUZZ_MODULE_DIR");
    return dir;
}

void RemoveLeftovers(const std::filesystem::path& folder)
{
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::string_view rest(name);
        if (rest.substr(0, 7) != "fxfuzz-")
            continue;
        rest.remove_prefix(7);
        if (rest.substr(0, 6) == "seeds-")
            rest.remove_prefix(6);
        // For "fxfuzz-123.tif" this is 3, and for "fxfuzz-seeds-123" npos, which makes substr take
        // the whole rest. Zero means no process id, so the entry is kept.
        const size_t digits = rest.find_first_not_of("0123456789");
        if (rest.empty() || digits == 0)
            continue;
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone says it is
        // gone.
        const long pid = std::strtol(std::string(rest.substr(0, digits)).c_str(), nullptr, 10);
        // Another process's, still running (or another user's): left alone.
        if (pid <= 0 || pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        std::filesystem::remove_all(entry.path(), error);
    }
}

std::filesystem::path TempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

std::string InputFile(const uint8_t* data, size_t size, std::string_view suffix)
{
    // The first call's suffix fixes the name for the whole process; a later call with another
    // suffix gets the same path.
    static const std::string path = [&] {
        // A run that crashed (the fuzzer stops at the first finding) left
        // its files behind; the next one clears them.
        RemoveLeftovers(TempFolder());
        return (TempFolder() / ("fxfuzz-" + std::to_string(getpid()) + std::string(suffix))).string();
    }();
    // Constructed after path and so destroyed before it, which keeps the string alive for the
    // removal at exit.
    static const struct Cleanup {
        ~Cleanup() { std::remove(path.c_str()); }
    } cleanup;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    // Closed before returning, so the reader that opens the path finds all the bytes.
    out.close();
    return path;
}

}  // namespace fxfuzz
