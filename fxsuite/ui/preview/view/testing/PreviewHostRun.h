#pragma once
// Runs a preview scenario inside a Start call of fxhost's own host, in
// process, so host buffers read a real filter record; and a completion
// sink that hands the filter queue's completions back to it.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/evtloop.h>

#include "filterhost/FilterHost.h"
#include "filterhost/HostLog.h"
#include "filterhost/HostOptions.h"
#include "fxplugin.h"
#include "imagefile/HostImage.h"
#include "imaging/preview/FilterData.h"
#include "imaging/preview/PreviewBuffer.h"
#include "ui/preview/queue/FilterThreadManager.h"
#include "ui/preview/view/Preview.h"

namespace fxsuite {

namespace previewhost {

// An image with gradients, hard edges and a diagonal, in any host mode.
inline fxhost::HostImage MakeImage(int width, int height, int16_t mode)
{
    fxhost::HostImage image(width, height, mode, false);
    const bool deep = image.Depth() == 16;
    for (int p = 0; p < image.ColourPlanes(); ++p)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int v = (x * 255 / std::max(1, width - 1) + p * 80 + y) & 255;
                if ((x / 37 + y / 29) % 3 == 0)
                    v = 255 - v;
                if (x == y)
                    v = 0;
                image.At(p, x, y) = static_cast<uint16_t>(deep ? (v * 32768 + 127) / 255 : v);
            }
    return image;
}

// Handles events until the condition holds, for programs with no event loop
// of their own running (the benchmarks).
inline void PumpEventsUntil(const std::function<bool()>& done)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    while (!done()) {
        if (loop.Pending())
            loop.Dispatch();
        else
            loop.DispatchTimeout(2);
        wxTheApp->ProcessPendingEvents();
    }
}

// True once the queue is idle and every block result is filtered and clean.
inline bool BlocksFiltered(const Preview& preview, const FilterThreadManager& manager)
{
    if (manager.IsBusy() || !manager.GetQueue().empty())
        return false;
    for (PreviewBuffer* b : preview.GetBlockResults())
        if (!b->IsReady() || !b->IsClean())
            return false;
    return true;
}

class HostRun {
public:
    // Calls `inStart` with the host's record inside Start; the run then ends.
    // `result`, when given, receives the host's image after the run;
    // `selection` is an 8-bit grey selection mask.
    static fxhost::RunResult Run(const fxhost::HostImage& image, const fxhost::HostOptions& options,
                                 std::function<void(FilterRecord&)> inStart, fxhost::HostImage* result = nullptr,
                                 const fxhost::HostImage* selection = nullptr)
    {
        fxhost::HostLog log;
        fxhost::FilterHost host(options, log);
        std::string error;
        if (!host.SetImage(image, &error))
            return fxhost::RunResult{-1, "set image", false, error};
        if (selection && !host.SetMask(*selection, &error))
            return fxhost::RunResult{-1, "set mask", false, error};
        if (const auto& r = options.filterRect)
            host.SetFilterRect(VRect{(*r)[1], (*r)[0], (*r)[1] + (*r)[3], (*r)[0] + (*r)[2]});
        Current() = std::move(inStart);
        fxhost::HostImage* out = result;
        const fxhost::RunResult run = host.Run(&Entry);
        Current() = nullptr;
        if (out)
            *out = host.Result();
        return run;
    }

private:
    static std::function<void(FilterRecord&)>& Current()
    {
        static std::function<void(FilterRecord&)> f;
        return f;
    }
    static void Entry(int16_t selector, void* record, intptr_t*, int16_t*)
    {
        if (selector != filterSelectorStart)
            return;
        auto& r = *static_cast<FilterRecord*>(record);
        Current()(r);
        // Nothing is left to process: the host ends the run.
        r.inRect = r.outRect = r.maskRect = Rect{};
        if (r.bigDocumentData)
            r.bigDocumentData->inRect32 = r.bigDocumentData->outRect32 = r.bigDocumentData->maskRect32 = VRect{};
    }
};

// What the dialog does with the queue's completions.
class CompletionSink : public wxEvtHandler {
public:
    CompletionSink() { Bind(wxEVT_COMMAND_ENTER, &CompletionSink::OnDone, this, FilterThreadManager::kDefaultEventId); }
    void OnDone(wxCommandEvent& event)
    {
        ++completions;
        manager->OnBufferDone(static_cast<PreviewBuffer*>(event.GetClientData()), true);
    }
    FilterThreadManager* manager = nullptr;
    int completions = 0;
};

}  // namespace previewhost

}  // namespace fxsuite
