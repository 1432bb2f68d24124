#include "CompanionBuffer.h"

#include <new>

#include "ColorCaches.h"

namespace singlefx {

CompanionBuffer::CompanionBuffer(PluginGlobals& globals, const ParameterBlock& block, const PlaneBuffer& source)
    : globals_(globals), block_(block), context_(ImagingContextOf(globals))
{
    buffer_ = PlaneBuffer::TakeCopy(context_, source);
    if (buffer_ != nullptr) {
        PlaneBuffer::Lock(context_, *buffer_);
        locked_ = true;
    }
    if (buffer_ == nullptr || buffer_->Data() == nullptr)
        Fail();
}

CompanionBuffer::~CompanionBuffer()
{
    if (buffer_ == nullptr)
        return;
    if (locked_)
        PlaneBuffer::Unlock(context_, *buffer_);
    // A companion that failed goes: the run is ending or its memory is short.
    if (failed_)
        PlaneBuffer::Destroy(context_, buffer_);
    else
        PlaneBuffer::GiveBackCopy(context_, buffer_);
}

bool CompanionBuffer::BlurFrom(PlaneBuffer& source, double radius, int32_t outset)
{
    if (!Ready())
        return false;
    const int32_t margin = radius < 0 ? 0 : radius > 65535 ? 65535 : int32_t(radius);
    BlurParams params{margin, margin, radius};
    if (PlaneBuffer::GaussianBlur(params, source, *buffer_, outset, outset, context_) != noErr)
        return Fail();
    return true;
}

bool CompanionBuffer::Fail()
{
    failed_ = true;
    if (block_.dialogOpen != 0)
        return false;
    // The host ends the run on this answer without a Finish call, so the
    // caches that Finish would release go now; the destructor gives the
    // companion back while the exception leaves the pass.
    ReleaseRunMemory(globals_);
    throw std::bad_alloc();
}

}  // namespace singlefx
