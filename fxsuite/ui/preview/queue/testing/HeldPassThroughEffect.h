#pragma once
// A pass-through effect for the threaded tests only: it notes on which
// threads its runs happen and how many overlap, and can hold a run until
// the test lets it go, so a test can act while a buffer is in flight.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "host/effect/testing/TestPassThroughEffect.h"

namespace qvr3 {

class TestHeldPassThrough : public TestPassThrough {
public:
    using TestPassThrough::TestPassThrough;

    // The next run waits inside the effect until Release.
    void HoldNextRun()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hold_ = true;
        held_ = false;
        released_ = false;
    }
    // False when no run arrived within the time (a test fault, not a wait).
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return held_; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    int32_t Process(ProcessRequest* request) override
    {
        const int overlapping = ++running_;
        int seen = maxOverlap.load();
        while (overlapping > seen && !maxOverlap.compare_exchange_weak(seen, overlapping)) {
        }
        {
            std::unique_lock<std::mutex> lock(mutex_);
            threads_.push_back(std::this_thread::get_id());
            if (hold_) {
                hold_ = false;
                held_ = true;
                changed_.notify_all();
                changed_.wait(lock, [this] { return released_; });
            }
        }
        const int32_t status = TestPassThrough::Process(request);
        ++finishedRuns;
        --running_;
        return status;
    }

    std::vector<std::thread::id> Threads()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return threads_;
    }

    std::atomic<int> maxOverlap{0};
    std::atomic<int> finishedRuns{0};

private:
    std::atomic<int> running_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool hold_ = false, held_ = false, released_ = false;
    std::vector<std::thread::id> threads_;
};

}  // namespace qvr3
