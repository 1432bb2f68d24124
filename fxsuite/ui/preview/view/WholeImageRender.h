// A coarse filtered copy of the whole filter rectangle, so that the preview
// shows something at once while its tiles are still being filtered.
#pragma once

#include <cstdint>
#include <memory>

#include "fxplugin.h"
#include "imaging/pixels/IPMRect.h"

namespace fxsuite {

class ColourConverter;
class FilterData;
class FilterObjectPreview;
class FilterThreadManager;
class PreviewBuffer;

// The whole filter rectangle at a coarse scale: read from the host and
// filtered at once when made, and afterwards as the filter queue's main
// buffer. Tiles show its pixels while their own buffers are not ready.
// Destroy it before the manager: buffers in flight pass to the manager.
class WholeImageRender {
public:
    WholeImageRender(FilterRecord* record, ColourConverter* converter, FilterObjectPreview* filter, int32_t scale,
                     FilterThreadManager* manager, bool secondFiltered = false);
    // Over buffers the caller made and read already; takes them and the data.
    WholeImageRender(const IPMRect& filterRect, int32_t scale, std::unique_ptr<PreviewBuffer> hostSource,
                     std::unique_ptr<PreviewBuffer> direct, std::unique_ptr<PreviewBuffer> filtered, FilterData* data,
                     FilterThreadManager* manager);
    ~WholeImageRender();
    WholeImageRender(const WholeImageRender&) = delete;
    WholeImageRender& operator=(const WholeImageRender&) = delete;

    void SetManager(FilterThreadManager* manager) { manager_ = manager; }
    // The filtered buffers become dirty; the manager filters them again.
    void Invalidate();

    PreviewBuffer* GetHostSource() const { return hostSource_; }
    PreviewBuffer* GetDirect() const { return direct_; }
    PreviewBuffer* GetFiltered() const { return filtered_; }
    PreviewBuffer* GetSecondFiltered() const { return second_; }
    FilterData* GetFilterData() const { return data_; }
    const IPMRect& GetFilterRect() const { return filterRect_; }
    int32_t GetScale() const { return scale_; }

private:
    IPMRect filterRect_{0, 0, 0, 0};
    FilterObjectPreview* filter_ = nullptr;
    FilterRecord* record_ = nullptr;
    int32_t scale_ = 1;
    ColourConverter* converter_ = nullptr;
    FilterThreadManager* manager_ = nullptr;
    // Owned; raw because one in flight passes to the manager.
    PreviewBuffer* hostSource_ = nullptr;
    PreviewBuffer* direct_ = nullptr;
    PreviewBuffer* filtered_ = nullptr;
    PreviewBuffer* second_ = nullptr;
    FilterData* data_ = nullptr;
};

}  // namespace fxsuite
