// Typed parameters: one named setting of a fixed type that a control can
// show, with a backup copy and three stored forms (binary record, scripting
// text item, configuration entry).
#ifndef FXSUITE_PARAMS_PARAMOBJECT_H
#define FXSUITE_PARAMS_PARAMOBJECT_H

#include "BitmapImage.h"
#include "ControlPoint.h"
#include "DynamicControlInterface.h"
#include "ParamValues.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class DescriptorTextWriter;
class wxConfigBase;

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
    // Record header fields shared by every type; returns the value's start.
    uint8_t* WriteRecordHead(uint8_t* out, const wxString& name, uint32_t valueSize) const;
    static uint32_t RecordSizeFor(const wxString& name, uint32_t valueSize);
    // Takes the bound flag of a record and returns its value's start.
    const uint8_t* ReadRecordHead(const uint8_t* record);

    DynamicControlInterface* listener_ = nullptr;
    uint8_t bound_ = 0;
    uint8_t listenerFlag_ = 0;
    bool saved_ = false;
};

class IntParam : public ParamObject {
public:
    explicit IntParam(int32_t value = 0) : value_(value) {}
    int32_t GetValue() const { return value_; }
    void SetValue(int32_t value) { value_ = value; }

    int GetType() const override { return kParamInt; }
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
    void ReadConfig(wxConfigBase* config, const wxString& key) override;

private:
    int32_t value_;
    int32_t backup_ = 0;
};

class BoolParam : public ParamObject {
public:
    explicit BoolParam(bool value = false) : value_(value ? 1 : 0) {}
    bool GetValue() const { return value_ != 0; }
    void SetValue(bool value) { value_ = value ? 1 : 0; }

    int GetType() const override { return kParamBool; }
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
    void ReadConfig(wxConfigBase* config, const wxString& key) override;

private:
    uint8_t value_;
    uint8_t backup_ = 0;
};

class DoubleParam : public ParamObject {
public:
    explicit DoubleParam(double value = 0.0) : value_(value) {}
    double GetValue() const { return value_; }
    void SetValue(double value) { value_ = value; }

    int GetType() const override { return kParamDouble; }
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
    void ReadConfig(wxConfigBase* config, const wxString& key) override;

private:
    double value_;
    double backup_ = 0.0;
};

class PointParam : public ParamObject {
public:
    explicit PointParam(const wxPoint& value = wxPoint(0, 0)) : value_(value) {}
    const wxPoint& GetValue() const { return value_; }
    void SetValue(const wxPoint& value) { value_ = value; }

    int GetType() const override { return kParamPoint; }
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
    void ReadConfig(wxConfigBase* config, const wxString& key) override;

    wxString ValueText() const;

private:
    wxPoint value_;
    wxPoint backup_{0, 0};
};

class SizeParam : public ParamObject {
public:
    SizeParam() = default;
    const wxSize& GetValue() const { return value_; }
    void SetValue(const wxSize& value) { value_ = value; }

    int GetType() const override { return kParamSize; }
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
    void ReadConfig(wxConfigBase* config, const wxString& key) override;

    wxString ValueText() const;

private:
    wxSize value_{0, 0};
    wxSize backup_{0, 0};
};

class RectParam : public ParamObject {
public:
    RectParam() = default;
    const wxRect& GetValue() const { return value_; }
    void SetValue(const wxRect& value) { value_ = value; }

    int GetType() const override { return kParamRect; }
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
    void ReadConfig(wxConfigBase* config, const wxString& key) override;

    wxString ValueText() const;

private:
    wxRect value_{0, 0, 0, 0};
    wxRect backup_{0, 0, 0, 0};
};

class ColorParam : public ParamObject {
public:
    // Not valid until a value is given.
    ColorParam() = default;
    explicit ColorParam(const wxColour& value) { SetValue(value); }
    const wxColour& GetValue() const { return value_; }
    void SetValue(const wxColour& value);

    int GetType() const override { return kParamColor; }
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
    void ReadConfig(wxConfigBase* config, const wxString& key) override;

    wxString ValueText() const;

private:
    wxColour value_;
    wxColour backup_;
};

class StringParam : public ParamObject {
public:
    explicit StringParam(const wxString& value = wxString()) : value_(value) {}
    const wxString& GetValue() const { return value_; }
    void SetValue(const wxString& value) { value_ = value; }

    int GetType() const override { return kParamString; }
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
    void ReadConfig(wxConfigBase* config, const wxString& key) override;

private:
    wxString value_;
    wxString backup_;
};

class HistogramParam : public ParamObject {
public:
    // No data gives 4 channels of 256 zero bins.
    explicit HistogramParam(const HistogramData* data = nullptr);
    const HistogramData& GetValue() const { return view_; }
    // Copies the bins and tells a bound listener. More than 12 channels,
    // or negative counts, are refused and leave the value as it was.
    void SetValue(const HistogramData* data);

    int GetType() const override { return kParamHistogram; }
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

private:
    void Resize(int32_t channels, int32_t bins);

    std::vector<std::vector<double>> channels_;
    HistogramData view_{};
};

class LUTParam : public ParamObject {
public:
    // No data gives 2048 zero entries of 8 bytes, in the value and the backup.
    explicit LUTParam(const LookupTableData* data = nullptr);
    ~LUTParam() override;
    void SetValue(const LookupTableData* data);
    void GetValue(LookupTableData* out) const { CopyLookupTable(out, &value_); }
    const LookupTableData& Table() const { return value_; }

    int GetType() const override { return kParamLUT; }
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

private:
    LookupTableData value_{};
    LookupTableData backup_{};
};

// Holds a picture it does not own.
class BmpHandleParam : public ParamObject {
public:
    explicit BmpHandleParam(BitmapHandle handle = nullptr) : handle_(handle) {}
    BitmapHandle GetHandle() const { return handle_; }
    void SetHandle(BitmapHandle handle) { handle_ = handle; }
    // A copy independent of the handle; empty without one.
    BitmapImage GetBitmap() const;

    int GetType() const override { return kParamBmpHandle; }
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

private:
    BitmapHandle handle_;
    BitmapHandle backup_ = nullptr;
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

class ColorExtParam : public ParamObject {
public:
    ColorExtParam() = default;
    const ColorExtValue& GetValue() const { return value_; }
    // No value gives all zero.
    void SetValue(const ColorExtValue* value);

    int GetType() const override { return kParamColorExt; }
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
    void ReadConfig(wxConfigBase* config, const wxString& key) override;

    // Descriptor form; the configuration form ends the colour part with a
    // comma even when no model part follows.
    wxString ValueText() const;
    wxString ConfigText() const;

private:
    ColorExtValue value_{};
    ColorExtValue backup_{};
};

// Appends, or assigns while the target is still empty.
void ConcatOrAssign(wxString& target, const wxString& text);

#endif
