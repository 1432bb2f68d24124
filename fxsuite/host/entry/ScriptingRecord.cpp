#include "ScriptingRecord.h"

#include "params/DescriptorTextReader.h"
#include "params/DescriptorTextWriter.h"
#include "params/DynamicParameters.h"
#include "params/ValueText.h"
#include "imaging/tables/SplineCurve.h"
#include "host/dialogs/HostDialogs.h"
#include "host/effect/EffectRegistry.h"
#include "host/filterlist/DialogNames.h"
#include "host/filterlist/IPMHostFilterEntry.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "localization/LocalizationTable.h"
#include "host/call/PluginCallState.h"
#include "host/dialogs/WarningBox.h"
#include "host/services/IPMHost.h"
#include "fxcommon/MessageQuote.h"
#include "fxcommon/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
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

// Why a colour or point value cannot be read, or nothing. The parameter
// would keep what it held (black or the corner for a new one) and the run
// would report a picture nobody asked for as done; the dialog writes no
// colour component outside 0..255, which the colour would cut to 8 bits.
std::string WrongValue(const char* kind, const wxString& value)
{
    int32_t numbers[3] = {0, 0, 0};
    if (std::strcmp(kind, "col:") == 0) {
        if (!ValueText::ParseIntTokens(value, 3, numbers))
            return "holds a colour that is not three whole numbers, as in (255,128,0)";
        for (int32_t n : numbers)
            if (n < 0 || n > 255)
                return "holds a colour component outside 0 to 255";
    }
    if (std::strcmp(kind, "pt:") == 0 && !ValueText::ParseIntTokens(value, 2, numbers))
        return "holds a point that is not two whole numbers, as in (120,80)";
    return "";
}

// The parameter name of a recorded item "prefix name=value", or why the item
// cannot be read: the parameter set would pass it over, or take it for a
// name no effect of this module reads, or its value for none.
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
    return WrongValue(kind, wxString::FromUTF8(value));
}

// Walks the recorded keys once: applies every 'dRes' to the block,
// collects the parameter items, keeps the first that cannot be read, and
// answers every item text in its order for the parameter set to apply.
std::vector<std::string> ReadRecordedKeys(PIDescriptorParameters* scripting, PluginDataBlock& block,
                                          DynamicParameters* parameters, RecordedAction* recorded)
{
    std::vector<std::string> texts;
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
        if (std::optional<std::string> item = ReadDescriptorItemText(procs, token, key, type, &cut)) {
            wxString name;
            const std::string why = cut ? "holds a NUL byte" : ReadItemName(*item, &name);
            if (why.empty())
                recorded->items.push_back(RecordedItem{name, *item, key});
            else if (!recorded->firstUnreadable)
                recorded->firstUnreadable = UnreadableItem{*item, why};
            texts.push_back(std::move(*item));
        }
    });
    return texts;
}

void ShowCreateLayerWarning(wxWindow* parent)
{
    ShowWarningBox(parent, TranslateKey("@IPMHost.WarningsErrors.ErrorCreateLayer"), "ShowErrorCreateLayer");
}

wxString KeyText(DescriptorKeyID key)
{
    wxString text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char>((key >> shift) & 0xFF);
    return text;
}

// n of "curvePoint[n]", or nothing for a part of another form. The engine
// and the editor name a point by %d, so "[02]", "[+2]" or "[ 2]" name none.
std::optional<long> PointNumber(const wxString& part)
{
    constexpr size_t kOpen = 11;  // "curvePoint["
    if (!part.StartsWith("curvePoint[") || !part.EndsWith("]") || part.length() < kOpen + 2)
        return std::nullopt;
    const std::string digits = part.Mid(kOpen, part.length() - kOpen - 1).utf8_string();
    const size_t first = !digits.empty() && digits[0] == '-' ? 1 : 0;
    if (digits.size() <= first || digits.find_first_not_of("0123456789", first) != std::string::npos ||
        (digits[first] == '0' && digits.size() > first + 1) || (first == 1 && digits[1] == '0'))
        return std::nullopt;
    long n = 0;
    if (!wxString(digits).ToLong(&n))
        return std::nullopt;
    return n;
}

// Why an item under the curve editor `control` names nothing the editor
// keeps, or nothing: its channels, their tables, value ranges and counts,
// and points 1 to the count the set holds.
wxString CurveItemFault(const wxString& full, const wxString& control, const wxString& sub,
                        const DynamicParameters& parameters)
{
    static const char* const kChannels[] = {"luminance", "red", "green", "blue"};
    if (sub == "channel")
        return "";
    const wxString channel = sub.BeforeFirst('.');
    const wxString part = sub.Contains(".") ? sub.AfterFirst('.') : wxString();
    if (std::find(std::begin(kChannels), std::end(kChannels), channel) == std::end(kChannels))
        return "the curve editor \"" + control + "\" has no channel \"" + channel + "\"";
    if (part.empty() || part == "curve" || part == "curvePointCount" || part == "ymin" || part == "ymax")
        return "";
    const std::optional<long> n = PointNumber(part);
    if (!n)
        return "the curve editor \"" + control + "\" keeps no \"" + part + "\"";
    int count = 0;
    const wxString countName = full.BeforeLast('.') + ".curvePointCount";
    if (!parameters.GetInt(countName, &count))
        count = 0;
    count = std::clamp(count, 0, kMostCurvePoints);
    if (*n < 1 || *n > count)
        return wxString::Format("the curve holds points 1 to %d (its \"curvePointCount\")", count);
    return "";
}

// Whether `rest` names a part of the curve `control`: one its dialog
// edits, or the film-type engine's "curves", which an effect without the
// editor still reads (its defaults name the channels' counts on its host).
bool CurveItem(const wxString& effect, const wxString& rest, const IPMHost* host, const DialogNames& dialog)
{
    const wxString control = rest.BeforeFirst('.');
    if (!rest.Contains(".") || dialog.IsCurve(control))
        return rest.Contains(".");
    return control == "curves" && host &&
           (host->UsedName(effect + "." + rest) || host->UsedName(effect + ".curves.luminance.curvePointCount"));
}

// Why a recorded value of a name the effect has does not act as recorded,
// or nothing: a curve count the engine cannot hold, a choice past its
// entries (-1, which the dialog writes for no choice, acts as entry 0
// unnoted).
wxString ValueFault(const wxString& effect, const wxString& full, const wxString& rest, const IPMHost* host,
                    const DialogNames& dialog, const DynamicParameters& parameters)
{
    int value = 0;
    if (!parameters.GetInt(full, &value))
        return "";
    if (rest.EndsWith(".curvePointCount") && CurveItem(effect, rest, host, dialog) &&
        (value < 0 || value > kMostCurvePoints))
        return wxString::Format("a curve holds 0 to %d points; it acts as %d", kMostCurvePoints,
                                std::clamp(value, 0, kMostCurvePoints));
    if (const std::optional<int> choices = dialog.Choices(rest); choices && value >= *choices)
        return wxString::Format("the choice has %d entries, numbered from 0; it acts as entry 0", *choices);
    return "";
}

// What the effect of class `effect` has of `rest` (the name after
// "Class."): empty when it has it, else what is wrong.
wxString ItemFault(const wxString& effect, const wxString& full, const wxString& rest, const IPMHost* host,
                   const DialogNames& dialog, const DynamicParameters& parameters)
{
    if (rest.empty())
        return "it names no parameter (a name is the effect's class, a dot and its key)";
    // The host reads the control points and base opacity itself, for every
    // filter.
    if (rest.StartsWith("ControlPoint") || rest.Contains(kBaseEffectSliderName))
        return "";
    const wxString control = rest.BeforeFirst('.');
    if (CurveItem(effect, rest, host, dialog)) {
        if (host && host->UsedName(full))
            return "";
        const wxString fault = CurveItemFault(full, control, rest.AfterFirst('.'), parameters);
        return fault.empty() ? "" : "it was not applied: " + fault;
    }
    if ((host && host->UsedName(full)) || dialog.Writes(rest))
        return "";
    return "it was not applied: " + effect + " has no parameter \"" + rest + "\"";
}

}  // namespace

void ReportUnappliedItems(const std::vector<RecordedItem>& items, IPMHostFilterRegistry& registry,
                          const DynamicParameters& parameters)
{
    // What the dialog writes, per effect, read from its description once.
    std::map<wxString, DialogNames> dialogs;
    // Of two items for one name the last one's value is used: it is the
    // one judged and named.
    std::map<wxString, const RecordedItem*> last;
    for (const RecordedItem& item : items)
        last[item.name] = &item;
    for (const RecordedItem& item : items) {
        if (item.name == "SelectedFilter" || last[item.name] != &item)
            continue;
        const wxString effect = item.name.BeforeFirst('.');
        const wxString rest = item.name.Contains(".") ? item.name.AfterFirst('.') : wxString();
        auto dialog = dialogs.find(effect);
        if (dialog == dialogs.end())
            dialog = dialogs.emplace(effect, DialogNames(registry.GetUIDescription(effect).utf8_string())).first;
        // Fetching the description made the effect, whose defaults name its
        // parameters on its host.
        const IPMHostFilterEntry* entry = registry.GetEntry(effect);
        const IPMHost* host = entry ? entry->GetHost() : nullptr;
        wxString fault = ItemFault(effect, item.name, rest, host, dialog->second, parameters);
        if (fault.empty() && !rest.empty())
            fault = ValueFault(effect, item.name, rest, host, dialog->second, parameters);
        if (!fault.empty())
            std::fprintf(stderr, "fxsuite: key %s: the recorded item %s: %s\n",
                         static_cast<const char*>(KeyText(item.key).utf8_str()),
                         fxcommon::QuoteForMessage(item.text).c_str(), static_cast<const char*>(fault.utf8_str()));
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

RecordedAction ReadScriptingDescriptor(bool created, bool parametersCall)
{
    RecordedAction recorded;
    PluginCallState& call = CurrentCall();
    std::optional<PluginDataBlock> block = call.Block();
    if (!block)
        return recorded;
    if (parametersCall)
        block->SetDialogRequested(1);
    if (created)
        block->SetDialogRequested(parametersCall ? 1 : 0);
    if (parametersCall)
        return recorded;
    block->SetReplayFlag(0);

    FilterRecord* record = call.Filter();
    PIDescriptorParameters* scripting = record ? record->descriptorParameters : nullptr;
    if (!scripting || !scripting->readDescriptorProcs || !scripting->descriptor)
        return recorded;

    const std::vector<std::string> texts = ReadRecordedKeys(scripting, *block, call.parameters, &recorded);
    // Items are applied in their order: of two for one parameter, the last
    // one counts, which the user is told.
    std::set<wxString> seen;
    std::set<wxString> told;
    for (const RecordedItem& item : recorded.items) {
        if (!seen.insert(item.name).second && told.insert(item.name).second)
            std::fprintf(stderr, "fxsuite: the recorded action gives %s more than once; the last value is used\n",
                         fxcommon::QuoteForMessage(item.name.utf8_string()).c_str());
    }
    if (call.parameters) {
        for (const std::string& text : texts)
            call.parameters->ApplyDescriptorText(text);
        // Bound, the values read here are recorded again by Finish.
        for (const RecordedItem& item : recorded.items) {
            if (call.parameters->GetParam(item.name))
                call.parameters->BindListener(item.name, nullptr, 0);
        }
    }
    DisposeHostHandle(call.Procs(), reinterpret_cast<Handle>(scripting->descriptor));
    scripting->descriptor = nullptr;
    return recorded;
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

bool RefuseUnreadableItem(const RecordedAction& recorded)
{
    const std::optional<UnreadableItem>& item = recorded.firstUnreadable;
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
