// The effect's result on a part of the image, in a fixed area of the skin.
// The host samples the filter rectangle at the zoom ratio 1:n; only the
// visible part is processed. Dragging scrolls (showing unprocessed pixels
// until the release); a zoom ratio bigger than three areas fetches only a
// window of three areas per axis, so the host's work stays bounded.
#pragma once

#include "EffectModule.h"
#include "ParameterBlock.h"
#include "SkinDragTracker.h"
#include "fxplugin.h"

namespace singlefx {

class SkinPreview : public SkinDragTracker {
public:
    SkinPreview(const SkinPlace& place, int32_t* zoomReference, PluginGlobals* globals, ParameterBlock* block);
    ~SkinPreview() override;

    // The effect's tile operation the previews of this module run.
    static void SetEffect(EffectOperation processTile);

    // max(1, round-half-up(max(filter width / width, filter height / height))).
    static int32_t FitZoom(const Rect& filterRect, int32_t width, int32_t height);

    void Reset() override;
    HWindow GetWindow() const override;
    int32_t OnPaint(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnKey(int32_t, int32_t, void*, int32_t) override { return 1; }
    int32_t OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code) override;

    // Runs the effect on the visible part and draws it.
    void Process();

    // ---- state, read by the tests ----------------------------------------
    PluginGlobals* globals;
    ParameterBlock* block;
    Rect area{};          // the control in window coordinates
    int32_t originX = 0;  // where the visible part is drawn
    int32_t originY = 0;
    Rect display{};       // visible part, relative to the fetched area
    Rect fetched{};       // (0, 0, fetched height, fetched width)
    int32_t scrollX = 0;  // visible part's offset inside the fetched area
    int32_t scrollY = 0;
    int32_t dragX = 0;  // drag in progress
    int32_t dragY = 0;
    int32_t fetchX = 0;  // fetched area's top-left in zoomed image coordinates
    int32_t fetchY = 0;
    int32_t centreX = 0;  // visible part's centre in zoomed image coordinates
    int32_t centreY = 0;
    int32_t* zoomReference;
    int32_t zoomInEffect = 0;
    PlaneBuffer* source = nullptr;
    PlaneBuffer* mask = nullptr;
    PlaneBuffer* output = nullptr;
    PlaneBuffer* displayMask = nullptr;
    int32_t shownWidth = 0;
    int32_t shownHeight = 0;
    PSPixelMap pixelMap{};
    PSPixelMask pixelMask{};
    bool scrollableX = false;
    bool scrollableY = false;
    bool windowedX = false;
    bool windowedY = false;
    int32_t lastResult = 0;  // the host's answer to the last fetch

private:
    int32_t Zoom() const;
    // Image pixels per buffer pixel: the ratio, or 1 for a sharpening
    // plug-in, whose buffers hold the sampled pixels one to one.
    int32_t Scale() const;
    // A sharpening plug-in's buffers start at the image origin; a general
    // one's where their pixels lie in the image.
    bool AtOrigin() const;
    Rect ZoomedFilterRect(int32_t zoom) const;
    // The geometry of a ratio, everything centred; fetches nothing.
    void LayOut(int32_t zoom);
    // A new ratio, centred on the old view's centre.
    void Relayout();
    void Refetch();
    void Fetch();
    void Render();
    void RunEffect();
    void UpdateDisplayRect();
    void UpdateCentre();
    // The visible part at (viewX, viewY) of a fetched buffer into a buffer
    // of the visible size.
    void CopyView(PlaneBuffer& to, const PlaneBuffer& from, int32_t viewX, int32_t viewY);
    void CopySourceUnder(int32_t viewX, int32_t viewY);
    void FillDisplayMask(int32_t viewX, int32_t viewY);
    void SetUpPixelMap();
    void FreeBuffers();
    void Paint();
    bool HasBuffers() const { return source != nullptr && output != nullptr; }
    static int32_t OnDrag(void* user, int32_t dx, int32_t dy, void* data, int32_t code);
    static int32_t ProcessHandler(SkinControl* control, int32_t, int32_t, void*, int32_t);
};

}  // namespace singlefx
