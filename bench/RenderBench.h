// What the benchmarks of whole renders share: a noise image of a given size
// and depth, and memcpy of the same bytes as the yardstick, on as many
// threads of the same pool as the render may use (FX_THREADS).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Machine.h"
#include "Median.h"
#include "filterhost/Descriptor.h"
#include "filterhost/FilterHost.h"
#include "filterhost/HostLog.h"
#include "filterhost/HostOptions.h"
#include "fxcommon/Parallel.h"
#include "imagefile/HostImage.h"

namespace fxbench {

// An RGB image of noise; an 8-bit one stays in bytes, as one read from a
// file does.
inline fxhost::HostImage NoiseImage(int width, int height, int bits)
{
    fxhost::HostImage image(width, height, bits == 8 ? plugInModeRGBColor : plugInModeRGB48, false);
    const uint32_t levels = bits == 8 ? 256u : 32769u;
    uint32_t state = 1;
    for (int p = 0; p < image.Planes(); ++p) {
        unsigned char* bytes = image.Narrow() ? image.Bytes(p) : nullptr;
        uint16_t* plane = bytes ? nullptr : image.Plane(p);
        for (size_t i = 0; i < image.PlaneSize(); ++i) {
            state = state * 214013u + 2531011u;
            const uint16_t v = uint16_t(((state >> 16) & 0x7fff) % levels);
            if (bytes)
                bytes[i] = static_cast<unsigned char>(v);
            else
                plane[i] = v;
        }
    }
    return image;
}

// The bytes of an RGB image's samples.
inline size_t RgbBytes(int width, int height, int bits) { return size_t(width) * height * 3 * (bits / 8); }

// memcpy reading and writing the given bytes once, between buffers of its
// own that stay in memory, in bands on the renders' pool with the threads
// they may use (one thread: one plain memcpy); timed just before a run, so
// a burst of other work on a shared machine moves both alike. The median
// of three copies: on a loaded machine one copy that loses its core would
// skew a row whose run did not.
class MemcpyYardstick {
public:
    explicit MemcpyYardstick(size_t bytes) : from_(bytes, 1), to_(bytes, 0)
    {
        Seconds();  // warm
    }
    double Seconds()
    {
        std::vector<double> times;
        for (int i = 0; i < 3; ++i) {
            const auto start = std::chrono::steady_clock::now();
            Copy();
            benchmark::DoNotOptimize(to_.data());
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return Median(times);
    }

private:
    void Copy()
    {
        constexpr int64_t kChunk = int64_t{1} << 20;
        const int64_t size = static_cast<int64_t>(from_.size());
        const int64_t chunks = (size + kChunk - 1) / kChunk;
        fxcommon::ForEachBand(chunks, fxcommon::BalancedGrain(chunks, chunks), [&](int64_t begin, int64_t end) {
            const int64_t from = begin * kChunk, to = std::min(size, end * kChunk);
            std::memcpy(to_.data() + from, from_.data() + from, static_cast<size_t>(to - from));
        });
    }
    std::vector<uint8_t> from_, to_;
};

// One replayed run on a fresh host, as fxhost runs a module with
// --replay, from the image read (handed over, as fxhost hands it) up to
// the result it writes out: its seconds, or < 0 with the reason in
// *error. A host that makes its result at the start or during the run
// is timed alike.
inline double TimedReplay(FxPluginEntry entry, const fxhost::HostImage& image, const fxhost::Descriptor* descriptor,
                          std::string* error)
{
    fxhost::HostOptions options;
    options.replay = true;
    fxhost::HostLog log;
    fxhost::FilterHost host(options, log);
    fxhost::HostImage read = image;
    if (descriptor)
        host.SetDescriptor(*descriptor);
    const auto start = std::chrono::steady_clock::now();
    if (!host.SetImage(std::move(read), error))
        return -1;
    const fxhost::RunResult result = host.Run(entry);
    const fxhost::HostImage pixels = host.TakeResult();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.Ok()) {
        *error = "the run failed" + (result.failedSelector.empty() ? "" : " in " + result.failedSelector) +
                 (result.hostError.empty() ? "" : ": " + result.hostError);
        return -1;
    }
    return seconds;
}

// Times run() (seconds, or < 0 once it has reported its error) in each
// iteration against memcpy of `bytes` timed just before it. The first run
// in a process takes about twice as long as later ones, so one run goes
// untimed first. The counter "x_memcpy" is the median of the ratios;
// "fastest_ms" the fastest run, which a busy moment of a shared machine
// can only make slower. Both sides run on the threads FX_THREADS gives
// ("fx_threads", "yardstick_threads"); "memcpy_ms" is the copy's median,
// "cpu_ms" the median processor time of a run over every thread of the
// process, "busy_threads" that over its wall time.
template <class Run>
void TimeAgainstMemcpy(benchmark::State& state, size_t bytes, Run&& run)
{
    MemcpyYardstick copy(bytes);
    if (run() < 0)
        return;
    std::vector<double> ratios, copies, cpus, busy;
    double fastest = 0;
    for (auto _ : state) {
        const double yardstick = copy.Seconds();
        const double cpu0 = ProcessCpuSeconds();
        const double seconds = run();
        const double cpu = ProcessCpuSeconds() - cpu0;
        if (seconds < 0)
            return;
        state.SetIterationTime(seconds);
        ratios.push_back(seconds / yardstick);
        copies.push_back(yardstick);
        cpus.push_back(cpu);
        busy.push_back(seconds > 0 ? cpu / seconds : 0);
        fastest = ratios.size() == 1 ? seconds : std::min(fastest, seconds);
    }
    const int threads = fxcommon::ThreadBudget();
    state.counters["fx_threads"] = threads;
    state.counters["yardstick_threads"] = threads;
    state.counters["x_memcpy"] = Median(ratios);
    state.counters["memcpy_ms"] = Median(copies) * 1e3;
    state.counters["cpu_ms"] = Median(cpus) * 1e3;
    state.counters["busy_threads"] = Median(busy);
    state.counters["fastest_ms"] = fastest * 1e3;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

}  // namespace fxbench
