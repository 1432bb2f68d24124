// The filters offered in one host call, by class name: made from the
// effects module's list, narrowed and ordered by the filter list file.
// Everything behind an entry (host record, effect, filter object) is made
// on first use and destroyed by Clear. Host's thread only.
#pragma once

#include "IPMHostFilterEntry.h"
#include "imaging/pixels/IPMRect.h"

#include "fxplugin.h"

#include <wx/string.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace fxsuite {

class DynamicParameters;
struct ModuleInterface;

class IPMHostFilterRegistry {
public:
    // LoadModule's answers.
    enum : int32_t { kLoaded = 0, kNoModule = 2 };

    // Neither the filter record nor the parameter set is owned.
    IPMHostFilterRegistry(FilterRecord* record, DynamicParameters* parameters, const IPMSize& imageSize,
                          const IPMRect& filterRect, int32_t hostMode);
    // Clear, then the shared "selection" control-point type goes too.
    ~IPMHostFilterRegistry();
    IPMHostFilterRegistry(const IPMHostFilterRegistry&) = delete;
    IPMHostFilterRegistry& operator=(const IPMHostFilterRegistry&) = delete;

    // Queries by exact class name; a name without entry gets the empty answer.
    int32_t GetFilterCount() const { return static_cast<int32_t>(entries_.size()); }
    bool HasFilter(const wxString& name) const { return Find(name) != nullptr; }
    wxString GetDisplayName(const wxString& name) const;
    int32_t GetFilterIndex(const wxString& name) const;
    bool GetFilterFlag(const wxString& name) const;
    void SetFilterFlag(const wxString& name, bool flag);
    ControlPointTypeMap* GetControlPointTypes(const wxString& name);
    // These three make what they answer on first use.
    IPMEffectInterface* GetEffectInterface(const wxString& name);
    IPMFilterObject* GetFilterObject(const wxString& name);
    wxString GetUIDescription(const wxString& name);
    IPMHostFilterEntry* GetEntry(const wxString& name) const { return Find(name); }

    void SetLocalizationPrefix(const wxString& prefix) { localizationPrefix_ = prefix; }
    // Appends the names of the filter list file in the module's folder, for
    // the current language. False when there is no folder, no readable file
    // or no list in it.
    bool ReadConfigXML(const wxString& moduleFolder);
    // Makes one entry per registered effect, only those the filter list
    // names when it names any. With load false nothing is made.
    int32_t LoadModule(const wxString& modulePath, bool load);
    // Registers the module's texts: a "loc" file beside the module when a
    // path is given, then the module's built-in texts.
    void LoadModuleTexts(const wxString& modulePath);
    // The class names to offer, in order: the filter list's, or, without
    // one, every entry once, by display name and then class name (which then
    // becomes the filter list).
    void ListFilterNames(std::vector<wxString>* out);
    void Clear();

    const std::vector<wxString>& GetFilterList() const { return filterList_; }
    int32_t GetHostCount() const { return hostCount_; }
    const ModuleInterface* GetModule() const { return module_; }

private:
    IPMHostFilterEntry* Find(const wxString& name) const;
    void CreateHost(IPMHostFilterEntry* entry);
    void CreateEffect(IPMHostFilterEntry* entry);

    DynamicParameters* parameters_;
    IPMSize imageSize_;
    IPMRect filterRect_;
    int32_t hostMode_;
    FilterRecord* record_;
    const ModuleInterface* module_ = nullptr;
    int32_t hostCount_ = 0;
    std::map<wxString, std::unique_ptr<IPMHostFilterEntry>> entries_;
    std::vector<wxString> filterList_;
    wxString localizationPrefix_;
};

}  // namespace fxsuite
