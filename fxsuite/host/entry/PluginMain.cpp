/*
 * Serves one host request at a time: the entry fills the shared call state, dispatches on the
 * selector and clears the state once the handler has returned or thrown. Handlers report through
 * the state's result, not by return value, so later steps test it before going on.
 * CreateParameterSet opens the parameter set and locks the data block, and a ParameterSetScope
 * closes both. Prepare reads the recorded action that the next Start checks; Start decides on a
 * dialog result and runs the filter, and Finish writes the scripting descriptor.
 */
#include "PluginMain.h"

#include "localization/BuiltinTexts.h"
#include "params/DynamicParameters.h"
#include "host/rendering/FinalRendering.h"
#include "host/dialogs/HostDialogs.h"
#include "imaging/hostservices/HostRects.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "host/services/IPMHost.h"
#include "localization/LocalizationTable.h"
#include "ModuleFolder.h"
#include "host/call/PluginCallState.h"
#include "ScriptingRecord.h"
#include "SettingsStore.h"
#include "host/dialogs/WarningBox.h"
#include "fxcommon/MessageQuote.h"

#include <wx/config.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>
#include <new>

namespace fxsuite {

namespace {

constexpr IPMRect kNoRect{0, 0, 0, 0};
constexpr const char* kEffectTextsFile = "loc/zelQVOmnia.loc";
constexpr const char* kEffectTextsPrefix = "@zelQV";

// Releases the call's parameter set when a handler ends; while an
// exception passes, the half-done parameters are not written back.
class ParameterSetScope {
public:
    ParameterSetScope() : exceptions_(std::uncaught_exceptions()) {}
    // Comparing with the count taken at construction tells an exception thrown inside this scope
    // from one that was already passing when the scope was made.
    ~ParameterSetScope() { ReleaseParameterSet(std::uncaught_exceptions() > exceptions_); }
    ParameterSetScope(const ParameterSetScope&) = delete;
    ParameterSetScope& operator=(const ParameterSetScope&) = delete;

private:
    int exceptions_;
};

// The settings store and the localization table of About and Start.
class SettingsAndTextsScope {
public:
    explicit SettingsAndTextsScope(const wxString& folder)
    {
        // The settings come first because LoadHostLocalization reads language and region from the
        // global wxConfig object. The destructor undoes the two in reverse order.
        InstallSettingsConfig();
        LoadHostLocalization(folder);
    }
    ~SettingsAndTextsScope()
    {
        DestroyLocalizationTable();
        RemoveSettingsConfig();
    }
    SettingsAndTextsScope(const SettingsAndTextsScope&) = delete;
    SettingsAndTextsScope& operator=(const SettingsAndTextsScope&) = delete;
};

void EmptyHostRects(FilterRecord* record)
{
    SetHostInRect(record, kNoRect);
    SetHostOutRect(record, kNoRect);
    SetHostMaskRect(record, kNoRect);
}

// A new zeroed 8-byte block in the data slot; -108 when the host has no memory.
void AllocateDataBlock()
{
    PluginCallState& call = CurrentCall();
    HandleProcs* procs = call.Procs();
    Handle handle = NewHostHandle(procs, PluginDataBlock::kSize);
    if (!handle) {
        // The data slot stays 0 on this path. The callers test the result before they go on to
        // CreateParameterSet.
        call.SetResult(memFullErr);
        return;
    }
    if (uint8_t* bytes = LockHostHandle(procs, handle)) {
        PluginDataBlock(bytes).Clear();
        UnlockHostHandle(procs, handle);
    }
    *call.data = reinterpret_cast<intptr_t>(handle);
}

// The data handle locked, or null with the result set: a handle too small
// to be our block is refused rather than read past its end.
uint8_t* LockDataBlock(Handle handle)
{
    PluginCallState& call = CurrentCall();
    HandleProcs* procs = call.Procs();
    const int32_t size = HostHandleSize(procs, handle);
    // Only a known size from 0 to 7 is refused here. A negative size goes on to the lock, and a
    // lock that yields no bytes answers memFullErr instead.
    if (handle && size >= 0 && size < PluginDataBlock::kSize) {
        call.SetResult(filterBadParameters);
        return nullptr;
    }
    uint8_t* bytes = LockHostHandle(procs, handle);
    if (!bytes)
        call.SetResult(memFullErr);
    return bytes;
}

bool Contains(const wxString& text, const char* part) { return text.find(part) != wxString::npos; }

// Pins a value beyond 32 bits to the nearest limit, so 3000000000 becomes 2147483647 instead of
// wrapping to a negative position.
int32_t ClampToInt32(int64_t value)
{
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void DoFilterAbout()
{
    auto* about = static_cast<AboutRecord*>(CurrentCall().record);
    (void)about;  // the host's window cannot be a parent on this platform
    const wxString folder = GetPluginFolder();
    // Declared before the registry and the box, so it is destroyed after them and the localization
    // table outlasts both.
    SettingsAndTextsScope texts(folder);
    IPMHostFilterRegistry registry(nullptr, nullptr, IPMSize{0, 0}, kNoRect, 0);
    registry.SetLocalizationPrefix(kEffectTextsPrefix);
    registry.LoadModule(wxString(), false);
    std::unique_ptr<ModalDialog> box =
        CreateMessageDialog(nullptr, "Tintora 3.0 Omnia", "Tintora 3.0 Omnia\nZel Software", kMessageStyleOk);
    box->ShowModal();
}

void DoFilterParameters()
{
    PluginCallState& call = CurrentCall();
    if (!call.data || !call.Filter()) {
        call.SetResult(filterBadParameters);
        return;
    }
    bool created = false;
    if (*call.data == 0) {
        created = true;
        AllocateDataBlock();
    }
    // Made before CreateParameterSet, so that every later exit releases the set. Leaving before a
    // set exists does nothing, since ReleaseParameterSet skips a null handle and a null set.
    ParameterSetScope scope;
    if (call.Result() != 0)
        return;
    CreateParameterSet();
    if (std::optional<PluginDataBlock> block = call.Block()) {
        ResetControlPointParameters(*call.parameters);
        // Cleared before the descriptor is read, so an id left by an earlier run cannot satisfy
        // RepeatShortcut in the coming Start.
        block->SetLastResultId(0);
        ReadScriptingDescriptor(created, true);
    }
}

void DoFilterPrepare(RecordedAction& recorded)
{
    // Cleared before the checks, so a Prepare that is refused leaves no earlier action behind for
    // Start.
    recorded = RecordedAction{};
    PluginCallState& call = CurrentCall();
    if (!call.data || !call.Filter()) {
        call.SetResult(filterBadParameters);
        return;
    }
    FilterRecord* record = call.Filter();
    bool created = false;
    ParameterSetScope scope;
    if (record && record->parameters && *call.data != 0) {
        // After a Parameters call: keep what it reset.
        CreateParameterSet();
    } else {
        // This branch also runs when the block exists but the parameters handle is missing. The
        // block is then reused, and `created` stays false.
        if (*call.data == 0) {
            created = true;
            AllocateDataBlock();
        }
        if (call.Result() == 0) {
            CreateParameterSet();
            if (std::optional<PluginDataBlock> block = call.Block()) {
                ResetControlPointParameters(*call.parameters);
                block->SetLastResultId(0);
            }
        }
    }
    if (call.Result() == 0)
        recorded = ReadScriptingDescriptor(created, false);
    if (record) {
        record->bufferSpace = 0;
        record->maxSpace = 0;
    }
}

// The repeat shortcut: a replayed 'dRes' 4 only rewrites the record.
bool RepeatShortcut(FilterRecord* record)
{
    // Runs before Start has a parameter set, so it locks and unlocks the block itself. A null,
    // short or unlockable handle answers false without setting a result: Start then goes on to
    // CreateParameterSet, which meets the same handle and reports it.
    PluginCallState& call = CurrentCall();
    Handle handle = reinterpret_cast<Handle>(*call.data);
    if (!handle)
        return false;
    HandleProcs* procs = call.Procs();
    const int32_t size = HostHandleSize(procs, handle);
    if (size >= 0 && size < PluginDataBlock::kSize)
        return false;
    uint8_t* bytes = LockHostHandle(procs, handle);
    if (!bytes)
        return false;
    bool repeat = false;
    {
        // Unlocks at the end of the inner block, also when WriteRepeatDescriptor throws.
        struct Unlock {
            HandleProcs* procs;
            Handle handle;
            ~Unlock() { UnlockHostHandle(procs, handle); }
        } unlock{procs, handle};
        PluginDataBlock block(bytes);
        repeat = block.GetReplayFlag() == 1 && block.GetLastResultId() == kResultApplyRecorded;
        if (repeat) {
            WriteRepeatDescriptor();
            // Replacing the recorded id makes the shortcut work once: another Start on this block
            // takes the full path unless the id is set again.
            block.SetLastResultId(kResultApply);
        }
    }
    if (repeat) {
        call.SetResult(userCanceledErr);
        EmptyHostRects(record);
    }
    return repeat;
}

// A replay renders the filter its record names; one that names none this
// module offers is refused rather than reported as done.
bool ReplayNamesOfferedFilter(IPMHostFilterRegistry& registry)
{
    const wxString name = CurrentCall().parameters->GetStringOrEmpty("SelectedFilter");
    if (!name.empty() && registry.HasFilter(name) && registry.GetFilterObject(name))
        return true;
    std::fprintf(stderr, "fxsuite: the recorded action names no filter of this module (%s)\n",
                 name.empty() ? "an empty name" : fxcommon::QuoteForMessage(name.utf8_string()).c_str());
    return false;
}

// A start refused because the effect found a parameter of another kind
// than it reads: says which, and hands that item back in the descriptor, so
// the host can name the recorded line it came from. False when no read found
// another kind.
bool ReportUnfitParameter(const IPMHostFilterRegistry& registry)
{
    const IPMHostFilterEntry* entry = registry.GetEntry(CurrentCall().parameters->GetStringOrEmpty("SelectedFilter"));
    const IPMHost* host = entry ? entry->GetHost() : nullptr;
    // The entry, its host or the mismatch may each be missing. The descriptor is then left alone,
    // and the caller keeps its plain refusal.
    if (!host || !host->FirstKindMismatch())
        return false;
    const IPMHost::KindMismatch& unfit = *host->FirstKindMismatch();
    std::fprintf(stderr, "fxsuite: %s: the recorded value is %s; this effect takes %s\n",
                 static_cast<const char*>(unfit.name.utf8_str()), ParamKindMeaning(unfit.held),
                 ParamKindMeaning(unfit.wanted));
    WriteUnfitItemDescriptor(unfit.name);
    return true;
}

// After the filter ran: the recorded items it took no value from.
void ReportUnappliedRecordedItems(const RecordedAction& recorded, IPMHostFilterRegistry& registry)
{
    // A refused or cancelled run is not followed by a list of unused items, since its filter did
    // not complete.
    if (CurrentCall().Result() != 0)
        return;
    ReportUnappliedItems(recorded.items, registry, *CurrentCall().parameters);
}

void DoFilterStart(const RecordedAction& recorded)
{
    PluginCallState& call = CurrentCall();
    FilterRecord* record = call.Filter();
    if (!record || !call.data) {
        call.SetResult(filterBadParameters);
        return;
    }
    // Set before RepeatShortcut may empty the rectangles and before the image size is read, so all
    // of Start works under one coordinate setting.
    SetBigDocumentCoordinates(record, true);
    if (RepeatShortcut(record))
        return;

    ParameterSetScope scope;
    CreateParameterSet();
    std::optional<PluginDataBlock> block = call.Block();
    if (call.Result() != 0 || !block)
        return;
    DynamicParameters& parameters = *call.parameters;
    // An item passed over would leave its parameter as it was: the picture
    // would not be the one recorded.
    if (RefuseUnreadableItem(recorded)) {
        // The refusal uses up the dialog request just as a completed run does. Detaching below
        // keeps ~ParameterSetScope from writing the set back.
        block->SetDialogRequested(0);
        call.SetResult(filterBadParameters);
        parameters.DetachHandle();
        return;
    }

    bool unfit = false;
    const wxString folder = GetPluginFolder();
    {
        SettingsAndTextsScope texts(folder);
        const IPMSize imageSize = GetHostImageSize(record);
        auto registry = std::make_unique<IPMHostFilterRegistry>(record, call.parameters, imageSize,
                                                                GetHostFilterRect(record), record->imageMode);
        if (!folder.empty())
            registry->ReadConfigXML(folder);
        // Comes before LoadModule, so whatever reads the set from there on finds positions that
        // fit the current image.
        RescaleControlPoints(parameters, imageSize);
        if (!folder.empty())
            LoadLocalizationFile(folder, kEffectTextsFile, kEffectTextsPrefix);
        registry->SetLocalizationPrefix(kEffectTextsPrefix);
        const int32_t status = registry->LoadModule(wxString(), true);

        // The host's window cannot be a parent on this platform; windows open without one.
        wxWindow* parent = nullptr;
        // Read before the request is cleared below. It is false when Parameters asked for the
        // dialog, and true for a block that Prepare made by itself.
        const bool replay = block->GetDialogRequested() == 0;
        // Stays at cancel when the module does not load, so after the warning the run ends with
        // userCanceledErr and no filter is applied.
        int32_t resultId = kResultCancel;
        if (status != IPMHostFilterRegistry::kLoaded)
            ShowWarningBox(parent, TranslateKey("@IPMHost.WarningsErrors.ErrorLoadLib"), wxString());
        else
            resultId = DecideDialogResult(parent, registry.get());
        block->SetDialogRequested(0);

        // Brush and new-layer results apply the filter only when the replay flag is 1. Otherwise
        // they match neither branch: nothing is applied here and the result is left as it was, not
        // turned into a cancel.
        if (resultId == kResultApply ||
            (block->GetReplayFlag() == 1 && (resultId == kResultBrush || resultId == kResultNewLayer))) {
            if (replay && !ReplayNamesOfferedFilter(*registry)) {
                call.SetResult(filterBadParameters);
            } else {
                ApplyFilterToImage(registry.get(), replay);
                ReportUnappliedRecordedItems(recorded, *registry);
            }
            if (call.Result() == filterBadParameters)
                unfit = ReportUnfitParameter(*registry);
        } else if (resultId != kResultBrush && resultId != kResultNewLayer) {
            call.SetResult(userCanceledErr);
        }
        // Empty rectangles ask the host for no further pixels. After any other error they keep the
        // values they had.
        if (call.Result() == 0 || call.Result() == userCanceledErr)
            EmptyHostRects(record);
        // Ends the registry while the localization table still exists, and before the parameter
        // set it was given is bound or detached below.
        registry.reset();
    }
    // Bound, the chosen filter is recorded by Finish.
    if (parameters.GetParam("SelectedFilter"))
        parameters.BindListener("SelectedFilter", nullptr, 0);
    // Neither a cancelled run nor one refused for a value of the wrong kind
    // stores its parameters for the next.
    if (call.Result() == userCanceledErr || unfit)
        parameters.DetachHandle();
}

void DoFilterContinue()
{
    // Start finishes the image work within its own call, so nothing is left to process here and
    // the data slot is not needed.
    if (FilterRecord* record = CurrentCall().Filter())
        EmptyHostRects(record);
}

void DoFilterFinish()
{
    PluginCallState& call = CurrentCall();
    ParameterSetScope scope;
    // The record and the data slot are not tested in this handler: CreateParameterSet does that,
    // sets the result and leaves no block, so nothing is written on failure.
    CreateParameterSet();
    if (std::optional<PluginDataBlock> block = call.Block())
        WriteScriptingDescriptor(*block);
}

void Dispatch(int16_t selector, RecordedAction& recorded)
{
    switch (selector) {
    case filterSelectorAbout: DoFilterAbout(); break;
    case filterSelectorParameters: DoFilterParameters(); break;
    case filterSelectorPrepare: DoFilterPrepare(recorded); break;
    case filterSelectorStart: DoFilterStart(recorded); break;
    case filterSelectorContinue: DoFilterContinue(); break;
    case filterSelectorFinish: DoFilterFinish(); break;
    default: CurrentCall().SetResult(filterBadParameters); break;
    }
}

}  // namespace

void RunPluginMain(int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    // The one thing a run keeps between two host calls besides the host's
    // handles: what Prepare read of the recorded action, for the Start
    // after it.
    static RecordedAction recorded;
    // Receives the result when the host passes no field for it. The host's own field is not zeroed
    // here, so a value already in it stays unless a handler sets another.
    int16_t spare = 0;
    PluginCallState& call = CurrentCall();
    call = PluginCallState{};
    call.record = record;
    call.data = data;
    call.result = result ? result : &spare;
    try {
        Dispatch(selector, recorded);
    } catch (const std::bad_alloc&) {
        call.SetResult(memFullErr);
    } catch (...) {
        call.SetResult(filterBadParameters);
    }
    // Must come last. Unwinding runs ~ParameterSetScope before a catch body, and that release
    // still needs the locked handle, the handle procs and the set kept in this state.
    call = PluginCallState{};
}

void CreateParameterSet()
{
    PluginCallState& call = CurrentCall();
    FilterRecord* record = call.Filter();
    // The test of record->parameters has to follow this constructor, which is given the address of
    // the slot and fills an empty one: a first Parameters call starts with a null slot and still
    // succeeds. The set exists even when that test fails, so the caller's scope must delete it.
    call.parameters = record ? new DynamicParametersHostIPM(&record->parameters, record->handleProcs,
                                                            DynamicParameters::kDefaultHandleSize)
                             : new DynamicParametersHostIPM();
    if (!record || !record->parameters || !call.data) {
        call.SetResult(filterBadParameters);
        return;
    }
    Handle handle = reinterpret_cast<Handle>(*call.data);
    if (uint8_t* bytes = LockDataBlock(handle)) {
        // Both fields are set only after a successful lock, so ReleaseParameterSet unlocks exactly
        // the handle locked here.
        call.block = bytes;
        call.lockedHandle = handle;
    }
}

void ReleaseParameterSet(bool discard)
{
    PluginCallState& call = CurrentCall();
    // Unlocking comes before the fields are cleared. With all of them null afterwards, a second
    // call does nothing.
    if (call.lockedHandle)
        UnlockHostHandle(call.Procs(), call.lockedHandle);
    call.lockedHandle = nullptr;
    call.block = nullptr;
    if (call.parameters) {
        // Has to precede the delete, because the destructor is what writes the values back.
        if (discard)
            call.parameters->DetachHandle();
        delete call.parameters;
        call.parameters = nullptr;
    }
}

void ResetControlPointParameters(DynamicParameters& parameters)
{
    parameters.RemoveParam("disable_brush");
    parameters.RemoveParam("dabtool_error");
    // Names first: setting the siblings adds names to the set.
    std::vector<wxString> counts;
    for (const wxString& name : parameters.NamesMatching(wxString())) {
        if (Contains(name, "ControlPointCount"))
            counts.push_back(name);
    }
    for (const wxString& name : counts) {
        parameters.SetInt(name, 0, false);
        parameters.BindListener(name, nullptr, 0);
        // The sibling keeps the rest of the name: "qvr3::F7.ControlPointCount" leads to
        // "qvr3::F7.SliderBaseEffect", which is added when the set lacks it.
        wxString sibling = name;
        sibling.Replace("ControlPointCount", "SliderBaseEffect");
        parameters.SetInt(sibling, 100, false);
    }
}

void RescaleControlPoints(DynamicParameters& parameters, const IPMSize& imageSize)
{
    std::vector<wxString> names;
    for (const wxString& name : parameters.NamesMatching(wxString())) {
        // This also catches the ControlPointCount, OrigPos and ImgSize names. They are bound below
        // but not moved, since none of those endings contains ".pos" in lower case.
        if (Contains(name, "ControlPoint"))
            names.push_back(name);
    }
    for (const wxString& name : names) {
        parameters.BindListener(name, nullptr, 0);
        if (!Contains(name, ".pos"))
            continue;
        wxString originalName = name, sizeName = name;
        // Replace changes every "pos" in the name, not just the last, so "Expose" becomes
        // "ExOrigPose" here. The companion values are found only under names built the same way.
        originalName.Replace("pos", "OrigPos");
        sizeName.Replace("pos", "ImgSize");
        wxPoint original, recordedOn;
        // A position whose original point or recorded size is missing keeps its value, and so does
        // one with a zero or negative size, which would otherwise be a divisor.
        if (!parameters.GetPoint(originalName, &original) || !parameters.GetPoint(sizeName, &recordedOn) ||
            recordedOn.x <= 0 || recordedOn.y <= 0)
            continue;
        // Big documents overflow 32-bit products.
        const int32_t x = ClampToInt32(int64_t{imageSize.width} * original.x / recordedOn.x);
        // Multiplying first keeps the fraction: with height 500, original 500 and recorded height
        // 1000 this gives 250, whereas dividing first would give 0.
        const int32_t y = ClampToInt32(int64_t{imageSize.height} * original.y / recordedOn.y);
        // The result is computed from the original point, not from the position stored now, so
        // repeated runs do not add up rounding errors.
        parameters.SetPoint(name, wxPoint(x, y), false);
    }
}

void LoadHostLocalization(const wxString& folder)
{
    wxString language = "en", region = "us";
    // Passing false keeps wxWidgets from creating a configuration on demand. Without an installed
    // one the language stays en and the region us.
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        language = config->Read("language", "en");
        region = config->Read("region", "us");
    }
    wxString useLanguage, useRegion;
    SelectLanguage(language, region, kHostLanguageTable, useLanguage, useRegion);
    // Creates the table that the loading calls below add to, so it has to come before them.
    CreateLocalizationTable(useLanguage, useRegion, true);
    // Without the plug-in's folder no side file is read.
    if (!folder.empty()) {
        LoadLocalizationFile(folder, "loc/IPMHost.loc", "@IPMHost");
        LoadLocalizationFile(folder, "loc/CommonCtrl.loc", "@CommonCtrl");
    }
    // Stands outside the folder test, so the built-in texts are loaded even when no side file
    // could be.
    LoadBuiltinLocalizationTexts();
}

}  // namespace fxsuite
