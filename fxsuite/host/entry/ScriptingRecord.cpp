#include "ScriptingRecord.h"

#include "params/DescriptorTextReader.h"
#include "params/DescriptorTextWriter.h"
#include "params/DynamicParameters.h"
#include "host/dialogs/HostDialogs.h"
#include "localization/LocalizationTable.h"
#include "host/call/PluginCallState.h"
#include "host/dialogs/WarningBox.h"
#include "host/services/IPMHost.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace fxsuite {

namespace {

constexpr uint32_t kHostSignature8BIM = FX_FOURCC('8', 'B', 'I', 'M');

// The parameter name of a recorded item "prefix name=value"; empty when the
// item has no known prefix or no "=".
wxString RecordedItemName(const std::string& item)
{
    const size_t equals = item.find('=');
    if (equals == std::string::npos)
        return wxString();
    for (const char* prefix : kDescriptorItemPrefixes) {
        const size_t length = std::strlen(prefix);
        if (equals >= length && item.compare(0, length, prefix) == 0)
            return wxString::FromUTF8(item.substr(length, equals - length));
    }
    return wxString();
}

std::vector<RecordedItem>& RecordedItems()
{
    static std::vector<RecordedItem> items;
    return items;
}

// Walks the recorded keys once: applies every 'dRes' to the block and
// collects the parameter items.
void ReadRecordedKeys(PIDescriptorParameters* scripting, PluginDataBlock& block, DynamicParameters* parameters,
                      std::vector<RecordedItem>* items)
{
    ForEachDescriptorKey(scripting, [&](ReadDescriptorProcs* procs, PIReadDescriptor token, DescriptorKeyID key,
                                        DescType type, int32_t) {
        if (key == keyDialogResult) {
            int32_t value = 0;
            if (procs->getIntegerProc)
                procs->getIntegerProc(token, &value);
            const RecordedResult read = TranslateRecordedResult(value);
            block.SetReplayFlag(read.replayFlag);
            block.SetLastResultId(read.lastResultId);
            if (read.dabtoolError && parameters)
                parameters->SetBool("dabtool_error", true, false);
            return;
        }
        if (const std::optional<std::string> item = ReadDescriptorItemText(procs, token, key, type)) {
            const wxString name = RecordedItemName(*item);
            if (!name.empty())
                items->push_back(RecordedItem{name, *item});
        }
    });
}

void ShowCreateLayerWarning(wxWindow* parent)
{
    ShowWarningBox(parent, TranslateKey("@IPMHost.WarningsErrors.ErrorCreateLayer"), "ShowErrorCreateLayer");
}

}  // namespace

const std::vector<RecordedItem>& LastRecordedItems() { return RecordedItems(); }

void ReportUnappliedItems(const wxString& filter, const IPMHost& host)
{
    const wxString prefix = filter + ".";
    std::set<wxString> told;
    for (const RecordedItem& item : LastRecordedItems()) {
        if (!item.name.StartsWith(prefix) || host.UsedName(item.name) || !told.insert(item.name).second)
            continue;
        // The host reads these itself, for every filter.
        const wxString rest = item.name.Mid(prefix.length());
        if (rest.StartsWith("ControlPoint") || rest.Contains("SliderBaseEffect"))
            continue;
        std::fprintf(stderr, "fxsuite: the recorded item \"%s\" was not applied: %s has no parameter \"%s\"\n",
                     item.text.c_str(), static_cast<const char*>(filter.utf8_str()),
                     static_cast<const char*>(rest.utf8_str()));
    }
}

RecordedResult TranslateRecordedResult(int32_t recorded)
{
    switch (recorded) {
    case 1: return {1, kResultBrush, false};
    case 2: return {1, kResultNewLayer, false};
    case 3: return {1, kResultNewLayer, true};
    case 4: return {1, kResultApplyRecorded, false};
    default: return {0, recorded, false};
    }
}

int32_t TranslateResultForRecording(int32_t lastResultId, uint8_t replayFlag)
{
    if (lastResultId == kResultApply)
        return kResultApplyRecorded;
    if (replayFlag == 1 && lastResultId == kResultBrush)
        return kResultBrushReplayed;
    if (replayFlag == 1 && lastResultId == kResultNewLayer)
        return kResultNewLayerReplayed;
    return lastResultId;
}

void ReadScriptingDescriptor(bool created, bool parametersCall)
{
    PluginCallState& call = CurrentCall();
    std::optional<PluginDataBlock> block = call.Block();
    if (!block)
        return;
    if (parametersCall)
        block->SetDialogRequested(1);
    if (created)
        block->SetDialogRequested(parametersCall ? 1 : 0);
    if (parametersCall)
        return;
    block->SetReplayFlag(0);
    RecordedItems().clear();

    FilterRecord* record = call.Filter();
    PIDescriptorParameters* scripting = record ? record->descriptorParameters : nullptr;
    if (!scripting || !scripting->readDescriptorProcs || !scripting->descriptor)
        return;

    std::vector<RecordedItem>& items = RecordedItems();
    ReadRecordedKeys(scripting, *block, call.parameters, &items);
    // Items are applied in their order: of two for one parameter, the last
    // one counts, which the user is told.
    std::set<wxString> seen;
    std::set<wxString> told;
    for (const RecordedItem& item : items) {
        if (!seen.insert(item.name).second && told.insert(item.name).second)
            std::fprintf(stderr, "fxsuite: the recorded action gives \"%s\" more than once; the last value is used\n",
                         static_cast<const char*>(item.name.utf8_str()));
    }
    if (call.parameters) {
        call.parameters->ReadDescriptor(scripting);
        // Bound, the values read here are recorded again by Finish.
        for (const RecordedItem& item : items) {
            if (call.parameters->GetParam(item.name))
                call.parameters->BindListener(item.name, nullptr, 0);
        }
    }
    DisposeHostHandle(call.Procs(), reinterpret_cast<Handle>(scripting->descriptor));
    scripting->descriptor = nullptr;
}

namespace {

// Puts what `fill` writes into a new descriptor that replaces the host's.
template <class Fill>
void ReplaceDescriptor(Fill fill)
{
    PluginCallState& call = CurrentCall();
    FilterRecord* record = call.Filter();
    PIDescriptorParameters* scripting = record ? record->descriptorParameters : nullptr;
    if (!scripting || !scripting->writeDescriptorProcs)
        return;
    DescriptorTextWriter writer(scripting->writeDescriptorProcs, record->handleProcs);
    writer.Open();
    fill(writer);
    DisposeHostHandle(call.Procs(), reinterpret_cast<Handle>(scripting->descriptor));
    scripting->descriptor = writer.Close();
}

// 'dRes', and the bound parameters when given.
void WriteDescriptor(int32_t dialogResult, DynamicParameters* parameters)
{
    ReplaceDescriptor([&](DescriptorTextWriter& writer) {
        writer.PutInteger(keyDialogResult, dialogResult);
        if (parameters)
            parameters->WriteDescriptor(writer, false);
    });
}

}  // namespace

int16_t WriteScriptingDescriptor(PluginDataBlock& block)
{
    FilterRecord* record = CurrentCall().Filter();
    if (!record || !record->descriptorParameters)
        return 0;
    const int32_t recorded = TranslateResultForRecording(block.GetLastResultId(), block.GetReplayFlag());
    block.SetLastResultId(recorded);
    WriteDescriptor(recorded, CurrentCall().parameters);
    return 0;
}

void WriteRepeatDescriptor() { WriteDescriptor(kResultApply, nullptr); }

void WriteUnfitItemDescriptor(const wxString& name)
{
    const DynamicParameters* parameters = CurrentCall().parameters;
    const ParamObject* param = parameters ? parameters->GetParam(name) : nullptr;
    if (!param)
        return;
    ReplaceDescriptor([&](DescriptorTextWriter& writer) { param->WriteDescriptorText(writer, name); });
}

int32_t RunFilterDialog(wxWindow* parent, IPMHostFilterRegistry* registry)
{
    PluginCallState& call = CurrentCall();
    FilterRecord* record = call.Filter();
    if (record && record->descriptorParameters && record->descriptorParameters->playInfo != plugInDialogDisplay)
        return kResultApply;
    std::unique_ptr<ModalDialog> dialog = CreateHostDialog(parent, call.parameters, record, registry);
    const int32_t result = dialog->ShowModal();
    dialog.reset();
    if (std::optional<PluginDataBlock> block = call.Block())
        block->SetLastResultId(result);
    return result;
}

int32_t DecideDialogResult(wxWindow* parent, IPMHostFilterRegistry* registry)
{
    PluginCallState& call = CurrentCall();
    FilterRecord* record = call.Filter();
    DynamicParameters* parameters = call.parameters;
    bool brushBlocked = false;
    if (parameters && !parameters->GetBool("dabtool_error", &brushBlocked))
        brushBlocked = false;
    const bool recordedAsLayer = brushBlocked;
    auto block = [&] {
        brushBlocked = true;
        if (parameters)
            parameters->SetBool("disable_brush", true, false);
    };
    if (!record || !record->descriptorParameters)
        block();
    if (!record || record->hostSig != kHostSignature8BIM)
        block();
    if (!record || !record->supportsAlternateLayouts)
        block();

    std::optional<PluginDataBlock> data = call.Block();
    if (!data || data->GetDialogRequested() == 0) {
        // Without the dialog the warning is for a recorded brush or new
        // layer that lands on the image instead; a recorded apply loses
        // nothing, so a host without layers replays it silently.
        const bool layerReplayed =
            data && data->GetReplayFlag() == 1 &&
            (data->GetLastResultId() == kResultBrush || data->GetLastResultId() == kResultNewLayer);
        if (brushBlocked && (recordedAsLayer || layerReplayed))
            ShowCreateLayerWarning(parent);
        if (data)
            data->SetLastResultId(kResultApply);
        return kResultApply;
    }
    int32_t result = RunFilterDialog(parent, registry);
    if (brushBlocked && (result == kResultBrush || result == kResultNewLayer)) {
        ShowCreateLayerWarning(parent);
        data->SetLastResultId(kResultApply);
        result = kResultApply;
    }
    return result;
}

}  // namespace fxsuite
