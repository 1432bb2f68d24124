/*
 * Answers the calls a module makes through a plain record of function pointers: reading and
 * writing parameters, blurring, copying and measuring images, and reporting progress. The IPMHost
 * constructor fills that record with the constant tables below and a pointer back to itself, which
 * the parameter entries and the progress call follow to find their host. Parameter entries go
 * through WithParameters, which builds the prefixed key, notes it as used and turns exceptions
 * into result codes. Image entries work from their arguments alone, and the tables hold no
 * per-host state.
 */
#include "IPMHost.h"

#include "imaging/measure/AverageColour.h"
#include "imaging/blur/BlurService.h"
#include "params/DynamicParameters.h"
#include "imaging/measure/Histogram.h"
#include "imaging/pixels/IPMImage.h"
#include "imaging/pixels/RegionCopy.h"

#include <wx/colour.h>

#include <algorithm>
#include <new>

namespace fxsuite {

namespace {

// Results when something inside an entry throws; nothing may leave a plain record.
constexpr int32_t kOutOfMemory = -108;

using Record = const IPMHostInterface*;
using Key = const char*;

// Runs an entry that needs the parameter set, with the full key.
template <typename Action>
int32_t WithParameters(Record record, Key key, Action&& action)
{
    IPMHost* host = record ? record->context : nullptr;
    if (!host || !host->GetParameters())
        return kParamSuiteNoParameters;
    try {
        // Building the key allocates, so it belongs inside the try. The name is noted before the
        // action runs, so a read that finds nothing still counts as a use.
        const wxString name = host->MakeKey(key);
        host->NoteUsedName(name);
        return action(*host->GetParameters(), name);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (...) {
        return kParamSuiteMissing;
    }
}

// A failed typed read; a name that holds another kind is noted on the host.
auto FailedRead(Record record, const DynamicParameters& params, const wxString& name, int wanted)
{
    // The record is dereferenced unchecked here because WithParameters has already proved it and
    // its context non-null; call this only from inside an action. An absent name leaves no note.
    // The deduced return type matches kParamSuiteMissing, which lets a lambda return this call
    // beside the plain constants, since all its returns must deduce one type.
    if (const ParamObject* p = params.GetParam(name); p && p->GetType() != wanted)
        record->context->NoteKindMismatch(name, p->GetType(), wanted);
    return kParamSuiteMissing;
}

// Checks the stored kind itself before the cast to IntParam, so a name holding a decimal number,
// say, is a mismatch and is not converted. On failure the caller's value stays untouched. A null
// out still gets the result code, so the entry can serve as a test for presence.
int32_t HostGetInt(Record record, Key key, int32_t* out)
{
    return WithParameters(record, key, [&](DynamicParameters& params, const wxString& name) {
        const ParamObject* p = params.GetParam(name);
        if (!p || p->GetType() != kParamInt)
            return FailedRead(record, params, name, kParamInt);
        if (out)
            *out = static_cast<const IntParam*>(p)->GetValue();
        return kParamSuiteOk;
    });
}

int32_t HostSetInt(Record record, Key key, int32_t value)
{
    return WithParameters(record, key, [&](DynamicParameters& params, const wxString& name) {
        params.SetInt(name, value, true);
        return kParamSuiteOk;
    });
}

int32_t HostGetDouble(Record record, Key key, double* out)
{
    return WithParameters(record, key, [&](DynamicParameters& params, const wxString& name) {
        double value = 0.0;
        // Here the parameter set decides what it can deliver as a double; FailedRead then only
        // sorts a missing name from one of another kind.
        if (!params.GetDouble(name, &value))
            return FailedRead(record, params, name, kParamDouble);
        if (out)
            *out = value;
        return kParamSuiteOk;
    });
}

int32_t HostSetDouble(Record record, Key key, double value)
{
    return WithParameters(record, key, [&](DynamicParameters& params, const wxString& name) {
        params.SetDouble(name, value, true);
        return kParamSuiteOk;
    });
}

int32_t HostGetBool(Record record, Key key, int32_t* out)
{
    return WithParameters(record, key, [&](DynamicParameters& params, const wxString& name) {
        bool value = false;
        if (!params.GetBool(name, &value))
            return FailedRead(record, params, name, kParamBool);
        if (out)
            *out = value ? 1 : 0;
        return kParamSuiteOk;
    });
}

int32_t HostSetBool(Record record, Key key, int32_t value)
{
    return WithParameters(record, key, [&](DynamicParameters& params, const wxString& name) {
        // Any non-zero value is stored as true, so a later read gives back 1 and not the original
        // number.
        params.SetBool(name, value != 0, true);
        return kParamSuiteOk;
    });
}

int32_t HostGetColour(Record record, Key key, double out[3])
{
    return WithParameters(record, key, [&](DynamicParameters& params, const wxString& name) {
        wxColour colour;
        // A colour parameter that never received a value counts as missing.
        if (!params.GetColour(name, &colour))
            return FailedRead(record, params, name, kParamColor);
        if (!colour.IsOk())
            return kParamSuiteMissing;
        if (out) {
            // This is 1/255, so a stored byte of 255 reads as 1.0 and 51 as 0.2.
            constexpr double kByteScale = 0.00392156862745098;
            out[0] = colour.Red() * kByteScale;
            out[1] = colour.Green() * kByteScale;
            out[2] = colour.Blue() * kByteScale;
        }
        return kParamSuiteOk;
    });
}

// Components outside 0..1 are held to the byte range rather than wrapped.
unsigned char ComponentByte(double component)
{
    // The fraction is cut, not rounded: 0.5 * 255 = 127.5 becomes 127, which reads back as about
    // 0.498. A component of 1.5 gives 382 and is held to 255. Clamping has to come before the
    // cast, which would otherwise keep just the low eight bits.
    return static_cast<unsigned char>(std::clamp(TruncateToInt32(component * 255.0), 0, 255));
}

int32_t HostSetColour(Record record, Key key, const double value[3])
{
    return WithParameters(record, key, [&](DynamicParameters& params, const wxString& name) {
        // Tested inside the action, so the name is noted as used even when no components were
        // passed.
        if (!value)
            return kParamSuiteMissing;
        const wxColour colour(ComponentByte(value[0]), ComponentByte(value[1]), ComponentByte(value[2]), 255);
        params.SetColour(name, colour, true);
        return kParamSuiteOk;
    });
}

// Unlike the other typed reads, a failed one still writes to the caller, giving 0, 0 along with
// kParamSuiteMissing.
int32_t HostGetPoint(Record record, Key key, int32_t out[2])
{
    return WithParameters(record, key, [&](DynamicParameters& params, const wxString& name) {
        wxPoint point(0, 0);
        const bool found = params.GetPoint(name, &point);
        if (!found) {
            // Resets the point in case the failed read changed it. FailedRead is called just for
            // its note on the host; the result code is chosen at the end.
            point = wxPoint(0, 0);
            FailedRead(record, params, name, kParamPoint);
        }
        if (out) {
            out[0] = point.x;
            out[1] = point.y;
        }
        return found ? kParamSuiteOk : kParamSuiteMissing;
    });
}

int32_t HostSetPoint(Record record, Key key, const int32_t value[2])
{
    return WithParameters(record, key, [&](DynamicParameters& params, const wxString& name) {
        if (!value)
            return kParamSuiteMissing;
        params.SetPoint(name, wxPoint(value[0], value[1]), true);
        return kParamSuiteOk;
    });
}

int32_t HostSetHistogram(Record record, Key key, const HistogramSet* value)
{
    return WithParameters(record, key, [&](DynamicParameters& params, const wxString& name) {
        if (!value) {
            // A null set is passed on as null and reported as success, where the colour and point
            // setters answer kParamSuiteMissing.
            params.SetHistogram(name, nullptr);
            return kParamSuiteOk;
        }
        // The set has room for four arrays; its count never reaches past them.
        HistogramData data{};
        // A count of 7 becomes 4 and -1 becomes 0; channels past the count keep the zeroes from
        // the initialiser. The struct is a local, so its address is good only during the
        // SetHistogram call.
        data.channelCount = std::clamp<int32_t>(value->count, 0, 4);
        data.binCount = value->bins;
        for (int32_t c = 0; c < data.channelCount; ++c)
            data.channels[c] = value->histograms[c];
        params.SetHistogram(name, &data);
        return kParamSuiteOk;
    });
}

int32_t HostGetLUT(Record record, Key key, LookupTableData* out)
{
    return WithParameters(record, key, [&](DynamicParameters& params, const wxString& name) {
        return params.GetLUT(name, out) ? kParamSuiteOk : kParamSuiteMissing;
    });
}

int32_t HostSetLUT(Record record, Key key, const LookupTableData* value)
{
    return WithParameters(record, key, [&](DynamicParameters& params, const wxString& name) {
        params.SetLUT(name, value);
        return kParamSuiteOk;
    });
}

int32_t HostGetBitmap(Record record, Key key, BitmapHandle* out)
{
    return WithParameters(record, key, [&](DynamicParameters& params, const wxString& name) {
        // Reads into a local first, so the caller's handle changes only on success. A miss is not
        // noted as a kind mismatch.
        BitmapHandle handle = nullptr;
        if (!params.GetBitmapHandle(name, &handle))
            return kParamSuiteMissing;
        if (out)
            *out = handle;
        return kParamSuiteOk;
    });
}

int32_t HostSetBitmap(Record record, Key key, BitmapHandle value)
{
    return WithParameters(record, key, [&](DynamicParameters& params, const wxString& name) {
        params.SetBitmapHandle(name, value);
        return kParamSuiteOk;
    });
}

int32_t HostSetString(Record record, Key key, const char* utf8)
{
    return WithParameters(record, key, [&](DynamicParameters& params, const wxString& name) {
        // Null text is stored as an empty string. The text is UTF-8, while MakeKey reads keys as
        // ISO 8859-1.
        params.SetString(name, wxString::FromUTF8(utf8 ? utf8 : ""), true);
        return kParamSuiteOk;
    });
}

// Fills table slots for kinds that cannot be read here. It still runs through WithParameters, so
// the name is noted as used and a record without parameters gets its own code; the output is never
// written.
int32_t HostUnsupportedGet(Record record, Key key, void*)
{
    return WithParameters(record, key, [](DynamicParameters&, const wxString&) { return kParamSuiteMissing; });
}

// Reports success and stores nothing, so a module that writes such a value carries on; reading it
// back through HostUnsupportedGet answers kParamSuiteMissing.
int32_t HostUnsupportedSet(Record record, Key key, const void*)
{
    return WithParameters(record, key, [](DynamicParameters&, const wxString&) { return kParamSuiteOk; });
}

// Ignores the record altogether: it succeeds even without a host and notes no name.
int32_t HostParameterNoop(Record, Key, const void*) { return kParamSuiteOk; }

// Filled by position, so the entries must follow the member order of IPMParameterSuite.
// Neighbouring slots can share a signature, and swapping two of those would still compile. The
// leading 1 is not an entry.
constexpr IPMParameterSuite kParameterSuite = {
    1,
    HostGetInt,
    HostSetInt,
    HostGetDouble,
    HostSetDouble,
    HostGetBool,
    HostSetBool,
    HostGetColour,
    HostSetColour,
    HostGetPoint,
    HostSetPoint,
    HostUnsupportedGet,
    HostUnsupportedSet,
    HostUnsupportedGet,
    HostSetHistogram,
    HostGetLUT,
    HostSetLUT,
    HostGetBitmap,
    HostSetBitmap,
    HostUnsupportedGet,
    HostSetString,
    HostUnsupportedGet,
    HostUnsupportedSet,
    HostUnsupportedGet,
    HostUnsupportedSet,
    HostParameterNoop,
    HostUnsupportedGet,
    HostUnsupportedSet,
    nullptr,
};

// ---- image services --------------------------------------------------------

int32_t AnswerZero() { return 0; }

// Fills the reserved slots that return bool, as AnswerZero does for those that return a number.
bool AnswerFalse() { return false; }

// The services behind these entries do not check their pointers.
template <typename Service>
int32_t GuardedImageCall(bool argumentsPresent, Service&& service)
{
    // The service arrives as a lambda, so its arguments are not used until this test has passed.
    // Missing pointers answer kImageRectOutside, and any exception other than bad_alloc answers
    // kImageBadDepth.
    if (!argumentsPresent)
        return kImageRectOutside;
    try {
        return service();
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (...) {
        return kImageBadDepth;
    }
}

int32_t HostGaussianBlur(IPMImage* source, IPMImage* destination, double sigma, const IPMRect* rect)
{
    return GuardedImageCall(source && destination && rect,
                            [&] { return GaussianBlurImage(source, destination, sigma, rect); });
}

int32_t HostBoxBlur(IPMImage* source, IPMImage* destination, double radius, const IPMRect* rect)
{
    return GuardedImageCall(source && destination && rect,
                            [&] { return BoxBlurImage(source, destination, radius, rect); });
}

IPMImage* HostCreateBufferImage(const IPMImage* reference, const IPMRect* rect)
{
    if (!reference || !rect)
        return nullptr;
    // The result is a pointer with no room for a code, so bad arguments and exceptions alike come
    // back as null.
    try {
        return CreateBufferImage(reference, rect);
    } catch (...) {
        return nullptr;
    }
}

int32_t HostAverageColour(IPMImage* image, const IPMPoint* point, double radius, double out[3])
{
    if (!image || !point || !out)
        return 0;
    try {
        ComputeAverageColour(image, point, radius, out);
    } catch (...) {
        // An exception may leave the output half written, so all three components are set to zero.
        // The return value is 0 on every path and tells the caller nothing about failure.
        out[0] = out[1] = out[2] = 0.0;
    }
    return 0;
}

HistogramSet* HostComputeHistogram(IPMImage* image)
{
    if (!image)
        return nullptr;
    try {
        return ComputeHistograms(image);
    } catch (...) {
        return nullptr;
    }
}

int32_t HostCopyRegion(IPMImage* source, IPMImage* destination, const IPMRect* sourceRect,
                       const IPMPoint* destinationPoint, int32_t planes)
{
    return GuardedImageCall(source && destination && sourceRect && destinationPoint, [&] {
        // The cast keeps the bit pattern of planes, so -1 arrives as a value with all 32 bits set.
        return CopyImageRegionTo(source, destination, sourceRect, destinationPoint, static_cast<uint32_t>(planes));
    });
}

void HostFreeImage(IPMImage* image) { FreeBufferImage(image); }

// Also filled by position. Slots holding AnswerZero accept the call and return 0 without doing any
// work.
constexpr IPMImageSuite kImageSuite = {
    1,
    AnswerZero,
    HostGaussianBlur,
    HostBoxBlur,
    AnswerZero,
    AnswerZero,
    HostCreateBufferImage,
    HostAverageColour,
    AnswerZero,
    HostComputeHistogram,
    AnswerZero,
    AnswerZero,
    AnswerZero,
    AnswerZero,
    AnswerZero,
    AnswerZero,
    HostCopyRegion,
    HostFreeImage,
    AnswerZero,
};

constexpr IPMReservedTableA kReservedA = {
    1,
    {AnswerZero, AnswerZero},
    {},
};

constexpr IPMReservedTableB kReservedB = {
    1,
    {AnswerZero, AnswerZero, AnswerZero, AnswerZero, AnswerZero, AnswerZero},
    {AnswerFalse, AnswerFalse},
};

constexpr IPMReservedTableC kReservedC = {
    {AnswerZero, AnswerZero},
};

}  // namespace

const IPMParameterSuite* HostParameterSuite() { return &kParameterSuite; }

const IPMImageSuite* HostImageSuite() { return &kImageSuite; }

IPMHost::IPMHost(FilterRecord* filterRecord, const wxString& filterName, DynamicParameters* parameters)
    : filterName_(filterName), parameters_(parameters), filterRecord_(filterRecord)
{
    // The record points back at this object, so a module may use it only while the host lives. The
    // tables are static and outlast every host.
    interface_.version = 1;
    interface_.context = this;
    interface_.hostId = kIPMHostId;
    interface_.progress = ReportModuleProgress;
    interface_.stopTest = ModuleStopRequested;
    interface_.parameterSuite = &kParameterSuite;
    interface_.reservedA = &kReservedA;
    interface_.reservedB = &kReservedB;
    interface_.imageSuite = &kImageSuite;
    interface_.reservedC = &kReservedC;
}

IPMHost::~IPMHost() = default;

void IPMHost::NoteUsedName(const wxString& name)
{
    std::lock_guard<std::mutex> lock(usedGuard_);
    usedNames_.insert(name);
}

// Expects the full key as MakeKey builds it, with the filter prefix. The lock is the one
// NoteUsedName takes, so a lookup can run while another thread adds a name.
bool IPMHost::UsedName(const wxString& name) const
{
    std::lock_guard<std::mutex> lock(usedGuard_);
    return usedNames_.count(name) != 0;
}

void IPMHost::NoteKindMismatch(const wxString& name, int held, int wanted)
{
    // Keeps the first mismatch and drops later ones.
    if (!kindMismatch_)
        kindMismatch_ = KindMismatch{name, held, wanted};
}

// The phrases carry their article where one is needed, so they can be dropped into a sentence.
// They are literals, and the caller must not free them.
const char* ParamKindMeaning(int type)
{
    switch (type) {
    case kParamInt: return "a whole number";
    case kParamBool: return "an on/off value";
    case kParamDouble: return "a decimal number";
    case kParamPoint: return "a point";
    case kParamSize: return "a size";
    case kParamRect: return "a rectangle";
    case kParamColor: return "a colour";
    case kParamColorExt: return "an extended colour";
    case kParamString: return "text";
    case kParamControlPoint: return "a control point";
    default: return "a value of another kind";
    }
}

wxString IPMHost::MakeKey(const char* key) const
{
    // ISO 8859-1 maps every byte to one character, so no key can fail to convert. With filter name
    // "Blur", the key "Radius" becomes "Blur.Radius" and a null key becomes "Blur."; without a
    // filter name the key stands alone.
    const wxString widened(key ? key : "", wxConvISO8859_1);
    if (filterName_.empty())
        return widened;
    return filterName_ + "." + widened;
}

void ReportModuleProgress(const IPMHostInterface* record, int32_t done, int32_t total)
{
    const IPMHost* host = record ? record->context : nullptr;
    // Rejecting a total of zero or less also guards the division below.
    if (!host || total <= 0)
        return;
    const FilterRecord* filterRecord = host->GetFilterRecord();
    if (!filterRecord || !filterRecord->progressProc)
        return;
    const double start = host->GetProgressStart();
    const double span = double(host->GetProgressEnd()) - start;
    // Maps the module's own count into the host's part of the bar: from 20 to 60, done 1 of 4
    // gives 20 + 0.25 * 40 = 30. The division is in double, as integers would give 0 until the
    // end. A done above total goes past the end of the range, since nothing clamps it.
    const int32_t value = TruncateToInt32(start + double(done) / double(total) * span);
    filterRecord->progressProc(value, host->GetProgressTotal());
}

// Answers true only when the record or its context is missing; a record filled by the constructor
// gets false.
bool ModuleStopRequested(const IPMHostInterface* record) { return !record || !record->context; }

}  // namespace fxsuite
