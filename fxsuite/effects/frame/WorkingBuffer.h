// A working buffer of one kernel call: an image over a rectangle in the
// source's form, made through the host and filled by a blur of the source
// or of another buffer, by a copy, or left for the kernel to fill. One
// holder per buffer frees it on every path; a buffer that cannot be made or
// filled is freed at once and answered with kEffectNoBuffer, before
// anything is written.
#pragma once

#include "host/effect/EffectBase.h"
#include "host/effect/HostAccess.h"
#include "imaging/pixels/IPMImage.h"

#include <cstdint>

namespace qvr3 {

class WorkingBuffer {
public:
    explicit WorkingBuffer(const HostAccess& host) : host_(host) {}
    ~WorkingBuffer() { Free(); }
    WorkingBuffer(const WorkingBuffer&) = delete;
    WorkingBuffer& operator=(const WorkingBuffer&) = delete;

    // Each answers kEffectOk, or kEffectNoBuffer with nothing held. from is
    // the source or another buffer's image; the blurs run at radius x scale.
    int32_t Make(const IPMImage* reference, const IPMRect& rect);
    int32_t MakeBoxBlurred(IPMImage* from, const IPMRect& rect, double radius, double scale);
    int32_t MakeGaussianBlurred(IPMImage* from, const IPMRect& rect, double sigma, double scale);
    int32_t MakeCopy(IPMImage* from, const IPMRect& rect);

    IPMImage* Image() const { return image_; }
    void Free();

private:
    int32_t Filled(int32_t fillResult);

    const HostAccess& host_;
    IPMImage* image_ = nullptr;
};

}  // namespace qvr3
