// Quick-save slots: one configuration entry per parameter of a filter.
#include "DynamicParameters.h"

#include <wx/confbase.h>

#include <iterator>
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
        const auto kept = keptSlotTexts_.find(group + name);
        if (kept != keptSlotTexts_.end() && entry.second->IsEqual(*kept->second.value))
            config->Write(group + name, kept->second.text);
        else
            entry.second->WriteConfig(config, group + name);
    }
}

std::vector<wxString> DynamicParameters::ReadSlotGroup(const wxString& prefix, const wxString& slot,
                                                       wxConfigBase* config)
{
    std::vector<wxString> refused;
    if (!config)
        return refused;
    const wxString group = prefix + "[" + slot + "].";
    for (auto it = keptSlotTexts_.begin(); it != keptSlotTexts_.end();)
        it = it->first.StartsWith(group) ? keptSlotTexts_.erase(it) : std::next(it);
    // What the stored text left a parameter at, when it refused the text.
    auto keep = [&](const wxString& name, const wxString& text) {
        keptSlotTexts_[group + name] = KeptSlotText{text, GetParam(name)->Clone()};
        refused.push_back(name);
    };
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
        wxString name = entryKey.AfterFirst('.');
        wxString text;
        config->Read(entryKey, &text, wxString());
        if (!GetParam(name)) {
            // The file holds one entry for names that differ in case alone.
            for (const auto& entry : map_)
                if (entry.first.IsSameAs(name, false)) {
                    name = entry.first;
                    break;
                }
        }
        int outcome = kParamOk;
        if (SetFromText(name, text, true, true, &outcome)) {
            if (outcome != kParamOk)
                keep(name, text);
            continue;
        }

        // A name the filter has not made yet (a curve's further points, say)
        // belongs to the nearest ancestor that exists.
        const bool isPoint = text.Contains("(") && text.Contains(",") && text.Contains(")");
        bool made = false;
        for (wxString parent = ParentName(name); !parent.empty(); parent = ParentName(parent)) {
            const ParamObject* holder = GetParam(parent);
            if (!holder)
                continue;
            if (isPoint)
                SetPointFromText(name, text);
            else
                SetIntFromText(name, text);
            if (!made && GetParam(name)->SetFromString(text, false) != kParamOk)
                keep(name, text);
            made = true;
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
    return refused;
}

}  // namespace fxsuite
