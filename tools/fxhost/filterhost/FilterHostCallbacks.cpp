// The filter host's callbacks, which the module reaches through the
// filter record and its suites: handles, progress, colour services,
// properties and descriptors.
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
#include "FilterHostParts.h"

namespace fxhost {

using namespace hostparts;

// Static functions that turn the module's calls into work on the host gHost points to, so a host
// must be set there before any of them runs. A request for the next rectangle goes straight to
// Deliver, handle calls go to the host's handle store, and colour calls go to the shared
// ColourEngine. Descriptors pass through tokens: opening one puts an entry in a map of the host
// and hands out its address, the get and put calls look that address up, and closing erases the
// entry. A reader must step with GetKeyCb before it fetches a value.
OSErr FilterHost::AdvanceStateCb() { return gHost->Deliver(true); }

// Answers yes once the tile count reaches abortAfter; a negative abortAfter turns this off. With
// abortAfter 3, a call at 2 tiles answers 0 and one at 3 answers 1; with 0 the very first call
// answers 1.
Boolean FilterHost::AbortCb()
{
    FilterHost* h = gHost;
    bool answer = h->options_.abortAfter >= 0 && h->tiles_ >= h->options_.abortAfter;
    // Kept apart from the answer itself: once a yes has been given, a later no does not clear it.
    h->abortAnswered_ = h->abortAnswered_ || answer;
    h->log_.Line("abort tiles=%d answer=%d", h->tiles_, answer ? 1 : 0);
    return answer ? 1 : 0;
}

void FilterHost::ProgressCb(int32_t done, int32_t total)
{
    FilterHost* h = gHost;
    h->log_.Line("progress done=%d total=%d", done, total);
    // The bar is optional; the log line above is written with or without it.
    if (h->progress_)
        h->progress_->Update(done, total);
}

Handle FilterHost::NewHandleCb(int32_t size) { return gHost->handles_.New(size); }
void FilterHost::DisposeHandleCb(Handle h) { gHost->handles_.Dispose(h); }
int32_t FilterHost::GetHandleSizeCb(Handle h) { return gHost->handles_.Size(h); }
OSErr FilterHost::SetHandleSizeCb(Handle h, int32_t size) { return gHost->handles_.SetSize(h, size); }
Ptr FilterHost::LockHandleCb(Handle h, Boolean) { return gHost->handles_.Lock(h); }
void FilterHost::UnlockHandleCb(Handle h) { gHost->handles_.Unlock(h); }
// Does nothing: the requested size is ignored and no memory is given back.
void FilterHost::RecoverSpaceCb(int32_t) {}
void FilterHost::DisposeRegularHandleCb(Handle h) { gHost->handles_.Dispose(h, "dispose-regular"); }

namespace {

// The user's pick in the colour chooser, titled with the module's prompt.
OSErr PickOnScreen(const ColorServicesInfo* info, std::array<int, 3>* rgb)
{
    std::string title = "Choose a colour";
    // The prompt is a Pascal string: its first byte is the length and the text follows, so
    // 4,'P','i','c','k' gives "Pick". A null pointer or a zero length keeps the default title.
    if (const Str255* prompt = info->selectorParameter.pickerPrompt; prompt && (*prompt)[0] > 0) {
        const std::string text(reinterpret_cast<const char*>(*prompt) + 1, (*prompt)[0]);
        // Shown only when plain ASCII: the prompt's encoding is not known.
        if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; }))
            title = text;
    }
    switch (ChooseColourOnScreen(title, rgb)) {
    case ChooserAnswer::Picked: return noErr;
    case ChooserAnswer::Cancelled: return userCanceledErr;
    case ChooserAnswer::NoDisplay: break;
    }
    // Without a display the module gets the same code as when the user cancels; the message on
    // stderr tells the two cases apart.
    std::fputs("fxhost: no display to show the colour chooser on: the colour pick is cancelled\n", stderr);
    return userCanceledErr;
}

}  // namespace

// Serves two selectors, choosing a colour and converting one, and writes the answer over the
// components it was given. A record whose infoSize differs from the host's own is refused before
// any other field is read, as its layout may differ too.
OSErr FilterHost::ColourServicesCb(ColorServicesInfo* info)
{
    FilterHost* h = gHost;
    if (!info || info->infoSize != static_cast<int32_t>(sizeof(ColorServicesInfo))) {
        h->log_.Line("colour bad-request result=%d", filterBadParameters);
        return filterBadParameters;
    }
    // This points into the record, so after a memcpy below it shows the new values. The old ones
    // have to be saved as text first for the log line to show both.
    const int16_t* c = info->colorComponents;
    // Plug-ins call this per colour: the log's text is made only when it is written.
    char before[64] = "";
    if (h->log_.Enabled()) {
        std::snprintf(before, sizeof before, "%d,%d,%d,%d", c[0], c[1], c[2], c[3]);
    }
    OSErr result = noErr;
    const ColourEngine& engine = ColourEngine::Instance();
    if (info->selector == plugIncolorServicesChooseColor) {
        // A scripted cancel leaves the components and the result space as the module sent them.
        if (h->options_.pickCancel) {
            result = userCanceledErr;
        } else {
            // A result space of "chosen" leaves the decision to the host: the source space is
            // taken, or RGB if that is "chosen" as well.
            int16_t space = info->resultSpace == plugIncolorServicesChosenSpace ? info->sourceSpace : info->resultSpace;
            if (space == plugIncolorServicesChosenSpace)
                space = plugIncolorServicesRGBSpace;
            // No channels means a space that cannot be converted. The source space is checked even
            // when the colour comes from the options and is not converted from it.
            if (ColourEngine::Channels(space) == 0 || ColourEngine::Channels(info->sourceSpace) == 0) {
                result = filterBadParameters;
            } else {
                std::array<int, 3> rgb{};
                if (h->options_.pickColour) {
                    // A colour from the options stands in for the chooser, so no display is
                    // needed.
                    rgb = *h->options_.pickColour;
                } else {
                    // The current colour, converted to RGB, goes to the chooser in the same array
                    // that brings the pick back.
                    int16_t shown[4] = {};
                    engine.ConvertComponents(info->sourceSpace, plugIncolorServicesRGBSpace, info->colorComponents,
                                             shown);
                    rgb = {shown[0], shown[1], shown[2]};
                    result = PickOnScreen(info, &rgb);
                }
                // After a cancel nothing is written, so the module keeps its old colour.
                if (result == noErr) {
                    int16_t picked[4] = {static_cast<int16_t>(rgb[0]), static_cast<int16_t>(rgb[1]),
                                         static_cast<int16_t>(rgb[2]), 0};
                    // Four components whatever the space, as the whole array is copied into the
                    // record; those the conversion does not set stay 0.
                    int16_t outc[4] = {};
                    engine.ConvertComponents(plugIncolorServicesRGBSpace, space, picked, outc);
                    std::memcpy(info->colorComponents, outc, sizeof outc);
                    // Tells the module which space the components are now in, which it cannot know
                    // when it asked for "chosen".
                    info->resultSpace = space;
                }
            }
        }
        h->log_.Line("colour choose src=%d dst=%d in=%s out=%d,%d,%d,%d result=%d", info->sourceSpace,
                     info->resultSpace, before, c[0], c[1], c[2], c[3], result);
    } else if (info->selector == plugIncolorServicesConvertColor) {
        int16_t outc[4] = {};
        // Converted into a separate array, so a refused conversion leaves the module's components
        // as they were.
        if (!engine.ConvertComponents(info->sourceSpace, info->resultSpace, info->colorComponents, outc)) {
            result = filterBadParameters;
        } else {
            std::memcpy(info->colorComponents, outc, sizeof outc);
            // No gamut check is made here, so the field is marked as holding no answer.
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

// Offers one suite, the colour space suite, at exactly one version; an option can withhold it. On
// refusal the module's pointer is set to null, so it cannot go on with a stale one. The suite
// handed out is a member of the host and lives no longer than it does.
SPErr FilterHost::AcquireSuiteCb(const char* name, int32_t version, const void** suite)
{
    FilterHost* h = gHost;
    SPErr result = 0;
    if (!name || !suite || std::strcmp(name, kPIColorSpaceSuite) != 0 || version != kPIColorSpaceSuiteVersion ||
        h->options_.noColourSpaceSuite) {
        result = FX_FOURCC('S', '!', 'F', 'd');
        if (suite)
            *suite = nullptr;
    } else {
        *suite = &h->colourSpaceSuite_;
        // Counts the acquires still open, which ReleaseSuiteCb checks.
        ++h->suitesHeld_;
    }
    h->log_.Line("suite acquire name=\"%s\" version=%d result=%d", name ? name : "", version, result);
    return result;
}

// Takes back one acquire. A release with none open is refused, so the count cannot fall below
// zero: after two acquires, two releases succeed and a third gets the error.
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

// Converts an array of four-component records. Colours sit at the right end of a record, so a
// three-channel one uses c[1] to c[3], while the engine's rows hold four samples per record,
// filled from the left.
template <typename Colour, typename Sample>
OSErr ConvertRecords(int16_t src, int16_t dst, const Colour* in, Colour* out, int16_t count, uint16_t maxSample,
                     bool monitor)
{
    const int nin = ColourEngine::Channels(src), nout = ColourEngine::Channels(dst);
    // Null arrays are accepted when the count is 0, as nothing is read from them.
    if (nin == 0 || nout == 0 || count < 0 || (count > 0 && (!in || !out)))
        return filterBadParameters;
    if (count <= 0)
        return noErr;
    // All records in one engine call; in and out may be the same array, so every record is read first.
    std::vector<uint16_t> a(4 * static_cast<size_t>(count)), b(4 * static_cast<size_t>(count));
    // With 3 channels, 4 - 3 + k reads c[1], c[2], c[3]; with 4 it reads c[0] to c[3]. Samples
    // above maxSample are cut to it before the engine sees them.
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < nin; ++k)
            a[4 * i + k] = std::min<uint16_t>(in[i].c[4 - nin + k], maxSample);
    ColourEngine::Instance().ConvertSampleRow(src, dst, a.data(), b.data(), static_cast<size_t>(count), maxSample);
    for (int i = 0; i < count; ++i) {
        const uint16_t* c = &b[4 * i];
        // Starts zeroed, so the unused components on the left come out as 0 instead of keeping old
        // values.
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

// Converts in place: the same array is passed as input and output.
OSErr FilterHost::Convert8Cb(int16_t src, int16_t dst, Color8* colors, int16_t count)
{
    OSErr r = ConvertRecords<Color8, uint8_t>(src, dst, colors, colors, count, 255, false);
    gHost->log_.Line("colourspace convert8 src=%d dst=%d count=%d result=%d", src, dst, count, r);
    return r;
}

// Full scale is 32768 here, not 65535, so a sample of 40000 is taken as 32768.
OSErr FilterHost::Convert16Cb(int16_t src, int16_t dst, Color16* colors, int16_t count)
{
    OSErr r = ConvertRecords<Color16, uint16_t>(src, dst, colors, colors, count, 32768, false);
    gHost->log_.Line("colourspace convert16 src=%d dst=%d count=%d result=%d", src, dst, count, r);
    return r;
}

// Unlike the two conversions above, this one has separate input and output arrays. The target is
// plain RGB, and no display profile is passed on.
OSErr FilterHost::Convert8toMonitorCb(int16_t src, Color8* in, Color8* out, int16_t count)
{
    OSErr r = ConvertRecords<Color8, uint8_t>(src, plugIncolorServicesRGBSpace, in, out, count, 255, true);
    gHost->log_.Line("colourspace monitor src=%d dst=0 count=%d result=%d", src, count, r);
    return r;
}

// Draws nothing: the request is logged and answered with success, so a module that shows a preview
// carries on.
OSErr FilterHost::DisplayPixelsCb(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow, int32_t dstCol, void*)
{
    FilterHost* h = gHost;
    if (!source || !srcRect) {
        h->log_.Line("display result=%d", filterBadParameters);
        return filterBadParameters;
    }
    h->log_.Line("display bounds=%s rect=%s mode=%d mask=%d at=%d,%d result=0", RectText(source->bounds).c_str(),
                 RectText(*srcRect).c_str(), source->imageMode, source->masks ? 1 : 0, dstRow, dstCol);
    return noErr;
}

// Knows two properties, the Exif data and the title, both at index 0 and returned as a new handle
// filled with the bytes. Exif that was never set is answered as undefined, while the title is
// served even when empty. The simple value is never written.
OSErr FilterHost::GetPropertyCb(uint32_t signature, uint32_t key, int32_t index, intptr_t* simple, Handle* complex)
{
    FilterHost* h = gHost;
    OSErr result = errPlugInPropertyUndefined;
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

// Refuses every property, so nothing the module sets here changes the host.
OSErr FilterHost::SetPropertyCb(uint32_t, uint32_t key, int32_t, intptr_t, Handle)
{
    gHost->log_.Line("property set key=%s result=%d", FourCharText(key).c_str(), errPlugInPropertyUndefined);
    return errPlugInPropertyUndefined;
}

// Decodes the whole descriptor into the token at once, so later reads work on the token's items
// and not on the handle.
PIReadDescriptor FilterHost::OpenReadCb(PIDescriptorHandle descriptor, const DescriptorKeyID*)
{
    FilterHost* h = gHost;
    Handle handle = reinterpret_cast<Handle>(descriptor);
    auto token = std::make_unique<ReadToken>();
    // The handle is checked first, so bytes are only asked of one the store knows. On refusal the
    // token is freed on return and never enters the map.
    if (!h->handles_.IsLive(handle) || !DecodeDescriptor(h->handles_.Bytes(handle), &token->items)) {
        h->log_.Line("descriptor open-read result=refused");
        return nullptr;
    }
    h->log_.Line("descriptor open-read items=%zu", token->items.size());
    // The address is taken before the move, which leaves the local pointer empty. The map then
    // owns the token, and its address stays valid until the close.
    auto key = reinterpret_cast<PIReadDescriptor>(token.get());
    h->readTokens_.emplace(key, std::move(token));
    return key;
}

// Erasing the entry frees the token, so closing it a second time is answered as a bad parameter.
OSErr FilterHost::CloseReadCb(PIReadDescriptor token)
{
    FilterHost* h = gHost;
    bool known = h->readTokens_.erase(token) != 0;
    h->log_.Line("descriptor close-read result=%d", known ? 0 : filterBadParameters);
    return known ? noErr : filterBadParameters;
}

// Steps to the next item and reports its key and type; 0 means the end or an unknown token. The
// get calls then read the item stepped to.
Boolean FilterHost::GetKeyCb(PIReadDescriptor token, DescriptorKeyID* key, DescType* type, int32_t* flags)
{
    FilterHost* h = gHost;
    auto it = h->readTokens_.find(token);
    if (it == h->readTokens_.end())
        return 0;
    ReadToken& t = *it->second;
    if (t.next >= t.items.size())
        return 0;
    // With two items, the first call makes current 0 and the second makes it 1; a third returns 0
    // above and leaves current at 1.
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

// Reads the item GetKeyCb last stepped to; before the first step current is -1 and the call is
// refused. An item of another type is refused, not converted.
OSErr FilterHost::GetIntegerCb(PIReadDescriptor token, int32_t* value)
{
    FilterHost* h = gHost;
    auto it = h->readTokens_.find(token);
    if (it == h->readTokens_.end() || !value || it->second->current < 0)
        return filterBadParameters;
    const DescriptorItem& item = it->second->items[static_cast<size_t>(it->second->current)];
    if (item.type != typeInteger)
        return filterBadParameters;
    *value = item.integer;
    // Recorded only when a value is handed over: a key the module merely steps past does not count
    // as read.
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
    // One length byte can count to 255, so a text of 300 bytes is cut to its first 255.
    const size_t n = std::min<size_t>(item.text.size(), 255);
    (*value)[0] = static_cast<unsigned char>(n);
    std::memcpy(&(*value)[1], item.text.data(), n);
    // A zero after the text is a convenience for C readers. It is written only where there is
    // room: 254 bytes put it at index 255, the last one, and 255 bytes leave no place for it.
    if (n < 255)
        (*value)[n + 1] = 0;
    return noErr;
}

PIWriteDescriptor FilterHost::OpenWriteCb()
{
    FilterHost* h = gHost;
    auto token = std::make_unique<WriteToken>();
    auto key = reinterpret_cast<PIWriteDescriptor>(token.get());
    h->writeTokens_.emplace(key, std::move(token));
    h->log_.Line("descriptor open-write");
    return key;
}

// Encodes the collected items into a new handle, which passes to the caller; when the caller gives
// no place for it, it is disposed at once so it does not leak. The token is gone afterwards.
OSErr FilterHost::CloseWriteCb(PIWriteDescriptor token, PIDescriptorHandle* out)
{
    FilterHost* h = gHost;
    auto it = h->writeTokens_.find(token);
    if (it == h->writeTokens_.end())
        return filterBadParameters;
    Handle handle = h->handles_.NewFromBytes(EncodeDescriptor(it->second->items));
    h->log_.Line("descriptor close-write items=%zu", it->second->items.size());
    h->writeTokens_.erase(it);
    if (out)
        *out = reinterpret_cast<PIDescriptorHandle>(handle);
    else
        h->handles_.Dispose(handle);
    return noErr;
}

// Items are appended in the order of the calls, and a key put twice gives two items.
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
    // The first byte is the length, so the text may contain zero bytes and holds at most 255.
    item.text.assign(reinterpret_cast<const char*>(text + 1), text[0]);
    it->second->items.push_back(item);
    h->log_.Line("descriptor put key=%s type=TEXT", FourCharText(key).c_str());
    return noErr;
}

// The answer is fixed: the image is never reported as a smart object.
OSErr FilterHost::SmartObjectCb(Boolean* isSmartObject)
{
    if (isSmartObject)
        *isSmartObject = 0;
    gHost->log_.Line("action smart-object answer=0");
    return noErr;
}

}  // namespace fxhost
