// A whole fxhost run as a user starts it: a 24-megapixel 8-bit RGB TIFF
// in, the effects module's pass-through replayed, an uncompressed image out.
// fxhost's TIFFs are always deflate-compressed, so it writes a PPM, which
// holds the same samples in the same order as an uncompressed TIFF. The
// yardstick is vips scaling the same file by 1 with one thread into an
// uncompressed TIFF, run as a child of this program in the same iterations;
// each run is a fresh process, so its peak resident memory is the child's
// own. Times are the children's processor time (user and system): on a
// machine shared with other work, their wall time mostly says how long they
// waited for a core.
//   x_vips         fxhost's processor time over vips'
//   peak_mb        fxhost's peak resident memory
//   x_image_bytes  that peak over the image's sample bytes
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostImage.h"
#include "ImageFile.h"
#include "fxplugin.h"

extern char** environ;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kImageBytes = double(kWidth) * kHeight * 3;

struct ChildRun {
    bool ok = false;
    double seconds = 0;  // user and system time
    double wallSeconds = 0;
    double peakBytes = 0;
};

// Runs argv with extra environment entries; wall time and peak memory.
ChildRun RunChild(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {})
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings(extraEnv);
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    run.seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peakBytes = double(usage.ru_maxrss) * 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

struct Files {
    std::filesystem::path dir, input, descriptor;
};

const Files& TestFiles()
{
    static Files files = [] {
        Files f;
        f.dir = std::filesystem::temp_directory_path() / ("fxhost_run_bench." + std::to_string(getpid()));
        std::filesystem::create_directories(f.dir);
        f.input = f.dir / "in.tif";
        f.descriptor = f.dir / "passthrough.txt";
        // Made in a child process: a child's peak memory counts the memory
        // its parent held when it was started, so this one stays small.
        const pid_t maker = fork();
        if (maker == 0) {
            fxhost::HostImage image(kWidth, kHeight, plugInModeRGBColor, false);
            uint32_t state = 7;
            for (int p = 0; p < image.Planes(); ++p) {
                uint16_t* plane = image.Plane(p);
                for (size_t i = 0; i < image.PlaneSize(); ++i) {
                    state = state * 214013u + 2531011u;
                    plane[i] = uint16_t((state >> 16) & 0xff);
                }
            }
            fxhost::ImageFile::Write(image, f.input.string());
            _exit(0);
        }
        int status = 0;
        waitpid(maker, &status, 0);
        std::ofstream(f.descriptor) << "p000 TEXT str:SelectedFilter=qvr3::TestPassThrough\n";
        return f;
    }();
    return files;
}

struct CleanUp {
    ~CleanUp()
    {
        std::error_code ignored;
        std::filesystem::remove_all(TestFiles().dir, ignored);
    }
};

void BM_FxhostWholeRun(benchmark::State& state)
{
    const Files& f = TestFiles();
    static CleanUp cleanUp;  // after the files, so it is destroyed before them
    const std::vector<std::string> ours = {FX_FXHOST_PATH,
                                           "run",
                                           "--replay",
                                           "--descriptor-in",
                                           f.descriptor.string(),
                                           std::string(FX_TEST_MODULE_DIR) + "/fxsuite_test_module.so",
                                           f.input.string(),
                                           (f.dir / "out.ppm").string()};
#ifdef FX_VIPS_PATH
    const std::vector<std::string> theirs = {FX_VIPS_PATH, "linear", f.input.string(), (f.dir / "vips.tif").string(),
                                             "1",          "0",      "--uchar"};
    if (!RunChild(theirs, {"VIPS_CONCURRENCY=1"}).ok) {
        state.SkipWithError("vips failed");
        return;
    }
    double theirTime = 0, theirPeak = 0;
#endif
    if (!RunChild(ours).ok) {
        state.SkipWithError("fxhost failed");
        return;
    }
    double ourTime = 0, ourWall = 0, ourPeak = 0;
    for (auto _ : state) {
#ifdef FX_VIPS_PATH
        const ChildRun v = RunChild(theirs, {"VIPS_CONCURRENCY=1"});
        theirTime += v.seconds;
        theirPeak = std::max(theirPeak, v.peakBytes);
#endif
        const ChildRun r = RunChild(ours);
        if (!r.ok) {
            state.SkipWithError("fxhost failed");
            return;
        }
        state.SetIterationTime(r.seconds);
        ourTime += r.seconds;
        ourWall += r.wallSeconds;
        ourPeak = std::max(ourPeak, r.peakBytes);
    }
    state.counters["wall_ms"] = 1e3 * ourWall / double(state.iterations());
    state.counters["peak_mb"] = ourPeak / 1e6;
    state.counters["x_image_bytes"] = ourPeak / kImageBytes;
#ifdef FX_VIPS_PATH
    state.counters["x_vips"] = ourTime / theirTime;
    state.counters["vips_ms"] = 1e3 * theirTime / double(state.iterations());
    state.counters["vips_peak_mb"] = theirPeak / 1e6;
#endif
}

}  // namespace

BENCHMARK(BM_FxhostWholeRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
