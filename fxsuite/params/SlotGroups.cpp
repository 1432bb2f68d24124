// Quick-save slots: one configuration entry per parameter of a filter.
#include "DynamicParameters.h"

#include <wx/confbase.h>

#include <vector>

namespace fxsuite {

void DynamicParameters::WriteSlotGroup(const wxString& prefix, const wxString& slot, wxConfigBase* config)
{
    if (!config)
        return;
    const wxString ownPrefix = prefix + ".";
    const wxString controlPoints = prefix + ".ControlPoint";
    const wxString group = prefix + "[" + slot + "].";
    for (const auto& entry : map_) {
        const wxString& name = entry.first;
        if (!name.StartsWith(ownPrefix) || name.StartsWith(controlPoints) || name.Contains("SliderBaseEffect"))
            continue;
        entry.second->WriteConfig(config, group + name);
    }
}

void DynamicParameters::ReadSlotGroup(const wxString& prefix, const wxString& slot, wxConfigBase* config)
{
    if (!config)
        return;
    const wxString group = prefix + "[" + slot + "].";
    std::vector<wxString> keys;
    wxString key;
    long cookie = 0;
    for (bool more = config->GetFirstEntry(key, cookie); more; more = config->GetNextEntry(key, cookie)) {
        // A '/' is the file's group separator: a name holding one, which only
        // a damaged file carries, could never be stored back the same way.
        if (key.StartsWith(group) && !key.Contains(".fixmode") && !key.Contains(".values") &&
            !key.StartsWith(group + "ControlPoint") && !key.Contains("SliderBaseEffect") && !key.Contains("/"))
            keys.push_back(key);
    }

    for (const wxString& entryKey : keys) {
        const wxString name = entryKey.AfterFirst('.');
        wxString text;
        config->Read(entryKey, &text, wxString());
        if (SetFromText(name, text, true, true))
            continue;

        // A name the filter has not made yet (a curve's further points, say)
        // belongs to the nearest ancestor that exists.
        const bool isPoint = text.Contains("(") && text.Contains(",") && text.Contains(")");
        for (wxString parent = ParentName(name); !parent.empty(); parent = ParentName(parent)) {
            const ParamObject* holder = GetParam(parent);
            if (!holder)
                continue;
            if (isPoint)
                SetPointFromText(name, text);
            else
                SetIntFromText(name, text);
            DynamicControlInterface* listener = holder->GetListener();
            if (!listener)
                continue;
            BindListener(name, listener, 0);
            const ParamObject* param = GetParam(name);
            param->SendToListener(name, listener);
            param->SendToListener(name, listener);
            break;
        }
    }
}

}  // namespace fxsuite
