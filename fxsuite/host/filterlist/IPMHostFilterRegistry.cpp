/*
 * Answers queries about the effects module's filters by class name, from a map of entries that
 * LoadModule fills and Clear empties. The filter list and the localization prefix have to be set
 * before LoadModule, as it uses both while it makes the entries. What stands behind an entry is
 * built on demand in a chain: the filter object asks for the effect, and the effect needs the host
 * record. ListFilterNames gives the order to offer.
 */
#include "IPMHostFilterRegistry.h"

#include "ControlPointType.h"
#include "params/DynamicParameters.h"
#include "FilterListFile.h"
#include "host/filterobject/IPMFilterObject.h"
#include "host/services/IPMHost.h"
#include "localization/LocalizationTable.h"
#include "host/effect/ModuleInterface.h"

#include <algorithm>
#include <vector>

namespace fxsuite {

IPMHostFilterRegistry::IPMHostFilterRegistry(FilterRecord* record, DynamicParameters* parameters,
                                             const IPMSize& imageSize, const IPMRect& filterRect, int32_t hostMode)
    : parameters_(parameters), imageSize_(imageSize), filterRect_(filterRect), hostMode_(hostMode), record_(record)
{
}

IPMHostFilterRegistry::~IPMHostFilterRegistry()
{
    // The entries' type maps can still point at the shared selection type, so it goes only after
    // they are gone.
    Clear();
    DeleteSelectionControlPointType();
}

IPMHostFilterEntry* IPMHostFilterRegistry::Find(const wxString& name) const
{
    const auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second.get();
}

wxString IPMHostFilterRegistry::GetDisplayName(const wxString& name) const
{
    const IPMHostFilterEntry* entry = Find(name);
    return entry ? entry->displayName_ : wxString();
}

int32_t IPMHostFilterRegistry::GetFilterIndex(const wxString& name) const
{
    const IPMHostFilterEntry* entry = Find(name);
    // -1 is never a real index, as LoadModule counts from 0.
    return entry ? entry->index_ : -1;
}

bool IPMHostFilterRegistry::GetFilterFlag(const wxString& name) const
{
    const IPMHostFilterEntry* entry = Find(name);
    return entry && entry->controlPoints_;
}

void IPMHostFilterRegistry::SetFilterFlag(const wxString& name, bool flag)
{
    if (IPMHostFilterEntry* entry = Find(name))
        entry->controlPoints_ = flag;
}

// The pointer leads into the entry, so it holds only until the next Clear or LoadModule.
ControlPointTypeMap* IPMHostFilterRegistry::GetControlPointTypes(const wxString& name)
{
    IPMHostFilterEntry* entry = Find(name);
    return entry ? &entry->controlPointTypes_ : nullptr;
}

void IPMHostFilterRegistry::CreateHost(IPMHostFilterEntry* entry)
{
    entry->host_ = std::make_unique<IPMHost>(record_, entry->className_, parameters_);
    // Numbers follow the order of first use, not the filter index, and run on after Clear: with
    // two hosts made before a reload, the next one gets 2.
    entry->hostNumber_ = hostCount_++;
}

void IPMHostFilterRegistry::CreateEffect(IPMHostFilterEntry* entry)
{
    if (!module_ || !module_->CreateEffect)
        return;
    // A host left from an attempt that gave no effect is used again, so a retry takes no new
    // number.
    if (!entry->host_)
        CreateHost(entry);
    // The effect's SetDefaults must not overwrite values read back from the
    // host or a replay; parameters it creates keep their defaults.
    if (parameters_)
        parameters_->SaveAllValues();
    entry->effect_ = module_->CreateEffect(entry->host_->GetInterface(), entry->className8_.c_str());
    if (parameters_)
        parameters_->RestoreAllValues();
}

IPMEffectInterface* IPMHostFilterRegistry::GetEffectInterface(const wxString& name)
{
    IPMHostFilterEntry* entry = Find(name);
    if (!entry)
        return nullptr;
    // A null effect is not remembered as an answer: the next query tries to create it again.
    if (!entry->effect_)
        CreateEffect(entry);
    return entry->effect_;
}

IPMFilterObject* IPMHostFilterRegistry::GetFilterObject(const wxString& name)
{
    IPMHostFilterEntry* entry = Find(name);
    if (!entry)
        return nullptr;
    if (!entry->filterObject_) {
        IPMEffectInterface* effect = GetEffectInterface(name);
        if (!effect)
            return nullptr;
        // WorkingModeFor turns host mode 1 into 3 and host mode 10 into 11; a mode it does not
        // list gives -1.
        entry->filterObject_ =
            std::make_unique<IPMFilterObject>(effect, parameters_, imageSize_.width, imageSize_.height, filterRect_,
                                              IPMFilterObject::WorkingModeFor(hostMode_), entry->className_);
    }
    return entry->filterObject_.get();
}

wxString IPMHostFilterRegistry::GetUIDescription(const wxString& name)
{
    IPMHostFilterEntry* entry = Find(name);
    if (!entry)
        return wxString();
    // Empty text counts as not yet asked, so an effect without a description is queried again on
    // each call.
    if (entry->uiDescription_.empty()) {
        IPMEffectInterface* effect = GetEffectInterface(name);
        const char* text = nullptr;
        if (effect && effect->QueryUIDescription && effect->QueryUIDescription(effect, &text) == 0 && text)
            entry->uiDescription_ = wxString::FromUTF8(text);
    }
    return entry->uiDescription_;
}

bool IPMHostFilterRegistry::ReadConfigXML(const wxString& moduleFolder)
{
    return ReadFilterListFile(moduleFolder, GetLanguage(), &filterList_);
}

int32_t IPMHostFilterRegistry::LoadModule(const wxString& modulePath, bool load)
{
    // Old entries go even when nothing is loaded, and with them every pointer handed out earlier.
    Clear();
    if (!load)
        return kLoaded;
    module_ = GetModuleInterface();
    if (!module_ || !module_->GetVendorRecord)
        return kNoModule;
    // The texts must be registered before the loop, since each entry stores its display name
    // already translated.
    LoadModuleTexts(modulePath);
    const VendorRecord* vendor = module_->GetVendorRecord();
    for (const EffectNode* node = vendor ? vendor->head : nullptr; node; node = node->next) {
        if (!node->className)
            continue;
        const wxString name(node->className, wxConvISO8859_1);
        // An empty list lets every effect in, while a list of unknown names lets none in.
        if (!filterList_.empty() && std::find(filterList_.begin(), filterList_.end(), name) == filterList_.end())
            continue;
        // The first node of a class name wins; a repeated one takes no index.
        if (entries_.count(name) != 0)
            continue;
        const wxString display = node->displayKey ? TranslateKey(node->displayKey) : wxString();
        // Skipped nodes leave no gaps: for nodes Flux, Fog, Ink and a list naming Fog and Ink, Fog
        // gets 0 and Ink 1.
        const auto index = static_cast<int32_t>(entries_.size());
        entries_.emplace(name, std::make_unique<IPMHostFilterEntry>(name, display, index));
    }
    return kLoaded;
}

void IPMHostFilterRegistry::LoadModuleTexts(const wxString& modulePath)
{
    if (!modulePath.empty() && !localizationPrefix_.empty()) {
        // "<folder>/loc/<module file>", read only inside the module's folder.
        const wxString folder = modulePath.BeforeLast('/');
        // "/plug/a.ipm" gives the folder "/plug" and the file "loc/a.loc"; a path without a slash
        // has no folder and loads nothing.
        wxString file = modulePath.AfterLast('/');
        file.Replace(".ipm", ".loc");
        if (!folder.empty() && !file.empty())
            LoadLocalizationFile(folder, "loc/" + file, localizationPrefix_);
    }
    uint32_t length = 0;
    // The first call passes no buffer and only asks for the length; the second fills a buffer of
    // that size.
    if (GetModuleLocalization(nullptr, &length, nullptr) != 0 || length == 0)
        return;
    std::vector<char> text(length, '\0');
    const char* prefix = nullptr;
    if (GetModuleLocalization(text.data(), &length, &prefix) != 0)
        return;
    // Ends the text inside the buffer whatever the module wrote, as the string below is read up to
    // the first zero.
    text.back() = '\0';
    // The module's own texts come again with every run.
    LoadRepeatedLocalizationText(std::string(text.data()), prefix ? prefix : "");
}

void IPMHostFilterRegistry::ListFilterNames(std::vector<wxString>* out)
{
    if (!out)
        return;
    out->clear();
    if (!filterList_.empty()) {
        for (const wxString& name : filterList_)
            if (Find(name))
                out->push_back(name);
        return;
    }
    // Every entry once: by display name, equal display names by class name.
    std::vector<const IPMHostFilterEntry*> sorted;
    for (const auto& [name, entry] : entries_)
        sorted.push_back(entry.get());
    std::stable_sort(sorted.begin(), sorted.end(), [](const IPMHostFilterEntry* a, const IPMHostFilterEntry* b) {
        const int byDisplay = a->displayName_.compare(b->displayName_);
        return byDisplay != 0 ? byDisplay < 0 : a->className_.compare(b->className_) < 0;
    });
    for (const IPMHostFilterEntry* entry : sorted)
        out->push_back(entry->className_);
    // Later calls take the branch above and repeat this order without sorting.
    filterList_ = *out;
}

// The filter list, the prefix and the host count stay, so a list stored by ListFilterNames also
// narrows the next load.
void IPMHostFilterRegistry::Clear()
{
    entries_.clear();
    module_ = nullptr;
}

}  // namespace fxsuite
