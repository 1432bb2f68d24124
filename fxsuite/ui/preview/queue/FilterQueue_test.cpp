/*
 * Runs the queue on a single thread with fake buffers and a fake executor, and checks what it
 * calls, in which order, and what it counts and frees. The fakes and the executor write words such
 * as "a.begin" or "worker" into one shared journal; taking it also empties it, so each comparison
 * covers just the steps since the last one. A test queues buffers, calls ProcessNext to start a
 * run and then DeliverOne, which plays both the worker and the event loop. Since OnBufferDone goes
 * on to ProcessNext, one delivery ends a run and usually begins the next within the same journal
 * text.
 */
#include "FilterQueue.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/preview/queue/testing/FakeFilterBuffers.h"

namespace fxsuite {

namespace {

using Kind = FilterBufferKind;
using Queue = FilterQueue<FakeFilterTraits>;

class FilterQueueTest : public ::testing::Test {
protected:
    FilterQueueTest() { Reset(); }

    // A fresh queue, executor and journal, for each row of a table.
    void Reset()
    {
        // Assigned in place, so the address of the journal that fakes and executor hold stays the
        // same from row to row.
        journal = FakeFilterJournal{};
        auto executor = std::make_unique<FakeFilterExecutor>(&journal);
        // The queue takes ownership of the executor in the next statement, so this plain pointer
        // is good until the next Reset replaces the queue.
        worker = executor.get();
        queue = std::make_unique<Queue>(std::move(executor), nullptr);
    }

    std::unique_ptr<FakeFilterBuffer> Make(const char* name, Kind kind, int32_t cost,
                                           FakeFilterBuffer* source = nullptr)
    {
        return std::make_unique<FakeFilterBuffer>(&journal, name, kind, cost, source);
    }

    // The event loop's part: what the worker was given runs, then the
    // oldest completion is handed back.
    void DeliverOne(bool keepGoing = true)
    {
        // The list is emptied before its buffers run, so a later delivery doesn't run them again.
        // After a run on the GUI thread it is empty and the completion is already posted.
        for (FakeFilterBuffer* b : std::exchange(worker->onWorker, {})) {
            b->ProcessBuffer();
            worker->PostCompletion(b);
        }
        // A fatal assertion leaves this helper alone: front() on an empty list is avoided, but the
        // calling test carries on.
        ASSERT_FALSE(worker->posted.empty()) << "no completion pending";
        FakeFilterBuffer* done = worker->posted.front();
        // Taken off the list before the queue hears of it, because OnBufferDone may start a host
        // read or the main buffer, which posts its own completion during the call.
        worker->posted.erase(worker->posted.begin());
        queue->OnBufferDone(done, keepGoing);
    }

    // Runs the main buffer `times` times in a row, dirtying it each time.
    void RunMain(FakeFilterBuffer* main, int times)
    {
        queue->SetMainBuffer(main);
        for (int i = 0; i < times; ++i) {
            // ProcessNext passes over a clean main buffer, so each round has to dirty it to raise
            // the counter by one. The run leaves it clean again; otherwise the completion would
            // start another run by itself.
            main->dirty = true;
            queue->ProcessNext();
            DeliverOne();
        }
        journal.Take();
    }

    FakeFilterJournal journal;
    FakeFilterExecutor* worker = nullptr;
    std::unique_ptr<Queue> queue;
};

TEST_F(FilterQueueTest, EstimatesCountWhatIsAheadAndTheMainBufferWhenItKeepsWinning)
{
    // Main cost 9: from 4 main runs in a row a queued estimate carries
    // 3 * (9 + 1) more, from 7 on twice that. A, cost 10, is queued first.
    const struct {
        // Row {4, 45, 42}: the surcharge is 30, so B gets 30 + 10 ahead + 5 = 45, and A, asked
        // again, gets 30 + position 0 + 12 = 42. With 7 runs the surcharge is 60, which gives 75
        // and 72.
        int mainRuns;
        int32_t newEstimate;     // B, cost 5, queued behind A
        int32_t queuedEstimate;  // A again, its cost now 12
    } cases[] = {
        {0, 15, 12}, {3, 15, 12}, {4, 45, 42}, {6, 45, 42}, {7, 75, 72}, {9, 75, 72},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainRuns);
        Reset();
        auto main = Make("main", Kind::kFiltered, 9);
        auto a = Make("a", Kind::kFiltered, 10);
        auto b = Make("b", Kind::kFiltered, 5);
        // The main runs come before anything is queued: with A waiting, the first main completion
        // would start A and set the counter back to 0.
        RunMain(main.get(), c.mainRuns);
        EXPECT_EQ(queue->GetMainCounter(), c.mainRuns);
        main->dirty = false;

        EXPECT_EQ(queue->AddBuffer(a.get()), c.newEstimate - 5) << "nothing ahead but the surcharge";
        EXPECT_EQ(queue->AddBuffer(b.get()), c.newEstimate);
        EXPECT_EQ(b->GetQueuePosition(), 10);
        EXPECT_EQ(queue->GetTotalCost(), 15);
        a->cost = 12;
        EXPECT_EQ(queue->AddBuffer(a.get()), c.queuedEstimate) << "position 0 plus its cost now";
        EXPECT_EQ(queue->GetQueue().size(), 2u) << "queued once";
        EXPECT_EQ(queue->GetTotalCost(), 15) << "the total keeps the cost recorded at queuing";
    }
}

TEST_F(FilterQueueTest, NullBuffersChangeNothing)
{
    auto a = Make("a", Kind::kFiltered, 10);
    queue->AddBuffer(a.get());
    EXPECT_EQ(queue->AddBuffer(nullptr), 0);
    queue->RemoveBuffer(nullptr);
    EXPECT_TRUE(queue->ReleaseBuffer(nullptr));
    EXPECT_EQ(queue->GetQueue().size(), 1u);
    EXPECT_EQ(queue->GetTotalCost(), 10);
    // A completion without buffer only moves the queue on.
    queue->OnBufferDone(nullptr, true);
    EXPECT_EQ(journal.Take(), "a.begin a.busy worker");
    EXPECT_TRUE(queue->IsBusy());
}

// A buffer's position is the total at the moment it was queued, and removing one ahead of it
// leaves that number alone. Here a gets position 0, b gets 10 and the total is 14 before a is
// removed.
TEST_F(FilterQueueTest, PositionsAreNeverRecomputedAndTheTotalNeverFallsBelowZero)
{
    auto a = Make("a", Kind::kFiltered, 10);
    auto b = Make("b", Kind::kFiltered, 4);
    auto c = Make("c", Kind::kFiltered, 3);
    queue->AddBuffer(a.get());
    queue->AddBuffer(b.get());
    queue->RemoveBuffer(a.get());
    EXPECT_EQ(queue->GetTotalCost(), 4);
    EXPECT_EQ(queue->AddBuffer(b.get()), 10 + 4) << "b's position still counts a";
    EXPECT_EQ(queue->AddBuffer(c.get()), 4 + 3);
    EXPECT_FALSE(a->IsQueued());
    EXPECT_EQ(a->GetQueuePosition(), 0);
    // a's queued cost leaves the total again although a is not queued.
    queue->RemoveBuffer(a.get());
    // The total was 4 + 3 = 7, and 7 - 10 is held at 0. Buffers b and c are still queued at this
    // point, so the total is an estimate and not a sum over the queue.
    EXPECT_EQ(queue->GetTotalCost(), 0);
    queue->RemoveBuffer(b.get());
    EXPECT_EQ(queue->GetTotalCost(), 0);
}

TEST_F(FilterQueueTest, OneBufferAtATimeInQueueOrderWithHostReadsOnTheGuiThread)
{
    auto a = Make("a", Kind::kFiltered, 10);
    auto h = Make("h", Kind::kHostRead, 1);
    auto b = Make("b", Kind::kOther, 2);
    queue->AddBuffer(a.get());
    queue->AddBuffer(h.get());
    queue->AddBuffer(b.get());
    queue->ProcessNext();
    EXPECT_EQ(journal.Take(), "a.begin a.busy worker");
    EXPECT_TRUE(a->busy);
    // The cost leaves the total when the run starts, not when it ends: 13 - 10 leaves h and b with
    // 1 + 2.
    EXPECT_EQ(queue->GetTotalCost(), 3);
    queue->ProcessNext();
    EXPECT_EQ(journal.Take(), "") << "a is in flight";

    DeliverOne();
    // One delivery covers the end of a and the whole host read. Starting h sets the buffer in
    // flight, which ends the loop in ProcessNext, so b has to wait for the completion of h.
    EXPECT_EQ(journal.Take(), "a.process post a.idle a.commit a.display a.links0 h.begin h.busy h.process post")
        << "the host read runs at once, its completion still comes through the loop";
    EXPECT_TRUE(queue->IsBusy());
    DeliverOne();
    EXPECT_EQ(journal.Take(), "h.idle h.display h.links0 b.begin b.busy worker");
    DeliverOne();
    // There is no commit for b, as for h before it: CommitSecondView is called for filtered
    // buffers alone.
    EXPECT_EQ(journal.Take(), "b.process post b.idle b.display b.links0");
    EXPECT_FALSE(queue->IsBusy());
    EXPECT_EQ(queue->GetTotalCost(), 0);
}

TEST_F(FilterQueueTest, AFailedRunTellsNoLink)
{
    auto a = Make("a", Kind::kFiltered, 10);
    a->processResult = false;
    queue->AddBuffer(a.get());
    queue->ProcessNext();
    DeliverOne();
    // IsProcessed is false after such a run, so commit, display and links are all left out, while
    // the busy mark is still cleared.
    EXPECT_EQ(journal.Take(), "a.begin a.busy worker a.process post a.idle");
    EXPECT_FALSE(queue->IsBusy());
    // A failed buffer has to count as clean. A main buffer that stayed dirty would be started
    // again by its own completion, over and over, and the queue behind it would not get a turn.
    EXPECT_TRUE(a->IsClean());
}

TEST_F(FilterQueueTest, TheDirtyMainBufferGoesFirstOnTheGuiThread)
{
    auto main = Make("main", Kind::kFiltered, 9);
    auto a = Make("a", Kind::kFiltered, 10);
    queue->SetMainBuffer(main.get());
    queue->AddBuffer(a.get());
    queue->ProcessNext();
    EXPECT_EQ(journal.Take(), "main.handover main.begin main.busy main.process post");
    EXPECT_EQ(queue->GetMainCounter(), 1);
    EXPECT_TRUE(worker->onWorker.empty());
    main->dirty = true;  // changed again while its run was out
    DeliverOne();
    // The completion finds main dirty again and serves it ahead of a, which has been waiting since
    // before the first run.
    EXPECT_EQ(journal.Take(),
              "main.idle main.commit main.display main.links0 main.handover main.begin main.busy main.process post");
    EXPECT_EQ(queue->GetMainCounter(), 2);
    DeliverOne();
    EXPECT_EQ(journal.Take(), "main.idle main.commit main.display main.links0 a.begin a.busy worker");
    EXPECT_EQ(queue->GetMainCounter(), 0) << "a queued start resets the count";
}

TEST_F(FilterQueueTest, AFilteredBufferWaitsForItsDirtyHostSource)
{
    auto host = Make("src", Kind::kHostRead, 1);
    auto a = Make("a", Kind::kFiltered, 10, host.get());
    queue->AddBuffer(a.get());
    queue->AddBuffer(host.get());
    queue->ProcessNext();
    // The queue looks at the head, a, finds its host source dirty and reads that first, although
    // the source was queued behind a.
    EXPECT_EQ(journal.Take(), "src.begin src.busy src.process post");
    EXPECT_FALSE(host->IsQueued()) << "the source left the queue";
    ASSERT_EQ(queue->GetQueue().size(), 1u);
    EXPECT_EQ(queue->GetQueue().front(), a.get());
    // 10 + 1 were queued and the source took its 1 along. Had it stayed in the queue, it would be
    // read a second time after a.
    EXPECT_EQ(queue->GetTotalCost(), 10);
    DeliverOne();
    EXPECT_EQ(journal.Take(), "src.idle src.display src.links0 a.begin a.busy worker");
    // A clean source, or one that is not read from the host, is not waited for.
    DeliverOne();
    journal.Take();
    auto other = Make("o", Kind::kOther, 1);
    auto b = Make("b", Kind::kFiltered, 10, other.get());
    queue->AddBuffer(b.get());
    queue->ProcessNext();
    EXPECT_EQ(journal.Take(), "b.begin b.busy worker");
}

TEST_F(FilterQueueTest, TheBufferInFlightQueuedAgainRunsOnceMore)
{
    auto a = Make("a", Kind::kFiltered, 10);
    auto b = Make("b", Kind::kFiltered, 20);
    queue->AddBuffer(b.get());
    queue->ProcessNext();
    queue->AddBuffer(a.get());
    // The start took b out of the queue, so it can be queued again. It lands behind a at position
    // 10, yet the estimate leaves those 10 out because b is the buffer in flight.
    EXPECT_EQ(queue->AddBuffer(b.get()), 20) << "its own cost alone";
    EXPECT_EQ(b->GetQueuePosition(), 10);
    EXPECT_EQ(queue->GetQueue().size(), 2u);
    journal.Take();
    DeliverOne();
    EXPECT_EQ(journal.Take(), "b.process post b.idle b.commit b.display b.links0 a.begin a.busy worker");
    DeliverOne();
    // The second run happens although nothing dirtied b in between: ProcessNext doesn't ask
    // whether a queued buffer is clean.
    EXPECT_EQ(journal.Take(), "a.process post a.idle a.commit a.display a.links0 b.begin b.busy worker");
}

TEST_F(FilterQueueTest, NothingStartsWhileInFlightOrOnceStopped)
{
    auto a = Make("a", Kind::kFiltered, 10);
    auto b = Make("b", Kind::kFiltered, 10);
    queue->AddBuffer(a.get());
    queue->AddBuffer(b.get());
    queue->ProcessNext();
    journal.Take();
    // Stopping doesn't cut the completion short: a is still committed, shown and announced, and
    // just the start of b is held back.
    DeliverOne(false);
    EXPECT_EQ(journal.Take(), "a.process post a.idle a.commit a.display a.links0");
    EXPECT_TRUE(queue->IsStopped());
    EXPECT_FALSE(queue->IsBusy());
    queue->ProcessNext();
    // Passing true here doesn't lift the stop, since OnBufferDone sets the flag and has no way to
    // clear it.
    queue->OnBufferDone(nullptr, true);
    EXPECT_EQ(journal.Take(), "") << "stopped for good; b stays queued";
    EXPECT_TRUE(b->IsQueued());
}

TEST_F(FilterQueueTest, ARefusedWorkerStillEndsTheRun)
{
    auto a = Make("a", Kind::kFiltered, 10);
    worker->refuse = true;
    queue->AddBuffer(a.get());
    queue->ProcessNext();
    EXPECT_EQ(journal.Take(), "a.begin a.busy worker-refused a.process post")
        << "run on this thread and posted like a host read";
    EXPECT_TRUE(queue->IsBusy()) << "until the completion is handled";
    // The refused start left nothing on the worker's list, so this delivery hands back the posted
    // completion without running a twice.
    DeliverOne();
    EXPECT_EQ(journal.Take(), "a.idle a.commit a.display a.links0");
    EXPECT_FALSE(queue->IsBusy());
}

TEST_F(FilterQueueTest, ReleasingAnIdleBufferLeavesItToItsOwner)
{
    auto a = Make("a", Kind::kFiltered, 10);
    auto idle = Make("idle", Kind::kFiltered, 3);
    queue->AddBuffer(a.get());
    queue->AddBuffer(idle.get());
    queue->ProcessNext();
    EXPECT_TRUE(queue->ReleaseBuffer(idle.get()));
    EXPECT_FALSE(idle->IsQueued());
    EXPECT_TRUE(queue->GetQueue().empty());
    // Deleted while a is still in flight. Its pointer must have left the queue by now, because the
    // completion of a makes ProcessNext look at the head.
    idle.reset();
    DeliverOne();
    EXPECT_EQ(journal.deletedBuffers, 1) << "only the owner deleted";
    EXPECT_FALSE(queue->IsBusy());
}

// Owners give up the buffer in flight, its source and their filter data
// during a run; each is deleted exactly once, when that run has ended, and
// a buffer given up tells no link.
TEST_F(FilterQueueTest, WhatIsGivenUpDuringARunIsFreedAtItsCompletion)
{
    const struct {
        const char* name;
        bool releaseSource, releaseBuffer;
        int dataObjects;
        // Once the buffer itself is given up, its completion goes no further than clearing the
        // busy mark. Giving up just the source leaves the full sequence in place.
        const char* completion;
    } cases[] = {
        {"source alone", true, false, 1, "a.idle a.commit a.display a.links0"},
        {"source and buffer", true, true, 1, "a.idle"},
        {"buffer alone", false, true, 0, "a.idle"},
        {"two data objects", true, true, 2, "a.idle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        auto source = Make("src", Kind::kOther, 1);
        source->dirty = false;
        auto a = Make("a", Kind::kFiltered, 10, source.get());
        queue->AddBuffer(a.get());
        queue->ProcessNext();
        journal.Take();
        if (c.releaseSource) {
            EXPECT_FALSE(queue->ReleaseBuffer(source.get()));
            // False means that the queue now owns the object, so the test has to let go of it or
            // it would be deleted twice. What a row doesn't give up is deleted at the end of the
            // iteration, after the counts are checked.
            source.release();
        }
        if (c.releaseBuffer) {
            EXPECT_FALSE(queue->ReleaseBuffer(a.get()));
            EXPECT_FALSE(queue->ReleaseBuffer(a.get())) << "a second release defers nothing twice";
            a.release();
        }
        for (int i = 0; i < c.dataObjects; ++i)
            queue->SetDeferredData(new FakeFilterData(&journal));
        EXPECT_EQ(journal.deletedBuffers + journal.deletedData, 0);

        DeliverOne();
        EXPECT_EQ(journal.Take(), std::string("a.process post ") + c.completion);
        EXPECT_EQ(journal.deletedBuffers, int{c.releaseSource} + int{c.releaseBuffer});
        EXPECT_EQ(journal.deletedData, c.dataObjects);
        EXPECT_FALSE(queue->IsBusy());
    }
}

TEST_F(FilterQueueTest, DeferralsOfTwoRunsInARowAreEachFreedWithTheirOwnRun)
{
    auto s1 = Make("s1", Kind::kOther, 1);
    auto s2 = Make("s2", Kind::kOther, 1);
    s1->dirty = s2->dirty = false;
    auto a = Make("a", Kind::kFiltered, 10, s1.get());
    auto b = Make("b", Kind::kFiltered, 10, s2.get());
    queue->AddBuffer(a.get());
    queue->AddBuffer(b.get());
    queue->ProcessNext();
    // Ownership is dropped in the same call, which is right only because the answer is false; on
    // true nobody would delete the buffer.
    EXPECT_FALSE(queue->ReleaseBuffer(s1.release()));
    queue->SetDeferredData(new FakeFilterData(&journal));
    DeliverOne();
    EXPECT_EQ(journal.deletedBuffers, 1);
    EXPECT_EQ(journal.deletedData, 1);
    // The deferred lists were emptied before b was started, so what is given up from here on waits
    // for b's completion: one buffer freed so far, then s2 and b make three.
    ASSERT_EQ(queue->GetBufferInFlight(), b.get());
    EXPECT_FALSE(queue->ReleaseBuffer(s2.release()));
    EXPECT_FALSE(queue->ReleaseBuffer(b.release()));
    queue->SetDeferredData(new FakeFilterData(&journal));
    DeliverOne();
    EXPECT_EQ(journal.deletedBuffers, 3);
    EXPECT_EQ(journal.deletedData, 2);
    // With nothing in flight there is no run to wait for.
    queue->SetDeferredData(new FakeFilterData(&journal));
    EXPECT_EQ(journal.deletedData, 3);
}

}  // namespace

}  // namespace fxsuite
