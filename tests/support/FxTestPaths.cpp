/*
 * Looks paths up by key, first in the environment, then in a KEY=VALUE file beside the running
 * executable. The file is read once, when a key first misses the environment, into a map that
 * stays unchanged, so pointers into it remain valid. The other functions join a name to a folder
 * found this way.
 */
#include "FxTestPaths.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

namespace fxtest {

namespace {

constexpr const char* kFileName = "fx_test_paths.txt";

// The folder of the running program.
std::string ProgramFolder()
{
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0)
        return ".";
    // readlink adds no terminator and returns the length, so the buffer is cut to it.
    path.resize(static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// KEY=VALUE lines of the file beside the program.
const std::map<std::string, std::string>& PathFile()
{
    static std::map<std::string, std::string> paths;
    static std::once_flag once;
    std::call_once(once, [] {
        std::ifstream in(ProgramFolder() + "/" + kFileName);
        std::string line;
        while (std::getline(in, line)) {
            // The split is at the first '=', so "A=b=c" gives key "A" and value "b=c".
            const size_t eq = line.find('=');
            if (eq != std::string::npos)
                paths[line.substr(0, eq)] = line.substr(eq + 1);
        }
    });
    return paths;
}

}  // namespace

const char* RuntimePath(const char* key)
{
    // An empty variable counts as unset.
    if (const char* value = std::getenv(key); value && *value)
        return value;
    const auto& paths = PathFile();
    const auto it = paths.find(key);
    if (it == paths.end()) {
        std::fprintf(stderr, "%s is neither in the environment nor in %s/%s\n", key, ProgramFolder().c_str(),
                     kFileName);
        std::abort();
    }
    return it->second.c_str();
}

std::string SourcePath(const std::string& relative)
{
    return std::string(RuntimePath("FX_SOURCE_DIR")) + "/" + relative;
}

std::string ProgramPath(const std::string& name) { return std::string(RuntimePath("FX_BIN_DIR")) + "/" + name; }

const char* TreePath(const char* key, const char* relative)
{
    static std::mutex lock;
    static std::set<std::string> kept;
    const std::lock_guard<std::mutex> hold(lock);
    // A set's elements never move, so earlier pointers survive later inserts, and equal paths
    // share one entry.
    return kept.insert(std::string(RuntimePath(key)) + "/" + relative).first->c_str();
}

}  // namespace fxtest
