// The filter object of one effect: runs the effect over preview buffers and
// over the tiles of the final rendering, and confines its output to what the
// control points select by blending it with the unfiltered image through
// the control-point mask. A snapshot of the bound parameters tells when the
// effect must re-read them; two generation counters let every buffer redo
// only the effect, only the mask and blend, or nothing.
#pragma once

#include "imaging/mask/ControlPointMask.h"
#include "imaging/preview/FilterObjectPreview.h"
#include "host/effect/IPMEffectInterface.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace fxsuite {

class DynamicParameters;
class DynamicParametersHostIPM;

class IPMFilterObject : public FilterObjectPreview {
public:
    // Statuses of the object itself; the effect's and the mask engine's
    // pass through unchanged.
    enum : int32_t {
        kNegativeControlPointCount = 2,
        kNoImage = 80,            // a buffer's pixels could not be had
        kUnsupportedLayout = 83,  // samples not planar, or not three channels
        kOutOfMemory = -108,
    };
    // Recorded actions can carry any count; more points than this are ignored.
    static constexpr int32_t kMaxControlPoints = 1000;

    // Neither the effect nor the parameter set is owned.
    IPMFilterObject(IPMEffectInterface* effect, DynamicParameters* parameters, int32_t imageWidth, int32_t imageHeight,
                    const IPMRect& filterRect, int32_t workingMode, const wxString& filterName);
    ~IPMFilterObject() override;

    // Host modes 1, 3, 4, 9 work in RGB (3), 10..13 in RGB 48 bit (11); -1 otherwise.
    static int32_t WorkingModeFor(int32_t hostMode);

    void GetSourceRect(IPMRect* out, const IPMRect& wanted, int32_t scale) override;
    int32_t WantedLayout() override { return 5; }
    bool IsNativeMode(int32_t hostMode) override { return hostMode == 3 || hostMode == 11; }
    int32_t SetHostMode(int32_t hostMode) override { return SetImageMode(WorkingModeFor(hostMode)); }
    // Rectangles are at `scale`, in image coordinates divided by it; data are
    // planar with the host's 16-bit range. On a non-zero status the
    // destination is left as it was.
    int32_t RenderTile(int32_t scale, const IPMRect& srcRect, int32_t srcColumnBytes, int32_t srcRowBytes,
                       int32_t srcPlaneBytes, void* srcData, const IPMRect& dstRect, int32_t dstColumnBytes,
                       int32_t dstRowBytes, int32_t dstPlaneBytes, void* dstData, FilterData* data) override;
    // The same at scale 1 for a destination the caller owns and drops on a
    // non-zero status: the effect writes into it directly, without a temporary.
    int32_t RenderTileIntoScratch(const IPMRect& srcRect, int32_t srcColumnBytes, int32_t srcRowBytes,
                                  int32_t srcPlaneBytes, void* srcData, const IPMRect& dstRect, int32_t dstColumnBytes,
                                  int32_t dstRowBytes, int32_t dstPlaneBytes, void* dstData);
    FilterData* CreateFilterData(int32_t scale) override;
    // On a non-zero status the buffer's pixels are left as they were.
    int32_t ProcessPreviewBuffer(PreviewBufferFiltered* buffer, FilterData* data) override;
    // Host's thread, before a run hands buffers to the worker: lets the effect
    // re-read changed parameters and samples the control points' colours on
    // `source`. The flag is not used.
    int32_t PrepareRun(PreviewBuffer* source, int32_t flag) override;
    int32_t ComputeIntegrals(PreviewBuffer* buffer) override;
    PreviewBuffer* CreatePreviewBuffer(const IPMRect& rect, int32_t scale, int32_t hostMode, const IPMRect& sourceRect,
                                       PreviewBuffer* source, FilterData* data, ColourConverter* converter) override;
    int32_t GetCost(FilterData*) override { return 0; }

    // Whether a bound parameter of this filter, other than control-point and
    // histogram parameters, differs from the snapshot; the snapshot takes
    // the new values.
    bool ParametersChanged();
    // Reads the control points and the base opacity from the parameters and
    // compares them with `old` and `oldBase`. Status 2 for a negative count.
    int32_t GatherControlPoints(const std::vector<ControlPointRecord>& old, float oldBase,
                                std::vector<ControlPointRecord>* records, float* baseOpacity, bool* changed) const;

    IPMEffectInterface* GetEffect() const { return effect_; }
    DynamicParameters* GetParameters() const { return parameters_; }
    const wxString& GetFilterName() const { return filterName_; }
    int32_t GetControlPointCount() const { return static_cast<int32_t>(controlPoints_.size()); }
    const std::vector<ControlPointRecord>& GetControlPoints() const { return controlPoints_; }
    float GetBaseOpacity() const { return baseOpacity_; }
    uint32_t GetControlPointGeneration() const { return controlPointGeneration_; }
    uint32_t GetParameterGeneration() const { return parameterGeneration_; }

private:
    IPMSize FullSize() const { return IPMSize{rect_.w, rect_.h}; }
    int32_t ProcessCached(class IPMFilterBuffer* buffer);
    int32_t RenderBufferAsTile(PreviewBufferFiltered* buffer, FilterData* data);
    int32_t RenderTileTo(int32_t scale, const IPMRect& srcRect, int32_t srcColumnBytes, int32_t srcRowBytes,
                         int32_t srcPlaneBytes, void* srcData, const IPMRect& dstRect, int32_t dstColumnBytes,
                         int32_t dstRowBytes, int32_t dstPlaneBytes, void* dstData, bool scratch);

    IPMEffectInterface* effect_;
    DynamicParameters* parameters_;
    wxString filterName_;
    // Positions relative to the filter rectangle; colours filled by PrepareRun.
    std::vector<ControlPointRecord> controlPoints_;
    float baseOpacity_ = 1.0f;
    uint32_t controlPointGeneration_ = 0;
    uint32_t parameterGeneration_ = 0;
    // Never attached to a host handle, so it writes nothing anywhere.
    std::unique_ptr<DynamicParametersHostIPM> snapshot_;

    wxDECLARE_NO_COPY_CLASS(IPMFilterObject);
};

}  // namespace fxsuite
