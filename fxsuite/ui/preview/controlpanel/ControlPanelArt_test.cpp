// The control bar's pictures: lit icons that differ from plain ones, in
// the size the bar lays out.
#include <gtest/gtest.h>

#include <cstring>

#include "ControlPanelArt.h"
#include "ui/controls/art/XpmReader.h"

namespace fxsuite {
namespace {

TEST(ControlPanelArtTest, BarIconsAreLitDifferently)
{
    using panel_art::PanelIcon;
    for (int i = 0; i <= static_cast<int>(PanelIcon::kBrowserSideBar); ++i) {
        SCOPED_TRACE(i);
        const BitmapImage plain = ReadXpm(panel_art::Icon(static_cast<PanelIcon>(i), false).Lines());
        const BitmapImage lit = ReadXpm(panel_art::Icon(static_cast<PanelIcon>(i), true).Lines());
        ASSERT_EQ(plain.GetWidth(), panel_art::kIconWidth);
        ASSERT_EQ(plain.GetHeight(), panel_art::kIconHeight);
        ASSERT_EQ(lit.GetWidth(), plain.GetWidth());
        const size_t bytes = size_t(plain.GetWidth()) * size_t(plain.GetHeight()) * (plain.HasAlpha() ? 4 : 3);
        EXPECT_NE(std::memcmp(plain.GetPixels(), lit.GetPixels(), bytes), 0);
    }
}

}  // namespace
}  // namespace fxsuite
