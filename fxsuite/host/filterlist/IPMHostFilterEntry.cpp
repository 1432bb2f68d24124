#include "IPMHostFilterEntry.h"

#include "ControlPointType.h"
#include "host/filterobject/IPMFilterObject.h"
#include "host/services/IPMHost.h"

#include <set>

namespace fxsuite {

IPMHostFilterEntry::IPMHostFilterEntry(const wxString& className, const wxString& displayName, int32_t index)
    : className_(className), displayName_(displayName), index_(index)
{
    // Names come from the module widened byte by byte; this gives its bytes back.
    const wxCharBuffer bytes = className.mb_str(wxConvISO8859_1);
    className8_ = bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string();
}

IPMHostFilterEntry::~IPMHostFilterEntry() { Release(); }

void IPMHostFilterEntry::Release()
{
    filterObject_.reset();
    if (effect_) {
        IPMEffectInterface* effect = effect_;
        effect_ = nullptr;
        if (effect->Release)
            effect->Release(effect);
    }
    host_.reset();
    uiDescription_.clear();
    // A type filed under two names is still deleted once.
    std::set<ControlPointType*> owned;
    for (auto& [name, type] : controlPointTypes_) {
        if (type && type->GetName() != "selection")
            owned.insert(type);
    }
    controlPointTypes_.clear();
    for (ControlPointType* type : owned)
        delete type;
}

}  // namespace fxsuite
