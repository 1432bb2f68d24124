// Host side of one filter: the record handed to its effect, the prefix of
// its parameter keys, the parameter set and the filter record of the call.
#pragma once

#include "host/effect/IPMHostInterface.h"

#include "fxplugin.h"

#include <wx/hashmap.h>
#include <wx/string.h>

#include <mutex>
#include <optional>
#include <unordered_set>

namespace fxsuite {

class DynamicParameters;

class IPMHost {
public:
    // Neither the filter record nor the parameter set is owned; both may be null.
    IPMHost(FilterRecord* filterRecord, const wxString& filterName, DynamicParameters* parameters);
    virtual ~IPMHost();
    IPMHost(const IPMHost&) = delete;
    IPMHost& operator=(const IPMHost&) = delete;

    // Stable for the life of the object.
    IPMHostInterface* GetInterface() { return &interface_; }

    // The filter name, "." and the key widened byte by byte; the key alone
    // when the filter name is empty.
    wxString MakeKey(const char* key) const;

    const wxString& GetFilterName() const { return filterName_; }
    DynamicParameters* GetParameters() const { return parameters_; }
    FilterRecord* GetFilterRecord() const { return filterRecord_; }
    int32_t GetProgressTotal() const { return progressTotal_; }
    int32_t GetProgressStart() const { return progressStart_; }
    int32_t GetProgressEnd() const { return progressEnd_; }

    // A typed read that found its name holding a value of another kind (a
    // recorded item of the wrong kind, most often): the full name and both
    // parameter types. Only the first since the last Forget is kept.
    struct KindMismatch {
        wxString name;
        int held;
        int wanted;
    };
    const std::optional<KindMismatch>& FirstKindMismatch() const { return kindMismatch_; }
    void NoteKindMismatch(const wxString& name, int held, int wanted);
    void ForgetKindMismatch() { kindMismatch_.reset(); }

    // The full names the effect has passed through the parameter suite
    // (setting its defaults when it is made, reading, writing): the
    // parameters it has. The suite may be called from the effect's threads.
    void NoteUsedName(const wxString& name);
    bool UsedName(const wxString& name) const;

private:
    IPMHostInterface interface_;
    // Nothing sets the range; it is fixed so that a report is always defined.
    int32_t progressTotal_ = 100;
    int32_t progressStart_ = 0;
    int32_t progressEnd_ = 100;
    wxString filterName_;
    DynamicParameters* parameters_;
    FilterRecord* filterRecord_;
    std::optional<KindMismatch> kindMismatch_;
    mutable std::mutex usedGuard_;
    std::unordered_set<wxString, wxStringHash, wxStringEqual> usedNames_;
};

// What a value of a parameter type is, for messages: "a whole number".
const char* ParamKindMeaning(int type);

// The record's progress callback: maps done / total onto the object's range
// and passes it to the host's progress routine. A total of 0 or less, or a
// record without context, reports nothing.
void ReportModuleProgress(const IPMHostInterface* record, int32_t done, int32_t total);
// The record's stop test: true only for a record without context.
bool ModuleStopRequested(const IPMHostInterface* record);

// The shared tables every IPMHost hands out.
const IPMParameterSuite* HostParameterSuite();
const IPMImageSuite* HostImageSuite();

}  // namespace fxsuite
