// OK while an effect holds the worker inside a run: the dialog stays open
// until that buffer is done, then ends with OK's code; choices in between
// change nothing.
#include "HostDialogHarness.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "host/effect/testing/TestPassThroughEffect.h"
#include "ui/controls/frame/DialogBarModel.h"

namespace fxsuite {
namespace dialoggui {
namespace {

// Holds the next run on a worker thread until opened; shared by every
// instance the registry makes, since the test cannot tell which one the
// worker runs. Runs on the window thread pass, or the dialog would hang.
class LatchGate {
public:
    void Arm()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = true;
        holding_ = open_ = false;
        windowThread_ = std::this_thread::get_id();
    }
    bool WaitHolding()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return holding_; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        armed_ = false;
        changed_.notify_all();
    }
    void Pass()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!armed_ || std::this_thread::get_id() == windowThread_)
            return;
        armed_ = false;
        holding_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false, holding_ = false, open_ = false;
    std::thread::id windowThread_;
};

LatchGate& TheLatch()
{
    static LatchGate gate;
    return gate;
}

// A worker left held would keep the dialog from ever ending.
struct OpenLatchOnExit {
    ~OpenLatchOnExit() { TheLatch().Open(); }
};

class LatchEffect : public qvr3::TestPassThrough {
public:
    using TestPassThrough::TestPassThrough;
    static IPMEffectObject* Create(IPMHostInterface* host) { return new LatchEffect(host); }
    int32_t Process(ProcessRequest* request) override
    {
        TheLatch().Pass();
        return TestPassThrough::Process(request);
    }
};

constexpr const char* kLatchName = "qvr3::TestLatch";
constexpr EffectRecord kLatchRecord = {nullptr, kLatchName, "@zelQV.filtername.TestLatch", "Tintora 3.0", 2};
constexpr BuiltinText kLatchTexts[] = {
    {"filtername.TestLatch", "Test Latch", nullptr, nullptr, nullptr, nullptr, nullptr},
};
constexpr EffectRegistration kLatchRegistration = {kLatchName, &LatchEffect::Create, kLatchTexts, &kLatchRecord};
const EffectRegistration* const kLatchRegistrations[] = {&kLatchRegistration};

TEST_F(HostDialogTest, OkWhileTheLatchHoldsTheWorkerEndsWithItsCodeOnceTheBufferIsDone)
{
    SmartObjectFlag() = false;
    Store()->Write("Zoom", 0L);   // blocks of the preview's own at 1:1
    Store()->Write("Layer", 0L);  // OK applies
    EffectRegistrar latch(kLatchRegistrations);
    DialogSetup setup;
    setup.parameters = [](DynamicParametersHostIPM& p) { p.SetString("SelectedFilter", kLatchName, false); };
    // The preview's first run on the worker is held.
    TheLatch().Arm();
    bool openWhileHeld = false, openAfterMore = false, endedAfterRelease = false;
    int32_t pendingAtOk = 0, pendingAfterMore = 0;
    const int32_t code = RunDialog(setup, [&](IPMHostDialog& dialog) {
        OpenLatchOnExit opener;
        ASSERT_EQ(dialog.GetSelectedFilter(), kLatchName);
        ASSERT_TRUE(TheLatch().WaitHolding());
        ASSERT_TRUE(dialog.GetManager()->IsBusy());

        ClickSlot(dialog, kSlotOk);
        WaitUntilIdle();
        openWhileHeld = dialog.IsModal();
        pendingAtOk = dialog.GetPendingResult();
        ClickSlot(dialog, kSlotOk);
        ClickSlot(dialog, kSlotCancel);
        SendHookKey(dialog, WXK_ESCAPE);
        WaitUntilIdle();
        openAfterMore = dialog.IsModal();
        pendingAfterMore = dialog.GetPendingResult();

        TheLatch().Open();
        endedAfterRelease = WaitUntil([&] { return !dialog.IsModal(); }, 30000);
    });
    EXPECT_TRUE(openWhileHeld);
    EXPECT_TRUE(openAfterMore);
    EXPECT_EQ(pendingAtOk, kResultApply);
    EXPECT_EQ(pendingAfterMore, kResultApply);
    EXPECT_TRUE(endedAfterRelease);
    EXPECT_EQ(code, kResultApply);
    EXPECT_TRUE(Store()->HasEntry("ShowQSS")) << "stored as an OK, not as the Cancel in between";
}

}  // namespace
}  // namespace dialoggui
}  // namespace fxsuite
