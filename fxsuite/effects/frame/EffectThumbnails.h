// The preset pictures of an effect's combo box: Count pictures of the
// module's resources from a first number, held while the effect lives and
// registered as "popupa1" .. "popupa<Count>" (or under another stem).
#pragma once

#include "host/effect/EffectBase.h"

#include <array>
#include <cstdint>
#include <string>

namespace qvr3 {

template <int Count>
class EffectThumbnails {
public:
    explicit EffectThumbnails(int32_t firstResource, const char* names = "popupa") : names_(names)
    {
        for (int i = 0; i < Count; ++i)
            handles_[i] = LoadEffectBitmap(firstResource + i);
    }
    ~EffectThumbnails()
    {
        for (BitmapHandle& h : handles_)
            FreeEffectBitmap(h);
    }
    EffectThumbnails(const EffectThumbnails&) = delete;
    EffectThumbnails& operator=(const EffectThumbnails&) = delete;

    void Register(const HostAccess& host) const
    {
        for (int i = 0; i < Count; ++i)
            host.SetBitmap((names_ + std::to_string(i + 1)).c_str(), handles_[i]);
    }

private:
    std::string names_;
    std::array<BitmapHandle, Count> handles_{};
};

}  // namespace qvr3
