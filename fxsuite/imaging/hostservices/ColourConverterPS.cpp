/*
 * Converts pixels by packing them into the host's four-component records, passing those to its
 * colour-space suite in batches, and unpacking the answers. ToRGB and FromRGB describe their two
 * sides and share Convert, and ToPackedRGB is ToRGB with fixed destination steps. ToMonitorRGB has
 * a loop of its own because its suite call takes 8-bit records and separate input and output
 * arrays. The checks come before the first write, so an answer of false leaves the destination
 * untouched.
 */
#include "ColourConverterPS.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace fxsuite {

namespace {

// Pairs the host's constant for a colour space with the number of record components it uses,
// counted from the end of the record.
struct ModelInfo {
    int16_t space;
    int channels;
};

// Indexed by colour model.
constexpr ModelInfo kModels[] = {
    {plugIncolorServicesRGBSpace, 3},
    {plugIncolorServicesCMYKSpace, 4},
    {plugIncolorServicesGraySpace, 1},
    {plugIncolorServicesLabSpace, 3},
};

// The table's order must follow the ColourModel values, since the model is the index. Negative
// numbers and those past the end give null.
const ModelInfo* FindModel(int32_t model)
{
    return model >= 0 && model < static_cast<int32_t>(std::size(kModels)) ? &kModels[model] : nullptr;
}

// The colour-space suite for the length of one conversion. A host may offer
// the basic suite and still refuse this one; then there is nothing to use.
class SuiteLease {
public:
    // The record and its sSPBasic are dereferenced unchecked, so callers test both first. After a
    // failed acquire both members stay null.
    explicit SuiteLease(const FilterRecord* record)
    {
        SPBasicSuite* basic = record->sSPBasic;
        if (!basic->AcquireSuite)
            return;
        const void* suite = nullptr;
        if (basic->AcquireSuite(kPIColorSpaceSuite, kPIColorSpaceSuiteVersion, &suite) != 0)
            return;
        // Set on success alone, even if the suite pointer came back null, so that each successful
        // acquire is matched by one release.
        basic_ = basic;
        suite_ = static_cast<const PSColorSpaceSuite1*>(suite);
    }
    ~SuiteLease()
    {
        if (basic_ && basic_->ReleaseSuite)
            basic_->ReleaseSuite(kPIColorSpaceSuite, kPIColorSpaceSuiteVersion);
    }
    // A copy would release the same suite a second time.
    SuiteLease(const SuiteLease&) = delete;
    SuiteLease& operator=(const SuiteLease&) = delete;

    const PSColorSpaceSuite1* Get() const { return suite_; }

private:
    SPBasicSuite* basic_ = nullptr;
    const PSColorSpaceSuite1* suite_ = nullptr;
};

uint16_t ReadSample(const uint8_t* p, bool wide)
{
    if (!wide)
        return *p;
    // The byte steps come from the caller and need not keep 16-bit samples aligned, so the bytes
    // are copied rather than read through a cast pointer.
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void WriteSample(uint8_t* p, bool wide, uint16_t v)
{
    if (!wide)
        *p = static_cast<uint8_t>(v);
    else
        std::memcpy(p, &v, 2);
}

// 8-bit samples cross into the host's 16-bit range and back truncated, so
// 255 <-> 32768 and 32767 -> 254.
uint16_t Widen8(uint16_t v) { return static_cast<uint16_t>(uint32_t(v) * 32768u / 255u); }
// The limit matters for input above the host's range: 65535 would otherwise give 509. Truncating
// both ways can cost a step, as 128 widens to 16448 and narrows to 127.
uint16_t Narrow16(uint16_t v) { return static_cast<uint16_t>(std::min(uint32_t(v) * 255u / 32768u, 255u)); }

}  // namespace

bool ColourConverterPS::Convert(int32_t width, int32_t height, const Side& from, const void* src, const Side& to,
                                void* dst)
{
    if (!src || !dst || !record_ || !record_->sSPBasic)
        return false;
    const ModelInfo* a = FindModel(from.model);
    const ModelInfo* b = FindModel(to.model);
    if (!a || !b)
        return false;
    // Tested after the pointers and models, so a bad model is refused even for an empty size, but
    // before the suite is acquired.
    if (width <= 0 || height <= 0)
        return true;
    SuiteLease lease(record_);
    const PSColorSpaceSuite1* suite = lease.Get();
    // The 8-bit call serves only when both sides are 8-bit. If either is 16-bit the records are
    // 16-bit, and just the procedure that will be used has to exist.
    const bool both8 = from.kind == kSampleKind8 && to.kind == kSampleKind8;
    if (!suite || !(both8 ? suite->Convert8 != nullptr : suite->Convert16 != nullptr))
        return false;

    // Kinds other than kSampleKind8 count as 16-bit here, while ToMonitorRGB accepts the two named
    // kinds alone.
    const bool srcWide = from.kind != kSampleKind8, dstWide = to.kind != kSampleKind8;
    const int na = a->channels, nb = b->channels;
    // The batch size must fit the suite's int16_t count; the casts of n below rely on it.
    const int32_t chunk = std::min(width, kMaxRecordsPerCall);
    std::vector<Color8> records8(both8 ? chunk : 0);
    std::vector<Color16> records16(both8 ? 0 : chunk);
    const auto* srcBase = static_cast<const uint8_t*>(src);
    auto* dstBase = static_cast<uint8_t*>(dst);

    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* srcRow = srcBase + y * from.rowStep;
        uint8_t* dstRow = dstBase + y * to.rowStep;
        // A row of 70000 pixels goes as 32767, 32767 and 4466 records.
        for (int32_t x0 = 0; x0 < width; x0 += chunk) {
            const int32_t n = std::min(chunk, width - x0);
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t* p = srcRow + (x0 + i) * from.pixelStep;
                if (both8) {
                    Color8& r = records8[i];
                    // Records are reused from batch to batch and converted in place, so leftovers
                    // must be cleared before the unused leading components are sent.
                    r = Color8{};
                    for (int c = 0; c < na; ++c)
                        r.c[4 - na + c] = p[c * from.channelStep];
                } else {
                    // Channels sit at the end of the record: grey in component 3, RGB and Lab in 1
                    // to 3, CMYK in 0 to 3.
                    Color16& r = records16[i];
                    r = Color16{};
                    for (int c = 0; c < na; ++c) {
                        const uint16_t v = ReadSample(p + c * from.channelStep, srcWide);
                        r.c[4 - na + c] = srcWide ? v : Widen8(v);
                    }
                }
            }
            if (both8)
                suite->Convert8(a->space, b->space, records8.data(), static_cast<int16_t>(n));
            else
                suite->Convert16(a->space, b->space, records16.data(), static_cast<int16_t>(n));
            // The suite has replaced the records with the answers, which are now laid out for the
            // destination model, hence nb in place of na.
            for (int32_t i = 0; i < n; ++i) {
                uint8_t* q = dstRow + (x0 + i) * to.pixelStep;
                for (int c = 0; c < nb; ++c) {
                    uint8_t* s = q + c * to.channelStep;
                    if (both8)
                        *s = records8[i].c[4 - nb + c];
                    else {
                        const uint16_t v = records16[i].c[4 - nb + c];
                        WriteSample(s, dstWide, dstWide ? v : Narrow16(v));
                    }
                }
            }
        }
    }
    return true;
}

bool ColourConverterPS::ToRGB(int32_t width, int32_t height, int32_t model, int32_t srcKind, ptrdiff_t srcPixelStep,
                              ptrdiff_t srcRowStep, ptrdiff_t srcChannelStep, const void* src, int32_t dstKind,
                              ptrdiff_t dstPixelStep, ptrdiff_t dstRowStep, ptrdiff_t dstChannelStep, void* dst)
{
    return Convert(width, height, Side{model, srcKind, srcPixelStep, srcRowStep, srcChannelStep}, src,
                   Side{kColourModelRGB, dstKind, dstPixelStep, dstRowStep, dstChannelStep}, dst);
}

bool ColourConverterPS::FromRGB(int32_t width, int32_t height, int32_t dstModel, int32_t srcKind,
                                ptrdiff_t srcPixelStep, ptrdiff_t srcRowStep, ptrdiff_t srcChannelStep, const void* src,
                                int32_t dstKind, ptrdiff_t dstPixelStep, ptrdiff_t dstRowStep, ptrdiff_t dstChannelStep,
                                void* dst)
{
    return Convert(width, height, Side{kColourModelRGB, srcKind, srcPixelStep, srcRowStep, srcChannelStep}, src,
                   Side{dstModel, dstKind, dstPixelStep, dstRowStep, dstChannelStep}, dst);
}

bool ColourConverterPS::ToPackedRGB(int32_t width, int32_t height, int32_t model, int32_t kind, ptrdiff_t pixelStep,
                                    ptrdiff_t rowStep, ptrdiff_t channelStep, const void* src, uint8_t* dst)
{
    // The width is widened before multiplying so that the row step is not computed in 32 bits.
    return ToRGB(width, height, model, kind, pixelStep, rowStep, channelStep, src, kSampleKind8, 3,
                 static_cast<ptrdiff_t>(width) * 3, 1, dst);
}

bool ColourConverterPS::ToMonitorRGB(int32_t width, int32_t height, int32_t model, int32_t kind, ptrdiff_t pixelStep,
                                     ptrdiff_t rowStep, ptrdiff_t channelStep, const void* src, uint8_t* dst)
{
    if (!src || !dst || !record_ || !record_->sSPBasic)
        return false;
    const ModelInfo* a = FindModel(model);
    if (!a)
        return false;
    if (width <= 0 || height <= 0)
        return true;
    SuiteLease lease(record_);
    const PSColorSpaceSuite1* suite = lease.Get();
    if (!suite || !suite->Convert8toMonitorRGB)
        return false;
    // Tested with the suite already held, so a refused kind still costs one acquire and release,
    // and an empty size has answered true before its kind is looked at.
    if (kind != kSampleKind8 && kind != kSampleKind16)
        return false;

    const bool wide = kind == kSampleKind16;
    const int na = a->channels;
    const int32_t chunk = std::min(width, kMaxRecordsPerCall);
    std::vector<Color8> in(chunk), out(chunk);
    const auto* srcBase = static_cast<const uint8_t*>(src);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* srcRow = srcBase + y * rowStep;
        uint8_t* dstRow = dst + static_cast<ptrdiff_t>(y) * width * 3;
        for (int32_t x0 = 0; x0 < width; x0 += chunk) {
            const int32_t n = std::min(chunk, width - x0);
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t* p = srcRow + (x0 + i) * pixelStep;
                in[i] = Color8{};
                out[i] = Color8{};
                for (int c = 0; c < na; ++c) {
                    const uint16_t v = ReadSample(p + c * channelStep, wide);
                    // This call has no 16-bit form, so wide samples are narrowed on the way in.
                    in[i].c[4 - na + c] = static_cast<uint8_t>(wide ? Narrow16(v) : v);
                }
            }
            suite->Convert8toMonitorRGB(a->space, in.data(), out.data(), static_cast<int16_t>(n));
            for (int32_t i = 0; i < n; ++i) {
                uint8_t* q = dstRow + static_cast<ptrdiff_t>(x0 + i) * 3;
                // Component 0 of an RGB record is unused; red, green and blue are 1 to 3.
                q[0] = out[i].c[1];
                q[1] = out[i].c[2];
                q[2] = out[i].c[3];
            }
        }
    }
    return true;
}

}  // namespace fxsuite
