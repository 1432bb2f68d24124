/*
 * Turns parameter values into three stored forms and back: binary records, prefixed descriptor
 * items and config entries. A record is sized first, then written into a buffer of that size by
 * WriteRecordHead and the value writer; reading walks the same layout through ReadRecordHead. Text
 * comes back through SetFromString, where the number-based kinds parse into locals first, so a
 * rejected text leaves the old value in place. Binding a listener also calls SaveValue, and the
 * kinds that keep a backup can return to it once through RestoreValue. The histogram, lookup table
 * and control point own their data and clone it rather than share it.
 */
#include "ParamObject.h"

#include "ByteOrder.h"
#include "DescriptorTextWriter.h"
#include "ValueText.h"

#include <wx/confbase.h>

#include <cstring>

namespace fxsuite {

using namespace ByteOrder;

namespace {

void StoreU8(uint8_t* p, uint8_t v) { *p = v; }

// The cast is unchecked, so the caller has to compare GetType() first, as the IsEqual methods
// below do.
template <typename T>
const T* As(const ParamObject& other)
{
    return static_cast<const T*>(&other);
}

// The listener gets a pointer to this function's own copy, so it is valid only during the call.
// The listener must not be null here.
void NotifyComponent(DynamicControlInterface* listener, const char* name, int32_t v)
{
    listener->SetParamValue(wxString(name), kParamInt, &v);
}

// Point and size texts: two integer tokens. A listener, when given, takes
// them as "x" and "y" (a size's width and height too).
template <typename T>
int SetPairFromText(const wxString& text, T* value, DynamicControlInterface* listener)
{
    // Both numbers are parsed into locals before the value is touched, so a text with one bad
    // token changes nothing and tells nobody.
    int32_t v[2];
    if (!ValueText::ParseIntTokens(text, 2, v))
        return kParamRejected;
    *value = T(v[0], v[1]);
    // The value is already complete when the first call goes out, so a listener that looks at the
    // parameter during "x" sees the new y as well.
    if (listener) {
        NotifyComponent(listener, "x", value->x);
        NotifyComponent(listener, "y", value->y);
    }
    return kParamOk;
}

// Keeps the low byte instead of clamping: 300 gives 44, 256 gives 0 and -1 gives 255. Going
// through uint32_t keeps negative input well defined.
uint8_t Low8(int32_t v) { return uint8_t(uint32_t(v) & 0xff); }
// Wraps in the same way at 16 bits: 65536 gives 0 and -1 gives 65535.
uint16_t Low16(int32_t v) { return uint16_t(uint32_t(v) & 0xffff); }

wxString Pair(int32_t a, int32_t b) { return "(" + ValueText::FormatInt(a) + "," + ValueText::FormatInt(b) + ")"; }

wxString Quad(int32_t a, int32_t b, int32_t c, int32_t d)
{
    return "(" + ValueText::FormatInt(a) + "," + ValueText::FormatInt(b) + "," + ValueText::FormatInt(c) + "," +
           ValueText::FormatInt(d) + ")";
}

wxString Triple(int32_t a, int32_t b, int32_t c)
{
    return "(" + ValueText::FormatInt(a) + "," + ValueText::FormatInt(b) + "," + ValueText::FormatInt(c) + ")";
}

// Components of a colour; an invalid colour reads as black without asking
// the toolkit (which would complain about the invalid colour).
void ColourParts(const wxColour& c, uint8_t* rgba)
{
    if (!c.IsOk()) {
        // Alpha is 0 too, so these parts alone cannot tell an invalid colour from a fully
        // transparent black; callers that care test IsOk() as well.
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
        return;
    }
    rgba[0] = c.Red();
    rgba[1] = c.Green();
    rgba[2] = c.Blue();
    rgba[3] = c.Alpha();
}

// Model words of the extended colour, by model id.
const char* const kModelWords[] = {"RGB", "CMYK", "Gray", "LAB"};

// The index in kModelWords is the model id, so the order of that table must not change. The match
// is exact and case-sensitive: "Gray" gives 2, "gray" gives -1.
int ModelFromWord(const wxString& word)
{
    for (int m = 0; m < 4; ++m) {
        if (word == kModelWords[m])
            return m;
    }
    return -1;
}

}  // namespace

// ---- ParamObject -----------------------------------------------------------

ParamObject::~ParamObject() = default;

// A kind that does not override this keeps its current value when a config is read.
void ParamObject::ReadConfig(wxConfigBase*, const wxString&) {}

// Marks the parameter as bound even when the listener is null; the flag goes into the records as
// the byte after the name. The value is saved last, so RestoreValue can return to what it was at
// binding.
void ParamObject::SetListener(DynamicControlInterface* listener, uint8_t flag)
{
    listener_ = listener;
    bound_ = 1;
    listenerFlag_ = flag;
    SaveValue();
}

void ParamObject::ReadConfigText(wxConfigBase* config, const wxString& key)
{
    if (!config)
        return;
    wxString text;
    // A missing key gives empty text, which still goes to SetFromString with notification on. What
    // happens then depends on the kind: a string becomes empty and a bool becomes 0.
    config->Read(key, &text, wxString());
    SetFromString(text, true);
}

// The name counts in UTF-8 bytes plus its NUL, not in characters, so a one-letter name "é" takes
// 3. The sum must agree with WriteRecordHead, because buffers are sized by it.
uint32_t ParamObject::RecordSizeFor(const wxString& name, uint32_t valueSize)
{
    return kRecordFixedBytes + uint32_t(name.utf8_str().length() + 1) + valueSize;
}

// Writes everything before the value and returns the place where the value goes. The buffer must
// hold the full size from RecordSizeFor for the same name and value size; nothing is checked here.
uint8_t* ParamObject::WriteRecordHead(uint8_t* out, const wxString& name, uint32_t valueSize) const
{
    const wxScopedCharBuffer utf8 = name.utf8_str();
    const uint32_t nameLength = uint32_t(utf8.length() + 1);
    // The total size comes first and counts itself, so a real record never starts with 0;
    // WriteEmptyRecord uses that value for a record without content.
    StoreU32(out, kRecordFixedBytes + nameLength + valueSize);
    StoreU32(out + kRecordNameLengthOffset, nameLength);
    StoreU8(out + kRecordTypeOffset, uint8_t(GetType()));
    // Bytes 9..11 are reserved and left as they are.
    std::memcpy(out + kRecordNameOffset, utf8.data(), nameLength - 1);
    out[kRecordNameOffset + nameLength - 1] = 0;
    // The bound flag sits right after the name's NUL, so its offset moves with the name: for "F.i"
    // the name length is 4 and the flag lies 4 bytes past the start of the name.
    out[kRecordNameOffset + nameLength] = bound_;
    return out + kRecordFixedBytes + nameLength;
}

// Takes over the bound flag and returns the start of the value, the same place WriteRecordHead
// returned. The name length is used as it stands, so the record must have been checked against its
// bounds before. The name itself is left to the caller.
const uint8_t* ParamObject::ReadRecordHead(const uint8_t* record)
{
    const uint32_t nameLength = LoadU32(record + kRecordNameLengthOffset);
    // Any nonzero byte counts as bound, so the field stays 0 or 1 whatever the record holds.
    bound_ = record[kRecordNameOffset + nameLength] != 0 ? 1 : 0;
    return record + kRecordFixedBytes + nameLength;
}

int ParamObject::WriteEmptyRecord(uint8_t* out)
{
    if (!out)
        return kParamBadOutput;
    // Only the four bytes of the size field are written; the rest of the buffer keeps its content.
    StoreU32(out, 0);
    return kParamOk;
}

void ParamObject::WriteConfigText(wxConfigBase* config, const wxString& key, const wxString& text)
{
    if (config)
        config->Write(key, text);
}

void ConcatOrAssign(wxString& target, const wxString& text)
{
    if (target.empty())
        target = text;
    else
        target += text;
}

// ---- RecordValue -------------------------------------------------------------

void RecordValue::Store(uint8_t* out, int32_t value) { StoreI32(out, value); }

void RecordValue::Store(uint8_t* out, uint8_t value) { *out = value; }

void RecordValue::Store(uint8_t* out, double value) { StoreF64(out, value); }

void RecordValue::Store(uint8_t* out, const wxPoint& value)
{
    StoreI32(out, value.x);
    StoreI32(out + 4, value.y);
}

void RecordValue::Store(uint8_t* out, const wxSize& value)
{
    StoreI32(out, value.x);
    StoreI32(out + 4, value.y);
}

// Takes 16 bytes in the order x, y, width, height; the matching Load relies on the same order.
void RecordValue::Store(uint8_t* out, const wxRect& value)
{
    StoreI32(out, value.x);
    StoreI32(out + 4, value.y);
    StoreI32(out + 8, value.width);
    StoreI32(out + 12, value.height);
}

// Red, green and blue only.
void RecordValue::Store(uint8_t* out, const wxColour& value)
{
    // Goes through ColourParts so that an invalid colour is written as 0,0,0. Alpha is fetched but
    // not stored.
    uint8_t rgba[4];
    ColourParts(value, rgba);
    std::memcpy(out, rgba, 3);
}

// Takes 20 bytes: the four values at 0, the four components at 8 and the model at 16. The fourth
// value is kept here, while the text forms carry only three.
void RecordValue::Store(uint8_t* out, const ColorExtValue& value)
{
    for (int i = 0; i < 4; ++i)
        StoreU16(out + 2 * i, value.values[i]);
    for (int i = 0; i < 4; ++i)
        StoreU16(out + 8 + 2 * i, value.components[i]);
    StoreI32(out + 16, value.model);
}

void RecordValue::Load(const uint8_t* in, int32_t* value) { *value = LoadI32(in); }

// Folds any nonzero byte to 1, so a bool loaded from a record is 0 or 1 even if the stored byte
// was 200.
void RecordValue::Load(const uint8_t* in, uint8_t* value) { *value = *in != 0 ? 1 : 0; }

void RecordValue::Load(const uint8_t* in, double* value) { *value = LoadF64(in); }

void RecordValue::Load(const uint8_t* in, wxPoint* value) { *value = wxPoint(LoadI32(in), LoadI32(in + 4)); }

void RecordValue::Load(const uint8_t* in, wxSize* value) { *value = wxSize(LoadI32(in), LoadI32(in + 4)); }

void RecordValue::Load(const uint8_t* in, wxRect* value)
{
    *value = wxRect(LoadI32(in), LoadI32(in + 4), LoadI32(in + 8), LoadI32(in + 12));
}

// The record has no alpha, so the colour comes back opaque. An invalid colour, stored as 0,0,0,
// therefore returns as a valid black.
void RecordValue::Load(const uint8_t* in, wxColour* value) { *value = wxColour(in[0], in[1], in[2], 255); }

void RecordValue::Load(const uint8_t* in, ColorExtValue* value)
{
    for (int i = 0; i < 4; ++i)
        value->values[i] = LoadU16(in + 2 * i);
    for (int i = 0; i < 4; ++i)
        value->components[i] = LoadU16(in + 8 + 2 * i);
    // The model is taken unchecked; code that uses it as an index has to test it first, as
    // ModelPart does.
    value->model = LoadI32(in + 16);
}

// ---- IntParam ----------------------------------------------------------------

int IntParam::WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const
{
    writer.PutInt(name, value_);
    return kParamOk;
}

int IntParam::SetFromString(const wxString& text, bool notify)
{
    // Parsed into a local so that a rejected text neither changes the value nor notifies.
    int32_t v;
    if (!ValueText::ParseInt(text, &v))
        return kParamRejected;
    value_ = v;
    NotifyValue(notify);
    return kParamOk;
}

void IntParam::WriteConfig(wxConfigBase* config, const wxString& key) const
{
    // The cast picks the config's long overload, so the entry is written as a number and not
    // through the text form.
    if (config)
        config->Write(key, long(value_));
}

// ---- BoolParam ---------------------------------------------------------------

int BoolParam::WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const
{
    writer.PutBool(name, value_ != 0);
    return kParamOk;
}

// No text is rejected: exactly "1", "true" or "yes" gives 1, and anything else, such as "TRUE",
// "2" or an empty text, gives 0.
int BoolParam::SetFromString(const wxString& text, bool notify)
{
    value_ = (text == "1" || text == "true" || text == "yes") ? 1 : 0;
    NotifyValue(notify);
    return kParamOk;
}

void BoolParam::WriteConfig(wxConfigBase* config, const wxString& key) const
{
    // The comparison makes a real bool, which selects the config's bool overload instead of an
    // integer one.
    if (config)
        config->Write(key, value_ != 0);
}

// ---- DoubleParam -------------------------------------------------------------

int DoubleParam::WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const
{
    writer.PutDouble(name, value_);
    return kParamOk;
}

int DoubleParam::SetFromString(const wxString& text, bool notify)
{
    double v;
    if (!ValueText::ParseDouble(text, &v))
        return kParamRejected;
    value_ = v;
    NotifyValue(notify);
    return kParamOk;
}

void DoubleParam::WriteConfig(wxConfigBase* config, const wxString& key) const
{
    if (config)
        config->Write(key, value_);
}

// ---- PointParam --------------------------------------------------------------

wxString PointParam::ValueText() const { return Pair(value_.x, value_.y); }

// The prefix names the kind of the item, for example "pt:F.p=(3,-4)". The result of PutItem is
// passed on, so the caller learns whether the item was taken.
int PointParam::WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const
{
    return writer.PutItem("pt:" + name + "=" + ValueText());
}

int PointParam::SetFromString(const wxString& text, bool notify)
{
    // A null listener means "store without telling". When it does notify, the listener gets two
    // separate integers and not one point.
    return SetPairFromText(text, &value_, notify && CanNotify() ? listener_ : nullptr);
}

void PointParam::WriteConfig(wxConfigBase* config, const wxString& key) const
{
    WriteConfigText(config, key, ValueText());
}

// ---- SizeParam ---------------------------------------------------------------

wxString SizeParam::ValueText() const { return Pair(value_.x, value_.y); }

int SizeParam::WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const
{
    return writer.PutItem("sz:" + name + "=" + ValueText());
}

int SizeParam::SetFromString(const wxString& text, bool notify)
{
    return SetPairFromText(text, &value_, notify && CanNotify() ? listener_ : nullptr);
}

void SizeParam::WriteConfig(wxConfigBase* config, const wxString& key) const
{
    WriteConfigText(config, key, ValueText());
}

// ---- RectParam ---------------------------------------------------------------

wxString RectParam::ValueText() const { return Quad(value_.x, value_.y, value_.width, value_.height); }

int RectParam::WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const
{
    return writer.PutItem("rect:" + name + "=" + ValueText());
}

// Needs four integers, x, y, width and height, as in "(1,2,30,40)". They are stored as they are,
// so a negative width or height is kept.
int RectParam::SetFromString(const wxString& text, bool notify)
{
    int32_t v[4];
    if (!ValueText::ParseIntTokens(text, 4, v))
        return kParamRejected;
    value_ = wxRect(v[0], v[1], v[2], v[3]);
    // Width and height are sent as "w" and "h" here, unlike a size parameter, which sends them as
    // "x" and "y".
    if (notify && CanNotify()) {
        NotifyComponent(listener_, "x", value_.x);
        NotifyComponent(listener_, "y", value_.y);
        NotifyComponent(listener_, "w", value_.width);
        NotifyComponent(listener_, "h", value_.height);
    }
    return kParamOk;
}

void RectParam::WriteConfig(wxConfigBase* config, const wxString& key) const
{
    WriteConfigText(config, key, ValueText());
}

// ---- ColorParam --------------------------------------------------------------

void ColorParam::SetValue(const wxColour& value)
{
    // An invalid colour is stored as a fresh invalid one without asking for its components. A
    // valid one is rebuilt from its four components, so nothing is shared with the caller's
    // object.
    if (!value.IsOk()) {
        value_ = wxColour();
        return;
    }
    value_ = wxColour(value.Red(), value.Green(), value.Blue(), value.Alpha());
}

// Alpha is left out, so the text alone does not restore a translucent colour, and an invalid
// colour reads as "(0,0,0)".
wxString ColorParam::ValueText() const
{
    uint8_t rgba[4];
    ColourParts(value_, rgba);
    return Triple(rgba[0], rgba[1], rgba[2]);
}

int ColorParam::WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const
{
    return writer.PutItem("col:" + name + "=" + ValueText());
}

int ColorParam::SetFromString(const wxString& text, bool notify)
{
    int32_t v[3];
    if (!ValueText::ParseIntTokens(text, 3, v))
        return kParamRejected;
    // Components wrap at 256 instead of being rejected, so "(300,0,256)" becomes 44,0,0. Alpha is
    // set to opaque because the text has none.
    value_ = wxColour(Low8(v[0]), Low8(v[1]), Low8(v[2]), 255);
    if (notify && CanNotify()) {
        NotifyComponent(listener_, "r", value_.Red());
        NotifyComponent(listener_, "g", value_.Green());
        NotifyComponent(listener_, "b", value_.Blue());
    }
    return kParamOk;
}

// Validity is compared first: two invalid colours are equal, while an invalid colour and a black
// one are not, although their red, green and blue parts match. Alpha counts here, unlike in the
// texts and records.
bool SameParamValue(const wxColour& a, const wxColour& b)
{
    if (a.IsOk() != b.IsOk())
        return false;
    uint8_t pa[4], pb[4];
    ColourParts(a, pa);
    ColourParts(b, pb);
    return std::memcmp(pa, pb, 4) == 0;
}

void ColorParam::WriteConfig(wxConfigBase* config, const wxString& key) const
{
    WriteConfigText(config, key, ValueText());
}

// ---- StringParam -------------------------------------------------------------

uint32_t StringParam::GetRecordSize(const wxString& name) const
{
    // Must count exactly what WriteRecord puts down, the UTF-8 bytes and one NUL; "é" takes 3
    // bytes.
    return RecordSizeFor(name, uint32_t(value_.utf8_str().length() + 1));
}

int StringParam::WriteRecord(uint8_t* out, const wxString& name) const
{
    if (!out)
        return kParamBadOutput;
    // One conversion serves both the length and the copy, so the size in the head and the bytes
    // after it cannot disagree.
    const wxScopedCharBuffer utf8 = value_.utf8_str();
    uint8_t* v = WriteRecordHead(out, name, uint32_t(utf8.length() + 1));
    std::memcpy(v, utf8.data(), utf8.length());
    v[utf8.length()] = 0;
    return kParamOk;
}

int StringParam::WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const
{
    writer.PutText(name, value_);
    return kParamOk;
}

// Any text is accepted, the empty one too. The listener gets NUL-terminated UTF-8 from a temporary
// buffer, so it has to copy what it wants to keep.
int StringParam::SetFromString(const wxString& text, bool notify)
{
    value_ = text;
    if (notify && CanNotify()) {
        const wxScopedCharBuffer utf8 = value_.utf8_str();
        listener_->SetParamValue(wxString(), kParamString, utf8.data());
    }
    return kParamOk;
}

// Loading a record is silent: notify is false, so no listener is called. Bytes that are not valid
// UTF-8 make FromUTF8 return an empty string, and the parameter then becomes empty.
int StringParam::ReadRecord(const uint8_t* record)
{
    const uint8_t* v = ReadRecordHead(record);
    // The reader has checked that the value ends with its NUL.
    SetFromString(wxString::FromUTF8(reinterpret_cast<const char*>(v)), false);
    return kParamOk;
}

void StringParam::SendToListener(const wxString& name, DynamicControlInterface* target) const
{
    if (!target)
        return;
    const wxScopedCharBuffer utf8 = value_.utf8_str();
    target->SetParamValue(name, kParamString, utf8.data());
}

void StringParam::RestoreValue()
{
    // Without this test a restore with no save before it would overwrite the value with an empty
    // backup. The flag is cleared below, so each save can be restored once.
    if (!saved_)
        return;
    value_ = backup_;
    backup_.clear();
    saved_ = false;
}

void StringParam::WriteConfig(wxConfigBase* config, const wxString& key) const { WriteConfigText(config, key, value_); }

// ---- HistogramParam ----------------------------------------------------------

HistogramParam::HistogramParam(const HistogramData* data)
{
    // Starts as 4 channels of 256 zero bins, which stay if there is no data or SetValue refuses
    // it.
    Resize(4, 256);
    if (data)
        SetValue(data);
}

// Drops the old bins and points view_ at the new ones. The pointers in view_ lead into channels_,
// so the two must always be rebuilt together. The channel count must not exceed
// kMaxHistogramChannels, the room in view_; SetValue checks this before calling.
void HistogramParam::Resize(int32_t channels, int32_t bins)
{
    channels_.assign(size_t(channels), std::vector<double>(size_t(bins), 0.0));
    view_ = HistogramData{};
    view_.channelCount = channels;
    view_.binCount = bins;
    for (int32_t c = 0; c < channels; ++c)
        view_.channels[c] = channels_[size_t(c)].data();
}

void HistogramParam::SetValue(const HistogramData* data)
{
    // Null empties the histogram to 0 channels and 0 bins and still reaches the notification
    // below.
    if (!data) {
        Resize(0, 0);
    } else {
        // More channels than the parameter has room for are refused.
        if (data->channelCount < 0 || data->channelCount > kMaxHistogramChannels || data->binCount < 0)
            return;
        // The storage is kept when the shape is the same, so the pointers in view_ stay valid and
        // only the bins are overwritten.
        if (data->channelCount != view_.channelCount || data->binCount != view_.binCount)
            Resize(data->channelCount, data->binCount);
        for (int32_t c = 0; c < data->channelCount; ++c) {
            std::vector<double>& bins = channels_[size_t(c)];
            // A channel without data is filled with zeros; otherwise bins from the previous value
            // would remain.
            if (data->channels[c])
                std::copy(data->channels[c], data->channels[c] + data->binCount, bins.begin());
            else
                std::fill(bins.begin(), bins.end(), 0.0);
        }
    }
    // Reached after a null or an accepted value, but not after refused counts, which return early
    // with the old bins in place.
    if (CanNotify())
        listener_->SetParamValue(wxString(), kParamHistogram, &view_);
}

void HistogramParam::SendToListener(const wxString& name, DynamicControlInterface* target) const
{
    if (target)
        target->SetParamValue(name, kParamHistogram, &view_);
}

// Only sets the flag. The bins are not backed up, so RestoreValue leaves the current ones as they
// are.
void HistogramParam::SaveValue() { saved_ = true; }

void HistogramParam::RestoreValue() { saved_ = false; }

std::unique_ptr<ParamObject> HistogramParam::Clone() const { return std::make_unique<HistogramParam>(&view_); }

// The counts and the bins are compared, not view_ as a whole, because its pointers differ between
// two objects. Bins are compared with ==, so a NaN bin makes the histograms unequal.
bool HistogramParam::IsEqual(const ParamObject& other) const
{
    if (other.GetType() != GetType())
        return false;
    const HistogramParam* o = As<HistogramParam>(other);
    return o->view_.channelCount == view_.channelCount && o->view_.binCount == view_.binCount &&
           o->channels_ == channels_;
}

// ---- LUTParam ----------------------------------------------------------------

namespace {

constexpr int32_t kDefaultLutEntries = 2048;
constexpr int32_t kDefaultLutEntrySize = 8;

// Gives the table 2048 entries of 8 bytes, 16384 zeroed bytes. The old data pointer is overwritten
// without being freed, so the table must not own anything yet.
void MakeZeroTable(LookupTableData& table)
{
    table.count = kDefaultLutEntries;
    table.entrySize = kDefaultLutEntrySize;
    table.data = new uint8_t[size_t(kDefaultLutEntries) * kDefaultLutEntrySize]();
}

}  // namespace

// Both tables get storage of their own at once; the backup stays zero until SaveValue copies into
// it.
LUTParam::LUTParam(const LookupTableData* data)
{
    MakeZeroTable(value_);
    MakeZeroTable(backup_);
    if (data)
        CopyLookupTable(&value_, data);
}

// Both buffers are freed with delete[], so whatever CopyLookupTable leaves in data has to come
// from new[] and belong to this object alone.
LUTParam::~LUTParam()
{
    delete[] value_.data;
    delete[] backup_.data;
}

void LUTParam::SetValue(const LookupTableData* data)
{
    // Null is ignored and keeps the table, unlike the histogram, where null empties it. No
    // listener is told here.
    if (data)
        CopyLookupTable(&value_, data);
}

void LUTParam::SendToListener(const wxString& name, DynamicControlInterface* target) const
{
    if (target)
        target->SetParamValue(name, kParamLUT, &value_);
}

void LUTParam::SaveValue()
{
    CopyLookupTable(&backup_, &value_);
    saved_ = true;
}

void LUTParam::RestoreValue()
{
    // A restore works once per save. The backup keeps its content afterwards, but the cleared flag
    // makes a second call do nothing.
    if (!saved_)
        return;
    CopyLookupTable(&value_, &backup_);
    saved_ = false;
}

std::unique_ptr<ParamObject> LUTParam::Clone() const { return std::make_unique<LUTParam>(&value_); }

bool LUTParam::IsEqual(const ParamObject& other) const
{
    if (other.GetType() != GetType())
        return false;
    const LookupTableData& o = As<LUTParam>(other)->value_;
    if (o.count != value_.count || o.entrySize != value_.entrySize)
        return false;
    // Widened before multiplying, so large counts do not overflow 32-bit arithmetic.
    const size_t bytes = size_t(value_.count) * size_t(value_.entrySize);
    // Tables without bytes are equal whatever their pointers are, and shared storage needs no
    // comparison. The null test below must still come before memcmp.
    if (bytes == 0 || o.data == value_.data)
        return true;
    if (!o.data || !value_.data)
        return false;
    return std::memcmp(o.data, value_.data, bytes) == 0;
}

// ---- BmpHandleParam ----------------------------------------------------------

BitmapImage BmpHandleParam::GetBitmap() const { return value_ ? *value_ : BitmapImage(); }

// No bitmap comes back from a record: the pointer is cleared. ReadRecordHead is not called, so the
// bound flag keeps its value too.
int BmpHandleParam::ReadRecord(const uint8_t*)
{
    value_ = nullptr;
    return kParamOk;
}

// ---- ControlPointParam -------------------------------------------------------

ControlPointParam::ControlPointParam(const ControlPoint* point)
    : point_(point ? std::make_unique<ControlPoint>(*point) : std::make_unique<ControlPoint>())
{
}

// Null stores a default point. The constructor and both readers also always set one, which is why
// the other methods use point_ without a null test.
void ControlPointParam::SetValue(const ControlPoint* point)
{
    point_ = point ? std::make_unique<ControlPoint>(*point) : std::make_unique<ControlPoint>();
}

uint32_t ControlPointParam::GetRecordSize(const wxString& name) const
{
    return RecordSizeFor(name, kControlPointFixedValueBytes + 4 * uint32_t(point_->GetValueCount()));
}

int ControlPointParam::WriteRecord(uint8_t* out, const wxString& name) const
{
    if (!out)
        return kParamBadOutput;
    // The value is written as position, size, scale and n (20 bytes), n values, then type index,
    // four colour values, four components and the model (40 bytes). That is 60 bytes plus 4 per
    // value, so n = 3 takes 72; kControlPointFixedValueBytes has to match, and ReadRecord uses the
    // same offsets.
    const ControlPoint& p = *point_;
    const int n = p.GetValueCount();
    uint8_t* v = WriteRecordHead(out, name, kControlPointFixedValueBytes + 4 * uint32_t(n));
    StoreI32(v, p.GetPosition().x);
    StoreI32(v + 4, p.GetPosition().y);
    StoreI32(v + 8, p.GetSize());
    StoreI32(v + 12, p.GetScale());
    StoreI32(v + 16, n);
    v += 20;
    for (int i = 0; i < n; ++i, v += 4)
        StoreI32(v, p.GetValueRounded(unsigned(i)));
    StoreI32(v, p.GetTypeIndex());
    v += 4;
    const ControlPointReference ref = p.GetReference();
    for (int i = 0; i < 4; ++i, v += 4)
        StoreU32(v, ref.values[i]);
    for (int i = 0; i < 4; ++i, v += 4)
        StoreU32(v, ref.components[i]);
    StoreI32(v, ref.model);
    return kParamOk;
}

// For type 1 at (5,6), size 20, scale 100, values 7 and 8, model 0, the text is like
// "1,(5,6),20,100,2(7,8),0,(10,20,30),(1,2,3,4)". No comma stands between n and its bracket, so
// the tokenizer has to split at brackets too. Without values the brackets vanish and ",0," is
// followed by the model. The fourth colour value is not written.
wxString ControlPointParam::ValueText() const
{
    using ValueText::FormatInt;
    const ControlPoint& p = *point_;
    const int n = p.GetValueCount();
    wxString text = FormatInt(p.GetTypeIndex()) + ",(" + FormatInt(p.GetPosition().x) + "," +
                    FormatInt(p.GetPosition().y) + ")," + FormatInt(p.GetSize()) + "," + FormatInt(p.GetScale()) + "," +
                    FormatInt(n);
    if (n > 0) {
        text += "(";
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                text += ",";
            text += FormatInt(p.GetValueRounded(unsigned(i)));
        }
        text += "),";
    } else {
        text += ",";
    }
    const ControlPointReference ref = p.GetReference();
    text += FormatInt(ref.model) + "," + Triple(ref.values[0], ref.values[1], ref.values[2]) + "," +
            Quad(ref.components[0], ref.components[1], ref.components[2], ref.components[3]);
    return text;
}

int ControlPointParam::WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const
{
    return writer.PutItem("cp:" + name + "=" + ValueText());
}

// The notify argument is ignored. The new point is built aside and moved in at the end, so a
// rejected text leaves the old one untouched.
int ControlPointParam::SetFromString(const wxString& text, bool)
{
    const std::vector<wxString> tokens = ValueText::Tokenize(text);
    // type index, x, y, size, scale, n, n values, model, three colour values, four components
    constexpr size_t kFixedTokens = 14;
    // Six leading tokens, one model, three values and four components make 14. This also makes
    // v[5] and the subtraction below valid.
    if (tokens.size() < kFixedTokens)
        return kParamRejected;
    std::vector<int32_t> v(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!ValueText::ParseInt(tokens[i], &v[i]))
            return kParamRejected;
    }
    const int32_t n = v[5];
    // The token count must match n exactly: 16 tokens are accepted only with n = 2. The sign is
    // tested first, because a negative n would turn into a huge size_t.
    if (n < 0 || tokens.size() - kFixedTokens != size_t(n))
        return kParamRejected;
    auto point = std::make_unique<ControlPoint>(n, wxPoint(v[1], v[2]), v[3], v[4], n > 0 ? &v[6] : nullptr);
    point->SetTypeIndex(v[0]);
    // The tail starts after the n values: with n = 2 the model is v[8], the colour values v[9] to
    // v[11] and the components v[12] to v[15].
    const int32_t* r = &v[6 + size_t(n)];
    // Zeroed first because the text carries only three colour values; the fourth stays 0.
    ControlPointReference ref{};
    ref.model = r[0];
    for (int i = 0; i < 3; ++i)
        ref.values[i] = Low16(r[1 + i]);
    for (int i = 0; i < 4; ++i)
        ref.components[i] = Low16(r[4 + i]);
    point->SetReference(ref);
    point_ = std::move(point);
    return kParamOk;
}

int ControlPointParam::ReadRecord(const uint8_t* record)
{
    const uint8_t* v = ReadRecordHead(record);
    // The reader has checked that n fits the record.
    const int32_t n = LoadI32(v + 16);
    std::vector<int> values(size_t(n > 0 ? n : 0));
    for (int32_t i = 0; i < n; ++i)
        values[size_t(i)] = LoadI32(v + 20 + 4 * i);
    auto point = std::make_unique<ControlPoint>(n, wxPoint(LoadI32(v), LoadI32(v + 4)), LoadI32(v + 8), LoadI32(v + 12),
                                                values.empty() ? nullptr : values.data());
    // The tail moves with n: with n = 3 it starts 32 bytes into the value. Within it the type
    // index is at 0, the colour values at 4, the components at 20 and the model at 36.
    const uint8_t* tail = v + 20 + 4 * size_t(n > 0 ? n : 0);
    point->SetTypeIndex(LoadI32(tail));
    ControlPointReference ref{};
    // Each value takes 32 bits in the record but only 16 in the reference, so the upper half is
    // dropped.
    for (int i = 0; i < 4; ++i)
        ref.values[i] = uint16_t(LoadU32(tail + 4 + 4 * i) & 0xffff);
    for (int i = 0; i < 4; ++i)
        ref.components[i] = uint16_t(LoadU32(tail + 20 + 4 * i) & 0xffff);
    ref.model = LoadI32(tail + 36);
    point->SetReference(ref);
    point_ = std::move(point);
    return kParamOk;
}

// Control points are neither sent to a listener nor backed up; binding a listener therefore saves
// nothing, and a restore keeps the current point.
void ControlPointParam::SendToListener(const wxString&, DynamicControlInterface*) const {}

void ControlPointParam::SaveValue() {}

void ControlPointParam::RestoreValue() {}

// The clone gets its own copy of the point, so IsEqual reports the clone and its source as
// different.
std::unique_ptr<ParamObject> ControlPointParam::Clone() const
{
    return std::make_unique<ControlPointParam>(point_.get());
}

// Only the very same point object counts as equal.
bool ControlPointParam::IsEqual(const ParamObject& other) const
{
    return other.GetType() == GetType() && As<ControlPointParam>(other)->point_.get() == point_.get();
}

// Nothing is written, so a control point leaves no entry in the config.
void ControlPointParam::WriteConfig(wxConfigBase*, const wxString&) const {}

// ---- ColorExtParam -----------------------------------------------------------

void ColorExtParam::SetValue(const ColorExtValue* value)
{
    if (value)
        value_ = *value;
    else
        value_ = ColorExtValue{};
}

namespace {

// The model word and its components, or nothing for an unknown model.
wxString ModelPart(const ColorExtValue& value)
{
    const int count = ColorModelComponentCount(value.model);
    // This test guards the index into kModelWords below, since a model loaded from a record can be
    // any number.
    if (count == 0)
        return wxString();
    wxString part = kModelWords[value.model];
    for (int i = 0; i < count; ++i)
        part += "," + ValueText::FormatInt(value.components[i]);
    return part;
}

}  // namespace

// Gives for example "100,200,300,CMYK,1,2,3,4". With an unknown model only the three values
// remain, and SetFromString does not accept that short form.
wxString ColorExtParam::ValueText() const
{
    using ValueText::FormatInt;
    wxString text = FormatInt(value_.values[0]) + "," + FormatInt(value_.values[1]) + "," + FormatInt(value_.values[2]);
    const wxString model = ModelPart(value_);
    if (!model.empty())
        text += "," + model;
    return text;
}

// Differs from ValueText only for an unknown model, where the comma after the third value stays:
// "100,200,300,".
wxString ColorExtParam::ConfigText() const
{
    using ValueText::FormatInt;
    wxString text =
        FormatInt(value_.values[0]) + "," + FormatInt(value_.values[1]) + "," + FormatInt(value_.values[2]) + ",";
    ConcatOrAssign(text, ModelPart(value_));
    return text;
}

int ColorExtParam::WriteDescriptorText(DescriptorTextWriter& writer, const wxString& name) const
{
    return writer.PutItem("colx:" + name + "=" + ValueText());
}

int ColorExtParam::SetFromString(const wxString& text, bool notify)
{
    const std::vector<wxString> tokens = ValueText::Tokenize(text);
    if (tokens.size() < 4)
        return kParamRejected;
    // The model word decides how many components must follow, so it is looked up before any number
    // is parsed.
    const int model = ModelFromWord(tokens[3]);
    if (model < 0)
        return kParamRejected;
    const size_t count = size_t(ColorModelComponentCount(model));
    if (tokens.size() != 4 + count)
        return kParamRejected;
    int32_t v[8];
    for (size_t i = 0; i < 3; ++i) {
        if (!ValueText::ParseInt(tokens[i], &v[i]))
            return kParamRejected;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!ValueText::ParseInt(tokens[4 + i], &v[3 + i]))
            return kParamRejected;
    }
    // Starts zeroed, so the fourth value and the components the model does not use are 0 instead
    // of leftovers from the previous colour.
    ColorExtValue parsed{};
    for (size_t i = 0; i < 3; ++i)
        parsed.values[i] = Low16(v[i]);
    for (size_t i = 0; i < count; ++i)
        parsed.components[i] = Low16(v[3 + i]);
    parsed.model = model;
    value_ = parsed;
    NotifyValue(notify);
    return kParamOk;
}

bool SameParamValue(const ColorExtValue& a, const ColorExtValue& b)
{
    if (a.model != b.model)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (a.values[i] != b.values[i])
            return false;
    }
    // Only the components the model uses are compared: two Gray colours with 5 first are equal
    // whatever the other three hold. A model that is neither CMYK nor Gray compares three. The
    // fourth of the values is not looked at.
    const int count = b.model == kColorModelCMYK ? 4 : b.model == kColorModelGray ? 1 : 3;
    for (int i = 0; i < count; ++i) {
        if (a.components[i] != b.components[i])
            return false;
    }
    return true;
}

void ColorExtParam::WriteConfig(wxConfigBase* config, const wxString& key) const
{
    WriteConfigText(config, key, ConfigText());
}

}  // namespace fxsuite
