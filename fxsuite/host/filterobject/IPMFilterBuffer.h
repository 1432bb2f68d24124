// The preview buffer an effect filter object fills. Between runs it keeps
// the effect's output and the control-point mask, each stamped with the
// generation it was made for, so a later run redoes only what changed.
#pragma once

#include "imaging/pixels/IPMImage.h"
#include "imaging/preview/PreviewBufferFiltered.h"

#include <cstdint>

namespace fxsuite {

class IPMFilterBuffer : public PreviewBufferFiltered {
public:
    // Display types of the mask views.
    enum : int32_t {
        kDisplayMaskPlane0 = 15,      // 15..17: mask plane 0..2 as grey
        kDisplayMaskOverPlane0 = 18,  // 18..20: the image with mask plane 0..2 laid over in red
        kDisplayMaskOverPlane2 = 20,
    };

    // Creation by class name: no source and no filter object.
    IPMFilterBuffer() = default;
    using PreviewBufferFiltered::PreviewBufferFiltered;
    ~IPMFilterBuffer() override;

    // The mask views; every other type draws as the base does.
    void Render(wxImage& image, const IPMRect& rect, int32_t numerator, int32_t denominator,
                int32_t displayType) override;

    IPMImage* GetMaskImage() const { return mask_; }
    IPMImage* GetEffectImage() const { return effect_; }
    void SetMaskImage(IPMImage* image) { mask_ = image; }
    void SetEffectImage(IPMImage* image) { effect_ = image; }
    uint32_t GetControlPointStamp() const { return controlPointStamp_; }
    uint32_t GetParameterStamp() const { return parameterStamp_; }
    void SetControlPointStamp(uint32_t stamp) { controlPointStamp_ = stamp; }
    void SetParameterStamp(uint32_t stamp) { parameterStamp_ = stamp; }

private:
    // Draws plane `plane` of the mask as grey, or as red over what is drawn.
    void RenderMask(wxImage& image, const IPMRect& rect, int32_t numerator, int32_t denominator, int32_t plane,
                    bool overlay) const;

    IPMImage* mask_ = nullptr;    // one plane, owned
    IPMImage* effect_ = nullptr;  // three planes, owned
    uint32_t controlPointStamp_ = 0;
    uint32_t parameterStamp_ = 0;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(IPMFilterBuffer);
};

}  // namespace fxsuite
