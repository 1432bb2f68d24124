/*
 * Drives the module's entry against a fake host, and tests the control-point functions directly on
 * parameter sets that have no host record. The fixture keeps what a host keeps between calls,
 * namely the record, the handle procs and the data slot, so consecutive calls in a test act as one
 * host run. The handle store counts allocations and unbalanced locks, and each test starts and
 * ends by resetting it. Where a message box would open, a replaced dialog factory supplies one
 * that only counts.
 */
#include "PluginMain.h"

#include "params/DynamicParameters.h"
#include "params/testing/FakeHost.h"
#include "host/dialogs/HostDialogs.h"
#include "host/call/PluginDataBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>

namespace fxsuite {

namespace {

class PluginMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::HandleStore::Get().Reset();
        procs_ = fake::MakeHandleProcs();
        std::memset(&record_, 0, sizeof record_);
        record_.handleProcs = &procs_;
        record_.imageMode = plugInModeRGBColor;
        // Point and Rect take the vertical value first, so the image is 20 high and 30 wide and
        // the filter rectangle covers all of it.
        record_.imageSize = Point{20, 30};
        record_.filterRect = Rect{0, 0, 20, 30};
        // The three rectangles start out non-empty, so a test can see that a call emptied them.
        record_.inRect = Rect{1, 2, 3, 4};
        record_.outRect = Rect{1, 2, 3, 4};
        record_.maskRect = Rect{1, 2, 3, 4};
    }
    void TearDown() override
    {
        // Every lock needs its unlock on refused and throwing paths too. The check comes before
        // the Reset.
        EXPECT_EQ(fake::HandleStore::Get().unbalancedLocks, 0);
        fake::HandleStore::Get().Reset();
    }

    int16_t Call(int16_t selector, intptr_t* data)
    {
        int16_t result = 0;
        RunPluginMain(selector, &record_, data, &result);
        return result;
    }
    // Copies the bytes straight from the fake handle, so data_ must hold a live one. Tests assert
    // that the call succeeded before they use this.
    std::vector<uint8_t> Block() const { return reinterpret_cast<Handle>(data_)->bytes; }

    HandleProcs procs_{};
    FilterRecord record_{};
    intptr_t data_ = 0;
};

TEST_F(PluginMainTest, SelectorsOutsideTheSixAnswerBadParametersAndTouchNothing)
{
    for (int16_t selector : {int16_t(6), int16_t(-1), int16_t(100), int16_t(-32768)}) {
        EXPECT_EQ(Call(selector, &data_), filterBadParameters) << selector;
        EXPECT_EQ(data_, 0);
        EXPECT_EQ(record_.parameters, nullptr);
        EXPECT_EQ(fake::HandleStore::Get().allocations, 0);
    }
}

TEST_F(PluginMainTest, MissingDataSlotAnswersBadParameters)
{
    // About and Continue are left out because neither handler needs the data slot.
    for (int16_t selector :
         {filterSelectorParameters, filterSelectorPrepare, filterSelectorStart, filterSelectorFinish}) {
        EXPECT_EQ(Call(selector, nullptr), filterBadParameters) << selector;
    }
}

TEST_F(PluginMainTest, MissingRecordOrResultFieldIsSurvived)
{
    int16_t result = 0;
    RunPluginMain(filterSelectorPrepare, nullptr, &data_, &result);
    EXPECT_EQ(result, filterBadParameters);
    // With no result field there is nothing to compare: these two calls pass by returning. The
    // second takes the path for unknown selectors.
    RunPluginMain(filterSelectorParameters, &record_, &data_, nullptr);
    RunPluginMain(7, &record_, &data_, nullptr);
}

TEST_F(PluginMainTest, ParametersMakesAZeroedBlockThatWantsTheDialog)
{
    ASSERT_EQ(Call(filterSelectorParameters, &data_), 0);
    ASSERT_NE(data_, 0);
    // New handles are filled with a marker byte; the reserved bytes must not keep it.
    EXPECT_EQ(Block(), (std::vector<uint8_t>{0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_NE(record_.parameters, nullptr);
}

TEST_F(PluginMainTest, PrepareWithoutParametersMakesABlockThatSkipsTheDialog)
{
    // Non-zero at the start, so the zeros expected below must come from Prepare.
    record_.bufferSpace = record_.maxSpace = 1234;
    ASSERT_EQ(Call(filterSelectorPrepare, &data_), 0);
    EXPECT_EQ(Block(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(record_.bufferSpace, 0);
    EXPECT_EQ(record_.maxSpace, 0);
}

TEST_F(PluginMainTest, PrepareAfterParametersKeepsTheDialogRequest)
{
    ASSERT_EQ(Call(filterSelectorParameters, &data_), 0);
    ASSERT_EQ(Call(filterSelectorPrepare, &data_), 0);
    // Byte 1 is the dialog request. Parameters leaves it at 1, while a block made by Prepare alone
    // has 0 there.
    EXPECT_EQ(Block()[1], 1);
}

TEST_F(PluginMainTest, BlockThatCannotBeAllocatedAnswersOutOfMemory)
{
    // The data block is the first handle that Parameters asks for, so one failing allocation hits
    // exactly that block.
    fake::HandleStore::Get().failNewCalls = 1;
    EXPECT_EQ(Call(filterSelectorParameters, &data_), memFullErr);
    EXPECT_EQ(data_, 0);
}

TEST_F(PluginMainTest, DataHandleTooSmallForTheBlockIsRefusedUntouched)
{
    // An empty handle (for example a stored data file of no bytes) is as short as any.
    for (size_t size : {size_t(0), size_t(3), size_t(7)}) {
        for (int16_t selector :
             {filterSelectorParameters, filterSelectorPrepare, filterSelectorStart, filterSelectorFinish}) {
            // The size 7 is one byte short of the block. Each selector gets a new handle with a
            // known fill, so a write by any one of them shows up in its own comparison.
            const std::vector<uint8_t> bytes(size, 0x5A);
            Handle handle = fake::HandleWith(bytes);
            data_ = reinterpret_cast<intptr_t>(handle);
            EXPECT_EQ(Call(selector, &data_), filterBadParameters) << size << " bytes, selector " << selector;
            EXPECT_EQ(handle->bytes, bytes) << size << " bytes, selector " << selector;
        }
    }
}

TEST_F(PluginMainTest, ContinueEmptiesTheRequestedRectangles)
{
    // Passes although data_ is 0, since Continue needs only the record.
    EXPECT_EQ(Call(filterSelectorContinue, &data_), 0);
    for (const Rect& r : {record_.inRect, record_.outRect, record_.maskRect})
        EXPECT_TRUE(r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0);
}

Handle ThrowingNew(int32_t) { throw std::bad_alloc(); }
Handle ThrowingOther(int32_t) { throw std::runtime_error("host failure"); }

TEST_F(PluginMainTest, ExceptionsNeverLeaveTheEntry)
{
    procs_.newProc = &ThrowingNew;
    EXPECT_EQ(Call(filterSelectorParameters, &data_), memFullErr);
    // The slot is still 0 after the first throw, so this call allocates again and reaches the
    // entry's other catch.
    procs_.newProc = &ThrowingOther;
    EXPECT_EQ(Call(filterSelectorParameters, &data_), filterBadParameters);
}

// Counts the boxes shown over the whole process, not per test.
int gBoxes = 0;

class CountingBox : public ModalDialog {
public:
    int32_t ShowModal() override
    {
        ++gBoxes;
        // Answers at once without opening a window, so the tests need no user.
        return kResultApply;
    }
};

std::unique_ptr<ModalDialog> MakeCountingBox(wxWindow*, const wxString&, const wxString&, int32_t)
{
    return std::make_unique<CountingBox>();
}

TEST_F(PluginMainTest, AboutShowsItsBoxAndAnswersNothing)
{
    SetMessageDialogFactory(&MakeCountingBox);
    AboutRecord about{};
    // Starting from 77 tells a result that was never set from one that was set to 0.
    int16_t result = 77;
    RunPluginMain(filterSelectorAbout, &about, &data_, &result);
    SetMessageDialogFactory(nullptr);
    EXPECT_EQ(gBoxes, 1);
    EXPECT_EQ(result, 77);
    EXPECT_EQ(data_, 0);
    EXPECT_EQ(fake::HandleStore::Get().allocations, 0);
}

// Each run refuses only the item its own Prepare read: the recorded action
// of one run never reaches the Start of the next.
TEST_F(PluginMainTest, EachStartRefusesOnlyTheItemItsOwnPrepareRead)
{
    fake::DescriptorStore::Get().Reset();
    ReadDescriptorProcs readProcs = fake::MakeReadProcs();
    WriteDescriptorProcs writeProcs = fake::MakeWriteProcs();
    PIDescriptorParameters scripting{0, plugInDialogDontDisplay, 0, nullptr, &writeProcs, &readProcs};
    record_.descriptorParameters = &scripting;
    SetMessageDialogFactory(&MakeCountingBox);
    // A start refused for an item hands back that item alone; a clean run
    // goes on to the filter (refused here for naming none) and hands back
    // nothing.
    for (const char* item : {"int:no equals sign", "bool:nor here", ""}) {
        // The empty string stands for an action without items. If the recorded items outlived
        // their run, this last round would still be refused for "bool:nor here" and would hand
        // that item back.
        FxDescriptorRecord recorded;
        if (*item)
            recorded.items.push_back(fake::TextItem(FX_FOURCC('p', '0', '0', '0'), item));
        scripting.descriptor = &recorded;
        // The data slot and the parameters handle carry over from round to round, so the rounds
        // act as successive runs on the same host state.
        ASSERT_EQ(Call(filterSelectorPrepare, &data_), 0) << item;
        const int16_t result = Call(filterSelectorStart, &data_);
        const auto& written = fake::DescriptorStore::Get().closed;
        if (*item) {
            EXPECT_EQ(result, filterBadParameters) << item;
            ASSERT_FALSE(written.empty()) << item;
            ASSERT_EQ(written.back()->items.size(), 1u) << item;
            EXPECT_EQ(fake::ItemText(written.back()->items[0]), item);
        } else {
            EXPECT_TRUE(written.empty());
        }
        // Drops the descriptors written in this round, so the next round sees only its own.
        fake::DescriptorStore::Get().Reset();
    }
    SetMessageDialogFactory(nullptr);
    // The scripting parameters and their procs are locals of this test, so the fixture's record
    // must not go on pointing at them.
    record_.descriptorParameters = nullptr;
}

TEST(ControlPointParameters, ResetCountsBindsThemAndAddsEverySibling)
{
    DynamicParametersHostIPM parameters;
    parameters.SetBool("disable_brush", true, false);
    parameters.SetBool("dabtool_error", true, false);
    // Enough names that adding the siblings rehashes the map.
    for (int i = 0; i < 200; ++i)
        parameters.SetInt(wxString::Format("qvr3::F%d.ControlPointCount", i), 5, false);
    ResetControlPointParameters(parameters);
    EXPECT_EQ(parameters.GetParam("disable_brush"), nullptr);
    EXPECT_EQ(parameters.GetParam("dabtool_error"), nullptr);
    for (int i = 0; i < 200; ++i) {
        const wxString count = wxString::Format("qvr3::F%d.ControlPointCount", i);
        EXPECT_EQ(parameters.GetIntOrZero(count), 0);
        ASSERT_NE(parameters.GetParam(count), nullptr);
        EXPECT_TRUE(parameters.GetParam(count)->IsBound());
        // The test never creates these siblings, so finding 100 shows that the reset added them.
        EXPECT_EQ(parameters.GetIntOrZero(wxString::Format("qvr3::F%d.SliderBaseEffect", i)), 100) << i;
    }
}

// The stored point is what the set holds before the call. Expected repeats it when the recorded
// size is unusable; otherwise it follows from the original point, as in 1000 * 1000 / 2000 = 500.
struct RescaleCase {
    IPMSize image;
    wxPoint recordedOn, original, stored, expected;
};

TEST(ControlPointParameters, PositionsFollowTheImageSizeIn64Bits)
{
    const RescaleCase cases[] = {
        {{1000, 500}, {2000, 1000}, {1000, 500}, {1, 1}, {500, 250}},
        {{1000, 500}, {0, 1000}, {1000, 500}, {7, 8}, {7, 8}},
        {{1000, 500}, {2000, -1}, {1000, 500}, {7, 8}, {7, 8}},
        {{3, 3}, {2, 2}, {-1, -1}, {0, 0}, {-1, -1}},  // truncates toward zero
        // 60000 x 40000 overflows 32 bits.
        {{60000, 60000}, {30000, 30000}, {40000, 20000}, {0, 0}, {80000, 40000}},
    };
    for (const RescaleCase& c : cases) {
        DynamicParametersHostIPM parameters;
        parameters.SetPoint("qvr3::F.ControlPoint[0].pos", c.stored, false);
        parameters.SetPoint("qvr3::F.ControlPoint[0].OrigPos", c.original, false);
        parameters.SetPoint("qvr3::F.ControlPoint[0].ImgSize", c.recordedOn, false);
        RescaleControlPoints(parameters, c.image);
        EXPECT_EQ(parameters.GetPointOrZero("qvr3::F.ControlPoint[0].pos"), c.expected);
        // The size entry is bound as well, even in the cases where the position is not moved.
        EXPECT_TRUE(parameters.GetParam("qvr3::F.ControlPoint[0].ImgSize")->IsBound());
    }
}

TEST(ControlPointParameters, EveryPosInTheNameIsReplaced)
{
    DynamicParametersHostIPM parameters;
    // The name holds "pos" twice, in "Expose" and at its end, and both are replaced in the
    // companion names set below. Finding them gives 40 * 10 / 20 = 20; a lookup that changed only
    // the ending would leave the point at (1, 1).
    parameters.SetPoint("qvr3::Expose.ControlPoint[0].pos", wxPoint(1, 1), false);
    parameters.SetPoint("qvr3::ExOrigPose.ControlPoint[0].OrigPos", wxPoint(10, 10), false);
    parameters.SetPoint("qvr3::ExImgSizee.ControlPoint[0].ImgSize", wxPoint(20, 20), false);
    RescaleControlPoints(parameters, IPMSize{40, 40});
    EXPECT_EQ(parameters.GetPointOrZero("qvr3::Expose.ControlPoint[0].pos"), wxPoint(20, 20));
}

}  // namespace

}  // namespace fxsuite
