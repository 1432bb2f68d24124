/*
 * Keeps a set of named, typed parameters and passes changes on to the controls bound to them.
 * Typed access looks a name up and compares the type id before casting, so a mistyped name reads
 * as missing and the typed setters leave it alone. A setter stores first and then, if asked, tells
 * a listener, which for points and texts may belong to a dotted ancestor. Insert, Erase and
 * ClearAll change the map and raise structureGeneration_, by which a ParamIterator finds out that
 * its position may be stale.
 */
#include "DynamicParameters.h"

namespace fxsuite {

// Registers the classes by name for wxCreateDynamicObject, which needs each to have a default
// constructor.
wxIMPLEMENT_DYNAMIC_CLASS(DynamicParameters, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(DynamicParametersCommon, DynamicParameters);
wxIMPLEMENT_DYNAMIC_CLASS(DynamicParametersHostIPM, DynamicParametersCommon);

namespace {

// Goes to reserve, which counts elements: the map takes 100 names before it has to rehash.
constexpr size_t kInitialBuckets = 100;

// Accepts null so that the ancestor walks can pass GetParam's answer straight in. Being bound is
// not enough, since a parameter can be bound with a null listener.
bool HasListener(const ParamObject* param) { return param && param->IsBound() && param->GetListener(); }

}  // namespace

// ---- ParamIterator -----------------------------------------------------------

ParamIterator::ParamIterator(ParamMap* map, ParamMap::iterator it, const wxString& prefix, bool hasPrefix,
                             const uint64_t* structureGeneration)
    : map_(map),
      it_(it),
      prefix_(prefix),
      hasPrefix_(hasPrefix),
      structureGeneration_(structureGeneration),
      seenGeneration_(*structureGeneration)
{
    // Moves to the first match at once, so BeginMatching equals End() when no name has the prefix.
    SkipToMatch();
}

void ParamIterator::SkipToMatch()
{
    if (!hasPrefix_)
        return;
    // The map has no order, so matches are scattered: the scan runs on to the end instead of
    // stopping at the first name that differs.
    while (it_ != map_->end() && !it_->first.StartsWith(prefix_))
        ++it_;
}

void ParamIterator::Next()
{
    // Must come before it_ is used, since a rehash invalidates iterators and an erase frees the
    // entry. Name and Param make no such check, so a loop body reads them before it adds or
    // removes names.
    if (*structureGeneration_ != seenGeneration_) {
        // Names were added or removed: the position may be gone.
        it_ = map_->end();
        return;
    }
    if (it_ == map_->end())
        return;
    ++it_;
    SkipToMatch();
}

// ---- DynamicParameters -------------------------------------------------------

DynamicParameters::DynamicParameters() { map_.reserve(kInitialBuckets); }

// Runs while map_ is still alive. The derived parts are already gone, so virtual calls made from
// here reach this class's versions.
DynamicParameters::~DynamicParameters() { WriteHandle(); }

std::unique_ptr<ParamObject> DynamicParameters::CreateParamFromRecord(const uint8_t*) const { return nullptr; }

void DynamicParameters::ReadDescriptorItem(ReadDescriptorProcs*, PIReadDescriptor, DescriptorKeyID, DescType, int32_t)
{
}

wxString DynamicParameters::ParentName(const wxString& name)
{
    // Searches from the right: "a.b.c" gives "a.b", then "a", then empty. Each result is shorter
    // than its input, which is what ends the loops that climb by it.
    const int dot = name.Find('.', true);
    return dot == wxNOT_FOUND ? wxString() : name.Left(size_t(dot));
}

// The set keeps ownership. The pointer survives a rehash, because the map holds the object by
// unique_ptr, but not the removal or replacement of the object.
ParamObject* DynamicParameters::GetParam(const wxString& name) const
{
    const auto it = map_.find(name);
    return it == map_.end() ? nullptr : it->second.get();
}

template <typename T>
T* DynamicParameters::FindTyped(const wxString& name, int type) const
{
    ParamObject* param = GetParam(name);
    // The type id is the only check before the static_cast, so callers must pass the T that
    // belongs to the id.
    return param && param->GetType() == type ? static_cast<T*>(param) : nullptr;
}

// ---- getters -----------------------------------------------------------------

bool DynamicParameters::GetInt(const wxString& name, int* out) const
{
    const IntParam* p = FindTyped<IntParam>(name, kParamInt);
    // The output is written only after both checks, so a failed read leaves the caller's default
    // in place.
    if (!p || !out)
        return false;
    *out = p->GetValue();
    return true;
}

bool DynamicParameters::GetBool(const wxString& name, bool* out) const
{
    const BoolParam* p = FindTyped<BoolParam>(name, kParamBool);
    if (!p || !out)
        return false;
    *out = p->GetValue();
    return true;
}

bool DynamicParameters::GetDouble(const wxString& name, double* out) const
{
    const DoubleParam* p = FindTyped<DoubleParam>(name, kParamDouble);
    if (!p || !out)
        return false;
    *out = p->GetValue();
    return true;
}

bool DynamicParameters::GetPoint(const wxString& name, wxPoint* out) const
{
    const PointParam* p = FindTyped<PointParam>(name, kParamPoint);
    if (!p || !out)
        return false;
    *out = p->GetValue();
    return true;
}

bool DynamicParameters::GetColour(const wxString& name, wxColour* out) const
{
    const ColorParam* p = FindTyped<ColorParam>(name, kParamColor);
    if (!p || !out)
        return false;
    *out = p->GetValue();
    return true;
}

bool DynamicParameters::GetString(const wxString& name, wxString* out) const
{
    const StringParam* p = FindTyped<StringParam>(name, kParamString);
    if (!p || !out)
        return false;
    *out = p->GetValue();
    return true;
}

bool DynamicParameters::GetBitmapHandle(const wxString& name, BitmapHandle* out) const
{
    const BmpHandleParam* p = FindTyped<BmpHandleParam>(name, kParamBmpHandle);
    if (!p || !out)
        return false;
    *out = p->GetHandle();
    return true;
}

bool DynamicParameters::GetLUT(const wxString& name, LookupTableData* out) const
{
    const LUTParam* p = FindTyped<LUTParam>(name, kParamLUT);
    if (!p || !out)
        return false;
    p->GetValue(out);
    return true;
}

int DynamicParameters::GetIntOrZero(const wxString& name) const
{
    const IntParam* p = FindTyped<IntParam>(name, kParamInt);
    return p ? p->GetValue() : 0;
}

double DynamicParameters::GetDoubleOrZero(const wxString& name) const
{
    const DoubleParam* p = FindTyped<DoubleParam>(name, kParamDouble);
    return p ? p->GetValue() : 0.0;
}

wxPoint DynamicParameters::GetPointOrZero(const wxString& name) const
{
    const PointParam* p = FindTyped<PointParam>(name, kParamPoint);
    return p ? p->GetValue() : wxPoint(0, 0);
}

wxString DynamicParameters::GetStringOrEmpty(const wxString& name) const
{
    const StringParam* p = FindTyped<StringParam>(name, kParamString);
    return p ? p->GetValue() : wxString();
}

BitmapImage DynamicParameters::GetBitmap(const wxString& name) const
{
    const BmpHandleParam* p = FindTyped<BmpHandleParam>(name, kParamBmpHandle);
    return p ? p->GetBitmap() : BitmapImage();
}

// ---- setters -----------------------------------------------------------------

void DynamicParameters::SetInt(const wxString& name, int value, bool notify)
{
    ParamObject* param = GetParam(name);
    if (!param) {
        // A new parameter is unbound, so there is nobody to tell and notify has no effect.
        Insert(name, std::make_unique<IntParam>(value));
        return;
    }
    if (param->GetType() != kParamInt)
        return;
    IntParam* p = static_cast<IntParam*>(param);
    p->SetValue(value);
    if (notify && HasListener(p)) {
        // The listener gets the address of a local, valid only during the call. The value is read
        // back, so what is announced is what is stored.
        const int32_t v = p->GetValue();
        p->GetListener()->SetParamValue(name, kParamInt, &v);
    }
}

void DynamicParameters::SetBool(const wxString& name, bool value, bool notify)
{
    ParamObject* param = GetParam(name);
    if (!param) {
        Insert(name, std::make_unique<BoolParam>(value));
        return;
    }
    if (param->GetType() != kParamBool)
        return;
    BoolParam* p = static_cast<BoolParam*>(param);
    p->SetValue(value);
    if (notify && HasListener(p)) {
        // A bool goes out as one byte holding 0 or 1.
        const uint8_t v = value ? 1 : 0;
        p->GetListener()->SetParamValue(name, kParamBool, &v);
    }
}

void DynamicParameters::SetDouble(const wxString& name, double value, bool notify)
{
    ParamObject* param = GetParam(name);
    if (!param) {
        Insert(name, std::make_unique<DoubleParam>(value));
        return;
    }
    if (param->GetType() != kParamDouble)
        return;
    DoubleParam* p = static_cast<DoubleParam*>(param);
    p->SetValue(value);
    if (notify && HasListener(p))
        p->GetListener()->SetParamValue(name, kParamDouble, &value);
}

void DynamicParameters::SetColour(const wxString& name, const wxColour& value, bool notify)
{
    ParamObject* param = GetParam(name);
    if (!param) {
        Insert(name, std::make_unique<ColorParam>(value));
        return;
    }
    if (param->GetType() != kParamColor)
        return;
    ColorParam* p = static_cast<ColorParam*>(param);
    p->SetValue(value);
    if (notify && HasListener(p))
        p->GetListener()->SetParamValue(name, kParamColor, &value);
}

void DynamicParameters::SetString(const wxString& name, const wxString& value, bool notify)
{
    ParamObject* param = GetParam(name);
    if (!param) {
        Insert(name, std::make_unique<StringParam>(value));
        return;
    }
    if (param->GetType() != kParamString)
        return;
    // The false keeps the parameter from announcing the text itself, so the listener hears it
    // once, from here, under the full name.
    param->SetFromString(value, false);
    if (notify && HasListener(param)) {
        // Kept in a named local because data() points into it and has to last through the call.
        const wxScopedCharBuffer utf8 = value.utf8_str();
        param->GetListener()->SetParamValue(name, kParamString, utf8.data());
    }
}

void DynamicParameters::SetPoint(const wxString& name, const wxPoint& value, bool notify)
{
    ParamObject* param = GetParam(name);
    if (!param) {
        // No return here, unlike in the other setters: the new point is unbound, but an ancestor
        // may be bound and has to hear of it.
        param = Insert(name, std::make_unique<PointParam>(value));
    } else if (param->GetType() != kParamPoint) {
        return;
    } else {
        static_cast<PointParam*>(param)->SetValue(value);
    }
    if (!notify)
        return;
    // A bound point answers for itself: with a null listener nobody is told, and the ancestors are
    // not tried.
    if (param->IsBound()) {
        if (param->GetListener())
            param->GetListener()->SetParamValue(name, kParamPoint, &value);
        return;
    }
    // A curve point and the like is shown by the control bound to an ancestor.
    for (wxString parent = ParentName(name); !parent.empty(); parent = ParentName(parent)) {
        // For "a.b.c" this tries "a.b" and then "a". A parent that is missing, unbound or without
        // a listener is passed over.
        const ParamObject* ancestor = GetParam(parent);
        if (HasListener(ancestor)) {
            // The point's own full name is sent, so the ancestor's control can tell which point
            // moved.
            ancestor->GetListener()->SetParamValue(name, kParamPoint, &value);
            return;
        }
    }
}

void DynamicParameters::SetBitmapHandle(const wxString& name, BitmapHandle handle)
{
    ParamObject* param = GetParam(name);
    if (!param)
        Insert(name, std::make_unique<BmpHandleParam>(handle));
    else if (param->GetType() == kParamBmpHandle)
        static_cast<BmpHandleParam*>(param)->SetHandle(handle);
}

// Takes no notify flag: a bound histogram announces new data from its own SetValue, under an empty
// name.
void DynamicParameters::SetHistogram(const wxString& name, const HistogramData* data)
{
    ParamObject* param = GetParam(name);
    if (!param)
        Insert(name, std::make_unique<HistogramParam>(data));
    else if (param->GetType() == kParamHistogram)
        static_cast<HistogramParam*>(param)->SetValue(data);
}

void DynamicParameters::SetLUT(const wxString& name, const LookupTableData* data)
{
    ParamObject* param = GetParam(name);
    if (!param)
        Insert(name, std::make_unique<LUTParam>(data));
    else if (param->GetType() == kParamLUT)
        static_cast<LUTParam*>(param)->SetValue(data);
}

// ---- text setters ------------------------------------------------------------

template <typename T>
void DynamicParameters::SetTypedFromText(const wxString& name, const wxString& text, int type)
{
    ParamObject* param = GetParam(name);
    if (param) {
        // Whether the text was taken is not reported here; a caller that has to know uses
        // SetFromText with an outcome.
        if (param->GetType() == type)
            param->SetFromString(text, false);
        return;
    }
    // A rejected text leaves the new parameter at its starting value.
    auto created = std::make_unique<T>();
    created->SetFromString(text, false);
    Insert(name, std::move(created));
}

void DynamicParameters::SetIntFromText(const wxString& name, const wxString& text)
{
    SetTypedFromText<IntParam>(name, text, kParamInt);
}

void DynamicParameters::SetBoolFromText(const wxString& name, const wxString& text)
{
    SetTypedFromText<BoolParam>(name, text, kParamBool);
}

void DynamicParameters::SetColourFromText(const wxString& name, const wxString& text)
{
    SetTypedFromText<ColorParam>(name, text, kParamColor);
}

void DynamicParameters::SetColorExtFromText(const wxString& name, const wxString& text)
{
    SetTypedFromText<ColorExtParam>(name, text, kParamColorExt);
}

void DynamicParameters::SetPointFromText(const wxString& name, const wxString& text)
{
    SetTypedFromText<PointParam>(name, text, kParamPoint);
}

void DynamicParameters::SetSizeFromText(const wxString& name, const wxString& text)
{
    SetTypedFromText<SizeParam>(name, text, kParamSize);
}

void DynamicParameters::SetRectFromText(const wxString& name, const wxString& text)
{
    SetTypedFromText<RectParam>(name, text, kParamRect);
}

void DynamicParameters::SetControlPointFromText(const wxString& name, const wxString& text)
{
    SetTypedFromText<ControlPointParam>(name, text, kParamControlPoint);
}

bool DynamicParameters::SetFromText(const wxString& name, const wxString& text, bool notify, bool walk, int* outcome)
{
    ParamObject* param = GetParam(name);
    if (!param)
        return false;
    // With walk the parameter stays quiet and the loop below does the telling. Without it the
    // parameter tells its own listener, a point for example as "x" and "y".
    const int answer = param->SetFromString(text, notify && !walk);
    // A refused text still ends in a true result, so only the outcome shows it. For a missing name
    // the outcome is untouched.
    if (outcome != nullptr)
        *outcome = answer;
    if (notify && walk) {
        // The dot test stops the walk before the first segment: "a.b.c" tries itself and "a.b" but
        // not "a", which SetPoint would try.
        for (wxString candidate = name; candidate.Find('.') != wxNOT_FOUND; candidate = ParentName(candidate)) {
            const ParamObject* holder = GetParam(candidate);
            if (HasListener(holder)) {
                // Sends the value held now, so after a refused text the listener hears the old
                // value again.
                param->SendToListener(name, holder->GetListener());
                break;
            }
        }
    }
    return true;
}

// ---- structure ---------------------------------------------------------------

bool DynamicParameters::BindListener(const wxString& name, DynamicControlInterface* listener, uint8_t flag)
{
    ParamObject* param = GetParam(name);
    if (!param) {
        // This fixes the type as integer, and a later SetDouble or SetBool on the name is then
        // ignored. Parameters of other types have to exist before they are bound.
        param = Insert(name, std::make_unique<IntParam>(0));
    }
    param->SetListener(listener, flag);
    return true;
}

void DynamicParameters::AddParam(const wxString& name, const ParamObject* param)
{
    if (!param)
        return;
    // Replaces whatever the name held, of any type, where the typed setters would leave it alone.
    Insert(name, param->Clone());
}

bool DynamicParameters::RemoveParam(const wxString& name) { return Erase(name); }

bool DynamicParameters::RenameParam(const wxString& oldName, const wxString& newName)
{
    auto it = map_.find(oldName);
    if (it == map_.end())
        return false;
    // Comes after the lookup, so a missing name still answers false. Returning here also leaves
    // the generation as it is, so running iterators can go on.
    if (oldName == newName)
        return true;
    // Moved out first, because Erase would otherwise destroy the object. It keeps its address and
    // its binding; an object already stored under newName is destroyed by Insert.
    std::unique_ptr<ParamObject> moved = std::move(it->second);
    Erase(oldName);
    Insert(newName, std::move(moved));
    return true;
}

bool DynamicParameters::IsEqualTo(const wxString& name, const ParamObject* param) const
{
    if (!param)
        return false;
    const ParamObject* own = GetParam(name);
    return own && own->IsEqual(*param);
}

void DynamicParameters::SaveAllValues()
{
    for (auto& entry : map_)
        entry.second->SaveValue();
}

void DynamicParameters::RestoreAllValues()
{
    for (auto& entry : map_)
        entry.second->RestoreValue();
}

// ---- iteration ---------------------------------------------------------------

ParamIterator DynamicParameters::Begin()
{
    return ParamIterator(&map_, map_.begin(), wxString(), false, &structureGeneration_);
}

ParamIterator DynamicParameters::End()
{
    // Loops ask for this anew at each test, because a rehash also invalidates an end iterator
    // taken earlier.
    return ParamIterator(&map_, map_.end(), wxString(), false, &structureGeneration_);
}

ParamIterator DynamicParameters::BeginMatching(const wxString& prefix)
{
    return ParamIterator(&map_, map_.begin(), prefix, true, &structureGeneration_);
}

std::vector<wxString> DynamicParameters::NamesMatching(const wxString& prefix) const
{
    std::vector<wxString> names;
    for (const auto& entry : map_) {
        // A plain, case-sensitive comparison that ignores dots: "F" also matches "FF.a". The names
        // are copied, so they outlast later changes to the map.
        if (entry.first.StartsWith(prefix))
            names.push_back(entry.first);
    }
    return names;
}

ParamObject* DynamicParameters::Insert(const wxString& name, std::unique_ptr<ParamObject> param)
{
    // Taken before the move, which leaves param null.
    ParamObject* raw = param.get();
    // Adds the name or destroys and replaces its old object, so pointers to that object end here.
    // The generation rises in both cases.
    map_[name] = std::move(param);
    ++structureGeneration_;
    return raw;
}

bool DynamicParameters::Erase(const wxString& name)
{
    // A failed removal leaves the generation alone and so does not stop running iterators.
    if (map_.erase(name) == 0)
        return false;
    ++structureGeneration_;
    return true;
}

void DynamicParameters::ClearAll()
{
    map_.clear();
    ++structureGeneration_;
}

}  // namespace fxsuite
