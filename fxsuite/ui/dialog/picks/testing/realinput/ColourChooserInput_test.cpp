// The toolkit's colour chooser behind the colour-picker chain, answered
// with real keys from outside the process: OK takes a colour, Escape
// takes none.
#include "ui/dialog/picks/ColourPicks.h"

#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/RealInput.h"

#include <gtest/gtest.h>

#include <wx/colordlg.h>
#include <wx/timer.h>

#include <string>

namespace fxsuite {
namespace {

// Made before the toolkit starts, so it connects to this server.
const PrivateXServer& gChooserInputServer = OwnXServer();

// Runs the chooser; once the server shows it, it gets the keyboard focus and
// the keys. The toolkit keeps its native chooser out of its own window
// list, so the chooser is found on the server by its title. A chooser the
// keys did not close ends the test program by its time limit.
bool ChooseWithKeys(const std::string& keys, const wxColour& current, wxColour* chosen, bool* sent)
{
    *sent = false;
    wxTimer poll;
    // Waiting inside xdotool would hold the loop that maps the chooser: look
    // again on every tick until it is there.
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (*sent || !Xdotool({"search", "--onlyvisible", "--name", "[Cc]olou?r", "windowfocus", "--sync", "%1"}))
            return;
        *sent = RealKey(keys);
    });
    poll.Start(100);
    const bool took = ChooseColourWithDialog(nullptr, current, chosen);
    poll.Stop();
    return took;
}

class ColourChooserInputTest : public GuiTest {
protected:
    void SetUp() override
    {
        if (!gChooserInputServer.Started())
            GTEST_SKIP() << "no X server of its own: " << gChooserInputServer.Problem();
        if (!HaveRealInput())
            GTEST_SKIP() << "no xdotool";
        GuiTest::SetUp();
    }
};

TEST_F(ColourChooserInputTest, OkTakesAColourAndEscapeNone)
{
    const wxColour current(200, 100, 0);
    bool sent = false;
    wxColour chosen(1, 2, 3);
    EXPECT_FALSE(ChooseWithKeys("Escape", current, &chosen, &sent));
    EXPECT_TRUE(sent);
    EXPECT_EQ(chosen, wxColour(1, 2, 3));

    EXPECT_TRUE(ChooseWithKeys("Return", current, &chosen, &sent));
    EXPECT_TRUE(sent);
    // The chooser opens on the current colour, which OK then takes.
    EXPECT_EQ(chosen, current);
}

}  // namespace
}  // namespace fxsuite
