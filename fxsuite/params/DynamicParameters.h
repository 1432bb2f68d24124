// The named parameter set: every parameter of one host call under its
// dotted name ("qvr3::Fog.slider1val"), owned by the set.
#pragma once

#include "ParamObject.h"

#include "fxplugin.h"

#include <wx/hashmap.h>
#include <wx/object.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace fxsuite {

using ParamMap = std::unordered_map<wxString, std::unique_ptr<ParamObject>, wxStringHash, wxStringEqual>;

// Walks the set in the map's own order, optionally only over names that
// start with a prefix. Values may change while iterating; names must not be
// added or removed (collect them first with NamesMatching). An iterator whose
// set gained or lost names stops at the end instead of touching stale entries.
class ParamIterator {
public:
    const wxString& Name() const { return it_->first; }
    ParamObject* Param() const { return it_->second.get(); }
    void Next();
    bool operator!=(const ParamIterator& other) const { return it_ != other.it_; }
    bool operator==(const ParamIterator& other) const { return it_ == other.it_; }

private:
    friend class DynamicParameters;
    ParamIterator(ParamMap* map, ParamMap::iterator it, const wxString& prefix, bool hasPrefix,
                  const uint64_t* structureGeneration);
    void SkipToMatch();

    ParamMap* map_;
    ParamMap::iterator it_;
    wxString prefix_;
    bool hasPrefix_;
    const uint64_t* structureGeneration_;
    uint64_t seenGeneration_;
};

class DynamicParameters : public wxObject {
public:
    // Status after attaching the host's parameters handle.
    static constexpr int16_t kStatusOk = 0;
    static constexpr int16_t kStatusNoHandle = -30100;
    static constexpr int16_t kStatusNoMemory = -108;
    static constexpr int32_t kDefaultHandleSize = 2048;

    DynamicParameters();
    // With a handle attached, writes every parameter into it first.
    ~DynamicParameters() override;

    // Record factory; this class makes none. The record has been checked.
    virtual std::unique_ptr<ParamObject> CreateParamFromRecord(const uint8_t* record) const;
    // One key of the scripting descriptor; this class ignores every key.
    virtual void ReadDescriptorItem(ReadDescriptorProcs* procs, PIReadDescriptor token, DescriptorKeyID key,
                                    DescType type, int32_t flags);

    // ---- the host's parameters handle ----
    // Reads the records of the handle in the slot, or puts a new handle of
    // initialSize there. Missing slot or procs: status -30100, no reading or
    // writing; no new handle: status -108 (the writer tries again).
    void AttachHandle(Handle* slot, HandleProcs* procs, int32_t initialSize);
    // Nothing is written back afterwards; the parameters stay.
    void DetachHandle() { AttachHandle(nullptr, nullptr, kDefaultHandleSize); }
    void ReadHandle(Handle* slot, HandleProcs* procs);
    // Reads the records of a locked block of blockSize bytes. A damaged
    // header reads nothing; reading stops at the first damaged record.
    void ReadRecords(const uint8_t* block, size_t blockSize, bool notify);
    int16_t GetStatus() const { return status_; }

    // ---- scripting descriptor ----
    // Puts the bound parameters (all of them with `all`) as text items.
    int WriteDescriptor(DescriptorTextWriter& writer, bool all);
    void ReadDescriptor(PIDescriptorParameters* descriptorParameters);

    // ---- quick-save slot groups ----
    // Entries are keyed prefix "[" slot "]." and the parameter's full name,
    // in the configuration object's current group; the file configuration
    // matches keys without regard to case, and so does reading. A stored
    // text its parameter refuses leaves the value as it was and is kept:
    // until the value changes, writing the same slot stores that text again,
    // so what was read writes back the same. Reading answers the names of
    // the refused texts.
    void WriteSlotGroup(const wxString& prefix, const wxString& slot, wxConfigBase* config);
    std::vector<wxString> ReadSlotGroup(const wxString& prefix, const wxString& slot, wxConfigBase* config);

    // Typed getters: false (output untouched) or zero/empty when the name is
    // missing or holds another type.
    bool GetInt(const wxString& name, int* out) const;
    bool GetBool(const wxString& name, bool* out) const;
    bool GetDouble(const wxString& name, double* out) const;
    bool GetPoint(const wxString& name, wxPoint* out) const;
    bool GetColour(const wxString& name, wxColour* out) const;
    bool GetString(const wxString& name, wxString* out) const;
    bool GetBitmapHandle(const wxString& name, BitmapHandle* out) const;
    // The caller's entry data must be new[]-allocated or null.
    bool GetLUT(const wxString& name, LookupTableData* out) const;
    int GetIntOrZero(const wxString& name) const;
    double GetDoubleOrZero(const wxString& name) const;
    wxPoint GetPointOrZero(const wxString& name) const;
    wxString GetStringOrEmpty(const wxString& name) const;
    BitmapImage GetBitmap(const wxString& name) const;

    // The parameter object itself, or null.
    ParamObject* GetParam(const wxString& name) const;

    // Typed setters: a parameter of another type is left alone, a missing
    // name gets a new unbound parameter. With notify, a bound parameter's
    // listener hears the full name, the type and the value.
    void SetInt(const wxString& name, int value, bool notify);
    void SetBool(const wxString& name, bool value, bool notify);
    void SetDouble(const wxString& name, double value, bool notify);
    void SetColour(const wxString& name, const wxColour& value, bool notify);
    void SetString(const wxString& name, const wxString& value, bool notify);
    // An unbound point is announced to the nearest bound ancestor instead.
    void SetPoint(const wxString& name, const wxPoint& value, bool notify);
    void SetBitmapHandle(const wxString& name, BitmapHandle handle);
    void SetHistogram(const wxString& name, const HistogramData* data);
    void SetLUT(const wxString& name, const LookupTableData* data);

    // Text setters (descriptor and quick-save readers); they never notify.
    void SetIntFromText(const wxString& name, const wxString& text);
    void SetBoolFromText(const wxString& name, const wxString& text);
    void SetColourFromText(const wxString& name, const wxString& text);
    void SetColorExtFromText(const wxString& name, const wxString& text);
    void SetPointFromText(const wxString& name, const wxString& text);
    void SetSizeFromText(const wxString& name, const wxString& text);
    void SetRectFromText(const wxString& name, const wxString& text);
    void SetControlPointFromText(const wxString& name, const wxString& text);

    // False when the name is missing. With notify and walk, the value goes to
    // the listener of the first of the name and its dotted parents that is
    // bound and has one (a name's first segment is never tried).
    // `outcome`, when given, gets the parameter's answer (kParamOk or
    // kParamRejected).
    bool SetFromText(const wxString& name, const wxString& text, bool notify, bool walk, int* outcome = nullptr);

    // A missing name first gets an integer 0. Binding takes a backup.
    bool BindListener(const wxString& name, DynamicControlInterface* listener, uint8_t flag);
    // Stores a clone; the given parameter stays the caller's.
    void AddParam(const wxString& name, const ParamObject* param);
    bool RemoveParam(const wxString& name);
    bool RenameParam(const wxString& oldName, const wxString& newName);
    bool IsEqualTo(const wxString& name, const ParamObject* param) const;
    void SaveAllValues();
    void RestoreAllValues();

    ParamIterator Begin();
    ParamIterator End();
    ParamIterator BeginMatching(const wxString& prefix);
    // The names that start with the prefix, for loops that add or remove names.
    std::vector<wxString> NamesMatching(const wxString& prefix) const;

protected:
    // Parent of a dotted name: the name cut before its last "."; empty
    // when the name has no dot.
    static wxString ParentName(const wxString& name);

    template <typename T>
    T* FindTyped(const wxString& name, int type) const;
    template <typename T>
    void SetTypedFromText(const wxString& name, const wxString& text, int type);

    // Every change of the set's names goes through these two.
    ParamObject* Insert(const wxString& name, std::unique_ptr<ParamObject> param);
    bool Erase(const wxString& name);
    void ClearAll();

    // Writes every parameter into the attached handle and empties the set.
    void WriteHandle();

    Handle* handleSlot_ = nullptr;
    HandleProcs* handleProcs_ = nullptr;
    int16_t status_ = kStatusNoHandle;
    ParamMap map_;
    uint64_t structureGeneration_ = 0;
    // Slot texts a parameter refused, by their key, with the value the
    // parameter kept then.
    struct KeptSlotText {
        wxString text;
        std::unique_ptr<ParamObject> value;
    };
    std::unordered_map<wxString, KeptSlotText, wxStringHash, wxStringEqual> keptSlotTexts_;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(DynamicParameters);
};

// Adds the record factory and the scripting-descriptor item reader.
class DynamicParametersCommon : public DynamicParameters {
public:
    DynamicParametersCommon() = default;

    std::unique_ptr<ParamObject> CreateParamFromRecord(const uint8_t* record) const override;
    // Reads 'TEXT' items under keys starting with 'p' or 'P'; never notifies.
    void ReadDescriptorItem(ReadDescriptorProcs* procs, PIReadDescriptor token, DescriptorKeyID key, DescType type,
                            int32_t flags) override;
    // One item text "prefix name=value" as the reader applies it.
    void ApplyDescriptorText(const std::string& itemBytes);

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(DynamicParametersCommon);
};

// The set of one host call, bound to the host's parameters handle.
class DynamicParametersHostIPM : public DynamicParametersCommon {
public:
    // A set without a handle (snapshots); it writes nothing when destroyed.
    DynamicParametersHostIPM() = default;
    DynamicParametersHostIPM(Handle* slot, HandleProcs* procs, int32_t initialSize = kDefaultHandleSize);

    // Adds bitmap-handle and lookup-table parameters to the factory.
    std::unique_ptr<ParamObject> CreateParamFromRecord(const uint8_t* record) const override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(DynamicParametersHostIPM);
};

}  // namespace fxsuite
