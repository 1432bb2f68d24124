// Pictures for review: a grouped combo box open, a curve editor with stored
// points and a histogram, built from a description and shot from the screen.
#include "BuilderHarness.h"

#include "imaging/pixels/BitmapImage.h"
#include "ui/controls/lists/IconicComboBox.h"

#include <wx/utils.h>

#include <filesystem>

namespace fxsuite {

using namespace buildertest;

using ValueGalleryTest = BuilderTest;

TEST_F(ValueGalleryTest, GroupedComboCurvesAndHistogramForReview)
{
    // Static because SetBitmapHandle is given its address: the image stays alive after the test
    // body returns, whatever still holds that pointer. The buffer has 24 * 16 * 3 = 1152 bytes,
    // all 180, which gives an even grey.
    static const BitmapImage warm(24, 16, 3, std::vector<uint8_t>(24 * 16 * 3, 180));
    params.SetBitmapHandle("qvr3::Test.warm", &warm);
    // The points are named from 1, not 0, so a count of 3 goes with the names [1] to [3].
    params.SetInt("qvr3::Test.splinecontrol.luminance.curvePointCount", 3, false);
    params.SetPoint("qvr3::Test.splinecontrol.luminance.curvePoint[1]", wxPoint(0, 150), false);
    params.SetPoint("qvr3::Test.splinecontrol.luminance.curvePoint[2]", wxPoint(70, 60), false);
    params.SetPoint("qvr3::Test.splinecontrol.luminance.curvePoint[3]", wxPoint(160, 20), false);
    Frame()->SetPosition(wxPoint(0, 0));
    Frame()->SetClientSize(420, 600);
    wxPanel* panel =
        BuildBlocks(R"(<row><control><combobox><imageitem name="preset" image="warm" text="Warm" groupname="Soft"/>)"
                    R"(<imageitem name="preset" image="warm" text="Warmer" groupname="Soft"/>)"
                    R"(<imageitem name="preset" image="warm" text="Cold" groupname="Hard"/></combobox></control></row>)"
                    R"(<row><control><splinecontrol/></control></row>)"
                    R"(<row><control><histogram name="hist"/></control></row>)");
    ASSERT_NE(panel, nullptr);
    WaitUntilIdle();
    auto* combo = FindNamed<IconicComboBox>(panel, "preset");
    ASSERT_NE(combo, nullptr);
    combo->Popup();
    ASSERT_TRUE(WaitUntil([&] { return combo->IsPopupShown(); }));
    // A popup that counts as shown need not be painted yet, so idle time is awaited once more
    // before the shot.
    WaitUntilIdle();

    const std::filesystem::path folder(FX_GALLERY_DIR);
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "value-elements.png").string();
    // Fixed screen coordinates work because the frame was moved to (0, 0). The 640 rows are 40
    // more than the client height, which leaves room for the title bar.
    EXPECT_TRUE(SaveScreenRect(wxRect(0, 0, 420, 640), file));
    combo->Dismiss();
    WaitUntilIdle();
    EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace fxsuite
