// Whole fxhost runs as a user starts them, from file to file, against vips'
// command-line tool doing the like with the same files. Each row runs both
// as children of this program in the same iterations, alternately, so a
// burst of other work on a shared machine moves both alike:
//   Copy/<format>      a 24-megapixel 8-bit RGB file in, the effects
//                      module's pass-through replayed, the same format out;
//                      against `vips copy` writing what fxhost writes
//                      (TIFF uncompressed, PNG at zlib level 6 with
//                      every row filter tried, JPEG at quality 95 with
//                      chroma halved both ways; vips' own defaults would
//                      leave PNG rows unfiltered and JPEG chroma whole,
//                      files of other sizes from other work)
//   PerPixel           Burnt Sienna, PPM in and out; against `vips linear`
//   Blur               Classical Soft Focus, whose blur reaches 30 pixels
//                      (a box of radius 30), PPM in and out; against
//                      `vips gaussblur` with sigma 10, whose mask reaches
//                      about 30 pixels too
// each on one core (fxhost --threads 1, VIPS_CONCURRENCY=1, both children
// held to the first core this program may use, so neither's helper threads
// run beside it) and on every core (both at their defaults). Each run is a fresh process, so its peak
// resident memory is the child's own.
//   time          fxhost's median wall clock
//   x_vips        that over vips' median wall clock
//   x_vips_cpu    fxhost's processor time (user and system) over vips'
//   peak_mb       fxhost's peak resident memory
//   x_image_bytes that peak over the image's sample bytes
// The context names the cores and the load average as the table started.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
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

#include "Machine.h"
#include "Median.h"
#include "RunBenchmarks.h"
#include "fxplugin.h"
#include "imagefile/HostImage.h"
#include "imagefile/ImageFile.h"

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

// Runs argv with extra environment entries; its times and peak memory.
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

const std::filesystem::path& Folder()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("fxhost_run_bench." + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

const char* const kFormats[] = {"ppm", "tif", "png", "jpg"};

// The input in each format, made in a child process: a child's peak memory
// counts the memory its parent held when it was started, so this one stays
// small. Smooth shades with a little noise, so PNG and JPEG compress about
// as they do a photograph.
void MakeInputs()
{
    const std::filesystem::path& dir = Folder();  // named by this process's id, before the child has its own
    const pid_t maker = fork();
    if (maker == 0) {
        fxhost::HostImage image(kWidth, kHeight, plugInModeRGBColor, false);
        uint32_t state = 7;
        for (int p = 0; p < image.Planes(); ++p) {
            unsigned char* plane = image.Bytes(p);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    state = state * 214013u + 2531011u;
                    const int shade = (x * (p + 1) / 40 + y * (3 - p) / 30) % 224;
                    plane[size_t(y) * kWidth + x] = static_cast<unsigned char>(shade + ((state >> 16) & 31));
                }
        }
        fxhost::WriteOptions plain;
        plain.tiffCompression = fxhost::WriteOptions::TiffCompression::None;
        for (const char* format : kFormats)
            fxhost::ImageFile::Write(image, (dir / (std::string("in.") + format)).string(), nullptr, plain);
        _exit(0);
    }
    int status = 0;
    waitpid(maker, &status, 0);
    std::ofstream(dir / "passthrough.txt") << "p000 TEXT str:SelectedFilter=qvr3::TestPassThrough\n";
}

struct CleanUp {
    ~CleanUp()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Folder(), ignored);
    }
};

struct Row {
    std::string name;
    std::string descriptor;  // replayed through the test module
    std::vector<std::string> fxhostOptions;
    std::string in, out;                // file names in the folder
    std::vector<std::string> vipsArgs;  // after the program; IN and OUT (with what follows it) name the files
};

std::vector<std::string> Substituted(const std::vector<std::string>& args, const std::string& in,
                                     const std::string& out)
{
    std::vector<std::string> done;
    for (const std::string& a : args)
        done.push_back(a == "IN" ? in : a.rfind("OUT", 0) == 0 ? out + a.substr(3) : a);
    return done;
}

void BM_WholeRun(benchmark::State& state, const Row& row, bool oneThread)
{
    const std::string in = (Folder() / row.in).string();
    std::vector<std::string> ours = {FX_FXHOST_PATH, "run", "--replay", "--descriptor-in", row.descriptor};
    if (oneThread)
        ours.insert(ours.end(), {"--threads", "1"});
    ours.insert(ours.end(), row.fxhostOptions.begin(), row.fxhostOptions.end());
    ours.insert(ours.end(), {std::string(FX_TEST_MODULE_DIR) + "/fxsuite_test_module.so", in,
                             (Folder() / ("out." + row.out)).string()});
    std::vector<std::string> env;
    if (oneThread)
        env.push_back("VIPS_CONCURRENCY=1");
    // Children inherit the core they may run on; the whole set comes back
    // after the row.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    struct Restore {
        const cpu_set_t& set;
        ~Restore() { sched_setaffinity(0, sizeof set, &set); }
    } restore{allowed};
    if (oneThread) {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &one);
                break;
            }
        sched_setaffinity(0, sizeof one, &one);
    }
#ifdef FX_VIPS_PATH
    std::vector<std::string> theirs = {FX_VIPS_PATH};
    const auto vipsArgs = Substituted(row.vipsArgs, in, (Folder() / ("vips." + row.out)).string());
    theirs.insert(theirs.end(), vipsArgs.begin(), vipsArgs.end());
    // Once each before timing: the files are in the page cache for both.
    if (!RunChild(theirs, env).ok) {
        state.SkipWithError("vips failed");
        return;
    }
    std::vector<double> theirWall;
    double theirTime = 0, theirPeak = 0;
#endif
    if (!RunChild(ours).ok) {
        state.SkipWithError("fxhost failed");
        return;
    }
    std::vector<double> ourWall;
    double ourTime = 0, ourPeak = 0;
    for (auto _ : state) {
#ifdef FX_VIPS_PATH
        const ChildRun v = RunChild(theirs, env);
        theirWall.push_back(v.wallSeconds);
        theirTime += v.seconds;
        theirPeak = std::max(theirPeak, v.peakBytes);
#endif
        const ChildRun r = RunChild(ours);
        if (!r.ok) {
            state.SkipWithError("fxhost failed");
            return;
        }
        state.SetIterationTime(r.wallSeconds);
        ourWall.push_back(r.wallSeconds);
        ourTime += r.seconds;
        ourPeak = std::max(ourPeak, r.peakBytes);
    }
    // vips at its defaults takes a thread a core, as fxhost does.
    const int threads = oneThread ? 1 : fxbench::TheMachine().cores;
    state.counters["fx_threads"] = threads;
#ifdef FX_VIPS_PATH
    state.counters["yardstick_threads"] = threads;
#endif
    state.counters["wall_ms"] = 1e3 * Median(ourWall);
    state.counters["cpu_ms"] = 1e3 * ourTime / double(state.iterations());
    state.counters["peak_mb"] = ourPeak / 1e6;
    state.counters["x_image_bytes"] = ourPeak / kImageBytes;
#ifdef FX_VIPS_PATH
    state.counters["x_vips"] = Median(ourWall) / Median(theirWall);
    state.counters["x_vips_cpu"] = ourTime / theirTime;
    state.counters["vips_ms"] = 1e3 * Median(theirWall);
    state.counters["vips_peak_mb"] = theirPeak / 1e6;
#endif
}

std::vector<Row> Rows()
{
    const std::string passThrough = (Folder() / "passthrough.txt").string();
    std::vector<Row> rows;
    for (const std::string format : kFormats) {
        Row r{"Copy/" + format, passThrough, {}, "in." + format, format, {"copy", "IN", "OUT"}};
        if (format == "tif")
            r.fxhostOptions = {"--compression", "none"};
        if (format == "png")
            r.vipsArgs.back() += "[compression=6,filter=all]";
        if (format == "jpg")
            r.vipsArgs.back() += "[Q=95,subsample_mode=on]";
        rows.push_back(r);
    }
    const std::string demo = FX_DEMO_DIR "/fxsuite/";
    rows.push_back({"PerPixel",
                    demo + "BurntSienna-brighter.txt",
                    {},
                    "in.ppm",
                    "ppm",
                    {"linear", "IN", "OUT", "1.1", "5", "--uchar"}});
    rows.push_back(
        {"Blur", demo + "ClassicalSoftFocus-default.txt", {}, "in.ppm", "ppm", {"gaussblur", "IN", "OUT", "10"}});
    return rows;
}

}  // namespace

int main(int argc, char** argv)
{
    MakeInputs();
    static CleanUp cleanUp;
    static const std::vector<Row> rows = Rows();
    const fxbench::Machine machine = fxbench::TheMachine();
    benchmark::AddCustomContext("fx_cores", std::to_string(machine.cores));
    benchmark::AddCustomContext("fx_load_average", std::to_string(machine.load));
    benchmark::AddCustomContext("fx_free_cores", std::to_string(machine.free));
    for (const Row& row : rows)
        for (bool one : {true, false})
            benchmark::RegisterBenchmark(("WholeRun/" + row.name + (one ? "/threads:1" : "/threads:all")).c_str(),
                                         [&row, one](benchmark::State& state) { BM_WholeRun(state, row, one); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
    return RunBenchmarks(argc, argv);
}
