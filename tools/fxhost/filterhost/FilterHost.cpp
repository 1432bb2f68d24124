// The filter host's run: its inputs, the selector sequence and what the
// run leaves. Serving requests and the callbacks have files of their own.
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

#include "FilterHostParts.h"

namespace fxhost {

using namespace hostparts;

namespace {

// The names go into the log and into RunResult::failedSelector; RunSequence writes "continue"
// there by hand and must stay in step.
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

}  // namespace

FilterHost::FilterHost(const HostOptions& options, HostLog& log) : options_(options), log_(log), handles_(log)
{
    // The host built last becomes the current one. The destructor clears the pointer only if it
    // still refers to the dying host, so a newer one stays in place.
    gHost = this;
    handles_.FailAllocation(options.failAlloc);

    handleProcs_.handleProcsVersion = 1;
    handleProcs_.numHandleProcs = static_cast<int16_t>(options.handleProcs);
    // Procs beyond the offered count stay null, as a host with fewer has them.
    const int n = options.handleProcs;
    // The tests follow a fixed order, so a count of 6 offers everything up to unlockProc and
    // leaves the last two null.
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

    // In this table and the next two, the second number is the count of procs listed after it: 2,
    // 5 and 4. It has to change with the list.
    propertyProcs_ = {1, 2, GetPropertyCb, SetPropertyCb};
    readProcs_ = {0, 5, OpenReadCb, CloseReadCb, GetKeyCb, GetIntegerCb, GetStringCb};
    writeProcs_ = {0, 4, OpenWriteCb, CloseWriteCb, PutIntegerCb, PutStringCb};
    descriptorParameters_.descriptorParametersVersion = 0;
    // An explicit playInfo wins. Otherwise a replay tells the module to show no dialog, and any
    // other run lets it show one.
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
    if (gHost == this)
        gHost = nullptr;
    // release() gives up ownership, so the storage passes to OfferSpareStorage together with its
    // capacity and is not freed again by the buffer.
    for (Buffer* b : {&in_, &out_, &mask_buffer_, &written_})
        OfferSpareStorage(b->storage.release(), b->capacity);
}

// The checks come before source_ is assigned, so a refused image leaves the host as it was. Call
// this before SetMask, which measures the mask against source_ and narrows the filterRect_ set
// here.
bool FilterHost::SetImage(const HostImage& image, std::string* error)
{
    if (!FindMode(image.Mode())) {
        *error = "unsupported image mode";
        return false;
    }
    // Without the big-document record the module sees only 16-bit coordinates, and 32767 is the
    // largest of those.
    if (options_.noBigDoc && (image.Width() > 32767 || image.Height() > 32767)) {
        *error = "image larger than 32767 pixels needs the big-document record";
        return false;
    }
    source_ = image;
    StartResult();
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
    source_ = std::move(image);
    StartResult();
    // The size comes from source_ because image has been moved from by now.
    filterRect_ = VRect{0, 0, source_.Height(), source_.Width()};
    return true;
}

bool FilterHost::SetMask(const HostImage& mask, std::string* error)
{
    if (mask.Width() != source_.Width() || mask.Height() != source_.Height()) {
        const std::string wanted = std::to_string(source_.Width()) + "x" + std::to_string(source_.Height());
        *error = "selection mask is " + std::to_string(mask.Width()) + "x" + std::to_string(mask.Height()) +
                 " pixels and the image " + wanted + ": the mask must be " + wanted + " pixels too";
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
    // The rectangle starts inside out, so the first selected pixel sets all four edges. Bottom and
    // right lie one past the last pixel: a single pixel at x = 3, y = 5 gives top 5, left 3,
    // bottom 6, right 4.
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x)
            if (mask.Sample(0, x, y) != 0) {
                r.top = std::min(r.top, y);
                r.left = std::min(r.left, x);
                r.bottom = std::max(r.bottom, y + 1);
                r.right = std::max(r.right, x + 1);
            }
    // A mask that selects nothing leaves the rectangle inside out, and it becomes all zeros
    // instead of falling back to the whole image.
    filterRect_ = Empty(r) ? VRect{0, 0, 0, 0} : r;
    return true;
}

void FilterHost::SetParameters(const std::string& bytes) { record_.parameters = handles_.NewFromBytes(bytes); }

void FilterHost::SetData(const std::string& bytes) { data_ = reinterpret_cast<intptr_t>(handles_.NewFromBytes(bytes)); }

void FilterHost::SetDescriptor(const Descriptor& d)
{
    descriptorParameters_.descriptor = reinterpret_cast<PIDescriptorHandle>(handles_.NewFromBytes(EncodeDescriptor(d)));
}

// No handle counts as success with empty bytes. False means that the record holds a handle which
// is no longer live, as when the module disposed of it but left it in the record; its bytes must
// not be read then.
bool FilterHost::ParametersBytes(std::string* bytes) const
{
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

// False covers both a dead handle and bytes that DecodeDescriptor refuses; having no descriptor is
// a success with an empty list.
bool FilterHost::GetDescriptor(Descriptor* d) const
{
    d->clear();
    Handle h = reinterpret_cast<Handle>(descriptorParameters_.descriptor);
    if (!h)
        return true;
    if (!handles_.IsLive(h))
        return false;
    return DecodeDescriptor(handles_.Bytes(h), d);
}

// The parameters, the data and the descriptor are meant to outlive the run, so those three handles
// are left out. They are compared with the current values of the record, which the module may have
// replaced.
std::vector<std::string> FilterHost::Leaks() const
{
    std::vector<std::string> leaks;
    for (Handle h : handles_.Live()) {
        if (h == record_.parameters || h == reinterpret_cast<Handle>(data_) ||
            h == reinterpret_cast<Handle>(descriptorParameters_.descriptor))
            continue;
        leaks.push_back("id=" + std::to_string(h->id) + " size=" + std::to_string(h->size));
    }
    return leaks;
}

// Makes one call into the module and settles the buffers around it. It returns the module's
// result, or filterBadParameters when an exception escaped, so callers need only test for zero.
int16_t FilterHost::CallSelector(FxPluginEntry entry, int16_t selector, RunResult* run)
{
    // An output still aside goes back before the module is called again
    // (Finish after the last tile, or after the host stopped the run).
    FinishWriteBack();
    // A module that never sets its result counts as having succeeded.
    int16_t result = 0;
    // Exceptions are noted in hostError and go no further, so the output and inputs below are
    // still dealt with.
    try {
        entry(selector, &record_, &data_, &result);
    } catch (const std::exception& e) {
        run->hostError = std::string("exception escaped the module in ") + SelectorName(selector) + ": " + e.what();
    } catch (...) {
        run->hostError = std::string("exception escaped the module in ") + SelectorName(selector);
    }
    // After a good Continue the output waits aside: the round that fills the
    // next request writes it back too, a round a tile fewer. Anything else
    // may end the run, so its output goes back now.
    if (selector == filterSelectorContinue && result == 0 && run->hostError.empty())
        SetOutputAside();
    else
        FlushOutput();
    ReleaseInputs();
    log_.Line("call selector=%s result=%d", SelectorName(selector), result);
    // Only the first failure is kept. When the host has already stored a cancel or a delivery
    // error, a Finish that fails as well does not hide it.
    if (result != 0 && run->result == 0) {
        run->result = result;
        run->failedSelector = SelectorName(selector);
        // A module that stops when the abort test says so has been
        // cancelled by the host, not in its dialog.
        run->cancelled = result == userCanceledErr && abortAnswered_;
    }
    return run->hostError.empty() ? result : static_cast<int16_t>(filterBadParameters);
}

// Fills the record from the image, mask and options, runs the selector sequence and logs what the
// module still holds. The image and mask, and the parameters, data and descriptor if there are
// any, must be set before this.
RunResult FilterHost::Run(FxPluginEntry entry)
{
    RunResult run;
    const int planes = source_.Planes();
    const bool alpha = source_.HasAlpha();

    record_.abortProc = AbortCb;
    record_.progressProc = ProgressCb;
    record_.imageSize = Point{Clamp16(source_.Height()), Clamp16(source_.Width())};
    record_.planes = static_cast<int16_t>(planes);
    record_.filterRect = ToRect(filterRect_);
    // White background, black foreground colour.
    std::memset(record_.background, 255, sizeof record_.background);
    std::memset(record_.foreground, 0, sizeof record_.foreground);
    record_.maxSpace = 256 << 20;
    record_.bufferSpace = 0;
    record_.isFloating = 0;
    record_.haveMask = haveMask_ ? 1 : 0;
    record_.autoMask = haveMask_ ? 1 : 0;
    record_.imageMode = source_.Mode();
    // The option comes first, then the image's own resolution, then 72. Fixed has 16 fraction
    // bits, so 72 is stored as 72 * 65536 = 4718592.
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
    // 0x10000 is 1.0 in the same fixed-point form.
    record_.inputRate = record_.maskRate = 0x10000;
    record_.inTileWidth = record_.outTileWidth = record_.maskTileWidth = static_cast<int16_t>(options_.tileWidth);
    record_.inTileHeight = record_.outTileHeight = record_.maskTileHeight = static_cast<int16_t>(options_.tileHeight);
    record_.inLayerPlanes = static_cast<int16_t>(source_.ColourPlanes());
    record_.inTransparencyMask = alpha ? 1 : 0;
    record_.descriptorParameters = options_.noScripting ? nullptr : &descriptorParameters_;
    record_.sSPBasic = &basicSuite_;
    record_.actionQuery = &actionQuery_;
    // The record's own size fields have 16 bits; these carry the full values. RunSequence tests
    // bigDocumentData for null before it looks for a 32-bit request.
    if (!options_.noBigDoc) {
        bigDocument_.imageSize32 = VPoint{source_.Height(), source_.Width()};
        bigDocument_.filterRect32 = filterRect_;
        bigDocument_.wholeSize32 = bigDocument_.imageSize32;
        record_.bigDocumentData = &bigDocument_;
    }
    record_.depth = static_cast<int16_t>(source_.Depth());

    // Auto draws the bar only when stderr is a terminal, so output sent to a file is not filled
    // with it.
    if (options_.progress == HostOptions::Progress::On ||
        (options_.progress == HostOptions::Progress::Auto && isatty(STDERR_FILENO)))
        progress_ = std::make_unique<ProgressBar>(stderr);
    RunSequence(entry, &run);
    if (progress_)
        progress_->End();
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
    // A replay skips the parameters call and starts with prepare.
    if (!options_.replay)
        sequence.push_back(filterSelectorParameters);
    sequence.push_back(filterSelectorPrepare);
    // A failure in parameters, prepare or start ends the run without a Finish call.
    for (int16_t selector : sequence)
        if (CallSelector(entry, selector, &run) != 0)
            return;

    if (CallSelector(entry, filterSelectorStart, &run) != 0)
        return;

    for (;;) {
        VRect in, out, mask;
        // The request is read afresh on each turn, because the module changes it during Start and
        // Continue. The module's flag decides which set of rectangles counts.
        if (record_.bigDocumentData && record_.bigDocumentData->PluginUsing32BitCoordinates) {
            in = bigDocument_.inRect32;
            out = bigDocument_.outRect32;
            mask = bigDocument_.maskRect32;
        } else {
            in = FromRect(record_.inRect);
            out = FromRect(record_.outRect);
            mask = FromRect(record_.maskRect);
        }
        // The module ends the loop by emptying all three rectangles; a request for output alone
        // still gets its turn.
        if (Empty(in) && Empty(out) && Empty(mask))
            break;
        // A negative abortAfter turns this off, and 0 stops the run before the first tile is
        // delivered.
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
            // Stored before Finish is called, so that CallSelector sees a failure already recorded
            // and keeps this one.
            run.result = err;
            run.failedSelector = "continue";
            // The host ended the loop, as with its abort: Finish follows so
            // that the module gives back what it holds for the run.
            CallSelector(entry, filterSelectorFinish, &run);
            return;
        }
        // When the module itself reports an error or a cancel here, the run ends with no Finish,
        // unlike the two stops made by the host above.
        if (CallSelector(entry, filterSelectorContinue, &run) != 0)
            return;
    }

    // Finish also follows a cancel, so the module can clean up.
    run.finished = CallSelector(entry, filterSelectorFinish, &run) == 0;
}

}  // namespace fxhost
