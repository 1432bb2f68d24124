/*
 * Gives the filter queue fake buffers, filter data and an executor that write into one shared
 * FakeFilterJournal, so a test can check the order of operations by comparing strings. Buffers and
 * data hold a raw pointer to the journal and write to it in their destructors, so the journal must
 * outlive them. The executor runs nothing itself: a test takes buffers from onWorker and posted
 * and carries the work on by hand.
 */
#pragma once
// Stand-ins for the filter queue's tests: buffers that journal every
// operation the queue calls and count their deletion, filter data that
// counts its deletion, and an executor that keeps what it was asked to run.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/preview/queue/FilterQueue.h"

namespace fxsuite {

struct FakeFilterJournal {
    std::vector<std::string> calls;
    int deletedBuffers = 0;
    int deletedData = 0;
    // Calls since the last Take, joined by spaces.
    std::string Take()
    {
        std::string out;
        // The space goes in once there is text before it: "a.busy" and "a.begin" give "a.busy
        // a.begin".
        for (const std::string& c : calls)
            out += (out.empty() ? "" : " ") + c;
        // Emptied so that the next Take starts fresh; the deletion counts keep adding up.
        calls.clear();
        return out;
    }
};

class FakeFilterBuffer {
public:
    FakeFilterBuffer(FakeFilterJournal* journal, std::string name, FilterBufferKind kind, int32_t cost,
                     FakeFilterBuffer* source = nullptr)
        : kind(kind), source(source), cost(cost), journal_(journal), name_(std::move(name))
    {
    }
    // Deletion is counted and not logged, so it does not show in the string from Take.
    ~FakeFilterBuffer() { ++journal_->deletedBuffers; }

    int32_t GetCost() const { return cost; }
    bool IsClean() const { return !dirty; }
    bool IsProcessed() const { return processed; }
    bool IsQueued() const { return queued_; }
    void SetQueued(bool q) { queued_ = q; }
    int32_t GetQueuePosition() const { return position_; }
    void SetQueuePosition(int32_t p) { position_ = p; }
    int32_t GetQueuedCost() const { return queuedCost_; }
    void SetQueuedCost(int32_t c) { queuedCost_ = c; }
    void SetBusy(bool b)
    {
        busy = b;
        Log(b ? "busy" : "idle");
    }
    void ClearBusy() { SetBusy(false); }
    void BeginProcess()
    {
        // From here IsClean answers true, before ProcessBuffer has run.
        dirty = false;
        Log("begin");
    }
    bool ProcessBuffer()
    {
        // A test sets processResult to false to play a failed run: the call is still logged, but
        // the buffer stays unprocessed.
        processed = processResult;
        Log("process");
        return processed;
    }
    void HandOverSource() { Log("handover"); }
    bool CommitSecondView()
    {
        Log("commit");
        return true;
    }
    bool ConvertToDisplay()
    {
        Log("display");
        return true;
    }
    void NotifyLinks(int32_t kind) { Log("links" + std::to_string(kind)); }

    FilterBufferKind kind;
    FakeFilterBuffer* source;
    int32_t cost;
    bool dirty = true;
    bool processed = false;
    bool processResult = true;
    bool busy = false;

private:
    void Log(const std::string& what) { journal_->calls.push_back(name_ + "." + what); }

    FakeFilterJournal* journal_;
    std::string name_;
    bool queued_ = false;
    int32_t position_ = 0;
    int32_t queuedCost_ = 0;
};

class FakeFilterData {
public:
    explicit FakeFilterData(FakeFilterJournal* journal) : journal_(journal) {}
    ~FakeFilterData() { ++journal_->deletedData; }

private:
    FakeFilterJournal* journal_;
};

struct FakeFilterTraits {
    using Buffer = FakeFilterBuffer;
    using Data = FakeFilterData;
    static FilterBufferKind KindOf(const FakeFilterBuffer* b) { return b->kind; }
    static FakeFilterBuffer* SourceOf(FakeFilterBuffer* b) { return b->source; }
};

class FakeFilterExecutor : public FilterExecutor<FakeFilterBuffer> {
public:
    explicit FakeFilterExecutor(FakeFilterJournal* journal) : journal_(journal) {}
    bool StartWorker(FakeFilterBuffer* buffer) override
    {
        // A refused start is logged under its own word and the buffer is not kept in onWorker.
        journal_->calls.push_back(refuse ? "worker-refused" : "worker");
        if (refuse)
            return false;
        onWorker.push_back(buffer);
        return true;
    }
    void PostCompletion(FakeFilterBuffer* buffer) override
    {
        journal_->calls.push_back("post");
        posted.push_back(buffer);
    }

    bool refuse = false;
    std::vector<FakeFilterBuffer*> onWorker;  // started, not yet run
    std::vector<FakeFilterBuffer*> posted;    // completions not yet handled

private:
    FakeFilterJournal* journal_;
};

}  // namespace fxsuite
