// The preview's filter queue: which buffer is filtered next, and where.
//
// One main buffer is served before the queue; buffers read from the host
// run at once on the GUI thread; every other buffer runs, one at a time, on
// a worker. A run started on the GUI thread still posts its completion, so
// the queue stays busy until the completion has been handled and nothing
// else starts in between. Everything here runs on the GUI thread; the
// worker only ever calls ProcessBuffer on the buffer it was given.
//
// The logic knows no toolkit: it calls the buffer operations below on
// `Traits::Buffer` and starts runs through an Executor, so it can be driven
// with fake buffers and a fake executor.
//
// Traits provides:
//   using Buffer, using Data (deleted through their destructors);
//   static Kind KindOf(const Buffer*);
//   static Buffer* SourceOf(Buffer*) - the source of a filtered buffer, else null.
// Buffer provides GetCost, IsClean, IsProcessed, IsQueued/SetQueued,
// GetQueuePosition/SetQueuePosition, GetQueuedCost/SetQueuedCost, SetBusy,
// ClearBusy, BeginProcess, ProcessBuffer, HandOverSource, CommitSecondView,
// ConvertToDisplay and NotifyLinks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace fxsuite {

enum class FilterBufferKind { kHostRead, kFiltered, kOther };

template <class Buffer>
class FilterExecutor {
public:
    virtual ~FilterExecutor() = default;
    // Runs ProcessBuffer on a worker, which posts the completion when it has
    // returned; false when no worker could be started (nothing ran).
    virtual bool StartWorker(Buffer* buffer) = 0;
    // Posts the completion of a run that ended on the GUI thread.
    virtual void PostCompletion(Buffer* buffer) = 0;
};

template <class Traits>
class FilterQueue {
public:
    using Buffer = typename Traits::Buffer;
    using Data = typename Traits::Data;

    // How many main runs in a row make queued estimates carry the main buffer's cost.
    static constexpr int32_t kMainSurchargeFrom = 4;
    static constexpr int32_t kMainDoubleSurchargeFrom = 7;

    FilterQueue(std::unique_ptr<FilterExecutor<Buffer>> executor, Buffer* mainBuffer)
        : executor_(std::move(executor)), main_(mainBuffer)
    {
    }
    // Deletes no buffer and no deferred object; destroy it with nothing in flight.
    virtual ~FilterQueue() = default;
    FilterQueue(const FilterQueue&) = delete;
    FilterQueue& operator=(const FilterQueue&) = delete;

    // Queues the buffer unless it is queued already; answers the estimated
    // cost ahead of it, its own included. The buffer in flight is queued once
    // more (it runs again after the current run) and estimated at its own cost.
    int32_t AddBuffer(Buffer* buffer)
    {
        if (!buffer)
            return 0;
        int32_t extra = 0;
        if (buffer != inFlight_) {
            // The main buffer keeps getting served first while it is made dirty.
            const int32_t mainCost = main_ ? main_->GetCost() : 0;
            if (mainCounter_ >= kMainSurchargeFrom)
                extra += 3 * (mainCost + 1);
            if (mainCounter_ >= kMainDoubleSurchargeFrom)
                extra += 3 * (mainCost + 1);
            extra += buffer->IsQueued() ? buffer->GetQueuePosition() : total_;
        }
        if (!buffer->IsQueued()) {
            buffer->SetQueued(true);
            queue_.push_back(buffer);
            buffer->SetQueuePosition(total_);
            buffer->SetQueuedCost(buffer->GetCost());
            total_ += buffer->GetQueuedCost();
        }
        return extra + buffer->GetCost();
    }

    // Starts the next buffer unless one is in flight or the queue stopped.
    void ProcessNext()
    {
        if (stopped_ || inFlight_)
            return;
        if (main_ && !main_->IsClean()) {
            ++mainCounter_;
            main_->HandOverSource();
            Start(main_, false);
            return;
        }
        while (!queue_.empty() && !inFlight_) {
            Buffer* head = queue_.front();
            if (!head) {
                queue_.pop_front();
                continue;
            }
            const FilterBufferKind kind = Traits::KindOf(head);
            Buffer* source = kind == FilterBufferKind::kFiltered ? Traits::SourceOf(head) : nullptr;
            if (kind == FilterBufferKind::kHostRead) {
                RemoveBuffer(head);
                Start(head, false);
            } else if (source && !source->IsClean() && Traits::KindOf(source) == FilterBufferKind::kHostRead) {
                // Host pixels are read on this thread only; the filtered
                // buffer waits at the head for the read's completion.
                RemoveBuffer(source);
                Start(source, false);
            } else {
                RemoveBuffer(head);
                Start(head, true);
            }
            mainCounter_ = 0;
        }
    }

    // Takes the buffer out of the queue. Its queued cost leaves the total
    // even when it had left the queue already; the total stays at 0 or above.
    void RemoveBuffer(Buffer* buffer)
    {
        if (!buffer)
            return;
        buffer->SetQueued(false);
        buffer->SetQueuePosition(0);
        total_ = std::max(0, total_ - buffer->GetQueuedCost());
        const auto node = std::find(queue_.begin(), queue_.end(), buffer);
        if (node != queue_.end())
            queue_.erase(node);
    }

    // An owner is about to delete the buffer. False when it is the buffer in
    // flight or that buffer's source: the queue then owns it and deletes it
    // once the run has ended. True otherwise: the caller deletes it.
    bool ReleaseBuffer(Buffer* buffer)
    {
        if (!buffer)
            return true;
        RemoveBuffer(buffer);
        if (buffer == sourceInFlight_) {
            Defer(deferredSources_, buffer);
            return false;
        }
        if (buffer == inFlight_) {
            Defer(deferredBuffers_, buffer);
            return false;
        }
        return true;
    }

    // Filter data whose owner gave up buffers that ReleaseBuffer kept; freed
    // with them. Freed at once when no run is in flight to wait for.
    void SetDeferredData(Data* data)
    {
        if (!data)
            return;
        if (!inFlight_) {
            delete data;
            return;
        }
        if (std::find(deferredData_.begin(), deferredData_.end(), data) == deferredData_.end())
            deferredData_.push_back(data);
    }

    // The completion of a run, on the GUI thread. `keepGoing` false stops the
    // queue for good.
    void OnBufferDone(Buffer* buffer, bool keepGoing)
    {
        if (!keepGoing)
            stopped_ = true;
        if (buffer) {
            buffer->ClearBusy();
            const bool released =
                std::find(deferredBuffers_.begin(), deferredBuffers_.end(), buffer) != deferredBuffers_.end();
            if (!released && buffer->IsProcessed()) {
                // The effect wrote the working-mode view; the pixels follow it.
                if (Traits::KindOf(buffer) == FilterBufferKind::kFiltered)
                    buffer->CommitSecondView();
                buffer->ConvertToDisplay();
                buffer->NotifyLinks(0);
            }
            // What was given up during the run is no longer read by anyone.
            // A filtered buffer goes before its source, which it unlinks from.
            for (Buffer* b : std::exchange(deferredBuffers_, {}))
                delete b;
            for (Buffer* b : std::exchange(deferredSources_, {}))
                delete b;
            for (Data* d : std::exchange(deferredData_, {}))
                delete d;
            inFlight_ = nullptr;
            sourceInFlight_ = nullptr;
        }
        ProcessNext();
    }

    bool IsBusy() const { return inFlight_ != nullptr; }
    void SetMainBuffer(Buffer* buffer) { main_ = buffer; }

    Buffer* GetMainBuffer() const { return main_; }
    Buffer* GetBufferInFlight() const { return inFlight_; }
    int32_t GetTotalCost() const { return total_; }
    int32_t GetMainCounter() const { return mainCounter_; }
    bool IsStopped() const { return stopped_; }
    const std::list<Buffer*>& GetQueue() const { return queue_; }

private:
    static void Defer(std::vector<Buffer*>& slot, Buffer* buffer)
    {
        if (std::find(slot.begin(), slot.end(), buffer) == slot.end())
            slot.push_back(buffer);
    }

    void Start(Buffer* buffer, bool onWorker)
    {
        inFlight_ = buffer;
        sourceInFlight_ = Traits::KindOf(buffer) == FilterBufferKind::kFiltered ? Traits::SourceOf(buffer) : nullptr;
        buffer->BeginProcess();
        buffer->SetBusy(true);
        if (onWorker && executor_->StartWorker(buffer))
            return;
        // Here too when no worker could be started: the run still ends and
        // its completion still comes, so the queue never stays busy for good.
        buffer->ProcessBuffer();
        executor_->PostCompletion(buffer);
    }

    std::list<Buffer*> queue_;
    Buffer* inFlight_ = nullptr;
    Buffer* sourceInFlight_ = nullptr;
    // Objects given up during the current run, freed at its completion.
    std::vector<Buffer*> deferredBuffers_;
    std::vector<Buffer*> deferredSources_;
    std::vector<Data*> deferredData_;
    std::unique_ptr<FilterExecutor<Buffer>> executor_;
    Buffer* main_ = nullptr;
    int32_t mainCounter_ = 0;
    bool stopped_ = false;
    int32_t total_ = 0;
};

}  // namespace fxsuite
