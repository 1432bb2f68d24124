/*
 * Puts a C++ effect object behind a plain record of function pointers. A call on the record goes
 * to an Entry function, through Forward to the object in the record's context, and on to the
 * virtual operation; results and exceptions come back as an integer. EffectBase adds what the
 * effects share: it publishes pictures and channel texts when constructed, works out source
 * regions and turns a histogram into texts. What it tells the host goes through Host(). The effect
 * owns its record, and Release ends both.
 */
#include "EffectBase.h"

#include "ModuleInterface.h"
#include "ModuleResources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace fxsuite {

namespace {

using Record = const IPMEffectInterface*;

// Results when an effect operation throws; nothing may leave a plain record.
constexpr int32_t kOutOfMemory = -108;
constexpr int32_t kFailed = -30100;

// The common path of the entries other than Release. A null record or context answers 0 without a
// call. Otherwise the operation's own result is returned, or a fixed number if it throws: -108 for
// std::bad_alloc, -30100 for anything else.
template <typename Operation>
int32_t Forward(Record record, Operation&& operation)
{
    IPMEffectObject* effect = record ? record->context : nullptr;
    if (!effect)
        return 0;
    try {
        return operation(*effect);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (...) {
        return kFailed;
    }
}

// Deletes the effect through its virtual destructor. The record is a member of that object, so it
// must not be used after this call. The answer is 0 even for a null record.
int32_t EntryRelease(Record record)
{
    IPMEffectObject* effect = record ? record->context : nullptr;
    if (effect) {
        try {
            delete effect;
        } catch (...) {
        }
    }
    return 0;
}

int32_t EntryDefaultRegion(Record record, DefaultRegionRequest* request)
{
    return Forward(record, [&](IPMEffectObject& e) { return e.DefaultRegion(request); });
}

int32_t EntrySourceRegion(Record record, RegionRequest* request)
{
    return Forward(record, [&](IPMEffectObject& e) { return e.SourceRegion(request); });
}

int32_t EntryQueryUIDescription(Record record, const char** out)
{
    return Forward(record, [&](IPMEffectObject& e) { return e.QueryUIDescription(out); });
}

int32_t EntryUpdateParameters(Record record, UpdateRequest* request)
{
    return Forward(record, [&](IPMEffectObject& e) { return e.UpdateParameters(request); });
}

int32_t EntryProcess(Record record, ProcessRequest* request)
{
    return Forward(record, [&](IPMEffectObject& e) { return e.Process(request); });
}

int32_t EntryParameterChanged(Record record, ParameterChange* change)
{
    return Forward(record, [&](IPMEffectObject& e) { return e.ParameterChanged(change); });
}

int32_t EntryAffectsResult(Record record, AffectsResultQuery* query)
{
    return Forward(record, [&](IPMEffectObject& e) { return e.AffectsResult(query); });
}

int32_t EntryComputeIntegrals(Record record, IntegralsRequest* request)
{
    return Forward(record, [&](IPMEffectObject& e) { return e.ComputeIntegrals(request); });
}

int32_t EntryGetFlags(Record record, FlagsQuery* query)
{
    return Forward(record, [&](IPMEffectObject& e) { return e.GetFlags(query); });
}

int32_t EntryReservedQueryA(Record record, intptr_t word)
{
    return Forward(record, [&](IPMEffectObject& e) { return e.ReservedQueryA(word); });
}

int32_t EntryReservedQueryB(Record record, intptr_t word)
{
    return Forward(record, [&](IPMEffectObject& e) { return e.ReservedQueryB(word); });
}

// Names of the four channel texts, in the order they are written.
constexpr const char* kChannelNames[4] = {"RedIntegral", "GreenIntegral", "OrangeIntegral", "BlueIntegral"};

// The 14 bytes compared include the terminator; the walk stops at the first
// difference, so a shorter text is never read past its end.
bool IsOwnHostId(const IPMHostInterface* host)
{
    if (!host || !host->hostId)
        return false;
    for (std::size_t i = 0; i < sizeof(kIPMHostId); ++i) {
        if (host->hostId[i] != kIPMHostId[i])
            return false;
    }
    return true;
}

void* g_moduleInstance = nullptr;

}  // namespace

// ---- IPMEffectObject ----------------------------------------------------------

IPMEffectObject::IPMEffectObject(IPMHostInterface* host) : host_(host)
{
    interface_.version = 3;
    // The entries find the object again through this pointer. A copied effect would carry a record
    // pointing at the original, which the deleted copy operations rule out.
    interface_.context = this;
    interface_.Release = EntryRelease;
    interface_.DefaultRegion = EntryDefaultRegion;
    interface_.SourceRegion = EntrySourceRegion;
    interface_.QueryUIDescription = EntryQueryUIDescription;
    interface_.UpdateParameters = EntryUpdateParameters;
    interface_.Process = EntryProcess;
    interface_.ParameterChanged = EntryParameterChanged;
    interface_.AffectsResult = EntryAffectsResult;
    interface_.ComputeIntegrals = EntryComputeIntegrals;
    interface_.GetFlags = EntryGetFlags;
    interface_.ReservedQueryA = EntryReservedQueryA;
    interface_.ReservedQueryB = EntryReservedQueryB;
}

IPMEffectObject::~IPMEffectObject() = default;

int32_t IPMEffectObject::SourceRegion(RegionRequest* request)
{
    if (request)
        request->source = request->destination;
    return 0;
}

int32_t IPMEffectObject::DefaultRegion(DefaultRegionRequest* request)
{
    if (request)
        std::copy(std::begin(request->input), std::end(request->input), std::begin(request->output));
    return 0;
}

int32_t IPMEffectObject::QueryUIDescription(const char** out)
{
    if (out)
        *out = nullptr;
    return 0;
}

int32_t IPMEffectObject::UpdateParameters(UpdateRequest*) { return 0; }

int32_t IPMEffectObject::Process(ProcessRequest*) { return 0; }

int32_t IPMEffectObject::ComputeIntegrals(IntegralsRequest*) { return 0; }

int32_t IPMEffectObject::GetFlags(FlagsQuery* query)
{
    if (query)
        query->flags[0] = query->flags[1] = 1;
    return 0;
}

int32_t IPMEffectObject::ParameterChanged(ParameterChange*) { return 0; }

int32_t IPMEffectObject::AffectsResult(AffectsResultQuery* query)
{
    if (query)
        query->affects = true;
    return 0;
}

int32_t IPMEffectObject::ReservedQueryA(intptr_t) { return 1; }

int32_t IPMEffectObject::ReservedQueryB(intptr_t) { return 0; }

int32_t IPMEffectObject::SetDefaults() { return 0; }

// ---- EffectBase -----------------------------------------------------------------

EffectBase::EffectBase(IPMHostInterface* host, bool integrals)
    : IPMEffectObject(host), ownHost_(IsOwnHostId(host)), integrals_(integrals)
{
    // The base constructor has already set up Host(), so the parameters can be written here. With
    // integrals off, the channel texts are not created.
    if (integrals_) {
        for (const char* name : kChannelNames)
            Host().SetString(name, "");
    }
    logo_ = LoadEffectBitmap(kLogoBitmapId);
    Host().SetBitmap("zelqvrlogo", logo_);
    highlightsIcon_ = LoadEffectBitmap(kHighlightsIconBitmapId);
    Host().SetBitmap("hilights_small", highlightsIcon_);
    shadowsIcon_ = LoadEffectBitmap(kShadowsIconBitmapId);
    Host().SetBitmap("shadows_small", shadowsIcon_);
}

EffectBase::~EffectBase()
{
    FreeEffectBitmap(logo_);
    FreeEffectBitmap(shadowsIcon_);
    FreeEffectBitmap(highlightsIcon_);
}

int32_t EffectBase::SourceRegion(RegionRequest* request)
{
    if (!request)
        return 0;
    // The margin is added on both sides, then the parts outside the area are cut off. With width
    // 100 and margin 10, x = -5 and w = 20 become -15 and 40, and the left cut gives 0 and 25.
    const IPMPoint margin = GetMargin(request->scale);
    const IPMRect& d = request->destination;
    // 64-bit sums, so no margin can overflow before the clip brings the
    // rectangle back into the area.
    int64_t x = int64_t(d.x) - margin.x;
    int64_t y = int64_t(d.y) - margin.y;
    int64_t w = int64_t(d.w) + 2 * int64_t(margin.x);
    int64_t h = int64_t(d.h) + 2 * int64_t(margin.y);
    // Moving the left edge to 0 must shorten the width by the same amount, or the right edge would
    // move too; x is negative, so it is added.
    if (x < 0) {
        w += x;
        x = 0;
    }
    // For width 100, x = 82 and w = 26 reach 108, so w becomes 18. A rectangle wholly to the right
    // gets a negative width: x = 150 gives -50.
    if (x + w > request->width)
        w = request->width - x;
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (y + h > request->height)
        h = request->height - y;
    request->source = IPMRect{int32_t(x), int32_t(y), int32_t(std::max<int64_t>(w, INT32_MIN)),
                              int32_t(std::max<int64_t>(h, INT32_MIN))};
    return 0;
}

int32_t EffectBase::QueryUIDescription(const char** out)
{
    GetUIDescription(out);
    return 0;
}

int32_t EffectBase::ComputeIntegrals(IntegralsRequest* request)
{
    if (!integrals_ || !request)
        return 0;
    HistogramSet* histograms = Host().ComputeHistogram(request->output);
    if (!histograms)
        return 0;
    const int32_t bins = histograms->bins;
    double* combined = histograms->histograms[0];
    double total = 0.0;
    // The four texts give the share of the combined histogram in each
    // quarter of the tonal range, darkest first.
    double quarters[4] = {};
    // Slot 0 receives the mean of slots 1 to 3, so four slots must exist and none may be null. If
    // not, the total stays 0 and the texts all read 0.0%.
    if (histograms->count >= 4 && bins > 0 && combined && histograms->histograms[1] && histograms->histograms[2] &&
        histograms->histograms[3]) {
        for (int32_t i = 0; i < bins; ++i) {
            combined[i] = (histograms->histograms[1][i] + histograms->histograms[2][i] + histograms->histograms[3][i]) *
                          0.3333333333333333;
            total += combined[i];
            // Maps a bin to its quarter: with 256 bins, bin 63 gives 252 / 256 = 0, bin 80 gives
            // 320 / 256 = 1 and bin 255 gives 3. The 64-bit product cannot overflow.
            quarters[std::min<int64_t>(int64_t(i) * 4 / bins, 3)] += combined[i];
        }
    }
    for (int c = 0; c < 4; ++c) {
        const double percent = total > 0.0 ? quarters[c] / total * 100.0 : 0.0;
        std::snprintf(channelTexts_[c], kChannelTextSize, "%.1f%%", percent);
        Host().SetString(kChannelNames[c], channelTexts_[c]);
    }
    // Sent after the loop so that slot 0 already holds the mean, and before Release, after which
    // the set may be gone.
    Host().SetHistogram("AdvancedHistogram", histograms);
    if (histograms->release && histograms->release->Release)
        histograms->release->Release(histograms);
    return 0;
}

int32_t EffectBase::ParameterChanged(ParameterChange* change)
{
    if (!change || !change->name)
        return 0;
    // Names are compared exactly, so reset in lower case does nothing. A change with another name
    // also answers 0.
    if (std::strcmp(change->name, "activate") == 0) {
        // No desktop window exists for the module to raise.
        GetModuleInterface()->BringToFront(nullptr);
    } else if (std::strcmp(change->name, "Reset") == 0) {
        SetDefaults();
    }
    return 0;
}

int32_t EffectBase::AffectsResult(AffectsResultQuery* query)
{
    if (!query)
        return 0;
    // Starts from true, so a query without a name, or with a name other than the four, counts as
    // affecting the result.
    query->affects = true;
    if (query->name) {
        for (const char* name : kChannelNames) {
            if (std::strcmp(query->name, name) == 0)
                query->affects = false;
        }
    }
    return 0;
}

IPMPoint EffectBase::GetMargin(double) { return IPMPoint{0, 0}; }

int32_t EffectBase::MirrorParameter(const ParameterChange* change, const char* a, const char* b)
{
    constexpr int32_t kNotMirrored = 1;
    if (!change || !change->name || !change->newValue || !a || !b)
        return kNotMirrored;
    // The pointer has no type, so a caller may only use this for integer parameters.
    const int32_t value = *static_cast<const int32_t*>(change->newValue);
    if (std::strcmp(change->name, a) == 0)
        return Host().SetInt(b, value);
    if (std::strcmp(change->name, b) == 0)
        return Host().SetInt(a, value);
    return kNotMirrored;
}

// Points into the effect's own buffer: the text changes with the next ComputeIntegrals and ends
// with the effect. A channel outside 0 to 3 gives an empty text, not null.
const char* EffectBase::GetChannelText(int channel) const
{
    if (channel < 0 || channel >= 4)
        return "";
    return channelTexts_[channel];
}

// ---- module resources -------------------------------------------------------------

void SetModuleInstance(void* instance) { g_moduleInstance = instance; }

void* GetModuleInstance() { return g_moduleInstance; }

BitmapHandle LoadEffectBitmap(int32_t id)
{
    // An exception becomes null here, so an effect's constructor goes on without the picture.
    try {
        return FindModuleBitmap(id);
    } catch (...) {
        return nullptr;
    }
}

void FreeEffectBitmap(BitmapHandle) {}

}  // namespace fxsuite
