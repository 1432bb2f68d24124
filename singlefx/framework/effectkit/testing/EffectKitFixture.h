// A plug-in's records over the fake imaging host, for the effect kit's
// tests: a filter record with host memory and colour services, globals
// with the mode tables, a parameter block, and buffers made for it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ColorCaches.h"
#include "FakeImagingHost.h"
#include "ParameterBlock.h"
#include "PluginGlobals.h"
#include "TestBuffers.h"

namespace singlefx::testing {

class EffectKitFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFakeHost();
        std::memset(&record, 0, sizeof record);
        record.handleProcs = const_cast<HandleProcs*>(FakeHandleProcs());
        record.colorServices = FakeColourServices;
        record.imageMode = plugInModeRGBColor;
        record.imageSize = Point{360, 720};
        record.imageHRes = 72 << 16;
        record.imageVRes = 72 << 16;
        std::memset(&globals, 0, sizeof globals);
        globals.record = &record;
        FillModeTables(globals);
        block = std::make_unique<HeldParameterBlock>();
        block->globals = &globals;
    }

    void TearDown() override
    {
        ReleaseRunMemory(globals);
        for (PlaneBuffer* b : made)
            PlaneBuffer::Destroy(FakeContext(), b);
        made.clear();
    }

    // A locked buffer of the mode at the origin.
    PlaneBuffer* Make(int32_t width, int32_t height, int32_t bytesPerPixel, int16_t mode, int32_t step = 1)
    {
        PlaneBuffer* b = NewBuffer(FakeContext(), width, height, bytesPerPixel, 0, step, mode);
        EXPECT_NE(b, nullptr);
        PlaneBuffer::Lock(FakeContext(), *b);
        made.push_back(b);
        return b;
    }

    // The block's tile buffers describe the two buffers, with the inner
    // rectangle given.
    void UseTile(PlaneBuffer& in, PlaneBuffer& out, Rect inner)
    {
        in.innerRect = inner;
        out.innerRect = inner;
        block->inBuffer = in;
        block->outBuffer = out;
    }

    FilterRecord record;
    PluginGlobals globals;
    std::unique_ptr<HeldParameterBlock> block;
    std::vector<PlaneBuffer*> made;
};

}  // namespace singlefx::testing
