// The shipped dialogs under a window manager (twm), as a user meets them on
// a desktop: each is found by the title it gives its window, and after the
// manager's own resize and a resize asked for by another client, its OK and
// Cancel buttons are drawn where they were, at the foot of a window of a
// size the dialog can lay out, and OK still ends the run.
#include <gtest/gtest.h>

#include <string>

#include "E2eSupport.h"
#include "XSession.h"

using namespace fxe2e;

namespace managed_window_e2e {

using fxtest::ScreenPixels;
using fxtest::WindowGeometry;
using fxtest::XSession;

struct ManagedDialog {
    const char* name;
    const char* module;
    const char* title;  // of the window under test
    // The window that opens it, and where its opening button lies, counted
    // from that window's bottom-left corner; none for the module's dialog.
    const char* openedFrom;
    std::pair<int, int> opener;
    // OK's and Cancel's centres, counted back from the window's bottom-right
    // corner (the button bars lie along the foot).
    std::pair<int, int> okFromCorner;
    std::pair<int, int> cancelFromCorner;
    // What the other client asks for: smaller than the dialog allows.
    std::pair<int, int> askedSize;
    // Whether the dialog has one size; else it keeps at least this one.
    bool fixedSize;
    std::pair<int, int> leastSize;
};

// OK of the filter dialog, from its bottom-right corner.
constexpr std::pair<int, int> kSuiteOk{63, 23};

std::pair<int, int> FromCorner(const WindowGeometry& g, std::pair<int, int> back)
{
    return {g.width - back.first, g.height - back.second};
}

class ManagedDialogWindow : public ::testing::TestWithParam<ManagedDialog> {};

TEST_P(ManagedDialogWindow, KeepsASizeItCanLayOutAfterEveryResizeAndOkAnswers)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    const ManagedDialog& d = GetParam();
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(120, 90, "RGB", 255, 6));
    XSession session(dir.Path());
    ASSERT_FALSE(session.Display().empty()) << ReadFile(dir / "xvfb.log");
    ASSERT_TRUE(session.StartWindowManager()) << ReadFile(dir / "twm.log");
    session.StartFxhost({"run", ModulePath(d.module), dir / "in.pam", dir / "out.pam"},
                        {{"GSETTINGS_BACKEND", "memory"}, {"HOME", dir / "home"}, {"XDG_CONFIG_HOME", dir / "config"}});
    std::string opener;
    if (d.openedFrom != nullptr) {
        opener = session.AwaitWindow(d.openedFrom);
        ASSERT_FALSE(opener.empty()) << session.Report();
        ASSERT_FALSE(session.AwaitChange(opener, ScreenPixels{}, 0, 0, 40, 40).Empty()) << session.Report();
        session.Click(opener, d.opener.first, session.Geometry(opener).height - d.opener.second);
    }
    const std::string window = session.AwaitWindow(d.title);
    ASSERT_FALSE(window.empty()) << "no window titled \"" << d.title << "\"; " << session.Report();
    EXPECT_EQ(fxtest::WindowTitle(session.Display(), window), d.title);
    const WindowGeometry before = session.Geometry(window);
    // The buttons drawn: OK's picture differs from the window's frame.
    ScreenPixels drawn;
    ASSERT_TRUE(fxtest::WaitUntil([&] {
        drawn = session.Shot(window);
        const auto [x, y] = FromCorner(before, d.okFromCorner);
        return !drawn.Empty() && drawn.Pixel(x, y) != drawn.Pixel(2, drawn.height - 2);
    })) << session.Report();

    // The manager's resize to the whole screen, then another client's
    // request for a small size.
    session.Keys(window, {"F9"});
    ASSERT_TRUE(session.RequestSize(window, d.askedSize.first, d.askedSize.second)) << session.Report();
    WindowGeometry after;
    const bool sized = fxtest::WaitUntil([&] {
        after = session.Geometry(window);
        return d.fixedSize ? after.width == before.width && after.height == before.height
                           : after.width >= d.leastSize.first && after.height >= d.leastSize.second;
    });
    ASSERT_TRUE(sized) << "the window stayed " << after.width << " x " << after.height << "; " << session.Report();

    // OK and Cancel look as they did, at the foot of the window as it is now.
    constexpr int kHalf = 10;
    const bool same = fxtest::WaitUntil([&] {
        const ScreenPixels shown = session.Shot(window);
        for (const std::pair<int, int>& back : {d.okFromCorner, d.cancelFromCorner}) {
            const auto [wasX, wasY] = FromCorner(before, back);
            const auto [x, y] = FromCorner(after, back);
            for (int dy = -kHalf; dy <= kHalf; ++dy)
                for (int dx = -kHalf; dx <= kHalf; ++dx)
                    if (shown.Pixel(x + dx, y + dy) != drawn.Pixel(wasX + dx, wasY + dy))
                        return false;
        }
        return true;
    });
    EXPECT_TRUE(same) << "OK or Cancel is not drawn at the window's foot; " << session.Report();

    const auto [x, y] = FromCorner(after, d.okFromCorner);
    session.Click(window, x, y);
    if (!opener.empty()) {
        // The window closes and the one that opened it still ends the run.
        ASSERT_EQ(session.AwaitWindow(d.title, false), "gone") << session.Report();
        const auto [okX, okY] = FromCorner(session.Geometry(opener), kSuiteOk);
        session.Click(opener, okX, okY);
    }
    ASSERT_EQ(session.WaitForExit(), 0) << session.Report();
    EXPECT_TRUE(FileExists(dir / "out.pam"));
}

INSTANTIATE_TEST_SUITE_P(
    ShippedDialogs, ManagedDialogWindow,
    ::testing::Values(
        ManagedDialog{"SingleEffect",
                      "tonefx29",
                      "Contrast Filter: Green",
                      nullptr,
                      {},
                      {35, 86},
                      {108, 86},
                      {300, 250},
                      true,
                      {}},
        ManagedDialog{
            "FilterDialog", "fxsuite", "Tintora 3.0", nullptr, {}, kSuiteOk, {135, 23}, {400, 300}, false, {640, 480}},
        ManagedDialog{"FilterSettings",
                      "fxsuite",
                      "Settings",
                      "Tintora 3.0",
                      {107, 23},
                      {42, 25},
                      {114, 25},
                      {300, 200},
                      true,
                      {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace managed_window_e2e
