/*
 * Runs an image filter module in this process: it fills the parameter record, calls the entry
 * point selector by selector, and answers the requests the module makes in between. Requested
 * rectangles go through Deliver, which first stores the previous output in dest_ and then lends
 * padded copies of source_ and dest_, or dest_ itself. The static callbacks find their object
 * through gHost. The image has to be set before the mask, because the mask is checked against its
 * size, and both before Run.
 */
#include "FilterHost.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ColourChooser.h"
#include "ColourEngine.h"
#include "fxcommon/HugePageBlock.h"

namespace fxhost {

namespace {

// The host the static callbacks act for. The newest constructed object takes this place, so with
// two alive the callbacks reach the later one.
FilterHost* gHost = nullptr;

// How many rows ahead a tile's source rows are asked into the cache.
constexpr int kPrefetchRows = 2;

// Buffers larger than this answer out of memory.
constexpr int64_t kMaxBufferBytes = int64_t(1) << 31;

const char* SelectorName(int16_t selector)
{
    switch (selector) {
    case filterSelectorAbout: return "about";
    case filterSelectorParameters: return "parameters";
    case filterSelectorPrepare: return "prepare";
    case filterSelectorStart: return "start";
    case filterSelectorContinue: return "continue";
    case filterSelectorFinish: return "finish";
    default: return "unknown";
    }
}

// Inverted rectangles count as empty too, so wherever this is false the width and height are
// positive.
bool Empty(const VRect& r) { return r.right <= r.left || r.bottom <= r.top; }

VRect FromRect(const Rect& r) { return VRect{r.top, r.left, r.bottom, r.right}; }

// Saturates instead of wrapping: 40000 becomes 32767, not a negative number. The unclamped sizes
// reach the module through bigDocument_.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

Rect ToRect(const VRect& r) { return Rect{Clamp16(r.top), Clamp16(r.left), Clamp16(r.bottom), Clamp16(r.right)}; }

std::string RectText(const VRect& r)
{
    char buf[80];
    // Prints left, top, right, bottom, which is not the field order of VRect. Four numbers of at
    // most 11 characters, three commas and the zero take 48 bytes of the 80.
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    return buf;
}

// Storage of a delivered buffer, freed with free(); tile-sized buffers come
// in huge pages where the system offers them.
unsigned char* AllocateBufferStorage(size_t size)
{
    return static_cast<unsigned char*>(fxcommon::AllocateHugePageBlock(size));
}

// What storage for `size` bytes can hold: from a few megabytes on, whole
// huge pages. Tiles with margins on more sides ask for a little more than
// the first did; they fit the rounded storage instead of taking fresh
// memory, whose first touch is slow.
size_t StorageCapacityFor(size_t size)
{
    constexpr size_t kPage = fxcommon::kHugePageBytes;
    // The second test keeps the sum below from wrapping. For a page of P bytes, 2P stays 2P and 2P
    // + 1 becomes 3P, while sizes under 2P are left as they are.
    if (size < 2 * kPage || size > SIZE_MAX - kPage)
        return size;
    return (size + kPage - 1) / kPage * kPage;
}

// Delivery storage a finished host left for the next one in the process:
// fresh memory costs a fault per page, many times the cost of filling it.
// One block is kept, the largest offered up to kSpareLimit.
constexpr size_t kSpareLimit = size_t{32} << 20;

// Shared by all hosts of the process, hence the lock. The capacity is 0 whenever there is no
// storage; TakeSpareStorage and OfferSpareStorage change the two together.
struct SpareStorage {
    std::mutex lock;
    unsigned char* storage = nullptr;
    size_t capacity = 0;
    ~SpareStorage() { std::free(storage); }
};

SpareStorage& Spare()
{
    static SpareStorage spare;
    return spare;
}

// The spare block when it holds `size` bytes, else null.
unsigned char* TakeSpareStorage(size_t size, size_t* capacity)
{
    // On success the block belongs to the caller. The reported capacity is that of the whole
    // block, not the size asked for, so that a later and larger request can still be recognised as
    // fitting.
    SpareStorage& spare = Spare();
    std::lock_guard<std::mutex> hold(spare.lock);
    if (!spare.storage || spare.capacity < size)
        return nullptr;
    *capacity = spare.capacity;
    spare.capacity = 0;
    return std::exchange(spare.storage, nullptr);
}

// Keeps the block for a later host, or frees it.
void OfferSpareStorage(unsigned char* storage, size_t capacity)
{
    if (storage && capacity <= kSpareLimit) {
        SpareStorage& spare = Spare();
        std::lock_guard<std::mutex> hold(spare.lock);
        // The swap leaves the loser in storage, and the free below releases it after the lock is
        // gone. With 4 MB kept, an offer of 8 MB replaces it and the 4 MB are freed; an offer of 2
        // MB is itself freed. A null offer passes through harmlessly.
        if (capacity > spare.capacity) {
            std::swap(storage, spare.storage);
            spare.capacity = capacity;
        }
    }
    std::free(storage);
}

// The integer step of a 16.16 rate; below 1.0 counts as 1.
int RateStep(Fixed rate) { return rate < 0x10000 ? 1 : rate >> 16; }

void PutSample(unsigned char* d, int bps, uint16_t v)
{
    // Copied as bytes because options_.misalign can put a 16-bit sample at an odd address, where
    // access through a uint16_t pointer would be undefined.
    if (bps == 2)
        std::memcpy(d, &v, 2);
    else
        *d = static_cast<unsigned char>(v);
}

uint32_t LoadSample(const unsigned char* s, int bps)
{
    if (bps == 1)
        return *s;
    uint16_t w;
    std::memcpy(&w, s, 2);
    return w;
}

// n image samples, every step-th of s, into buffer samples colBytes apart.
void LoadRow(unsigned char* d, int colBytes, int bps, const uint16_t* s, int step, int64_t n)
{
    // The destination advances in bytes and the source in samples. With three interleaved 16-bit
    // planes colBytes is 6, so sample i goes to byte 6 * i and comes from s[i * step]. Where both
    // sides are contiguous, one memcpy does the row.
    if (bps == 2) {
        if (step == 1 && colBytes == 2) {
            std::memcpy(d, s, static_cast<size_t>(n) * 2);
            return;
        }
        for (int64_t i = 0; i < n; ++i)
            std::memcpy(d + i * colBytes, s + i * step, 2);
    } else if (step == 1 && colBytes == 1) {
        for (int64_t i = 0; i < n; ++i)
            d[i] = static_cast<unsigned char>(s[i]);
    } else {
        for (int64_t i = 0; i < n; ++i)
            d[i * colBytes] = static_cast<unsigned char>(s[i * step]);
    }
}

// n buffer samples colBytes apart into consecutive image samples.
void StoreRow(uint16_t* d, const unsigned char* s, int colBytes, int bps, int64_t n)
{
    // Takes no step, unlike LoadRow, because output is not subsampled. The samples between these,
    // colBytes apart, belong to the other planes of an interleaved buffer.
    if (bps == 2) {
        if (colBytes == 2) {
            std::memcpy(d, s, static_cast<size_t>(n) * 2);
            return;
        }
        for (int64_t i = 0; i < n; ++i)
            std::memcpy(d + i, s + i * colBytes, 2);
    } else if (colBytes == 1) {
        for (int64_t i = 0; i < n; ++i)
            d[i] = s[i];
    } else {
        for (int64_t i = 0; i < n; ++i)
            d[i] = s[i * colBytes];
    }
}

// Asks for the cache lines of n samples of `size` bytes from s on. A tile's
// rows are short and a whole image row apart, which the processor's own
// prefetch follows poorly; asked for a few rows ahead, they are in the cache
// by the time they are copied.
void PrefetchSamples(const void* s, size_t size, int64_t n)
{
    const auto* p = static_cast<const unsigned char*>(s);
    const size_t bytes = static_cast<size_t>(n) * size;
    // One request per 64 bytes. A prefetch is a hint that cannot fault or change data, so this
    // affects speed alone.
    for (size_t i = 0; i < bytes; i += 64)
        __builtin_prefetch(p + i);
}

// The same for an image held in bytes, whose buffers are 8-bit too.
void LoadRow(unsigned char* d, int colBytes, int, const unsigned char* s, int step, int64_t n)
{
    if (step == 1 && colBytes == 1) {
        std::memcpy(d, s, static_cast<size_t>(n));
        return;
    }
    for (int64_t i = 0; i < n; ++i)
        d[i * colBytes] = s[i * step];
}

// The parameter list matches the 16-bit overload, so the type of the image pointer alone picks the
// version and the call sites read alike.
void StoreRow(unsigned char* d, const unsigned char* s, int colBytes, int, int64_t n)
{
    if (colBytes == 1) {
        std::memcpy(d, s, static_cast<size_t>(n));
        return;
    }
    for (int64_t i = 0; i < n; ++i)
        d[i] = s[i * colBytes];
}

}  // namespace

// The tables set up here point at one another and at members of this object, and Run puts their
// addresses in the record. The object must therefore stay where it is while a module can use them.
FilterHost::FilterHost(const HostOptions& options, HostLog& log) : options_(options), log_(log), handles_(log)
{
    gHost = this;
    handles_.FailAllocation(options.failAlloc);

    handleProcs_.handleProcsVersion = 1;
    handleProcs_.numHandleProcs = static_cast<int16_t>(options.handleProcs);
    // Procs beyond the offered count stay null, as a host with fewer has them.
    const int n = options.handleProcs;
    // The count is cumulative: handleProcs of 3 offers newProc, disposeProc and getSizeProc and
    // leaves the rest null.
    if (n > 0)
        handleProcs_.newProc = NewHandleCb;
    if (n > 1)
        handleProcs_.disposeProc = DisposeHandleCb;
    if (n > 2)
        handleProcs_.getSizeProc = GetHandleSizeCb;
    if (n > 3)
        handleProcs_.setSizeProc = SetHandleSizeCb;
    if (n > 4)
        handleProcs_.lockProc = LockHandleCb;
    if (n > 5)
        handleProcs_.unlockProc = UnlockHandleCb;
    if (n > 6)
        handleProcs_.recoverSpaceProc = RecoverSpaceCb;
    if (n > 7)
        handleProcs_.disposeRegularHandleProc = DisposeRegularHandleCb;

    // The second number of each of these three tables equals the count of callbacks listed after
    // it: 2, 5 and 4. A callback added to a table has to raise it.
    propertyProcs_ = {1, 2, GetPropertyCb, SetPropertyCb};
    readProcs_ = {0, 5, OpenReadCb, CloseReadCb, GetKeyCb, GetIntegerCb, GetStringCb};
    writeProcs_ = {0, 4, OpenWriteCb, CloseWriteCb, PutIntegerCb, PutStringCb};
    descriptorParameters_.descriptorParametersVersion = 0;
    // An explicit playInfo wins. Otherwise a replay tells the module not to show its dialog, in
    // step with RunSequence, which then leaves out the parameters selector.
    descriptorParameters_.playInfo =
        options.playInfo ? *options.playInfo
                         : static_cast<int16_t>(options.replay ? plugInDialogDontDisplay : plugInDialogDisplay);
    descriptorParameters_.readDescriptorProcs = &readProcs_;
    descriptorParameters_.writeDescriptorProcs = &writeProcs_;
    basicSuite_ = {AcquireSuiteCb, ReleaseSuiteCb};
    colourSpaceSuite_ = {Convert8Cb, Convert16Cb, Convert8toMonitorCb};
    actionQuery_ = {1, SmartObjectCb};
}

FilterHost::~FilterHost()
{
    // A host constructed later may have taken over the pointer, and its callbacks must go on
    // working when this one ends.
    if (gHost == this)
        gHost = nullptr;
    // release() gives up ownership first, so the block is not freed a second time by the buffer.
    // Of the three blocks at most one stays as the spare.
    for (Buffer* b : {&in_, &out_, &mask_buffer_})
        OfferSpareStorage(b->storage.release(), b->capacity);
}

bool FilterHost::SetImage(const HostImage& image, std::string* error)
{
    if (!FindMode(image.Mode())) {
        *error = "unsupported image mode";
        return false;
    }
    // 32767 is the largest coordinate a 16-bit Rect holds. Without the big-document record the
    // module has no other way to address the image.
    if (options_.noBigDoc && (image.Width() > 32767 || image.Height() > 32767)) {
        *error = "image larger than 32767 pixels needs the big-document record";
        return false;
    }
    // source_ stays as loaded, for inputs and for blending through a selection, while dest_
    // collects the results. The filter rectangle starts as the whole image, and SetMask narrows it
    // afterwards. A refused image changes none of the three.
    source_ = image;
    dest_ = image;
    filterRect_ = VRect{0, 0, image.Height(), image.Width()};
    return true;
}

bool FilterHost::SetImage(HostImage&& image, std::string* error)
{
    if (!FindMode(image.Mode())) {
        *error = "unsupported image mode";
        return false;
    }
    if (options_.noBigDoc && (image.Width() > 32767 || image.Height() > 32767)) {
        *error = "image larger than 32767 pixels needs the big-document record";
        return false;
    }
    // The copy has to come before the move, which may leave image empty. For the same reason the
    // rectangle is taken from source_ and not from image.
    dest_ = image;
    source_ = std::move(image);
    filterRect_ = VRect{0, 0, source_.Height(), source_.Width()};
    return true;
}

bool FilterHost::SetMask(const HostImage& mask, std::string* error)
{
    if (mask.Width() != source_.Width() || mask.Height() != source_.Height()) {
        *error = "selection mask size differs from the image's";
        return false;
    }
    if (mask.Mode() != plugInModeGrayScale || mask.HasAlpha()) {
        *error = "selection mask is not an 8-bit grey image";
        return false;
    }
    mask_ = mask;
    haveMask_ = true;
    // The selection's bounds, as a host filters them.
    VRect r{mask.Height(), mask.Width(), 0, 0};
    // r starts inverted, with top and left at the far edges and bottom and right at 0, so the
    // first selected pixel sets all four. A lone pixel at x = 3, y = 5 gives top 5, left 3, bottom
    // 6, right 4. A sample counts as selected from 1 up.
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x)
            if (mask.Sample(0, x, y) != 0) {
                r.top = std::min(r.top, y);
                r.left = std::min(r.left, x);
                r.bottom = std::max(r.bottom, y + 1);
                r.right = std::max(r.right, x + 1);
            }
    // A mask without a selected pixel gives an empty filter rectangle, not the whole image, and
    // FlushOutput then stores nothing.
    filterRect_ = Empty(r) ? VRect{0, 0, 0, 0} : r;
    return true;
}

void FilterHost::SetParameters(const std::string& bytes) { record_.parameters = handles_.NewFromBytes(bytes); }

void FilterHost::SetData(const std::string& bytes) { data_ = reinterpret_cast<intptr_t>(handles_.NewFromBytes(bytes)); }

void FilterHost::SetDescriptor(const Descriptor& d)
{
    descriptorParameters_.descriptor = reinterpret_cast<PIDescriptorHandle>(handles_.NewFromBytes(EncodeDescriptor(d)));
}

bool FilterHost::ParametersBytes(std::string* bytes) const
{
    // No handle counts as empty parameters and succeeds. The module can replace or dispose of the
    // handle during the run, so it is looked up among the live ones before its bytes are read;
    // false means it is dead.
    if (!record_.parameters) {
        bytes->clear();
        return true;
    }
    if (!handles_.IsLive(record_.parameters))
        return false;
    *bytes = handles_.Bytes(record_.parameters);
    return true;
}

bool FilterHost::DataBytes(std::string* bytes) const
{
    // The same rule as for the parameters: zero is empty, and a value that is not a live handle is
    // refused.
    if (data_ == 0) {
        bytes->clear();
        return true;
    }
    Handle h = reinterpret_cast<Handle>(data_);
    if (!handles_.IsLive(h))
        return false;
    *bytes = handles_.Bytes(h);
    return true;
}

bool FilterHost::GetDescriptor(Descriptor* d) const
{
    // Cleared first, so a missing descriptor gives true with an empty list. False stands for a
    // dead handle or for bytes that do not decode.
    d->clear();
    Handle h = reinterpret_cast<Handle>(descriptorParameters_.descriptor);
    if (!h)
        return true;
    if (!handles_.IsLive(h))
        return false;
    return DecodeDescriptor(handles_.Bytes(h), d);
}

std::vector<std::string> FilterHost::Leaks() const
{
    std::vector<std::string> leaks;
    for (Handle h : handles_.Live()) {
        // These three are what the host reads back after the run, so they may outlive it. Other
        // live handles are reported, including property values handed out by GetPropertyCb that
        // were not disposed of.
        if (h == record_.parameters || h == reinterpret_cast<Handle>(data_) ||
            h == reinterpret_cast<Handle>(descriptorParameters_.descriptor))
            continue;
        leaks.push_back("id=" + std::to_string(h->id) + " size=" + std::to_string(h->size));
    }
    return leaks;
}

// ---- the run ----------------------------------------------------------------

int16_t FilterHost::CallSelector(FxPluginEntry entry, int16_t selector, RunResult* run)
{
    int16_t result = 0;
    // An escaping exception becomes hostError. Because result may still be 0 then, the last line
    // returns filterBadParameters instead, and the sequence stops.
    try {
        entry(selector, &record_, &data_, &result);
    } catch (const std::exception& e) {
        run->hostError = std::string("exception escaped the module in ") + SelectorName(selector) + ": " + e.what();
    } catch (...) {
        run->hostError = std::string("exception escaped the module in ") + SelectorName(selector);
    }
    // Done after each selector, failed ones included: output written before an error still reaches
    // dest_, and the data pointers in the record are null before the next call.
    FlushOutput();
    ReleaseInputs();
    log_.Line("call selector=%s result=%d", SelectorName(selector), result);
    // The first failure is the one reported. When Finish is called after a cancel and fails as
    // well, its code does not replace the earlier one.
    if (result != 0 && run->result == 0) {
        run->result = result;
        run->failedSelector = SelectorName(selector);
        // A module that stops when the abort test says so has been
        // cancelled by the host, not in its dialog.
        run->cancelled = result == userCanceledErr && abortAnswered_;
    }
    return run->hostError.empty() ? result : static_cast<int16_t>(filterBadParameters);
}

RunResult FilterHost::Run(FxPluginEntry entry)
{
    RunResult run;
    const int planes = source_.Planes();
    const bool alpha = source_.HasAlpha();

    record_.abortProc = AbortCb;
    record_.progressProc = ProgressCb;
    // Sizes over 32767 are clamped here; a module that handles them reads imageSize32 instead.
    record_.imageSize = Point{Clamp16(source_.Height()), Clamp16(source_.Width())};
    record_.planes = static_cast<int16_t>(planes);
    record_.filterRect = ToRect(filterRect_);
    // White background, black foreground colour.
    std::memset(record_.background, 255, sizeof record_.background);
    std::memset(record_.foreground, 0, sizeof record_.foreground);
    record_.maxSpace = 256 << 20;
    record_.bufferSpace = 0;
    record_.isFloating = 0;
    // autoMask starts on when there is a selection. The module may clear it during the run, and
    // FlushOutput then stores its samples without blending.
    record_.haveMask = haveMask_ ? 1 : 0;
    record_.autoMask = haveMask_ ? 1 : 0;
    record_.imageMode = source_.Mode();
    // The option wins over the image's own resolution, and 72 is the last resort. In 16.16 form 72
    // becomes 72 * 65536 = 4718592.
    double dpi = options_.resolution > 0 ? options_.resolution : source_.Dpi() > 0 ? source_.Dpi() : 72.0;
    record_.imageHRes = record_.imageVRes = static_cast<Fixed>(std::lround(dpi * 65536.0));
    record_.advanceState = AdvanceStateCb;
    record_.supportsDummyChannels = 0;
    record_.supportsAlternateLayouts = options_.noAlternateLayouts ? 0 : 1;
    record_.wantLayout = piLayoutTraditional;
    record_.filterCase = static_cast<int16_t>(
        alpha ? (haveMask_ ? filterCaseEditableTransparencyWithSelection : filterCaseEditableTransparencyNoSelection)
              : (haveMask_ ? filterCaseFlatImageWithSelection : filterCaseFlatImageNoSelection));
    record_.dummyPlaneValue = -1;
    record_.wantsAbsolute = 0;
    record_.hostSig = options_.hostSig;
    record_.platformData = &platformData_;
    record_.handleProcs = &handleProcs_;
    record_.colorServices = options_.noColourServices ? nullptr : ColourServicesCb;
    record_.displayPixels = DisplayPixelsCb;
    record_.propertyProcs = &propertyProcs_;
    // 0x10000 is 1.0, full resolution. The module can raise the rates later to get subsampled
    // input or mask.
    record_.inputRate = record_.maskRate = 0x10000;
    record_.inTileWidth = record_.outTileWidth = record_.maskTileWidth = static_cast<int16_t>(options_.tileWidth);
    record_.inTileHeight = record_.outTileHeight = record_.maskTileHeight = static_cast<int16_t>(options_.tileHeight);
    record_.inLayerPlanes = static_cast<int16_t>(source_.ColourPlanes());
    record_.inTransparencyMask = alpha ? 1 : 0;
    record_.descriptorParameters = options_.noScripting ? nullptr : &descriptorParameters_;
    record_.sSPBasic = &basicSuite_;
    record_.actionQuery = &actionQuery_;
    // With noBigDoc the pointer is not set here, and the code that picks between 16-bit and 32-bit
    // rectangles tests it before reading the module's flag.
    if (!options_.noBigDoc) {
        bigDocument_.imageSize32 = VPoint{source_.Height(), source_.Width()};
        bigDocument_.filterRect32 = filterRect_;
        bigDocument_.wholeSize32 = bigDocument_.imageSize32;
        record_.bigDocumentData = &bigDocument_;
    }
    record_.depth = static_cast<int16_t>(source_.Depth());

    // Auto shows the bar only when stderr is a terminal, which keeps it out of redirected output.
    if (options_.progress == HostOptions::Progress::On ||
        (options_.progress == HostOptions::Progress::Auto && isatty(STDERR_FILENO)))
        progress_ = std::make_unique<ProgressBar>(stderr);
    RunSequence(entry, &run);
    if (progress_)
        progress_->End();
    // Looked at after the whole sequence, so that the module has had its chance to release them in
    // Finish.
    if (suitesHeld_ != 0)
        log_.Line("leak suite count=%d", suitesHeld_);
    for (const std::string& leak : Leaks())
        log_.Line("leak handle %s", leak.c_str());
    return run;
}

void FilterHost::RunSequence(FxPluginEntry entry, RunResult* runp)
{
    RunResult& run = *runp;
    std::vector<int16_t> sequence;
    if (!options_.replay)
        sequence.push_back(filterSelectorParameters);
    sequence.push_back(filterSelectorPrepare);
    // A failure in parameters, prepare or start ends the run without Finish; so does an error the
    // module returns from continue.
    for (int16_t selector : sequence)
        if (CallSelector(entry, selector, &run) != 0)
            return;

    if (CallSelector(entry, filterSelectorStart, &run) != 0)
        return;

    for (;;) {
        VRect in, out, mask;
        // The rectangles are read anew on each pass, since the module sets the next request during
        // start and continue. The loop ends when it leaves all three empty.
        if (record_.bigDocumentData && record_.bigDocumentData->PluginUsing32BitCoordinates) {
            in = bigDocument_.inRect32;
            out = bigDocument_.outRect32;
            mask = bigDocument_.maskRect32;
        } else {
            in = FromRect(record_.inRect);
            out = FromRect(record_.outRect);
            mask = FromRect(record_.maskRect);
        }
        if (Empty(in) && Empty(out) && Empty(mask))
            break;
        // tiles_ counts deliveries that had an output. An abortAfter of 0 cancels before the first
        // one, and a negative value turns the test off. The result is set by hand because no
        // selector returned it, and the break leads on to Finish.
        if (options_.abortAfter >= 0 && tiles_ >= options_.abortAfter) {
            log_.Line("abort tiles=%d answer=1 by=host", tiles_);
            run.cancelled = true;
            run.result = userCanceledErr;
            run.failedSelector = "continue";
            break;
        }
        OSErr err = Deliver(false);
        if (err != noErr) {
            ReleaseInputs();
            // Set before Finish is called, because CallSelector records a result only while this
            // one is still 0. finished stays false on this path.
            run.result = err;
            run.failedSelector = "continue";
            // The host ended the loop, as with its abort: Finish follows so
            // that the module gives back what it holds for the run.
            CallSelector(entry, filterSelectorFinish, &run);
            return;
        }
        if (CallSelector(entry, filterSelectorContinue, &run) != 0)
            return;
    }

    // Finish also follows a cancel, so the module can clean up.
    run.finished = CallSelector(entry, filterSelectorFinish, &run) == 0;
}

// ---- serving requests -------------------------------------------------------

uint16_t FilterHost::PadValue(int16_t padding) const
{
    // Edge replication is dealt with before this is called, so a negative value arriving here
    // gives a sample of 0.
    if (padding < 0)
        return 0;
    // The fill value is an 8-bit one, capped at 255, and is scaled up for a 16-bit image. A
    // padding of 300 thus acts as 255.
    uint16_t v = static_cast<uint16_t>(std::min<int16_t>(padding, 255));
    return source_.Depth() == 16 ? Host8To16(v) : v;
}

OSErr FilterHost::Allocate(Buffer& b, const VRect& r, int lo, int hi, int layout)
{
    b.rect = r;
    b.lo = lo;
    b.hi = hi;
    // Computed wide: a module may ask for any 32-bit rectangle.
    const int64_t w = int64_t(r.right) - r.left, h = int64_t(r.bottom) - r.top;
    // Bounds the factors of the 64-bit products below and lets width and height fit an int.
    if (w > INT32_MAX / 8 || h > INT32_MAX / 8)
        return memFullErr;
    b.width = static_cast<int>(w);
    b.height = static_cast<int>(h);
    const int n = hi - lo + 1;
    int64_t rowBytes, colBytes, planeBytes, total;
    // For 10 columns, 4 rows, 3 planes and 2 bytes with no row padding, column, plane and row
    // strides are 2, 20 and 60 for rows-planes-columns, 2, 80 and 20 for planes-rows-columns, and
    // 6, 2 and 60 for the traditional layout. The total is 240 in each case. Row padding is part
    // of rowBytes, and in the second layout therefore of planeBytes as well.
    if (layout == piLayoutRowsPlanesColumns) {
        colBytes = b.bps;
        planeBytes = w * b.bps;
        rowBytes = n * w * b.bps + options_.rowPad;
        total = rowBytes * h;
    } else if (layout == piLayoutPlanesRowsColumns) {
        colBytes = b.bps;
        rowBytes = w * b.bps + options_.rowPad;
        planeBytes = rowBytes * h;
        total = planeBytes * n;
    } else {
        colBytes = static_cast<int64_t>(n) * b.bps;
        planeBytes = b.bps;
        rowBytes = w * n * b.bps + options_.rowPad;
        total = rowBytes * h;
    }
    // The strides are handed over in 32-bit fields, so they must fit. An oversized request fails
    // here, before memory is taken.
    if (total > kMaxBufferBytes || rowBytes > INT32_MAX || planeBytes > INT32_MAX)
        return memFullErr;
    // The 128 extra bytes take up to 63 of rounding plus options_.misalign, so misalign may be at
    // most 65 before the samples could run past the end.
    const size_t size = static_cast<size_t>(total) + 128;
    // Storage is kept across deliveries and not cleared: filling writes every
    // sample, and only the bytes around them are zeroed here.
    if (!b.storage || b.capacity < size) {
        // The outgrown block is offered first, then a large enough spare is tried before new
        // memory. Setting capacity to 0 at once means that a failed allocation leaves no storage
        // and no capacity, which the next call handles like a fresh buffer.
        OfferSpareStorage(b.storage.release(), b.capacity);
        b.capacity = 0;
        size_t capacity = 0;
        b.storage.reset(TakeSpareStorage(size, &capacity));
        if (!b.storage) {
            capacity = StorageCapacityFor(size);
            b.storage.reset(AllocateBufferStorage(capacity));
            if (!b.storage)
                return memFullErr;
        }
        b.capacity = capacity;
    }
    unsigned char* const start = b.storage.get();
    uintptr_t base = reinterpret_cast<uintptr_t>(start);
    // Rounds up to a multiple of 64, so 100 becomes 128. The misalignment is added afterwards to
    // give the module a chosen offset from that boundary.
    base = (base + 63) & ~uintptr_t(63);
    b.data = reinterpret_cast<unsigned char*>(base) + options_.misalign;
    std::memset(start, 0, static_cast<size_t>(b.data - start));
    // Clears up to the requested size, not to the end of the block, which can be larger when
    // storage is reused.
    std::memset(b.data + total, 0, static_cast<size_t>(start + size - (b.data + total)));
    if (options_.rowPad > 0) {
        // In the planar layout each plane has its own rows with their own padding. As planeBytes
        // is rowBytes * h, one running row number reaches them all.
        const int64_t rows = layout == piLayoutPlanesRowsColumns ? h * n : h;
        for (int64_t r = 0; r < rows; ++r)
            std::memset(b.data + r * rowBytes + (rowBytes - options_.rowPad), 0, static_cast<size_t>(options_.rowPad));
    }
    b.rowBytes = static_cast<int32_t>(rowBytes);
    b.colBytes = static_cast<int32_t>(colBytes);
    b.planeBytes = static_cast<int32_t>(planeBytes);
    // Tells FlushOutput that there are samples to store. An output served straight from dest_
    // leaves it unset.
    b.active = true;
    return noErr;
}

void FilterHost::Recycle(Buffer& b)
{
    // The storage stays for the next request of the same size.
    Buffer kept;
    // Assigning a fresh Buffer resets the rectangle, strides and active flag, while storage and
    // capacity are carried over. The move leaves b without a block, so the assignment back has
    // nothing to free.
    kept.storage = std::move(b.storage);
    kept.capacity = b.capacity;
    b = std::move(kept);
}

void FilterHost::ReleaseInputs()
{
    Recycle(in_);
    Recycle(mask_buffer_);
    // The storage will be refilled by a later delivery, so the record must not go on pointing at
    // it.
    record_.inData = nullptr;
    record_.maskData = nullptr;
}

void FilterHost::FlushOutput()
{
    // An output served in place is already where it belongs.
    if (!out_.active) {
        record_.outData = nullptr;
        return;
    }
    const int bps = out_.bps;
    // Only the part inside both the image and the filter rectangle is written.
    const int64_t y0 = std::max<int64_t>(out_.rect.top, std::max(0, filterRect_.top));
    // The ends are added up in 64 bits, as the rectangle may be any the module asked for, even one
    // wholly outside the image. Then the range comes out empty and nothing is written.
    const int64_t y1 =
        std::min<int64_t>(int64_t(out_.rect.top) + out_.height, std::min(dest_.Height(), filterRect_.bottom));
    const int64_t x0 = std::max<int64_t>(out_.rect.left, std::max(0, filterRect_.left));
    const int64_t x1 =
        std::min<int64_t>(int64_t(out_.rect.left) + out_.width, std::min(dest_.Width(), filterRect_.right));
    // Read at this moment and not at delivery, so the module's latest setting of autoMask decides.
    const bool masked = haveMask_ && record_.autoMask;
    if (x0 < x1) {
        const int64_t n = x1 - x0;
        // Skips the buffer columns left of the stored part. A buffer over columns -2 to 5 of a
        // 4-wide image gives x0 = 0, x1 = 4 and i0 = 2.
        const int i0 = static_cast<int>(x0 - out_.rect.left);
        const size_t w = static_cast<size_t>(dest_.Width());
        for (int64_t y = y0; y < y1; ++y) {
            const int j = static_cast<int>(y - out_.rect.top);
            const size_t at = static_cast<size_t>(y) * w + static_cast<size_t>(x0);
            // Plane numbers are the image's; the buffer counts its planes from lo.
            for (int p = out_.lo; p <= out_.hi; ++p) {
                const unsigned char* s = out_.At(p - out_.lo, i0, j);
                const int yi = static_cast<int>(y);
                if (masked) {
                    const int xi = static_cast<int>(x0);
                    for (int64_t i = 0; i < n; ++i) {
                        const uint32_t v = LoadSample(s + i * out_.colBytes, bps);
                        const uint32_t m = mask_.Sample(0, xi + static_cast<int>(i), yi);
                        // The unselected share comes from source_, not dest_. A module that writes
                        // the same area twice would otherwise blend over its own earlier result.
                        const uint32_t o = source_.Sample(p, xi + static_cast<int>(i), yi);
                        // Adding 127 rounds to nearest. With v = 200, m = 128 and o = 100 this is
                        // (25600 + 12700 + 127) / 255 = 150. Mask 0 gives o and mask 255 gives v
                        // exactly, and 16-bit samples times 255 still fit in 32 bits.
                        const uint32_t blended = (v * m + o * (255u - m) + 127) / 255;
                        if (dest_.Narrow())
                            dest_.Bytes(p)[at + i] = static_cast<unsigned char>(blended);
                        else
                            dest_.Plane(p)[at + i] = static_cast<uint16_t>(blended);
                    }
                } else if (dest_.Narrow()) {
                    StoreRow(dest_.Bytes(p) + at, s, out_.colBytes, bps, n);
                } else {
                    StoreRow(dest_.Plane(p) + at, s, out_.colBytes, bps, n);
                }
            }
        }
    }
    Recycle(out_);
    record_.outData = nullptr;
}

OSErr FilterHost::Deliver(bool fromModule)
{
    ++deliveries_;
    // Has to come first: an output that overlaps the last one is prefilled from dest_ and must
    // find the stored samples there. out_ keeps its own rectangle and planes, so it does not
    // matter that the module has already put the next request in the record.
    FlushOutput();
    ReleaseInputs();

    const bool use32 = record_.bigDocumentData && record_.bigDocumentData->PluginUsing32BitCoordinates;
    VRect in = use32 ? bigDocument_.inRect32 : FromRect(record_.inRect);
    VRect out = use32 ? bigDocument_.outRect32 : FromRect(record_.outRect);
    VRect mask = use32 ? bigDocument_.maskRect32 : FromRect(record_.maskRect);
    // With zeroStrides the module is told 0 for column and plane bytes, which cannot describe the
    // other layouts, so such a host offers just the traditional one. Unknown layout numbers fall
    // back to it too.
    const bool alternate = record_.supportsAlternateLayouts && !options_.zeroStrides;
    int layout = record_.wantLayout;
    if (!alternate || (layout != piLayoutRowsPlanesColumns && layout != piLayoutPlanesRowsColumns))
        layout = piLayoutTraditional;
    const int planes = source_.Planes();
    // The fraction is dropped: a rate of 0x28000, which is 2.5, gives step 2. Zero and negative
    // rates give 1.
    const int inStep = RateStep(record_.inputRate);
    const int maskStep = RateStep(record_.maskRate);

    // A module asks for hundreds of blocks; their texts are made only for a log.
    auto logLine = [&](OSErr result) {
        if (!log_.Enabled())
            return result;
        log_.Line(
            "%s in=%s out=%s mask=%s inRate=%d maskRate=%d inPlanes=%d-%d outPlanes=%d-%d layout=%d "
            "coords=%d result=%d",
            fromModule ? "advance" : "deliver", RectText(in).c_str(), RectText(out).c_str(), RectText(mask).c_str(),
            record_.inputRate, record_.maskRate, record_.inLoPlane, record_.inHiPlane, record_.outLoPlane,
            record_.outHiPlane, layout, use32 ? 32 : 16, result);
        return result;
    };

    // Counts from 1 and includes requests made through advanceState, so 3 makes the third delivery
    // of either kind fail. The previous output has been stored by then.
    if (options_.failAdvance != 0 && deliveries_ == options_.failAdvance)
        return logLine(memFullErr);
    // Planes are checked only for rectangles that are not empty, since the plane fields of an
    // unused request may hold anything.
    auto badPlanes = [&](int lo, int hi) { return lo < 0 || hi < lo || hi >= planes; };
    if (!Empty(in) && badPlanes(record_.inLoPlane, record_.inHiPlane))
        return logLine(filterBadParameters);
    if (!Empty(out) && badPlanes(record_.outLoPlane, record_.outHiPlane))
        return logLine(filterBadParameters);

    // Bounds of the image in a subsampled grid.
    auto gridBounds = [&](int step) {
        // Rounds up, because a partly covered last cell still has its first sample in the image:
        // width 101 at step 2 gives 51 columns, the last one reading sample 100.
        return VRect{0, 0, (source_.Height() + step - 1) / step, (source_.Width() + step - 1) / step};
    };
    auto inside = [](const VRect& r, const VRect& bounds) {
        return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
    };
    // Leaving the image is an error only if the module chose this setting; otherwise the padding
    // rule applies. Input and mask are measured in their own grids, output at full resolution.
    if (record_.inputPadding == plugInWantsErrorOnBoundsException && !Empty(in) && !inside(in, gridBounds(inStep)))
        return logLine(filterBadParameters);
    if (record_.outputPadding == plugInWantsErrorOnBoundsException && !Empty(out) && !inside(out, gridBounds(1)))
        return logLine(filterBadParameters);
    if (record_.maskPadding == plugInWantsErrorOnBoundsException && !Empty(mask) && !inside(mask, gridBounds(maskStep)))
        return logLine(filterBadParameters);

    const int bps = source_.Depth() == 16 ? 2 : 1;
    // Sample of an image at grid position (gx, gy) of a grid with `step`,
    // with the padding rule for positions outside it.
    auto fetch = [&](const HostImage& img, int plane, int64_t gx, int64_t gy, int step, int16_t padding) -> uint16_t {
        int64_t x = gx * step, y = gy * step;
        if (x >= 0 && y >= 0 && x < img.Width() && y < img.Height())
            return img.Sample(plane, static_cast<int>(x), static_cast<int>(y));
        // Clamps in full-resolution coordinates. At width 100 and step 3, grid column 34 means 102
        // and takes sample 99.
        if (padding == plugInWantsEdgeReplication) {
            x = std::clamp<int64_t>(x, 0, img.Width() - 1);
            y = std::clamp<int64_t>(y, 0, img.Height() - 1);
            return img.Sample(plane, static_cast<int>(x), static_cast<int>(y));
        }
        // The mask is 8-bit even beside a 16-bit image, so its fill value must not go through the
        // scaling in PadValue.
        if (&img == &mask_)
            return padding < 0 ? 0 : static_cast<uint16_t>(std::min<int16_t>(padding, 255));
        return PadValue(padding);
    };
    auto fill = [&](Buffer& b, const HostImage& img, int step, int16_t padding) {
        // Buffer columns [iA, iB) fall on image columns; the others take the padding rule.
        const int64_t left = b.rect.left;
        // For an image 100 wide at step 1, a buffer of 10 columns from -3 gives iA = 3 and iB =
        // 10; from 95 it gives 0 and 5. When no column meets the image the two are equal, and the
        // padding calls fill the row.
        const int64_t iA = std::clamp<int64_t>(-left, 0, b.width);
        const int64_t iB =
            img.Width() > 0 ? std::clamp<int64_t>((int64_t(img.Width()) - 1) / step - left + 1, iA, b.width) : iA;
        for (int p = b.lo; p <= b.hi; ++p)
            for (int j = 0; j < b.height; ++j) {
                const int64_t gy = int64_t(b.rect.top) + j;
                const int64_t y = gy * step;
                const bool inImage = y >= 0 && y < img.Height();
                unsigned char* d = b.At(p - b.lo, 0, j);
                auto pad = [&](int64_t from, int64_t to) {
                    for (int64_t i = from; i < to; ++i)
                        PutSample(d + i * b.colBytes, b.bps, fetch(img, p, left + i, gy, step, padding));
                };
                // Rows above or below the image go sample by sample through fetch, which may still
                // replicate the nearest row. The faster copy further down relies on y being an
                // image row.
                if (!inImage) {
                    pad(0, b.width);
                    continue;
                }
                // The left padding, the copied part and the right padding together write the full
                // width. Allocate depends on this, as it does not clear reused storage.
                pad(0, iA);
                const size_t from = static_cast<size_t>(y * img.Width() + (left + iA) * step);
                // Rows a tile will use next; whole rows are contiguous and need no help.
                const bool prefetch = step == 1 && iB - iA < img.Width() && j + kPrefetchRows < b.height &&
                                      y + kPrefetchRows < img.Height();
                const size_t later = size_t{kPrefetchRows} * static_cast<size_t>(img.Width());
                if (img.Narrow()) {
                    if (prefetch)
                        PrefetchSamples(img.Bytes(p) + from + later, 1, iB - iA);
                    LoadRow(d + iA * b.colBytes, b.colBytes, b.bps, img.Bytes(p) + from, step, iB - iA);
                } else {
                    if (prefetch)
                        PrefetchSamples(img.Plane(p) + from + later, 2, iB - iA);
                    LoadRow(d + iA * b.colBytes, b.colBytes, b.bps, img.Plane(p) + from, step, iB - iA);
                }
                pad(iB, b.width);
            }
    };

    OSErr err = noErr;
    if (!Empty(in)) {
        // Allocate works out the strides from bps, so it must be set before the call.
        in_.bps = bps;
        err = Allocate(in_, in, record_.inLoPlane, record_.inHiPlane, layout);
        if (err != noErr)
            return logLine(err);
        // Input is taken from source_, so a module reads the original samples even where it has
        // already delivered output.
        fill(in_, source_, inStep, record_.inputPadding);
        record_.inData = in_.data;
        record_.inRowBytes = in_.rowBytes;
        // The strides are withheld under zeroStrides, though the buffer keeps the real ones for
        // its own use.
        record_.inColumnBytes = options_.zeroStrides ? 0 : in_.colBytes;
        record_.inPlaneBytes = options_.zeroStrides ? 0 : in_.planeBytes;
    }
    // A planar output request that lies inside the image and the filter
    // rectangle, with no selection to blend through and no odd steps asked
    // for, is served from the result image itself: the module writes where
    // the samples end up, and nothing is copied in or out.
    auto resultInPlace = [&]() -> unsigned char* {
        if (layout != piLayoutPlanesRowsColumns || haveMask_ || options_.rowPad != 0 || options_.misalign != 0)
            return nullptr;
        // Clipping happens in FlushOutput, which this route bypasses, so a rectangle that sticks
        // out by a single column has to use a buffer.
        if (out.left < std::max(0, filterRect_.left) || out.top < std::max(0, filterRect_.top) ||
            out.right > std::min(dest_.Width(), filterRect_.right) ||
            out.bottom > std::min(dest_.Height(), filterRect_.bottom))
            return nullptr;
        // The store must hold samples of the buffer's width: not an 8-bit image widened.
        if ((bps == 1) != dest_.Narrow())
            return nullptr;
        // The module steps from plane to plane by this many bytes, so the planes of HostImage must
        // lie exactly PlaneSize samples apart, and the distance must fit the 32-bit field.
        const int64_t planeBytes = static_cast<int64_t>(dest_.PlaneSize()) * bps;
        if (planeBytes > INT32_MAX)
            return nullptr;
        const size_t at = static_cast<size_t>(out.top) * static_cast<size_t>(dest_.Width()) + out.left;
        if (bps == 1)
            return dest_.Bytes(record_.outLoPlane) + at;
        return reinterpret_cast<unsigned char*>(dest_.Plane(record_.outLoPlane) + at);
    };
    if (!Empty(out)) {
        // out_ stays inactive here, so the next FlushOutput just clears the pointer.
        if (unsigned char* place = resultInPlace()) {
            record_.outData = place;
            record_.outRowBytes = dest_.Width() * bps;
            record_.outColumnBytes = bps;
            record_.outPlaneBytes = static_cast<int32_t>(static_cast<int64_t>(dest_.PlaneSize()) * bps);
        } else {
            out_.bps = bps;
            err = Allocate(out_, out, record_.outLoPlane, record_.outHiPlane, layout);
            if (err != noErr) {
                // Takes back the input already filled above, so that a failed delivery leaves no
                // data pointers set.
                ReleaseInputs();
                return logLine(err);
            }
            // Prefilled with the results so far: samples the module leaves untouched go back
            // unchanged, and overlapping requests build on each other.
            fill(out_, dest_, 1, record_.outputPadding);
            record_.outData = out_.data;
            record_.outRowBytes = out_.rowBytes;
            record_.outColumnBytes = options_.zeroStrides ? 0 : out_.colBytes;
            record_.outPlaneBytes = options_.zeroStrides ? 0 : out_.planeBytes;
        }
        // Requests without an output do not count; abortAfter is compared with this number.
        ++tiles_;
    }
    // Without a selection a mask request is not an error: maskData simply stays null.
    if (!Empty(mask) && haveMask_) {
        mask_buffer_.bps = 1;
        err = Allocate(mask_buffer_, mask, 0, 0, piLayoutTraditional);
        if (err != noErr) {
            ReleaseInputs();
            // Dropped and not flushed, since the module has had no chance to write to it. Clearing
            // outData also withdraws an output that was served in place.
            out_ = Buffer{};
            record_.outData = nullptr;
            return logLine(err);
        }
        fill(mask_buffer_, mask_, maskStep, record_.maskPadding);
        record_.maskData = mask_buffer_.data;
        record_.maskRowBytes = mask_buffer_.rowBytes;
    }
    return logLine(noErr);
}

// ---- callbacks ----------------------------------------------------------------

OSErr FilterHost::AdvanceStateCb() { return gHost->Deliver(true); }

Boolean FilterHost::AbortCb()
{
    FilterHost* h = gHost;
    bool answer = h->options_.abortAfter >= 0 && h->tiles_ >= h->options_.abortAfter;
    // Stays set once the answer was yes. CallSelector needs it to tell a cancel caused by the host
    // from one in the module's dialog, as both return userCanceledErr.
    h->abortAnswered_ = h->abortAnswered_ || answer;
    h->log_.Line("abort tiles=%d answer=%d", h->tiles_, answer ? 1 : 0);
    return answer ? 1 : 0;
}

void FilterHost::ProgressCb(int32_t done, int32_t total)
{
    FilterHost* h = gHost;
    h->log_.Line("progress done=%d total=%d", done, total);
    if (h->progress_)
        h->progress_->Update(done, total);
}

Handle FilterHost::NewHandleCb(int32_t size) { return gHost->handles_.New(size); }
void FilterHost::DisposeHandleCb(Handle h) { gHost->handles_.Dispose(h); }
int32_t FilterHost::GetHandleSizeCb(Handle h) { return gHost->handles_.Size(h); }
OSErr FilterHost::SetHandleSizeCb(Handle h, int32_t size) { return gHost->handles_.SetSize(h, size); }
Ptr FilterHost::LockHandleCb(Handle h, Boolean) { return gHost->handles_.Lock(h); }
void FilterHost::UnlockHandleCb(Handle h) { gHost->handles_.Unlock(h); }
void FilterHost::RecoverSpaceCb(int32_t) {}
void FilterHost::DisposeRegularHandleCb(Handle h) { gHost->handles_.Dispose(h, "dispose-regular"); }

namespace {

// The user's pick in the colour chooser, titled with the module's prompt.
OSErr PickOnScreen(const ColorServicesInfo* info, std::array<int, 3>* rgb)
{
    std::string title = "Choose a colour";
    // The prompt is a Pascal string: byte 0 is the length and the text starts at byte 1. A null or
    // empty prompt keeps the default title.
    if (const Str255* prompt = info->selectorParameter.pickerPrompt; prompt && (*prompt)[0] > 0) {
        const std::string text(reinterpret_cast<const char*>(*prompt) + 1, (*prompt)[0]);
        // Shown only when plain ASCII: the prompt's encoding is not known.
        if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; }))
            title = text;
    }
    // Without a display the module gets the same answer as for a user's cancel, and the message on
    // stderr tells the two apart.
    switch (ChooseColourOnScreen(title, rgb)) {
    case ChooserAnswer::Picked: return noErr;
    case ChooserAnswer::Cancelled: return userCanceledErr;
    case ChooserAnswer::NoDisplay: break;
    }
    std::fputs("fxhost: no display to show the colour chooser on: the colour pick is cancelled\n", stderr);
    return userCanceledErr;
}

}  // namespace

OSErr FilterHost::ColourServicesCb(ColorServicesInfo* info)
{
    FilterHost* h = gHost;
    // The size is checked before other fields are read, so a record of another layout is turned
    // away.
    if (!info || info->infoSize != static_cast<int32_t>(sizeof(ColorServicesInfo))) {
        h->log_.Line("colour bad-request result=%d", filterBadParameters);
        return filterBadParameters;
    }
    // Points into the record itself, so the log lines below print the components after the change.
    // That is why the old ones have to be written to before first.
    const int16_t* c = info->colorComponents;
    // Plug-ins call this per colour: the log's text is made only when it is written.
    char before[64] = "";
    if (h->log_.Enabled()) {
        std::snprintf(before, sizeof before, "%d,%d,%d,%d", c[0], c[1], c[2], c[3]);
    }
    OSErr result = noErr;
    const ColourEngine& engine = ColourEngine::Instance();
    if (info->selector == plugIncolorServicesChooseColor) {
        if (h->options_.pickCancel) {
            result = userCanceledErr;
        } else {
            // A result in the "chosen" space means the source's own space here, and the space
            // finally used is written back to resultSpace on success.
            int16_t space = info->resultSpace == plugIncolorServicesChosenSpace ? info->sourceSpace : info->resultSpace;
            if (space == plugIncolorServicesChosenSpace)
                space = plugIncolorServicesRGBSpace;
            if (ColourEngine::Channels(space) == 0 || ColourEngine::Channels(info->sourceSpace) == 0) {
                result = filterBadParameters;
            } else {
                std::array<int, 3> rgb{};
                // A colour set in the options answers at once without a chooser. Otherwise the
                // module's current colour is converted to RGB and shown as the starting point.
                if (h->options_.pickColour) {
                    rgb = *h->options_.pickColour;
                } else {
                    int16_t shown[4] = {};
                    engine.ConvertComponents(info->sourceSpace, plugIncolorServicesRGBSpace, info->colorComponents,
                                             shown);
                    rgb = {shown[0], shown[1], shown[2]};
                    result = PickOnScreen(info, &rgb);
                }
                // The record is written only after a successful pick, so a cancel leaves the
                // module's colour as it was.
                if (result == noErr) {
                    int16_t picked[4] = {static_cast<int16_t>(rgb[0]), static_cast<int16_t>(rgb[1]),
                                         static_cast<int16_t>(rgb[2]), 0};
                    int16_t outc[4] = {};
                    engine.ConvertComponents(plugIncolorServicesRGBSpace, space, picked, outc);
                    std::memcpy(info->colorComponents, outc, sizeof outc);
                    info->resultSpace = space;
                }
            }
        }
        h->log_.Line("colour choose src=%d dst=%d in=%s out=%d,%d,%d,%d result=%d", info->sourceSpace,
                     info->resultSpace, before, c[0], c[1], c[2], c[3], result);
    } else if (info->selector == plugIncolorServicesConvertColor) {
        // Converted into a local array first, so a refused conversion leaves the components in the
        // record untouched.
        int16_t outc[4] = {};
        if (!engine.ConvertComponents(info->sourceSpace, info->resultSpace, info->colorComponents, outc)) {
            result = filterBadParameters;
        } else {
            std::memcpy(info->colorComponents, outc, sizeof outc);
            info->resultGamutInfoValid = 0;
        }
        h->log_.Line("colour convert src=%d dst=%d in=%s out=%d,%d,%d,%d result=%d", info->sourceSpace,
                     info->resultSpace, before, c[0], c[1], c[2], c[3], result);
    } else {
        result = filterBadParameters;
        h->log_.Line("colour selector=%d result=%d", info->selector, result);
    }
    return result;
}

SPErr FilterHost::AcquireSuiteCb(const char* name, int32_t version, const void** suite)
{
    FilterHost* h = gHost;
    SPErr result = 0;
    // One suite in one exact version is offered. A refusal also nulls the caller's pointer, so no
    // stale value is left in it.
    if (!name || !suite || std::strcmp(name, kPIColorSpaceSuite) != 0 || version != kPIColorSpaceSuiteVersion ||
        h->options_.noColourSpaceSuite) {
        result = FX_FOURCC('S', '!', 'F', 'd');
        if (suite)
            *suite = nullptr;
    } else {
        *suite = &h->colourSpaceSuite_;
        // Released suites are subtracted in ReleaseSuiteCb, which refuses at 0 so the count cannot
        // go negative. Run logs what remains.
        ++h->suitesHeld_;
    }
    h->log_.Line("suite acquire name=\"%s\" version=%d result=%d", name ? name : "", version, result);
    return result;
}

SPErr FilterHost::ReleaseSuiteCb(const char* name, int32_t version)
{
    FilterHost* h = gHost;
    SPErr result = 0;
    if (!name || std::strcmp(name, kPIColorSpaceSuite) != 0 || version != kPIColorSpaceSuiteVersion ||
        h->suitesHeld_ == 0)
        result = FX_FOURCC('S', '!', 'F', 'd');
    else
        --h->suitesHeld_;
    h->log_.Line("suite release name=\"%s\" version=%d result=%d", name ? name : "", version, result);
    return result;
}

namespace {

// Converts a run of colour records whose components sit at the end of four slots: one channel uses
// c[3], three use c[1] to c[3], four use all. Unused slots of a result are 0. Null arrays are
// accepted only with a count of 0, and a negative count is refused.
template <typename Colour, typename Sample>
OSErr ConvertRecords(int16_t src, int16_t dst, const Colour* in, Colour* out, int16_t count, uint16_t maxSample,
                     bool monitor)
{
    const int nin = ColourEngine::Channels(src), nout = ColourEngine::Channels(dst);
    if (nin == 0 || nout == 0 || count < 0 || (count > 0 && (!in || !out)))
        return filterBadParameters;
    if (count <= 0)
        return noErr;
    // All records in one engine call; in and out may be the same array, so every record is read first.
    std::vector<uint16_t> a(4 * static_cast<size_t>(count)), b(4 * static_cast<size_t>(count));
    // The engine's rows have a fixed stride of 4 per record, with components from the front, so
    // they are shifted left here and back again below. Samples over maxSample are cut to it: 40000
    // in a 16-bit record becomes 32768.
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < nin; ++k)
            a[4 * i + k] = std::min<uint16_t>(in[i].c[4 - nin + k], maxSample);
    ColourEngine::Instance().ConvertSampleRow(src, dst, a.data(), b.data(), static_cast<size_t>(count), maxSample);
    for (int i = 0; i < count; ++i) {
        const uint16_t* c = &b[4 * i];
        Colour r{};
        if (monitor) {
            for (int k = 0; k < 3; ++k)
                r.c[1 + k] = static_cast<Sample>(c[k]);
        } else {
            for (int k = 0; k < nout; ++k)
                r.c[4 - nout + k] = static_cast<Sample>(c[k]);
        }
        out[i] = r;
    }
    return noErr;
}

}  // namespace

OSErr FilterHost::Convert8Cb(int16_t src, int16_t dst, Color8* colors, int16_t count)
{
    OSErr r = ConvertRecords<Color8, uint8_t>(src, dst, colors, colors, count, 255, false);
    gHost->log_.Line("colourspace convert8 src=%d dst=%d count=%d result=%d", src, dst, count, r);
    return r;
}

OSErr FilterHost::Convert16Cb(int16_t src, int16_t dst, Color16* colors, int16_t count)
{
    // 32768, not 65535, is full scale for 16-bit samples here.
    OSErr r = ConvertRecords<Color16, uint16_t>(src, dst, colors, colors, count, 32768, false);
    gHost->log_.Line("colourspace convert16 src=%d dst=%d count=%d result=%d", src, dst, count, r);
    return r;
}

OSErr FilterHost::Convert8toMonitorCb(int16_t src, Color8* in, Color8* out, int16_t count)
{
    OSErr r = ConvertRecords<Color8, uint8_t>(src, plugIncolorServicesRGBSpace, in, out, count, 255, true);
    gHost->log_.Line("colourspace monitor src=%d dst=0 count=%d result=%d", src, count, r);
    return r;
}

OSErr FilterHost::DisplayPixelsCb(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow, int32_t dstCol, void*)
{
    FilterHost* h = gHost;
    // Nothing is drawn; the request is logged and reported as done, so a module with a preview can
    // carry on.
    if (!source || !srcRect) {
        h->log_.Line("display result=%d", filterBadParameters);
        return filterBadParameters;
    }
    h->log_.Line("display bounds=%s rect=%s mode=%d mask=%d at=%d,%d result=0", RectText(source->bounds).c_str(),
                 RectText(*srcRect).c_str(), source->imageMode, source->masks ? 1 : 0, dstRow, dstCol);
    return noErr;
}

OSErr FilterHost::GetPropertyCb(uint32_t signature, uint32_t key, int32_t index, intptr_t* simple, Handle* complex)
{
    FilterHost* h = gHost;
    OSErr result = errPlugInPropertyUndefined;
    // The two properties are returned as a new handle on each call, which the module is then
    // expected to dispose of. An EXIF request without a block falls through to "undefined", and
    // the simple value is not written.
    if (signature == propSignature8BIM && index == 0 && complex) {
        if (key == propExifData && h->haveExif_) {
            *complex = h->handles_.NewFromBytes(h->exif_);
            result = *complex ? noErr : memFullErr;
        } else if (key == propTitle) {
            *complex = h->handles_.NewFromBytes(h->title_);
            result = *complex ? noErr : memFullErr;
        }
    }
    (void)simple;
    h->log_.Line("property key=%s index=%d result=%d", FourCharText(key).c_str(), index, result);
    return result;
}

OSErr FilterHost::SetPropertyCb(uint32_t, uint32_t key, int32_t, intptr_t, Handle)
{
    gHost->log_.Line("property set key=%s result=%d", FourCharText(key).c_str(), errPlugInPropertyUndefined);
    return errPlugInPropertyUndefined;
}

PIReadDescriptor FilterHost::OpenReadCb(PIDescriptorHandle descriptor, const DescriptorKeyID*)
{
    FilterHost* h = gHost;
    Handle handle = reinterpret_cast<Handle>(descriptor);
    // The token holds its own decoded copy of the items, so later changes to the handle do not
    // disturb the reading.
    auto token = std::make_unique<ReadToken>();
    if (!h->handles_.IsLive(handle) || !DecodeDescriptor(h->handles_.Bytes(handle), &token->items)) {
        h->log_.Line("descriptor open-read result=refused");
        return nullptr;
    }
    h->log_.Line("descriptor open-read items=%zu", token->items.size());
    // Taken before the move, after which token is null. The address serves as a key: later calls
    // look it up in the map and refuse one that is unknown or closed instead of following it.
    auto key = reinterpret_cast<PIReadDescriptor>(token.get());
    h->readTokens_.emplace(key, std::move(token));
    return key;
}

OSErr FilterHost::CloseReadCb(PIReadDescriptor token)
{
    FilterHost* h = gHost;
    bool known = h->readTokens_.erase(token) != 0;
    h->log_.Line("descriptor close-read result=%d", known ? 0 : filterBadParameters);
    return known ? noErr : filterBadParameters;
}

Boolean FilterHost::GetKeyCb(PIReadDescriptor token, DescriptorKeyID* key, DescType* type, int32_t* flags)
{
    FilterHost* h = gHost;
    auto it = h->readTokens_.find(token);
    if (it == h->readTokens_.end())
        return 0;
    ReadToken& t = *it->second;
    if (t.next >= t.items.size())
        return 0;
    // Moves to the next item, which GetIntegerCb and GetStringCb then read, so a key must be
    // fetched before its value. At the end 0 is returned and current stays on the last item.
    t.current = static_cast<long>(t.next++);
    const DescriptorItem& item = t.items[static_cast<size_t>(t.current)];
    if (key)
        *key = item.key;
    if (type)
        *type = item.type;
    if (flags)
        *flags = 0;
    h->log_.Line("descriptor get key=%s type=%s", FourCharText(item.key).c_str(), FourCharText(item.type).c_str());
    return 1;
}

OSErr FilterHost::GetIntegerCb(PIReadDescriptor token, int32_t* value)
{
    FilterHost* h = gHost;
    auto it = h->readTokens_.find(token);
    // A negative current means that no key has been fetched yet. Reading does not advance, so
    // asking twice gives the same value.
    if (it == h->readTokens_.end() || !value || it->second->current < 0)
        return filterBadParameters;
    const DescriptorItem& item = it->second->items[static_cast<size_t>(it->second->current)];
    if (item.type != typeInteger)
        return filterBadParameters;
    *value = item.integer;
    h->keysRead_.insert(item.key);
    return noErr;
}

OSErr FilterHost::GetStringCb(PIReadDescriptor token, Str255* value)
{
    FilterHost* h = gHost;
    auto it = h->readTokens_.find(token);
    if (it == h->readTokens_.end() || !value || it->second->current < 0)
        return filterBadParameters;
    const DescriptorItem& item = it->second->items[static_cast<size_t>(it->second->current)];
    if (item.type != typeText)
        return filterBadParameters;
    h->keysRead_.insert(item.key);
    // Stored as a Pascal string of at most 255 bytes, longer text being cut. The zero after it is
    // a convenience and needs room: with 254 bytes it lands at index 255, the last one, and with
    // 255 it is left out.
    const size_t n = std::min<size_t>(item.text.size(), 255);
    (*value)[0] = static_cast<unsigned char>(n);
    std::memcpy(&(*value)[1], item.text.data(), n);
    if (n < 255)
        (*value)[n + 1] = 0;
    return noErr;
}

PIWriteDescriptor FilterHost::OpenWriteCb()
{
    FilterHost* h = gHost;
    auto token = std::make_unique<WriteToken>();
    // The same scheme as for reading: the address is the key and the map owns the token until
    // CloseWriteCb.
    auto key = reinterpret_cast<PIWriteDescriptor>(token.get());
    h->writeTokens_.emplace(key, std::move(token));
    h->log_.Line("descriptor open-write");
    return key;
}

OSErr FilterHost::CloseWriteCb(PIWriteDescriptor token, PIDescriptorHandle* out)
{
    FilterHost* h = gHost;
    auto it = h->writeTokens_.find(token);
    if (it == h->writeTokens_.end())
        return filterBadParameters;
    // Encoded before the erase, which destroys the items. The new handle goes to the caller, or is
    // disposed of at once when there is nowhere to put it, so that it does not show up as a leak.
    Handle handle = h->handles_.NewFromBytes(EncodeDescriptor(it->second->items));
    h->log_.Line("descriptor close-write items=%zu", it->second->items.size());
    h->writeTokens_.erase(it);
    if (out)
        *out = reinterpret_cast<PIDescriptorHandle>(handle);
    else
        h->handles_.Dispose(handle);
    return noErr;
}

OSErr FilterHost::PutIntegerCb(PIWriteDescriptor token, DescriptorKeyID key, int32_t value)
{
    FilterHost* h = gHost;
    auto it = h->writeTokens_.find(token);
    if (it == h->writeTokens_.end())
        return filterBadParameters;
    DescriptorItem item;
    item.key = key;
    item.type = typeInteger;
    item.integer = value;
    // Items keep the order of the calls, and a repeated key adds a second item instead of
    // replacing the first.
    it->second->items.push_back(item);
    h->log_.Line("descriptor put key=%s type=long", FourCharText(key).c_str());
    return noErr;
}

OSErr FilterHost::PutStringCb(PIWriteDescriptor token, DescriptorKeyID key, const unsigned char* text)
{
    FilterHost* h = gHost;
    auto it = h->writeTokens_.find(token);
    if (it == h->writeTokens_.end() || !text)
        return filterBadParameters;
    DescriptorItem item;
    item.key = key;
    item.type = typeText;
    // The length byte decides how much is taken, so zero bytes inside the text are kept.
    item.text.assign(reinterpret_cast<const char*>(text + 1), text[0]);
    it->second->items.push_back(item);
    h->log_.Line("descriptor put key=%s type=TEXT", FourCharText(key).c_str());
    return noErr;
}

OSErr FilterHost::SmartObjectCb(Boolean* isSmartObject)
{
    // The answer is a fixed no, and a null pointer is tolerated.
    if (isSmartObject)
        *isSmartObject = 0;
    gHost->log_.Line("action smart-object answer=0");
    return noErr;
}

}  // namespace fxhost
