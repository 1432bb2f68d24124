// Recording a filter run in the host's scripting descriptor and playing it
// back: the integer 'dRes' (the run's result, or a replay command another
// party wrote) and one text item per bound parameter.
#pragma once

#include "host/call/PluginDataBlock.h"

#include <wx/string.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class wxWindow;

namespace fxsuite {

class DynamicParameters;
class IPMHostFilterRegistry;

// 'dRes' as Prepare reads it.
struct RecordedResult {
    uint8_t replayFlag;
    int32_t lastResultId;
    bool dabtoolError;  // the replay command also refuses the brush and new-layer results
};
RecordedResult TranslateRecordedResult(int32_t recorded);
// The block's last result id as Finish records it.
int32_t TranslateResultForRecording(int32_t lastResultId, uint8_t replayFlag);

// The parameter items of a recorded action, in their order: the full
// parameter name and the item as recorded.
struct RecordedItem {
    wxString name;
    std::string text;
    DescriptorKeyID key;
};
// A recorded parameter item that cannot be read (no "=", no kind, a NUL
// byte, not UTF-8, or a name of no effect of this module), as recorded,
// and why.
struct UnreadableItem {
    std::string text;
    std::string why;
};
// What Prepare read of the recorded action, for the Start after it: the
// items it could read and the first it could not.
struct RecordedAction {
    std::vector<RecordedItem> items;
    std::optional<UnreadableItem> firstUnreadable;
};

// With the current call's block locked and parameter set built. The
// Parameters call only raises the dialog-requested flag; Prepare walks the
// descriptor once: it reads 'dRes' and the parameter items, applies the
// items to the set, binds what it read so Finish records it again, takes
// over the descriptor handle and answers what it read.
RecordedAction ReadScriptingDescriptor(bool created, bool parametersCall);
// A start refused for an item that cannot be read: says which and why, and
// hands it back in the descriptor, so the host can name the line it came
// from. False when every item could be read.
bool RefuseUnreadableItem(const RecordedAction& recorded);
// After a run of the filter: a note on standard error, naming its key, for
// each recorded item that names no parameter of its effect (one the effect
// sets or reads, a value the dialog writes for it, a control point), of
// whichever effect, and for a curve count or choice that does not act as
// recorded; nothing else changes.
void ReportUnappliedItems(const std::vector<RecordedItem>& items, IPMHostFilterRegistry& registry,
                          const DynamicParameters& parameters);

// 'dRes' and every bound parameter. Always 0.
int16_t WriteScriptingDescriptor(PluginDataBlock& block);
// The repeat shortcut's descriptor: 'dRes' 5100 and nothing else.
void WriteRepeatDescriptor();
// After a start refused for a parameter of the wrong kind: a descriptor
// holding only that parameter's item, as it is held, so the host can find
// the recorded item the start could not use. Nothing for a missing name.
void WriteUnfitItemDescriptor(const wxString& name);

// Runs the filter dialog unless the host's play information says not to
// show it (then 5100 without touching the block).
int32_t RunFilterDialog(wxWindow* parent, IPMHostFilterRegistry* registry);
// Start's choice of the result id once the effects module is loaded:
// straight to 5100 without a preceding Parameters call, else the dialog;
// brush and new-layer results the host cannot take become 5100 after the
// create-layer warning.
int32_t DecideDialogResult(wxWindow* parent, IPMHostFilterRegistry* registry);

}  // namespace fxsuite
