// What putting an output in place durably costs: the bytes of a 24-megapixel
// photograph written beside the target and put over it through
// fxcommon::ReplacingFile (synced, then renamed, then its folder synced),
// against the same bytes written and renamed with no sync, as fxhost did
// before. Sizes: 72 MB (8-bit RGB, an uncompressed TIFF or a PPM), 36 MB
// (about a PNG of a photograph), 8 MB (about a JPEG at quality 95). The
// folder is the one TMPDIR names, so run with TMPDIR on the disk that
// matters (tmpfs syncs for nothing).
//   time      wall clock per file, write included
//   sync_ms   that over the yardstick's, in milliseconds: what the sync adds
// Each iteration replaces the file of the one before, as a batch rerun does.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "RunBenchmarks.h"
#include "fxcommon/ReplacingFile.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path Folder()
{
    static const fs::path folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = (fs::path(tmp && *tmp ? tmp : "/tmp") / "fxreplace.XXXXXX").string();
        if (!mkdtemp(templ.data()))
            std::abort();
        return fs::path(templ);
    }();
    return folder;
}

bool WriteAll(int fd, const std::vector<char>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Written and renamed into place, no sync.
double Unsynced(const std::string& target, const std::vector<char>& bytes)
{
    const auto start = Clock::now();
    const std::string temp = target + ".unsynced";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || !WriteAll(fd, bytes) || close(fd) != 0 || std::rename(temp.c_str(), target.c_str()) != 0)
        std::abort();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Synced(const std::string& target, const std::vector<char>& bytes)
{
    const auto start = Clock::now();
    fxcommon::ReplacingFile file(target);
    if (!file.Ok() || !WriteAll(file.Fd(), bytes) || !file.Commit(0644))
        std::abort();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_Replace(benchmark::State& state)
{
    const bool synced = state.range(1) != 0;
    std::vector<char> bytes(size_t(state.range(0)) << 20);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 2654435761u >> 13);
    const std::string target = (Folder() / ("out" + std::to_string(state.range(0)))).string();
    // Replacing, as every iteration after the first does.
    Unsynced(target, bytes);
    double mine = 0, yardstick = 0;
    for (auto _ : state) {
        // Alternately, so a burst of other writes on the disk moves both.
        const double base = Unsynced(target, bytes);
        const double seconds = synced ? Synced(target, bytes) : base;
        state.SetIterationTime(seconds);
        mine += seconds;
        yardstick += base;
    }
    const double n = double(state.iterations());
    state.counters["sync_ms"] = (mine - yardstick) / n * 1e3;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    fs::remove(target);
}

BENCHMARK(BM_Replace)
    ->ArgNames({"mb", "synced"})
    ->Args({72, 0})
    ->Args({72, 1})
    ->Args({36, 1})
    ->Args({8, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    const int status = RunBenchmarks(argc, argv);
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    return status;
}
