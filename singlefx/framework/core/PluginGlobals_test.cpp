/*
 * Checks that the context built from the globals carries over the call's procs, services, tables,
 * caches and flags, and that it switches to the fallback procs when the host's cannot be used.
 */
#include "PluginGlobals.h"

#include <gtest/gtest.h>

#include <cstring>

#include "HostHandles.h"
#include "testing/FakeHost.h"

namespace singlefx {
namespace {

OSErr NoColour(ColorServicesInfo*) { return noErr; }

TEST(PluginGlobals, ImagingContextMirrorsTheGlobalsOfTheCall)
{
    testing::FakeHost host(4, 4, 3);
    host.record.colorServices = &NoColour;
    PluginGlobals globals;
    // Clears the pointers and flags that have no initialiser of their own.
    std::memset(&globals, 0, sizeof globals);
    globals.record = &host.record;
    FillModeTables(globals);
    // Any non-null address will do; it is only compared and never read as a cache.
    globals.imageToRgbCache = reinterpret_cast<ColorCache*>(&globals);
    globals.accelerationFlag = 1;
    globals.autoscanActive = 1;

    ImagingContext context = ImagingContextOf(globals);
    EXPECT_EQ(context.memory, &host.procs);
    EXPECT_EQ(context.colorServices, &NoColour);
    EXPECT_EQ(context.colourSpaces, globals.colourSpaceOfMode);
    EXPECT_EQ(context.channels, globals.channelsOfMode);
    EXPECT_EQ(context.imageToRgb, globals.imageToRgbCache);
    EXPECT_EQ(context.rgbToImage, nullptr);
    EXPECT_EQ(context.acceleration, 1);
    EXPECT_EQ(context.scanning, 1);
    // Compared with separately declared tables, so the two sets must be changed together.
    for (int mode = 0; mode < kImageModeCount; ++mode) {
        EXPECT_EQ(globals.colourSpaceOfMode[mode], kModeColourSpaces[mode]) << mode;
        EXPECT_EQ(globals.channelsOfMode[mode], kModeChannels[mode]) << mode;
    }

    host.OfferHandleProcs(6);
    EXPECT_EQ(ImagingContextOf(globals).memory, &FallbackHandleProcs());
}

}  // namespace
}  // namespace singlefx
