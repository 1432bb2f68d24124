// The preview's filter queue over real buffers and threads, reporting each
// finished buffer back to the window as an event.
#pragma once

#include <cstdint>

#include "FilterQueue.h"

class wxEvtHandler;

namespace fxsuite {

class FilterData;
class PreviewBuffer;

// How the filter queue sees the imaging library's preview buffers.
struct PreviewBufferTraits {
    using Buffer = PreviewBuffer;
    using Data = FilterData;
    static FilterBufferKind KindOf(const PreviewBuffer* buffer);
    static PreviewBuffer* SourceOf(PreviewBuffer* buffer);
};

// The preview's filter queue over real buffers: runs start on a
// PreviewBufferFilterThread, and every completion, also of a run done on
// the GUI thread, reaches `handler` as a command-enter event with `eventId`
// and the buffer as client data. The handler gives it back to OnBufferDone.
class FilterThreadManager : public FilterQueue<PreviewBufferTraits> {
public:
    static constexpr int32_t kDefaultEventId = 1009;

    FilterThreadManager(int32_t eventId, wxEvtHandler* handler, PreviewBuffer* mainBuffer);

    int32_t GetEventId() const { return eventId_; }

private:
    int32_t eventId_;
};

}  // namespace fxsuite
