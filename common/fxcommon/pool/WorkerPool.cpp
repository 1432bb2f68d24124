#include "fxcommon/WorkerPool.h"

#include <dlfcn.h>
#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace fxcommon {
namespace {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "the futex words are plain 32-bit words");

void Futex(std::atomic<uint32_t>& word, int op, uint32_t value)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), op | FUTEX_PRIVATE_FLAG, value, nullptr, nullptr, 0);
}

inline void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

// How long an idle thread spins before it sleeps: longer than the gap
// between two rounds of one tile, the host's steps between them included,
// and short enough that a pool at rest costs nothing.
constexpr std::chrono::microseconds kSpin{200};

// Pauses that take about kSpin on this CPU, counted once: reading a clock
// while spinning costs a system call on some virtual machines.
uint64_t SpinPauses()
{
    static const uint64_t pauses = [] {
        constexpr int kProbe = 20000;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kProbe; ++i)
            Pause();
        const double ns = std::max(
            1.0, double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                            .count()));
        const double perPause = std::max(ns / kProbe, 1.0);
        return static_cast<uint64_t>(double(std::chrono::nanoseconds(kSpin).count()) / perPause);
    }();
    return pauses;
}

// Set while this thread runs a band: a band that asks for bands of its own
// runs them itself, so no round waits on a thread that waits on it.
thread_local bool tInBand = false;

// A round's bands are claimed through 64-bit tickets, one for each block of
// them (below), the round's number above and the block's next band below.
// Between rounds every ticket is closed: the caller closes them before it
// writes the next round's fields and opens the round's after, so a thread
// that read the fields and then claims a band with the ticket it read
// (compare and swap) knows the fields were that round's.
constexpr uint32_t kClosed = UINT32_MAX;
constexpr uint64_t Ticket(uint32_t round, uint32_t next) { return uint64_t{round} << 32 | next; }

class WorkerPool {
public:
    explicit WorkerPool(int workers)
        : spin_(SpinPauses()), tickets_(static_cast<size_t>(workers) + 1), slots_(static_cast<size_t>(workers))
    {
        for (std::atomic<uint64_t>& ticket : tickets_)
            ticket.store(Ticket(0, kClosed), std::memory_order_relaxed);
        threads_.reserve(static_cast<size_t>(workers));
        for (int w = 0; w < workers; ++w)
            threads_.emplace_back([this, w] { Work(w); });
    }

    ~WorkerPool()
    {
        const std::lock_guard<std::mutex> hold(caller_);  // a round still on ends first
        stop_.store(true, std::memory_order_relaxed);
        for (Slot& slot : slots_) {
            slot.wake.fetch_add(1, std::memory_order_seq_cst);
            Futex(slot.wake, FUTEX_WAKE, 1);
        }
        for (std::thread& thread : threads_)
            thread.join();
    }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Run(int64_t bands, int32_t threads, FxPoolBand band, void* context)
    {
        // A band's own bands, or a second caller while a round is on: the
        // calling thread does them alone rather than wait. A band's thread
        // may be the one holding caller_, so it does not even try.
        if (tInBand || threads <= 1) {
            RunAlone(bands, band, context);
            return;
        }
        std::unique_lock<std::mutex> hold(caller_, std::try_to_lock);
        if (!hold.owns_lock()) {
            RunAlone(bands, band, context);
            return;
        }
        const uint32_t round = ++round_;
        // Every block closed, those of threads this round does not ask for
        // too: a late thread of an earlier round may still hold one.
        for (std::atomic<uint64_t>& ticket : tickets_)
            ticket.store(Ticket(round, kClosed), std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        // Only the workers this round asks for: the others stay asleep.
        const size_t helpers = std::min(slots_.size(), static_cast<size_t>(threads - 1));
        const auto parts = static_cast<int32_t>(helpers + 1);
        band_.store(band, std::memory_order_relaxed);
        context_.store(context, std::memory_order_relaxed);
        bands_.store(bands, std::memory_order_relaxed);
        parts_.store(parts, std::memory_order_relaxed);
        done_.store(0, std::memory_order_relaxed);
        for (int32_t q = 0; q < parts; ++q)
            tickets_[static_cast<size_t>(q)].store(Ticket(round, 0), std::memory_order_release);

        for (size_t w = 0; w < helpers; ++w) {
            Slot& slot = slots_[w];
            slot.wake.store(round, std::memory_order_seq_cst);
            if (slot.asleep.load(std::memory_order_seq_cst))
                Futex(slot.wake, FUTEX_WAKE, 1);
        }

        Claim(round, 0);
        WaitForBands(static_cast<uint32_t>(bands));
    }

private:
    static void RunAlone(int64_t bands, FxPoolBand band, void* context)
    {
        const bool outer = tInBand;
        tInBand = true;
        for (int64_t b = 0; b < bands; ++b)
            band(context, b);
        tInBand = outer;
    }

    void Work(int index)
    {
        Slot& slot = slots_[static_cast<size_t>(index)];
        // A worker asked for no round in 2^32 misses the one that comes
        // back to its last number; that round runs without it.
        uint32_t seen = 0;
        for (;;) {
            uint32_t now = slot.wake.load(std::memory_order_acquire);
            for (uint64_t i = 0; now == seen && i < spin_; ++i) {
                Pause();
                now = slot.wake.load(std::memory_order_acquire);
            }
            if (now == seen) {
                slot.asleep.store(true, std::memory_order_seq_cst);
                while ((now = slot.wake.load(std::memory_order_seq_cst)) == seen)
                    Futex(slot.wake, FUTEX_WAIT, seen);
                slot.asleep.store(false, std::memory_order_relaxed);
            }
            if (stop_.load(std::memory_order_relaxed))
                return;
            seen = now;
            Claim(now, index + 1);
        }
    }

    // Runs bands of the given round until none is left to claim: first
    // those of its own block, then what is left of the others'.
    void Claim(uint32_t round, int32_t self)
    {
        int32_t parts = parts_.load(std::memory_order_relaxed);  // checked with each claim
        for (int32_t visited = 0; visited < parts;) {
            const int32_t q = (self + visited) % parts;
            std::atomic<uint64_t>& ticket = tickets_[static_cast<size_t>(q)];
            uint64_t seen = ticket.load(std::memory_order_acquire);
            const uint32_t next = static_cast<uint32_t>(seen);
            if (static_cast<uint32_t>(seen >> 32) != round || next == kClosed)
                return;
            const FxPoolBand band = band_.load(std::memory_order_relaxed);
            void* const context = context_.load(std::memory_order_relaxed);
            const int64_t bands = bands_.load(std::memory_order_relaxed);
            const int32_t nowParts = parts_.load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (nowParts != parts) {
                parts = nowParts;
                visited = 0;
                continue;
            }
            const int64_t first = bands * q / parts;
            if (next >= bands * (q + 1) / parts - first) {
                ++visited;
                continue;
            }
            if (!ticket.compare_exchange_weak(seen, seen + 1, std::memory_order_relaxed))
                continue;
            tInBand = true;
            band(context, first + next);
            tInBand = false;
            const uint32_t finished = done_.fetch_add(1, std::memory_order_seq_cst) + 1;
            if (finished == static_cast<uint32_t>(bands) && callerAsleep_.load(std::memory_order_seq_cst))
                Futex(done_, FUTEX_WAKE, 1);
        }
    }

    void WaitForBands(uint32_t bands)
    {
        for (uint64_t i = 0; i < spin_; ++i) {
            if (done_.load(std::memory_order_acquire) == bands)
                return;
            Pause();
        }
        callerAsleep_.store(true, std::memory_order_seq_cst);
        for (uint32_t finished; (finished = done_.load(std::memory_order_seq_cst)) != bands;)
            Futex(done_, FUTEX_WAIT, finished);
        callerAsleep_.store(false, std::memory_order_relaxed);
    }

    // Each group on a cache line of its own: the claims and the count of
    // finished bands change many times a round, the round's fields never
    // during it, and each idle worker spins reading its own wake word.
    const uint64_t spin_;
    std::mutex caller_;
    uint32_t round_ = 0;  // under caller_
    // A round's bands in an even block for each thread it asks for, the
    // caller's first; a thread runs its own block's and then what is left
    // of the others'. The rows a thread wrote in one round are then mostly
    // its own to read in the next, from its own cache: 3-9% off the
    // single-effect plug-ins' tiles on 8 threads.
    alignas(64) std::vector<std::atomic<uint64_t>> tickets_;
    std::atomic<int32_t> parts_{1};
    alignas(64) std::atomic<FxPoolBand> band_{nullptr};
    std::atomic<void*> context_{nullptr};
    std::atomic<int64_t> bands_{0};
    std::atomic<bool> stop_{false};
    alignas(64) std::atomic<uint32_t> done_{0};  // bands of this round finished
    std::atomic<bool> callerAsleep_{false};
    // A worker's wake word, the last round it was asked to, on which it
    // spins and then sleeps.
    struct alignas(64) Slot {
        std::atomic<uint32_t> wake{0};
        std::atomic<bool> asleep{false};
    };
    std::vector<Slot> slots_;
    std::vector<std::thread> threads_;
};

// This library's pool, made on first use. Its destructor runs when the
// library unloads (or the program ends) and joins the workers, so none runs
// on in code about to be unmapped; a round asked for after that runs on the
// calling thread.
class OwnedPool {
public:
    constexpr OwnedPool() = default;
    ~OwnedPool()
    {
        WorkerPool* pool = nullptr;
        {
            const std::lock_guard<std::mutex> hold(lock_);
            gone_ = true;
            pool = pool_.exchange(nullptr);
        }
        // A caller that took the pool before it was withdrawn finishes first.
        while (users_.load() != 0)
            std::this_thread::yield();
        delete pool;
    }
    OwnedPool(const OwnedPool&) = delete;
    OwnedPool& operator=(const OwnedPool&) = delete;

    void Run(int64_t bands, int32_t threads, FxPoolBand band, void* context)
    {
        users_.fetch_add(1);
        WorkerPool* pool = pool_.load();
        if (!pool && threads > 1) {
            const std::lock_guard<std::mutex> hold(lock_);
            pool = pool_.load(std::memory_order_relaxed);
            if (!pool && !gone_ && MachineCores() > 1) {
                pool = new WorkerPool(MachineCores() - 1);
                pool_.store(pool, std::memory_order_release);
            }
        }
        if (pool) {
            pool->Run(bands, threads, band, context);
        } else {
            for (int64_t b = 0; b < bands; ++b)
                band(context, b);
        }
        users_.fetch_sub(1);
    }

private:
    std::mutex lock_;
    bool gone_ = false;
    std::atomic<int> users_{0};  // callers inside Run
    std::atomic<WorkerPool*> pool_{nullptr};
};

OwnedPool gOwnedPool;

void RunOnOwnedPool(int64_t bands, int32_t threads, FxPoolBand band, void* context)
{
    gOwnedPool.Run(bands, threads, band, context);
}

constexpr FxPoolCalls kOwnCalls{kFxPoolVersion, &RunOnOwnedPool};

}  // namespace

int MachineCores()
{
    static const int cores = [] {
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof(set), &set) == 0)
            return std::max(1, CPU_COUNT(&set));
        return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }();
    return cores;
}

const FxPoolCalls& OwnPool() { return kOwnCalls; }

const FxPoolCalls& ProcessPool()
{
    static const FxPoolCalls* const calls = [] {
        using Offer = const FxPoolCalls* (*)();
        if (auto offer = reinterpret_cast<Offer>(dlsym(RTLD_DEFAULT, "fx_host_pool"))) {
            const FxPoolCalls* host = offer();
            if (host && host->version >= kFxPoolVersion && host->run)
                return host;
        }
        return &kOwnCalls;
    }();
    return *calls;
}

}  // namespace fxcommon
