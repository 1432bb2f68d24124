#include "ScriptingRecord.h"

#include "params/DescriptorTextReader.h"
#include "params/DescriptorTextWriter.h"
#include "params/DynamicParameters.h"
#include "host/dialogs/HostDialogs.h"
#include "host/effect/EffectRegistry.h"
#include "host/filterlist/DialogNames.h"
#include "localization/LocalizationTable.h"
#include "host/call/PluginCallState.h"
#include "host/dialogs/WarningBox.h"
#include "host/services/IPMHost.h"
#include "fxcommon/MessageQuote.h"
#include "fxcommon/Utf8.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace fxsuite {

namespace {

constexpr uint32_t kHostSignature8BIM = FX_FOURCC('8', 'B', 'I', 'M');

bool RegisteredEffect(const std::string& className)
{
    for (const EffectNode* node = EffectRegistry::Head(); node; node = node->next)
        if (node->className && className == node->className)
            return true;
    return false;
}

// The parameter name of a recorded item "prefix name=value", or why the item
// cannot be read: the parameter set would pass it over, or take it for a
// name no effect of this module reads.
std::string ReadItemName(const std::string& item, wxString* name)
{
    const size_t equals = item.find('=');
    if (equals == std::string::npos)
        return "has no \"=\" between name and value";
    const char* kind = nullptr;
    for (const char* prefix : kDescriptorItemPrefixes) {
        const size_t length = std::strlen(prefix);
        if (equals >= length && item.compare(0, length, prefix) == 0) {
            kind = prefix;
            break;
        }
    }
    if (!kind) {
        std::string kinds;
        for (const char* prefix : kDescriptorItemPrefixes)
            kinds += std::string(kinds.empty() ? "" : ", ") + prefix;
        return "begins with no kind (" + kinds + ")";
    }
    const std::string nameBytes = item.substr(std::strlen(kind), equals - std::strlen(kind));
    const std::string value = item.substr(equals + 1);
    *name = wxString::FromUTF8(nameBytes);
    if (!fxcommon::IsValidUtf8(nameBytes) || !fxcommon::IsValidUtf8(value))
        return "is not UTF-8 text";
    if (nameBytes != "SelectedFilter" && !RegisteredEffect(nameBytes.substr(0, nameBytes.find('.'))))
        return "names no effect of this module (a name is the effect's class, a dot and its key)";
    return "";
}

std::vector<RecordedItem>& RecordedItems()
{
    static std::vector<RecordedItem> items;
    return items;
}

std::optional<UnreadableItem>& Unreadable()
{
    static std::optional<UnreadableItem> item;
    return item;
}

// Walks the recorded keys once: applies every 'dRes' to the block,
// collects the parameter items and keeps the first that cannot be read.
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
        bool cut = false;
        if (const std::optional<std::string> item = ReadDescriptorItemText(procs, token, key, type, &cut)) {
            wxString name;
            const std::string why = cut ? "holds a NUL byte" : ReadItemName(*item, &name);
            if (why.empty())
                items->push_back(RecordedItem{name, *item});
            else if (!Unreadable())
                Unreadable() = UnreadableItem{*item, why};
        }
    });
}

void ShowCreateLayerWarning(wxWindow* parent)
{
    ShowWarningBox(parent, TranslateKey("@IPMHost.WarningsErrors.ErrorCreateLayer"), "ShowErrorCreateLayer");
}

}  // namespace

const std::vector<RecordedItem>& LastRecordedItems() { return RecordedItems(); }

const std::optional<UnreadableItem>& FirstUnreadableItem() { return Unreadable(); }

void ReportUnappliedItems(const wxString& filter, const IPMHost& host, const DialogNames& dialog)
{
    const wxString prefix = filter + ".";
    std::set<wxString> told;
    for (const RecordedItem& item : LastRecordedItems()) {
        if (!item.name.StartsWith(prefix) || host.UsedName(item.name) || !told.insert(item.name).second)
            continue;
        // The host reads the control points and base opacity itself, for
        // every filter; the dialog's own values are set again as recorded,
        // with nothing to apply.
        const wxString rest = item.name.Mid(prefix.length());
        if (rest.StartsWith("ControlPoint") || rest.Contains(kBaseEffectSliderName) || dialog.Writes(rest))
            continue;
        std::fprintf(stderr, "fxsuite: the recorded item %s was not applied: %s has no parameter %s\n",
                     fxcommon::QuoteForMessage(item.text).c_str(), static_cast<const char*>(filter.utf8_str()),
                     fxcommon::QuoteForMessage(rest.utf8_string()).c_str());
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
    Unreadable().reset();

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
            std::fprintf(stderr, "fxsuite: the recorded action gives %s more than once; the last value is used\n",
                         fxcommon::QuoteForMessage(item.name.utf8_string()).c_str());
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

bool RefuseUnreadableItem()
{
    const std::optional<UnreadableItem>& item = FirstUnreadableItem();
    if (!item)
        return false;
    std::fprintf(stderr, "fxsuite: the recorded item %s cannot be read: it %s\n",
                 fxcommon::QuoteForMessage(item->text).c_str(), item->why.c_str());
    ReplaceDescriptor([&](DescriptorTextWriter& writer) { writer.PutItemBytes(item->text); });
    return true;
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
