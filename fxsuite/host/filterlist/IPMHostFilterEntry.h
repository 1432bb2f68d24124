// One filter offered in a host call: its names and position, and what is
// made for it on first use (host record, effect, filter object, UI
// description). Only the filter registry creates and fills entries.
#pragma once

#include "host/effect/IPMEffectInterface.h"

#include <wx/string.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace fxsuite {

class ControlPointType;
class IPMFilterObject;
class IPMHost;

using ControlPointTypeMap = std::map<wxString, ControlPointType*>;

class IPMHostFilterEntry {
public:
    IPMHostFilterEntry(const wxString& className, const wxString& displayName, int32_t index);
    // Releases everything made for the entry.
    ~IPMHostFilterEntry();
    IPMHostFilterEntry(const IPMHostFilterEntry&) = delete;
    IPMHostFilterEntry& operator=(const IPMHostFilterEntry&) = delete;

    const wxString& GetClassName() const { return className_; }
    // The class name as the module spells it, byte for byte.
    const std::string& GetClassName8() const { return className8_; }
    const wxString& GetDisplayName() const { return displayName_; }
    int32_t GetIndex() const { return index_; }
    int32_t GetHostNumber() const { return hostNumber_; }
    IPMHost* GetHost() const { return host_.get(); }
    IPMEffectInterface* GetEffect() const { return effect_; }
    IPMFilterObject* GetFilterObject() const { return filterObject_.get(); }
    const wxString& GetCachedUIDescription() const { return uiDescription_; }
    // Set by the dialog once it has built the filter's panel: whether the
    // filter has control points.
    bool GetControlPointsFlag() const { return controlPoints_; }
    void SetControlPointsFlag(bool flag) { controlPoints_ = flag; }
    // Filled by the dialog's panel builder; the entry deletes every type but
    // the shared "selection" one.
    ControlPointTypeMap& GetControlPointTypes() { return controlPointTypes_; }

private:
    friend class IPMHostFilterRegistry;

    // Filter object first, then the effect it runs, then the host record the
    // effect holds; then the control-point types.
    void Release();

    wxString className_;
    std::string className8_;
    wxString displayName_;
    std::unique_ptr<IPMFilterObject> filterObject_;
    IPMEffectInterface* effect_ = nullptr;  // released through its Release entry
    wxString uiDescription_;
    std::unique_ptr<IPMHost> host_;
    ControlPointTypeMap controlPointTypes_;
    int32_t index_;
    int32_t hostNumber_ = -1;
    bool controlPoints_ = false;
};

}  // namespace fxsuite
