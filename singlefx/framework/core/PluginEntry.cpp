#include "PluginEntry.h"

#include <cstring>
#include <new>

#include "ColorCaches.h"
#include "EffectModule.h"
#include "FrameworkServices.h"
#include "HostHandles.h"
#include "ParameterBlock.h"
#include "PluginGlobals.h"
#include "ScriptParameters.h"
#include "Tiling.h"

namespace singlefx {
namespace {

// Unlocks a handle when the call ends, whichever way it ends.
class HandleLock {
public:
    HandleLock(const HandleProcs* procs, Handle handle) : procs_(procs), handle_(handle) {}
    ~HandleLock()
    {
        if (handle_)
            HostUnlockHandle(procs_, handle_);
    }
    HandleLock(const HandleLock&) = delete;
    HandleLock& operator=(const HandleLock&) = delete;

private:
    const HandleProcs* procs_;
    Handle handle_;
};

void ShowMessage(const FrameworkServices& services, const char* text, const char* caption)
{
    if (services.messages)
        services.messages->ShowMessage(text, caption);
}

bool IsEmpty(const Rect& r) { return r.bottom <= r.top || r.right <= r.left; }

// Pixels are there only while the host serves a request we made.
bool TileHasPixels(const ParameterBlock& block)
{
    return *block.inBuffer.dataRef && *block.outBuffer.dataRef && !IsEmpty(*block.outBuffer.outerRectRef) &&
           !IsEmpty(block.outBuffer.innerRect);
}

// Answers the host's error when it could not deliver a tile of the scan.
int RunAutoscanIfAny(const EffectModule& effect, PluginGlobals& globals, ParameterBlock& block)
{
    if (effect.sharpening && effect.RunAutoscan)
        return effect.RunAutoscan(globals, block);
    return noErr;
}

void Dispatch(const EffectModule& effect, const FrameworkServices& services, int16_t selector, PluginGlobals& globals)
{
    FilterRecord& record = *globals.record;
    Handle blockHandle = record.parameters;
    // A block the allocation could not make, or one too small to be ours,
    // must not be touched.
    if (!blockHandle) {
        *globals.result = memFullErr;
        return;
    }
    const int32_t size = HostHandleSize(record.handleProcs, blockHandle);
    if (size >= 0 && size_t(size) < BlockBytes(globals.sharpening)) {
        *globals.result = filterBadParameters;
        return;
    }
    void* memory = HostLockHandle(record.handleProcs, blockHandle, false);
    if (!memory) {
        *globals.result = memFullErr;
        return;
    }
    HandleLock unlockBlock(record.handleProcs, blockHandle);
    ParameterBlock view(memory, globals.sharpening);
    ParameterBlock* block = &view;
    // The globals may sit elsewhere in this call than in the last.
    block->globals = &globals;

    switch (selector) {
    case filterSelectorParameters: DoParameters(globals, *block); break;
    case filterSelectorPrepare: DoPrepare(effect, globals, *block); break;
    case filterSelectorStart: DoStart(effect, services, globals, *block); break;
    case filterSelectorContinue: DoContinue(effect, globals, *block); break;
    case filterSelectorFinish: DoFinish(effect, globals, *block); break;
    default: break;
    }
}

}  // namespace

PluginGlobals* AllocateGlobals(int16_t* result, FilterRecord* record, intptr_t* data, bool sharpening)
{
    const HandleProcs* procs = record->handleProcs;
    if (*data == 0) {
        Handle handle = HostNewHandle(procs, int32_t(sizeof(PluginGlobals)));
        if (!handle)
            return nullptr;
        auto* globals = static_cast<PluginGlobals*>(HostLockHandle(procs, handle, true));
        if (!globals) {
            HostDisposeHandle(procs, handle);
            return nullptr;
        }
        // Host memory need not come zeroed; Finish may come before Prepare.
        std::memset(globals, 0, sizeof(PluginGlobals));
        globals->result = result;
        *result = noErr;
        globals->record = record;
        globals->sharpening = sharpening;
        InitGlobals(*globals);
        *data = reinterpret_cast<intptr_t>(handle);
        return globals;
    }
    auto handle = reinterpret_cast<Handle>(*data);
    const int32_t size = HostHandleSize(procs, handle);
    if (size >= 0 && size_t(size) < sizeof(PluginGlobals))
        return nullptr;
    auto* globals = static_cast<PluginGlobals*>(HostLockHandle(procs, handle, true));
    if (!globals)
        return nullptr;
    globals->result = result;
    *result = noErr;
    globals->record = record;
    globals->sharpening = sharpening;
    return globals;
}

void InitGlobals(PluginGlobals& globals)
{
    FilterRecord& record = *globals.record;
    if (record.parameters)
        return;
    const size_t bytes = BlockBytes(globals.sharpening);
    Handle handle = HostNewHandle(record.handleProcs, int32_t(bytes));
    if (!handle) {
        *globals.result = memFullErr;
        return;
    }
    void* memory = HostLockHandle(record.handleProcs, handle, false);
    if (!memory) {
        HostDisposeHandle(record.handleProcs, handle);
        *globals.result = memFullErr;
        return;
    }
    // Every pointer and flag starts empty, and the tiling works even in a
    // replay that never saw Parameters.
    std::memset(memory, 0, bytes);
    ParameterBlock block(memory, globals.sharpening);
    block.dialogMarker = 0;
    SetTileDefaults(block);
    HostUnlockHandle(record.handleProcs, handle);
    record.parameters = handle;
}

void ShowAbout(const FrameworkServices& services) { ShowMessage(services, kAboutText, kAboutCaption); }

void DoParameters(PluginGlobals& globals, ParameterBlock& block)
{
    SetTileDefaults(block);
    block.dialogMarker = kDialogWanted;
    globals.record->bufferSpace = kBufferSpace;
}

void DoPrepare(const EffectModule& effect, PluginGlobals& globals, ParameterBlock& block)
{
    // Whether the dialog shows depends on the marker alone, not on the play information.
    ReadScriptParameters(effect, globals, block);
    if (block.dialogMarker != kDialogWanted)
        block.dialogMarker = kNoDialog;
    block.dialogOutcome = DialogOutcome::Ok;
    InitParameterBlock(block, globals);
    FillModeTables(globals);
    // A run the host ended without Finish may have left its caches behind.
    ReleaseRunMemory(globals);
    if (!CreateColorCaches(globals))
        *globals.result = memFullErr;
    globals.autoscanActive = 0;
}

void DoStart(const EffectModule& effect, const FrameworkServices& services, PluginGlobals& globals,
             ParameterBlock& block)
{
    if (!effect.sharpening)
        globals.record->wantsAbsolute = 1;
    if (const int scan = RunAutoscanIfAny(effect, globals, block); scan != noErr) {
        // The host ends the run here; Finish does not follow.
        *globals.result = int16_t(scan);
        return;
    }
    if (block.dialogMarker == kDialogWanted) {
        block.dialogOpen = 1;
        block.dialogOutcome = DialogOutcome::Cancelled;
        // The dialog's bitmaps are listed from scratch each time.
        block.bitmapList = nullptr;
        const intptr_t answer = services.dialog ? services.dialog->RunMainDialog(globals, block, effect) : 0;
        if (answer == 0)
            ShowMessage(services, kDialogFailureText, kDialogFailureCaption);
        block.dialogOpen = 0;
        block.dialogMarker = 0;
        if (block.dialogOutcome == DialogOutcome::Cancelled) {
            EndTiling(globals);
            ReleaseRunMemory(globals);
        } else {
            // The colours the preview cached would stand in for nearby ones:
            // OK renders from caches as fresh as a replay's, so that a
            // replay gives the same picture.
            ClearColorCaches(globals);
            BeginTiling(globals, block);
        }
        if (services.dialog)
            services.dialog->DisposeDialog(block);
        block.rootControl = nullptr;
    } else {
        BeginTiling(globals, block);
        block.dialogOpen = 0;
    }
    *globals.result = block.dialogOutcome == DialogOutcome::Cancelled ? userCanceledErr : noErr;
}

void DoContinue(const EffectModule& effect, PluginGlobals& globals, ParameterBlock& block)
{
    BindTileBuffers(block, *globals.record);
    // A host that delivered nothing gets nothing written.
    if (TileHasPixels(block))
        effect.ProcessTile(globals, block);
    if (!AdvanceTile(globals, block))
        EndTiling(globals);
    ReportTileProgress(globals, block);
    *globals.result = noErr;
}

void DoFinish(const EffectModule& effect, PluginGlobals& globals, ParameterBlock& block)
{
    WriteScriptParameters(effect, globals, block);
    ReleaseRunMemory(globals);
}

void PluginEntry(const EffectModule& effect, const FrameworkServices& services, int16_t selector, void* record,
                 intptr_t* data, int16_t* result)
{
    if (!result)
        return;
    try {
        *result = noErr;
        // The about box needs nothing of the host: the record is an about
        // record here, so neither globals nor data word are touched.
        if (selector == filterSelectorAbout) {
            ShowAbout(services);
            return;
        }
        if (selector < filterSelectorParameters || selector > filterSelectorFinish)
            return;
        if (!record || !data || !EffectModuleIsValid(effect)) {
            *result = filterBadParameters;
            return;
        }
        auto* filterRecord = static_cast<FilterRecord*>(record);
        PluginGlobals* globals = AllocateGlobals(result, filterRecord, data, effect.sharpening);
        if (!globals) {
            *result = memFullErr;
            return;
        }
        HandleLock unlockGlobals(filterRecord->handleProcs, reinterpret_cast<Handle>(*data));
        // The host ends the run on an error answer from Start or Continue
        // without a Finish call, so the caches that Finish would release go
        // now, whatever the error was.
        const bool runEnds = selector == filterSelectorStart || selector == filterSelectorContinue;
        try {
            Dispatch(effect, services, selector, *globals);
        } catch (...) {
            if (runEnds)
                ReleaseRunMemory(*globals);
            throw;
        }
        if (runEnds && *result != noErr)
            ReleaseRunMemory(*globals);
    } catch (const std::bad_alloc&) {
        *result = memFullErr;
    } catch (...) {
        *result = filterBadParameters;
    }
}

}  // namespace singlefx
