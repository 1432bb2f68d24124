/*
 * Fills an image in two steps: Make allocates it through the host, then the host's fill result
 * goes through Filled, which keeps or drops the image.
 */
#include "WorkingBuffer.h"

#include "EffectKernel.h"
#include "imaging/pixels/RegionCopy.h"

namespace qvr3 {

void WorkingBuffer::Free()
{
    if (image_)
        host_.FreeBuffer(image_);
    // Cleared so that a later Free, such as the destructor's, does not release the image twice.
    image_ = nullptr;
}

int32_t WorkingBuffer::Make(const IPMImage* reference, const IPMRect& rect)
{
    // The held image goes first, so reference must not be this holder's own image.
    Free();
    image_ = host_.CreateBuffer(reference, &rect);
    return image_ ? kEffectOk : kEffectNoBuffer;
}

// Any nonzero host result, such as 83, becomes kEffectNoBuffer.
int32_t WorkingBuffer::Filled(int32_t fillResult)
{
    if (fillResult == 0)
        return kEffectOk;
    Free();
    return kEffectNoBuffer;
}

int32_t WorkingBuffer::MakeBoxBlurred(IPMImage* from, const IPMRect& rect, double radius, double scale)
{
    if (Make(from, rect) != kEffectOk)
        return kEffectNoBuffer;
    return Filled(host_.BoxBlur(from, image_, radius * scale, &rect));
}

int32_t WorkingBuffer::MakeGaussianBlurred(IPMImage* from, const IPMRect& rect, double sigma, double scale)
{
    if (Make(from, rect) != kEffectOk)
        return kEffectNoBuffer;
    // Sigma 3 at scale 0.5 reaches the host as 1.5.
    return Filled(host_.GaussianBlur(from, image_, sigma * scale, &rect));
}

int32_t WorkingBuffer::MakeCopy(IPMImage* from, const IPMRect& rect)
{
    if (Make(from, rect) != kEffectOk)
        return kEffectNoBuffer;
    return Filled(host_.CopyRegion(from, image_, &rect, kAllPlanes));
}

}  // namespace qvr3
