// The production module's warning as the control library's message box:
// fxhost replays a colour effect asking for a new layer, the module warns
// in its own box on an X server of the test's own, and a Return sent from
// outside confirms it, after which the replay renders.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "E2eSupport.h"
#include "XSession.h"

using namespace fxe2e;

namespace fxsuite_warningbox_e2e {

using fxtest::XSession;

TEST(FxsuiteWarningBoxWindow, CreateLayerWarningConfirmedWithReturnAndTheReplayRenders)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    TempDir dir;
    XSession session(dir.Path());
    ASSERT_FALSE(session.Display().empty()) << ReadFile(dir / "xvfb.log");
    WritePam(dir / "in.pam", TestPattern(40, 30, "RGB", 255, 5));
    WriteFile(dir / "colorize.txt",
              "dRes long 3\n"
              "p000 TEXT str:SelectedFilter=qvr3::Colorize\n"
              "p001 TEXT int:qvr3::Colorize.popup=1\n"
              "p002 TEXT col:qvr3::Colorize.advancedColor1=(230,180,120)\n");
    session.StartFxhost({"run", "--replay", "--descriptor-in", dir / "colorize.txt", ModulePath("fxsuite"),
                         dir / "in.pam", dir / "out.pam"},
                        {{"GSETTINGS_BACKEND", "memory"}, {"HOME", dir / "home"}, {"XDG_CONFIG_HOME", dir / "config"}});
    const std::string box = session.AwaitWindow("WARNING");
    ASSERT_FALSE(box.empty()) << session.Report();
    const fxtest::ScreenPixels shot = session.Shot(box);
    ASSERT_FALSE(shot.Empty()) << session.Report();
    // Kept in the build tree for review.
    KeepFile("screenshots/fxsuite_warning_box.ppm", "P6\n" + std::to_string(shot.width) + " " +
                                                        std::to_string(shot.height) + "\n255\n" +
                                                        std::string(shot.rgb.begin(), shot.rgb.end()));

    session.Keys(box, {"Return"});
    const std::optional<int> code = session.WaitForExit();
    ASSERT_EQ(code, 0) << session.Report();
    ASSERT_TRUE(FileExists(dir / "out.pam"));
    // Colorize changed the picture.
    EXPECT_NE(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam"));
}

}  // namespace fxsuite_warningbox_e2e
