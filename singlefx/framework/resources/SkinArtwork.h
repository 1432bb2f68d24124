// The single-effect dialogs' own artwork and dialog templates, drawn in
// code and looked up by resource name. Pictures stay plain raster images
// until a window shows them, so nothing here needs a display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fxplatform/RasterImage.h"

namespace singlefx {

struct DialogTemplate {
    const char* name;
    int32_t width;
    int32_t height;
};

// Size of the main skin: covers every standard control (buttons to
// (485, 346), info lines to y 412).
constexpr int32_t kMainSkinWidth = 500;
constexpr int32_t kMainSkinHeight = 420;
// Help pages cover their three hot spots (to (447, 343)).
constexpr int32_t kHelpPageWidth = 460;
constexpr int32_t kHelpPageHeight = 356;
constexpr int32_t kHelpPageCount = 3;
constexpr int32_t kSharpeningHelpPageCount = 6;

// Entries of a picture selector, up and pressed: FILTER_BUTTONUP_BITMAPn
// and FILTER_BUTTONDOWN_BITMAPn in every build, the second set
// FILTER_BUTTONUP2_BITMAPn / FILTER_BUTTONDOWN2_BITMAPn in the sharpening
// build only. A selector's choice button stands above its line at y 17, so
// pictures are at most 17 high; it ends at the selector's right end, and
// the narrower it is the longer a label left of it may be.
constexpr int32_t kPictureWidth = 64;
constexpr int32_t kPictureHeight = 16;
constexpr int32_t kPictureCount = 6;
constexpr int32_t kSecondPictureCount = 5;

// The framework build whose resources the plug-in carries.
enum class SkinBuild : uint8_t { kGeneral, kSharpening };
constexpr int32_t HelpPageCount(SkinBuild build)
{
    return build == SkinBuild::kSharpening ? kSharpeningHelpPageCount : kHelpPageCount;
}
// A plug-in may carry up to this many help pages of its own.
constexpr int32_t kMaxHelpPageCount = 8;

// Colours the dialogs' labels draw with to sit on the artwork.
constexpr Colour kInfoPanelColour = Rgb(222, 224, 228);
// White: sliders erase their old thumb with white and labels and value
// fields underlay their text with it.
constexpr Colour kControlPanelColour = kWhite;
constexpr Colour kZoomStripColour = Rgb(46, 51, 62);

// Null for a template the table lacks.
const DialogTemplate* FindDialogTemplate(const char* name);
// Null for a name the table lacks; drawn on first use and kept.
const RasterImage* FindSkinBitmap(const char* name);
// The main skin's caption from now on: the plug-in's menu name without its
// trailing "..."; "EFFECT" until set or when empty.
void SetSkinTitle(std::string_view menuName);
// The build's resources from now on; the general build until set.
void SetSkinBuild(SkinBuild build);
// The plug-in's own number of help pages from now on (1 to
// kMaxHelpPageCount); 0 or anything else gives the build's number.
void SetSkinHelpPageCount(int32_t count);
// The number of help pages provided now.
int32_t SkinHelpPageCount();
// The names the current build provides.
std::vector<std::string> SkinBitmapNames();

}  // namespace singlefx
