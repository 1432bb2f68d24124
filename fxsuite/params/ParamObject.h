// Typed parameters: one named setting of a fixed type that a control can
// show, with a backup copy and three stored forms (binary record, scripting
// text item, configuration entry).
#pragma once

#include "imaging/pixels/BitmapImage.h"
#include "ControlPoint.h"
#include "DynamicControlInterface.h"
#include "ParamValues.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

class wxConfigBase;

namespace fxsuite {

class DescriptorTextWriter;

// Type ids; they are stored in the binary records.
enum ParamType {
    kParamInt = 1,
    kParamBool = 2,
    kParamDouble = 3,
    kParamPoint = 4,
    kParamSize = 5,
    kParamRect = 6,
    kParamColor = 7,
    kParamString = 8,
    kParamHistogram = 12,
    kParamLUT = 13,
    kParamBmpHandle = 14,
    kParamControlPoint = 15,
    kParamColorExt = 20,
};

// Results of the record and descriptor writers.
constexpr int kParamOk = 0;
constexpr int kParamRejected = -1;
constexpr int kParamBadOutput = -50;

// Binary record layout: size, name length, type byte and three reserved
// bytes, the name with its NUL, the bound flag, then the value.
constexpr uint32_t kRecordNameLengthOffset = 4;
constexpr uint32_t kRecordTypeOffset = 8;
constexpr uint32_t kRecordNameOffset = 12;
constexpr uint32_t kRecordFixedBytes = 13;
// A control point's value bytes besides its n values: x, y, size, scale, n,
// type index, eight reference fields, model.
constexpr uint32_t kControlPointFixedValueBytes = 60;

class ParamObject {
public:
    virtual ~ParamObject();

    virtual int GetType() const = 0;
    // Bytes of the binary record under this name; 0 for types without records.
    virtual uint32_t GetRecordSize(const wxString& name) const = 0;
    virtual int WriteRecord(uint8_t* out, const wxString& name) const = 0;
    virtual int WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const = 0;
    // 0 when the text is accepted, -1 when rejected (value unchanged).
    virtual int SetFromString(const wxString& text, bool notify) = 0;
    // The record must have been checked against its size (ParamRecords).
    virtual int ReadRecord(const uint8_t* record) = 0;
    virtual void SendToListener(const wxString& name, DynamicControlInterface* target) const = 0;
    virtual void SaveValue() = 0;
    virtual void RestoreValue() = 0;
    // Same class and value; no listener, unbound, nothing saved.
    virtual std::unique_ptr<ParamObject> Clone() const = 0;
    virtual bool IsEqual(const ParamObject& other) const = 0;
    virtual void WriteConfig(wxConfigBase* config, const wxString& key) const = 0;
    virtual void ReadConfig(wxConfigBase* config, const wxString& key);

    // Binding always takes a backup of the current value.
    void SetListener(DynamicControlInterface* listener, uint8_t flag);
    DynamicControlInterface* GetListener() const { return listener_; }
    bool IsBound() const { return bound_ != 0; }
    uint8_t GetListenerFlag() const { return listenerFlag_; }

protected:
    ParamObject() = default;
    ParamObject(const ParamObject&) = delete;
    ParamObject& operator=(const ParamObject&) = delete;

    bool CanNotify() const { return bound_ != 0 && listener_ != nullptr; }
    void ReadConfigText(wxConfigBase* config, const wxString& key);
    static void WriteConfigText(wxConfigBase* config, const wxString& key, const wxString& text);
    // Record header fields shared by every type; returns the value's start.
    uint8_t* WriteRecordHead(uint8_t* out, const wxString& name, uint32_t valueSize) const;
    static uint32_t RecordSizeFor(const wxString& name, uint32_t valueSize);
    // The length-only record of the kinds that store no value.
    static int WriteEmptyRecord(uint8_t* out);
    // Takes the bound flag of a record and returns its value's start.
    const uint8_t* ReadRecordHead(const uint8_t* record);

    DynamicControlInterface* listener_ = nullptr;
    uint8_t bound_ = 0;
    uint8_t listenerFlag_ = 0;
    bool saved_ = false;
};

// Value comparisons for IsEqual; the colour kinds compare only their
// meaningful parts.
template <typename T>
bool SameParamValue(const T& a, const T& b)
{
    return a == b;
}
bool SameParamValue(const wxColour& a, const wxColour& b);
bool SameParamValue(const ColorExtValue& a, const ColorExtValue& b);

// The value, its backup and the operations that only copy, compare or hand
// on the value, shared by the kinds that hold one plain value.
template <typename Derived, typename T, int TypeId>
class ValueParam : public ParamObject {
public:
    // Small values pass by value, others by reference.
    using Arg = std::conditional_t<std::is_scalar<T>::value, T, const T&>;

    Arg GetValue() const { return value_; }
    void SetValue(Arg value) { value_ = value; }

    int GetType() const override { return TypeId; }
    void SendToListener(const wxString& name, DynamicControlInterface* target) const override
    {
        if (target)
            target->SetParamValue(name, TypeId, &value_);
    }
    void SaveValue() override
    {
        backup_ = value_;
        saved_ = true;
    }
    void RestoreValue() override
    {
        if (!saved_)
            return;
        value_ = backup_;
        saved_ = false;
    }
    std::unique_ptr<ParamObject> Clone() const override
    {
        auto copy = std::make_unique<Derived>();
        static_cast<ValueParam&>(*copy).value_ = value_;
        return copy;
    }
    bool IsEqual(const ParamObject& other) const override
    {
        return other.GetType() == TypeId && SameParamValue(static_cast<const ValueParam&>(other).value_, value_);
    }
    void ReadConfig(wxConfigBase* config, const wxString& key) override { ReadConfigText(config, key); }

protected:
    ValueParam() = default;
    explicit ValueParam(Arg value) : value_(value) {}

    // After an accepted text: a bound listener takes the whole value.
    void NotifyValue(bool notify) const
    {
        if (notify && CanNotify())
            listener_->SetParamValue(wxString(), TypeId, &value_);
    }

    T value_{};
    T backup_{};
};

// Stored forms of the fixed-size values inside binary records.
namespace RecordValue {
void Store(uint8_t* out, int32_t value);
void Store(uint8_t* out, uint8_t value);
void Store(uint8_t* out, double value);
void Store(uint8_t* out, const wxPoint& value);
void Store(uint8_t* out, const wxSize& value);
void Store(uint8_t* out, const wxRect& value);
void Store(uint8_t* out, const wxColour& value);
void Store(uint8_t* out, const ColorExtValue& value);
void Load(const uint8_t* in, int32_t* value);
void Load(const uint8_t* in, uint8_t* value);
void Load(const uint8_t* in, double* value);
void Load(const uint8_t* in, wxPoint* value);
void Load(const uint8_t* in, wxSize* value);
void Load(const uint8_t* in, wxRect* value);
void Load(const uint8_t* in, wxColour* value);
void Load(const uint8_t* in, ColorExtValue* value);
}  // namespace RecordValue

// Kinds whose record value has the same size whatever the value.
template <typename Derived, typename T, int TypeId, uint32_t ValueBytes>
class FixedRecordParam : public ValueParam<Derived, T, TypeId> {
public:
    static constexpr uint32_t kValueBytes = ValueBytes;

    uint32_t GetRecordSize(const wxString& name) const override { return ParamObject::RecordSizeFor(name, ValueBytes); }
    int WriteRecord(uint8_t* out, const wxString& name) const override
    {
        if (!out)
            return kParamBadOutput;
        RecordValue::Store(this->WriteRecordHead(out, name, ValueBytes), this->value_);
        return kParamOk;
    }
    int ReadRecord(const uint8_t* record) override
    {
        RecordValue::Load(this->ReadRecordHead(record), &this->value_);
        return kParamOk;
    }

protected:
    using ValueParam<Derived, T, TypeId>::ValueParam;
};

// Kinds with no record value, descriptor item, text or configuration entry.
// A record found for one is ignored: histogram records are never written,
// and a stored table would point into another process's memory.
template <typename Base>
class UnstoredParam : public Base {
public:
    uint32_t GetRecordSize(const wxString&) const override { return 0; }
    int WriteRecord(uint8_t* out, const wxString&) const override { return ParamObject::WriteEmptyRecord(out); }
    int WriteDescriptorText(DescriptorTextWriter&, const wxString&) const override { return kParamOk; }
    int SetFromString(const wxString&, bool) override { return kParamOk; }
    int ReadRecord(const uint8_t*) override { return kParamOk; }
    void WriteConfig(wxConfigBase*, const wxString&) const override {}
    void ReadConfig(wxConfigBase*, const wxString&) override {}

protected:
    using Base::Base;
};

class IntParam : public FixedRecordParam<IntParam, int32_t, kParamInt, 4> {
public:
    explicit IntParam(int32_t value = 0) : FixedRecordParam(value) {}

    int WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const override;
    int SetFromString(const wxString& text, bool notify) override;
    void WriteConfig(wxConfigBase* config, const wxString& key) const override;
};

// Held as the byte 0 or 1 that records and listeners take.
class BoolParam : public FixedRecordParam<BoolParam, uint8_t, kParamBool, 1> {
public:
    explicit BoolParam(bool value = false) : FixedRecordParam(value ? 1 : 0) {}
    bool GetValue() const { return value_ != 0; }
    void SetValue(bool value) { value_ = value ? 1 : 0; }

    int WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const override;
    int SetFromString(const wxString& text, bool notify) override;
    void WriteConfig(wxConfigBase* config, const wxString& key) const override;
};

class DoubleParam : public FixedRecordParam<DoubleParam, double, kParamDouble, 8> {
public:
    explicit DoubleParam(double value = 0.0) : FixedRecordParam(value) {}

    int WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const override;
    int SetFromString(const wxString& text, bool notify) override;
    void WriteConfig(wxConfigBase* config, const wxString& key) const override;
};

class PointParam : public FixedRecordParam<PointParam, wxPoint, kParamPoint, 8> {
public:
    explicit PointParam(const wxPoint& value = wxPoint(0, 0)) : FixedRecordParam(value) {}

    int WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const override;
    int SetFromString(const wxString& text, bool notify) override;
    void WriteConfig(wxConfigBase* config, const wxString& key) const override;

    wxString ValueText() const;
};

class SizeParam : public FixedRecordParam<SizeParam, wxSize, kParamSize, 8> {
public:
    SizeParam() = default;

    int WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const override;
    int SetFromString(const wxString& text, bool notify) override;
    void WriteConfig(wxConfigBase* config, const wxString& key) const override;

    wxString ValueText() const;
};

class RectParam : public FixedRecordParam<RectParam, wxRect, kParamRect, 16> {
public:
    RectParam() = default;

    int WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const override;
    int SetFromString(const wxString& text, bool notify) override;
    void WriteConfig(wxConfigBase* config, const wxString& key) const override;

    wxString ValueText() const;
};

class ColorParam : public FixedRecordParam<ColorParam, wxColour, kParamColor, 3> {
public:
    // Not valid until a value is given.
    ColorParam() = default;
    explicit ColorParam(const wxColour& value) { SetValue(value); }
    void SetValue(const wxColour& value);

    int WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const override;
    int SetFromString(const wxString& text, bool notify) override;
    void WriteConfig(wxConfigBase* config, const wxString& key) const override;

    wxString ValueText() const;
};

class StringParam : public ValueParam<StringParam, wxString, kParamString> {
public:
    explicit StringParam(const wxString& value = wxString()) : ValueParam(value) {}

    uint32_t GetRecordSize(const wxString& name) const override;
    int WriteRecord(uint8_t* out, const wxString& name) const override;
    int WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const override;
    int SetFromString(const wxString& text, bool notify) override;
    int ReadRecord(const uint8_t* record) override;
    // Listeners take the text as UTF-8 bytes.
    void SendToListener(const wxString& name, DynamicControlInterface* target) const override;
    void RestoreValue() override;
    void WriteConfig(wxConfigBase* config, const wxString& key) const override;
};

class HistogramParam : public UnstoredParam<ParamObject> {
public:
    // No data gives 4 channels of 256 zero bins.
    explicit HistogramParam(const HistogramData* data = nullptr);
    const HistogramData& GetValue() const { return view_; }
    // Copies the bins and tells a bound listener. More than 12 channels,
    // or negative counts, are refused and leave the value as it was.
    void SetValue(const HistogramData* data);

    int GetType() const override { return kParamHistogram; }
    void SendToListener(const wxString& name, DynamicControlInterface* target) const override;
    // Only the saved flag changes: a histogram keeps no backup.
    void SaveValue() override;
    void RestoreValue() override;
    std::unique_ptr<ParamObject> Clone() const override;
    bool IsEqual(const ParamObject& other) const override;

private:
    void Resize(int32_t channels, int32_t bins);

    std::vector<std::vector<double>> channels_;
    HistogramData view_{};
};

class LUTParam : public UnstoredParam<ParamObject> {
public:
    // No data gives 2048 zero entries of 8 bytes, in the value and the backup.
    explicit LUTParam(const LookupTableData* data = nullptr);
    ~LUTParam() override;
    void SetValue(const LookupTableData* data);
    void GetValue(LookupTableData* out) const { CopyLookupTable(out, &value_); }
    const LookupTableData& Table() const { return value_; }

    int GetType() const override { return kParamLUT; }
    void SendToListener(const wxString& name, DynamicControlInterface* target) const override;
    void SaveValue() override;
    void RestoreValue() override;
    std::unique_ptr<ParamObject> Clone() const override;
    bool IsEqual(const ParamObject& other) const override;

private:
    LookupTableData value_{};
    LookupTableData backup_{};
};

// Holds a picture it does not own.
class BmpHandleParam : public UnstoredParam<ValueParam<BmpHandleParam, BitmapHandle, kParamBmpHandle>> {
public:
    explicit BmpHandleParam(BitmapHandle handle = nullptr) : UnstoredParam(handle) {}
    BitmapHandle GetHandle() const { return value_; }
    void SetHandle(BitmapHandle handle) { value_ = handle; }
    // A copy independent of the handle; empty without one.
    BitmapImage GetBitmap() const;

    // A record carries no picture: the parameter is left without one.
    int ReadRecord(const uint8_t* record) override;
    void SendToListener(const wxString&, DynamicControlInterface*) const override {}

private:
    // The handle is reached by its own names only.
    using ValueParam::GetValue;
    using ValueParam::SetValue;
};

// Always holds a point: a default one until a value or an accepted text comes.
class ControlPointParam : public ParamObject {
public:
    ControlPointParam() : point_(std::make_unique<ControlPoint>()) {}
    explicit ControlPointParam(const ControlPoint* point);
    const ControlPoint& GetValue() const { return *point_; }
    ControlPoint& GetValue() { return *point_; }
    void SetValue(const ControlPoint* point);

    int GetType() const override { return kParamControlPoint; }
    uint32_t GetRecordSize(const wxString& name) const override;
    int WriteRecord(uint8_t* out, const wxString& name) const override;
    int WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const override;
    int SetFromString(const wxString& text, bool notify) override;
    int ReadRecord(const uint8_t* record) override;
    void SendToListener(const wxString& name, DynamicControlInterface* target) const override;
    void SaveValue() override;
    void RestoreValue() override;
    std::unique_ptr<ParamObject> Clone() const override;
    bool IsEqual(const ParamObject& other) const override;
    void WriteConfig(wxConfigBase* config, const wxString& key) const override;

    wxString ValueText() const;

private:
    std::unique_ptr<ControlPoint> point_;
};

class ColorExtParam : public FixedRecordParam<ColorExtParam, ColorExtValue, kParamColorExt, 20> {
public:
    ColorExtParam() = default;
    // No value gives all zero.
    void SetValue(const ColorExtValue* value);

    int WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const override;
    int SetFromString(const wxString& text, bool notify) override;
    void WriteConfig(wxConfigBase* config, const wxString& key) const override;

    // Descriptor form; the configuration form ends the colour part with a
    // comma even when no model part follows.
    wxString ValueText() const;
    wxString ConfigText() const;
};

// Appends, or assigns while the target is still empty.
void ConcatOrAssign(wxString& target, const wxString& text);

}  // namespace fxsuite
