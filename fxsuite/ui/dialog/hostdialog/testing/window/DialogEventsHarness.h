// The filter dialog over fxhost's host with an effect of the test's own that
// records what reaches it: the notices it is sent, its runs and on which
// thread, and a latch that holds its runs on the worker. The host's options
// and the image are the test's to choose.
#pragma once

#include "HostDialogHarness.h"

#include <wx/thread.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>

#include "host/effect/EffectBase.h"
#include "ui/controls/sliders/Slider.h"
#include "ui/dialog/picks/ColourPicks.h"
#include "ui/dialog/builder/IPMHostFilterDialog.h"

namespace fxsuite {
namespace dialogevents {

constexpr const char* kRecorderClass = "qvr3::EventRecorder";
constexpr const char* kOtherClass = "qvr3::BrillianceWarmth";

// One notice as the effect read it.
struct ReceivedNotice {
    std::string name;
    bool null = false;
    std::vector<int32_t> ints;
    std::vector<double> doubles;
};

// What the recording effect saw, shared with the test.
struct RecorderLog {
    std::mutex lock;
    std::vector<ReceivedNotice> notices;
    std::atomic<int> runs{0};
    std::atomic<int> running{0};
    // A run on the GUI thread while the worker ran one of the same object.
    std::atomic<bool> overlapped{false};
    std::atomic<bool> workerHeld{false};
    // The latch: while closed, runs on the worker wait at their start.
    std::mutex latchLock;
    std::condition_variable latchOpened;
    bool latchClosed = false;

    void Reset()
    {
        std::lock_guard<std::mutex> guard(lock);
        notices.clear();
        runs = 0;
        overlapped = false;
        workerHeld = false;
    }
    std::vector<ReceivedNotice> Notices()
    {
        std::lock_guard<std::mutex> guard(lock);
        return notices;
    }
    void CloseLatch()
    {
        std::lock_guard<std::mutex> guard(latchLock);
        latchClosed = true;
    }
    void OpenLatch()
    {
        {
            std::lock_guard<std::mutex> guard(latchLock);
            latchClosed = false;
        }
        latchOpened.notify_all();
    }
};

inline RecorderLog& Log()
{
    static RecorderLog log;
    return log;
}

// Names the notices carry and the layout each has.
inline ReceivedNotice ReadNotice(const ParameterChange* change)
{
    ReceivedNotice n;
    n.name = change->name ? change->name : "";
    n.null = change->oldValue == nullptr && change->newValue == nullptr;
    if (n.null)
        return n;
    auto ints = [&](int count) {
        for (const void* p : {change->oldValue, change->newValue})
            for (int i = 0; i < count; ++i) {
                int32_t v;
                std::memcpy(&v, static_cast<const char*>(p) + 4 * i, 4);
                n.ints.push_back(v);
            }
    };
    if (n.name == "tint") {
        for (const void* p : {change->oldValue, change->newValue})
            for (int i = 0; i < 3; ++i) {
                double v;
                std::memcpy(&v, static_cast<const char*>(p) + 8 * i, 8);
                n.doubles.push_back(v);
            }
    } else if (n.name == "centre") {
        ints(2);
    } else {
        ints(1);
    }
    return n;
}

// Passes the image through and records every run and notice.
class EventRecorder : public EffectBase {
public:
    explicit EventRecorder(IPMHostInterface* host) : EffectBase(host, false) {}
    static IPMEffectObject* Create(IPMHostInterface* host) { return new EventRecorder(host); }

    int32_t SetDefaults() override
    {
        const int32_t centre[2] = {0, 0};
        return Host().SetPoint("centre", centre);
    }
    int32_t UpdateParameters(UpdateRequest*) override { return 0; }
    int32_t GetUIDescription(const char** out) override
    {
        static const char* const kDescription =
            "<ipm><uidescription>"
            "<row><control><slider><textitem name=\"strength\" text=\"Strength\"/>"
            "<minvalue>0</minvalue><maxvalue>100</maxvalue></slider></control></row>"
            "<row><control><listbox multiselect=\"false\"><e name=\"choice\" text=\"One\"/><e text=\"Two\"/>"
            "<e text=\"Three\"/></listbox></control></row>"
            "<row><control><colorpicker name=\"tint\" eyedropper=\"true\"/></control></row>"
            "<row><control><eyedropper mode=\"viewCoordinates\"><textitem name=\"centre\" text=\"Centre\"/>"
            "</eyedropper></control></row>"
            "<row><control><controlpointbutton><textitem name=\"spot\"/></controlpointbutton></control></row>"
            "<row><control><splinecontrol name=\"curves\"/></control></row>"
            "<tab name=\"more\"><twirlercontrol title=\"More\" name=\"m\"><textitem name=\"a\"/>"
            "<textitem name=\"b\"/></twirlercontrol>"
            "<tabpage><row><control><button><textitem name=\"inside\" text=\"Inside\"/></button></control></row>"
            "</tabpage><tabpage><row></row></tabpage></tab>"
            "</uidescription></ipm>";
        if (out)
            *out = kDescription;
        return 0;
    }
    int32_t ParameterChanged(ParameterChange* change) override
    {
        if (change) {
            std::lock_guard<std::mutex> guard(Log().lock);
            Log().notices.push_back(ReadNotice(change));
        }
        return EffectBase::ParameterChanged(change);
    }
    int32_t Process(ProcessRequest* request) override
    {
        RecorderLog& log = Log();
        if (log.running.fetch_add(1) > 0)
            log.overlapped = true;
        if (!wxThread::IsMain()) {
            std::unique_lock<std::mutex> guard(log.latchLock);
            if (log.latchClosed) {
                log.workerHeld = true;
                log.latchOpened.wait(guard, [&log] { return !log.latchClosed; });
            }
        }
        int32_t status = 0;
        if (request && request->source && request->destination)
            status = Host().CopyRegion(request->source, request->destination, &request->rect,
                                       request->destination->channels == 1 ? 1 : 7);
        log.running.fetch_sub(1);
        log.runs.fetch_add(1);
        return status;
    }
};

inline constexpr EffectRecord kEventRecorderRecord = {nullptr, "qvr3::EventRecorder", "@zelQV.filtername.EventRecorder",
                                                      "Tintora 3.0", 2};
inline constexpr BuiltinText kEventRecorderTexts[] = {
    {"filtername.EventRecorder", "Event Recorder", nullptr, nullptr, nullptr, nullptr, nullptr},
};
inline constexpr EffectRegistration kEventRecorderRegistration = {"qvr3::EventRecorder", &EventRecorder::Create,
                                                                  kEventRecorderTexts, &kEventRecorderRecord};

// The first window below `root` of that type that `accept` takes.
template <typename T>
T* FindBelow(wxWindow* root, const std::function<bool(T*)>& accept = nullptr)
{
    if (!root)
        return nullptr;
    for (wxWindow* child : root->GetChildren()) {
        if (auto* found = dynamic_cast<T*>(child); found && (!accept || accept(found)))
            return found;
        if (T* below = FindBelow<T>(child, accept))
            return below;
    }
    return nullptr;
}

// The recorder's panel window named so (the builder names its windows by
// the control's name).
inline wxWindow* RecorderWindow(IPMHostDialog& dialog, const wxString& name)
{
    wxPanel* panel = dialog.GetFilterPanels()->GetPanel(kRecorderClass);
    return panel ? wxWindow::FindWindowByName(name, panel) : nullptr;
}

// Sends a command event from `source` as the control would.
inline void SendFrom(wxWindow* source, wxEventType type, int integer, const wxString& text = wxString())
{
    wxCommandEvent event(type, source->GetId());
    event.SetEventObject(source);
    event.SetInt(integer);
    event.SetString(text);
    source->GetEventHandler()->ProcessEvent(event);
}

// A preview event as the preview sends it.
inline void PreviewSends(Preview* preview, int kind, long extra, void* data, const wxString& text = wxString())
{
    preview->Notify(kind, extra, data, text);
}

inline void SendMenu(IPMHostDialog& dialog, int id)
{
    wxCommandEvent menu(wxEVT_MENU, id);
    menu.SetEventObject(&dialog);
    dialog.GetEventHandler()->ProcessEvent(menu);
}

// Waits until the dialog is shown and its preview has nothing left to filter.
inline bool Settle(IPMHostDialog& dialog)
{
    if (!WaitUntil([&] { return dialog.IsShownOnScreen(); }, 10000))
        return false;
    const bool idle = WaitUntil([&] { return !dialog.GetManager()->IsBusy(); }, 30000);
    WaitUntilIdle();
    return idle;
}

// An image of one colour in any mode, samples as the host keeps them.
inline fxhost::HostImage UniformImage(int16_t mode, const std::vector<uint16_t>& samples)
{
    fxhost::HostImage image(dialoggui::kImageWidth, dialoggui::kImageHeight, mode, false);
    for (int p = 0; p < image.ColourPlanes(); ++p)
        for (int y = 0; y < dialoggui::kImageHeight; ++y)
            for (int x = 0; x < dialoggui::kImageWidth; ++x)
                image.At(p, x, y) = samples[size_t(p)];
    return image;
}

// What a run of the recorder's dialog is given.
struct EventsRun {
    fxhost::HostOptions options;
    std::optional<fxhost::HostImage> image;  // a small photograph-like RGB image without
    wxString selected = kRecorderClass;
    int guardMillis = 0;
};

class DialogEventsTest : public dialoggui::HostDialogTest {
protected:
    void SetUp() override
    {
        dialoggui::HostDialogTest::SetUp();
        Log().Reset();
        Log().OpenLatch();
    }
    void TearDown() override
    {
        Log().OpenLatch();
        ReplaceColourChooserForTest(nullptr);
        dialoggui::HostDialogTest::TearDown();
    }

    static void ReplaceColourChooserForTest(ColourChooser chooser);

    // The dialog over the module's effects and the recorder, opened on
    // `run.selected`; the steps run inside its loop.
    int32_t RunEvents(const EventsRun& run, const std::function<void(IPMHostDialog&, DynamicParametersHostIPM&)>& steps)
    {
        int32_t result = dialoggui::kStillOpen;
        const fxhost::HostImage image =
            run.image ? *run.image
                      : previewhost::MakeImage(dialoggui::kImageWidth, dialoggui::kImageHeight, plugInModeRGBColor);
        fxhost::HostLog log;
        fxhost::FilterHost host(run.options, log);
        std::string error;
        EXPECT_TRUE(host.SetImage(image, &error)) << error;
        Current() = [&](FilterRecord& r) {
            EffectRegistration const* own[] = {&kEventRecorderRegistration};
            EffectRegistrar recorder(own);
            EffectRegistrar registrar(ModuleEffectRegistrations());
            DynamicParametersHostIPM params;
            params.SetString("SelectedFilter", run.selected, false);
            IPMHostFilterRegistry registry(&r, &params, IPMSize{dialoggui::kImageWidth, dialoggui::kImageHeight},
                                           IPMRect{0, 0, dialoggui::kImageWidth, dialoggui::kImageHeight}, r.imageMode);
            ASSERT_EQ(registry.LoadModule("", true), IPMHostFilterRegistry::kLoaded);
            auto* dialog = new IPMHostDialog(nullptr, &params, &r, &registry);
            result = ShowWithSteps(
                *dialog, [&steps, dialog, &params] { steps(*dialog, params); }, run.guardMillis);
            Log().OpenLatch();
            delete dialog;
            WaitUntilIdle();
        };
        const fxhost::RunResult outcome = host.Run(&Entry);
        Current() = nullptr;
        EXPECT_TRUE(outcome.Ok()) << outcome.hostError;
        return result;
    }
};

inline void DialogEventsTest::ReplaceColourChooserForTest(ColourChooser chooser)
{
    ReplaceColourChooser(std::move(chooser));
}

}  // namespace dialogevents
}  // namespace fxsuite
