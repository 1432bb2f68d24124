#include "FilterThreadManager.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/filterobject/IPMFilterObject.h"
#include "host/services/IPMHost.h"
#include "imaging/preview/FilterData.h"
#include "imaging/preview/testing/PreviewTestDoubles.h"
#include "params/DynamicParameters.h"
#include "ui/preview/queue/testing/HeldPassThroughEffect.h"

namespace fxsuite {

namespace filter_thread_test {

// The toolkit without a display: a console application object and, in
// each wait, a console event loop.
class ConsoleToolkit : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    void TearDown() override { wxUninitialize(); }
};

[[maybe_unused]] ::testing::Environment* const gToolkit = ::testing::AddGlobalTestEnvironment(new ConsoleToolkit);

// The dialog's part: hands every completion back to the queue.
class CompletionSink : public wxEvtHandler {
public:
    CompletionSink() { Bind(wxEVT_COMMAND_ENTER, &CompletionSink::OnDone, this, FilterThreadManager::kDefaultEventId); }

    void OnDone(wxCommandEvent& event)
    {
        auto* buffer = static_cast<PreviewBuffer*>(event.GetClientData());
        done.push_back(buffer);
        threads.push_back(std::this_thread::get_id());
        integers.push_back(event.GetInt());
        manager->OnBufferDone(buffer, true);
    }

    FilterThreadManager* manager = nullptr;
    std::vector<PreviewBuffer*> done;
    std::vector<std::thread::id> threads;
    std::vector<int> integers;
};

// Tells what it hears into a journal; on deletion notes how many runs of
// the effect had ended by then, and lets go of the buffer.
class WitnessLink : public PreviewBufferLink {
public:
    explicit WitnessLink(std::function<void(int32_t)> heard) : heard_(std::move(heard)) {}
    void BufferChanged(PreviewBuffer* buffer, int32_t kind) override
    {
        heard_(kind);
        if (kind == kAboutToBeDeleted)
            buffer->RemoveLink(this);
    }

private:
    std::function<void(int32_t)> heard_;
};

constexpr const char* kEffect = "qvr3::TestHeldPassThrough";
const IPMRect kImage{0, 0, 32, 16};

class FilterThreadTest : public ::testing::Test {
protected:
    FilterThreadTest()
    {
        sink.manager = &manager;
        source = std::make_unique<PatternBuffer>(kImage, 1, 5, 3);
        source->pattern = [](int32_t x, int32_t y, int32_t c) { return uint32_t(x * 7 + y * 3 + c * 50) & 255; };
        source->BeginProcess();
        EXPECT_TRUE(source->ProcessBuffer());
        data.reset(object.CreateFilterData(1));
        // What the preview does before it queues the buffers of a run.
        EXPECT_EQ(object.PrepareRun(source.get(), 0), 0);
    }

    std::unique_ptr<PreviewBuffer> Filtered(const IPMRect& rect, int32_t hostMode = 3,
                                            ColourConverter* converter = nullptr)
    {
        return std::unique_ptr<PreviewBuffer>(
            object.CreatePreviewBuffer(rect, 1, hostMode, kImage, source.get(), data.get(), converter));
    }

    // Runs a console event loop until `done` holds; false after 30 s.
    static bool RunLoopUntil(const std::function<bool()>& done)
    {
        wxConsoleEventLoop loop;
        wxEventLoopActivator active(&loop);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Returns as soon as a posted event wakes the loop.
            loop.DispatchTimeout(100);
            wxAppConsole::GetInstance()->ProcessPendingEvents();
        }
        return true;
    }

    DynamicParametersHostIPM params;
    IPMHost host{nullptr, kEffect, &params};
    qvr3::TestHeldPassThrough effect{host.GetInterface()};
    IPMFilterObject object{effect.GetInterface(), &params, kImage.w, kImage.h, kImage, 3, kEffect};
    std::unique_ptr<PatternBuffer> source;
    std::unique_ptr<FilterData> data;
    CompletionSink sink;
    FilterThreadManager manager{FilterThreadManager::kDefaultEventId, &sink, nullptr};
};

TEST_F(FilterThreadTest, BuffersAreFilteredOnTheWorkerOneAtATimeAndCompletedOnTheGuiThread)
{
    const auto gui = std::this_thread::get_id();
    std::vector<std::string> heard;
    WitnessLink mainLink([&](int32_t k) { heard.push_back("main" + std::to_string(k)); });
    WitnessLink leftLink([&](int32_t k) { heard.push_back("left" + std::to_string(k)); });
    WitnessLink rightLink([&](int32_t k) { heard.push_back("right" + std::to_string(k)); });
    auto main = Filtered(kImage);
    auto left = Filtered(IPMRect{0, 0, 16, 16});
    auto right = Filtered(IPMRect{16, 0, 16, 16});
    main->AddLink(&mainLink);
    left->AddLink(&leftLink);
    right->AddLink(&rightLink);

    manager.SetMainBuffer(main.get());
    manager.AddBuffer(left.get());
    manager.AddBuffer(right.get());
    manager.ProcessNext();
    EXPECT_TRUE(manager.IsBusy());
    EXPECT_TRUE(heard.empty()) << "not even a run on this thread completes inside ProcessNext";
    ASSERT_TRUE(RunLoopUntil([&] { return sink.done.size() == 3 && !manager.IsBusy(); }));

    EXPECT_EQ(sink.done, (std::vector<PreviewBuffer*>{main.get(), left.get(), right.get()}));
    EXPECT_EQ(heard, (std::vector<std::string>{"main0", "left0", "right0"})) << "each buffer's links hear once";
    for (size_t i = 0; i < sink.done.size(); ++i) {
        EXPECT_EQ(sink.threads[i], gui) << i;
        EXPECT_EQ(sink.integers[i], 0) << i;
    }
    const auto runs = effect.Threads();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], gui) << "the main buffer runs on this thread";
    EXPECT_NE(runs[1], gui);
    EXPECT_NE(runs[2], gui);
    EXPECT_EQ(effect.maxOverlap.load(), 1) << "never two runs at once";

    // The effect passes its source through.
    for (const IPMPoint p : {IPMPoint{3, 5}, IPMPoint{20, 9}, IPMPoint{31, 15}}) {
        uint16_t expected[4], got[4];
        PreviewBuffer* tile = p.x < 16 ? left.get() : right.get();
        ASSERT_TRUE(source->GetPixel(p, &expected[0], &expected[1], &expected[2], &expected[3], false));
        ASSERT_TRUE(tile->GetPixel(p, &got[0], &got[1], &got[2], &got[3], false));
        EXPECT_TRUE(std::equal(got, got + 3, expected)) << p.x << "," << p.y;
    }
    EXPECT_TRUE(left->IsReady());
}

TEST_F(FilterThreadTest, BuffersReleasedDuringARunAreDeletedAfterIt)
{
    std::vector<std::string> heard;
    auto witness = [&](const char* name) {
        return [&heard, this, name](int32_t k) {
            heard.push_back(std::string(name) + std::to_string(k) + " after " +
                            std::to_string(effect.finishedRuns.load()) + " runs");
        };
    };
    WitnessLink tileLink(witness("tile"));
    WitnessLink sourceLink(witness("source"));
    auto tile = Filtered(IPMRect{0, 0, 16, 16});
    tile->AddLink(&tileLink);
    source->AddLink(&sourceLink);

    effect.HoldNextRun();
    manager.AddBuffer(tile.get());
    manager.ProcessNext();
    ASSERT_TRUE(effect.WaitUntilHeld());
    // The owner gives up the tile, its source and the run's data mid-run.
    EXPECT_FALSE(manager.ReleaseBuffer(tile.get()));
    EXPECT_FALSE(manager.ReleaseBuffer(source.get()));
    manager.SetDeferredData(data.release());
    tile.release();
    source.release();
    EXPECT_TRUE(heard.empty());

    effect.Release();
    ASSERT_TRUE(RunLoopUntil([&] { return !manager.IsBusy(); }));
    EXPECT_EQ(heard, (std::vector<std::string>{"tile1 after 1 runs", "source1 after 1 runs"}))
        << "deleted after the run, without a change notice";
}

// A queue that goes while its worker runs waits until the worker has
// posted: a worker still posting when the queue's owner and then the
// application are gone locked the freed application's mutex at exit.
TEST_F(FilterThreadTest, AQueueGoneMidRunWaitsUntilItsWorkerHasPosted)
{
    // Counts what is posted to it and drops it: nothing is handled here.
    struct Posted : wxEvtHandler {
        void QueueEvent(wxEvent* event) override
        {
            delete event;
            ++count;
        }
        std::atomic<int> count{0};
    } handler;
    auto queue = std::make_unique<FilterThreadManager>(FilterThreadManager::kDefaultEventId, &handler, nullptr);
    auto tile = Filtered(IPMRect{0, 0, 16, 16});
    effect.HoldNextRun();
    queue->AddBuffer(tile.get());
    queue->ProcessNext();
    ASSERT_TRUE(effect.WaitUntilHeld());
    std::thread release([&] { effect.Release(); });
    queue.reset();
    release.join();
    EXPECT_EQ(handler.count.load(), 1) << "the queue went before its worker posted";
}

TEST_F(FilterThreadTest, TheEffectsViewIsCommittedBeforeDisplayAndLinks)
{
    // A grey buffer is filtered in RGB: the effect writes the second view,
    // which must reach the pixels before they are shown.
    RecordingConverter converter;
    std::vector<std::string> order;
    WitnessLink link([&](int32_t k) {
        for (const auto& call : converter.calls)
            order.push_back(call.what);
        order.push_back("link" + std::to_string(k));
    });
    auto grey = Filtered(IPMRect{0, 0, 16, 16}, 1, &converter);
    ASSERT_TRUE(grey->HasSecondView());
    grey->AllocateDisplay(&converter);
    grey->AddLink(&link);
    manager.AddBuffer(grey.get());
    manager.ProcessNext();
    ASSERT_TRUE(RunLoopUntil([&] { return !manager.IsBusy(); }));
    EXPECT_EQ(order, (std::vector<std::string>{"from", "monitor", "link0"}));
}

}  // namespace filter_thread_test

}  // namespace fxsuite
