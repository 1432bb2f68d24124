// An effect for the test variant only: inverts every sample it produces, so
// end-to-end tests can see which tiles of the image were rendered.
#pragma once

#include "host/effect/EffectBase.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/pixels/IPMImage.h"

#include <algorithm>
#include <cstring>

namespace qvr3 {

// Keeps no state of its own: Process works only from the request, the host and the destination's
// tiles.
class TestInvert : public EffectBase {
public:
    explicit TestInvert(IPMHostInterface* host) : EffectBase(host, false) {}
    static IPMEffectObject* Create(IPMHostInterface* host) { return new TestInvert(host); }

    int32_t SetDefaults() override { return 0; }
    int32_t UpdateParameters(UpdateRequest*) override { return 0; }
    int32_t GetUIDescription(const char** out) override
    {
        if (out)
            *out = "<uidescription/>";
        return 0;
    }

    int32_t Process(ProcessRequest* request) override
    {
        // An incomplete request counts as success and leaves the destination untouched.
        if (!request || !request->source || !request->destination)
            return 0;
        IPMImage* dst = request->destination;
        // Copying first lets the loops below invert the destination in place without reading the
        // source again.
        const int32_t status = Host().CopyRegion(request->source, dst, &request->rect, dst->channels == 1 ? 1 : 7);
        if (status != 0)
            return status;
        const int32_t bytes = BytesPerSample(dst);
        const IPMRect& r = request->rect;
        for (int32_t y = r.y; y < r.y + r.h; ++y) {
            // x has no step here; it jumps to each tile's end. With r.x = 10, r.w = 100 and tiles
            // 64 wide from 0, the spans are 10 to 64, then 64 to 110. Each tile returned must
            // cover x, or the loop makes no progress.
            for (int32_t x = r.x; x < r.x + r.w;) {
                TileInfo tile{};
                // On failure, the spans already inverted stay so.
                if (!dst->ops || dst->ops->GetTileAt(dst, x, y, &tile) != 0)
                    return 2;
                const int32_t end = std::min(r.x + r.w, tile.x + tile.w);
                for (int32_t c = 0; c < dst->channels; ++c) {
                    // Channels lie in separate planes, and offsets count from the tile's own
                    // corner. Widening to 64 bits comes before multiplying, so large strides
                    // cannot overflow.
                    uint8_t* row = tile.data + int64_t{c} * tile.planeStride + int64_t{y - tile.y} * tile.rowStride;
                    for (int32_t i = x; i < end; ++i) {
                        uint8_t* sample = row + int64_t{i - tile.x} * bytes;
                        if (bytes == 1) {
                            *sample = uint8_t(255 - *sample);
                        } else {
                            uint16_t v;
                            // memcpy avoids an unaligned or aliased 16-bit access through the byte
                            // pointer.
                            std::memcpy(&v, sample, 2);
                            v = uint16_t(65535 - v);
                            std::memcpy(sample, &v, 2);
                        }
                    }
                }
                x = end;
            }
        }
        return 0;
    }
};

inline constexpr EffectRecord kTestInvertRecord = {nullptr, "qvr3::TestInvert", "@zelQV.filtername.TestInvert",
                                                   "Tintora 3.0", 2};
// The key matches the end of the record's third string.
inline constexpr BuiltinText kTestInvertTexts[] = {
    {"filtername.TestInvert", "Test Invert", nullptr, nullptr, nullptr, nullptr, nullptr},
};
inline constexpr EffectRegistration kTestInvertRegistration = {"qvr3::TestInvert", &TestInvert::Create,
                                                               kTestInvertTexts, &kTestInvertRecord};

}  // namespace qvr3
