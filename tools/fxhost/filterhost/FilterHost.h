// The host side of one run: the filter record with its callbacks and
// suites, the selector sequence, and the serving of requested rectangles.
// In files by role: the run (FilterHost.cpp), the record's callbacks
// (FilterHostCallbacks.cpp), and for the module's buffer requests their
// serving (FilterHostRequests.cpp), the buffers' storage
// (FilterHostBuffers.cpp), the result with its side-by-side form
// (FilterHostResult.cpp) and the write-back (FilterHostWriteBack.cpp).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Descriptor.h"
#include "HandleStore.h"
#include "HostLog.h"
#include "HostOptions.h"
#include "ProgressBar.h"
#include "fxplugin.h"
#include "imagefile/HostImage.h"

namespace fxhost {

struct RunResult {
    int16_t result = 0;          // the first error, or 0
    std::string failedSelector;  // which call gave it
    bool cancelled = false;      // ended by the host's abort
    std::string hostError;       // the host itself failed (exception in the module ...)
    bool finished = false;       // Finish was called and returned 0
    bool Ok() const { return result == 0 && hostError.empty(); }
};

class FilterHost {
public:
    // Only one host may exist at a time: the callbacks carry no context.
    FilterHost(const HostOptions& options, HostLog& log);
    ~FilterHost();
    FilterHost(const FilterHost&) = delete;
    FilterHost& operator=(const FilterHost&) = delete;

    // The image in the mode to run; its size must fit the record (see
    // --no-bigdoc). False with a reason.
    bool SetImage(const HostImage& image, std::string* error);
    // The same, taking the image over instead of copying it.
    bool SetImage(HostImage&& image, std::string* error);
    // An 8-bit grey selection of the image's size.
    bool SetMask(const HostImage& mask, std::string* error);
    // Replaces the default (the selection's bounds or the whole image).
    void SetFilterRect(const VRect& r) { filterRect_ = r; }
    void SetExif(std::string bytes)
    {
        exif_ = std::move(bytes);
        haveExif_ = true;
    }
    void SetTitle(std::string title) { title_ = std::move(title); }
    // The parameters handle, data handle and descriptor kept from earlier runs.
    void SetParameters(const std::string& bytes);
    void SetData(const std::string& bytes);
    void SetDescriptor(const Descriptor& d);

    RunResult Run(FxPluginEntry entry);

    // The result, the source kept beside it: a result kept side by side
    // moves into planes of its own, three images at once for a moment.
    const HostImage& Result();
    const HostImage& Source() const { return source_; }
    // Hands the result over and lets the source go, so a caller writing the
    // result out holds one image beside the writer's buffers, not two; with
    // `source`, the source goes there, for a caller that lets it go beside
    // other work. A result the module never wrote to is the source itself,
    // and a result kept side by side takes the source's store: `source` is
    // then left as it was.
    HostImage TakeResult(HostImage* source = nullptr);
    // State left after the run, for the --*-out files.
    bool ParametersBytes(std::string* bytes) const;
    // False when the data slot holds something that is not a host handle.
    bool DataBytes(std::string* bytes) const;
    bool GetDescriptor(Descriptor* d) const;
    // Handles the module allocated and did not dispose, as "id=N size=N".
    std::vector<std::string> Leaks() const;
    // Keys of the descriptor whose values the module fetched.
    const std::set<uint32_t>& KeysRead() const { return keysRead_; }
    // Rectangles of pixels served to the module.
    int Deliveries() const { return deliveries_; }

    FilterRecord& Record() { return record_; }
    HandleStore& Handles() { return handles_; }

private:
    struct BufferFree {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    struct Buffer {
        std::unique_ptr<unsigned char, BufferFree> storage;
        size_t capacity = 0;
        unsigned char* data = nullptr;
        VRect rect{};
        int lo = 0, hi = -1;
        int width = 0, height = 0;
        int bps = 1;
        int32_t rowBytes = 0, colBytes = 0, planeBytes = 0;
        bool active = false;
        unsigned char* At(int k, int x, int y) const
        {
            return data + static_cast<ptrdiff_t>(y) * rowBytes + static_cast<ptrdiff_t>(x) * colBytes +
                   static_cast<ptrdiff_t>(k) * planeBytes;
        }
    };
    struct ReadToken {
        Descriptor items;
        size_t next = 0;
        long current = -1;
    };
    struct WriteToken {
        Descriptor items;
    };

    void RunSequence(FxPluginEntry entry, RunResult* run);
    int16_t CallSelector(FxPluginEntry entry, int16_t selector, RunResult* run);
    // Where an output buffer goes back: image rows [y0, y1), columns [x0, x1).
    struct WriteBack {
        int64_t y0 = 0, y1 = 0, x0 = 0, x1 = 0;
        bool masked = false;
        bool Empty() const { return y0 >= y1 || x0 >= x1; }
    };
    // One delivery's requests served (FilterHostRequests.cpp).
    class Delivery;
    OSErr Deliver(bool fromModule);
    void FlushOutput();
    WriteBack WriteBackOf(const Buffer& out) const;
    // Image rows [y, yEnd) of the area, every plane.
    void WriteBackRows(const Buffer& out, const WriteBack& area, int64_t y, int64_t yEnd);
    // Holds the last output aside to go back, its storage and out_'s taking turns.
    void SetOutputAside();
    // The last output, if it has not gone back yet, goes back now.
    void FinishWriteBack();
    void ReleaseInputs();
    // The result starts empty and takes each row from the source when the
    // row is first served or written: rows are copied where the module
    // works, once, and never when it writes nothing.
    void StartResult();
    void HoldResultRows(int64_t top, int64_t bottom);
    // Where an output request lies inside the image and the filter rectangle.
    bool InsideResult(const VRect& out) const;
    // The place of an output request in the side-by-side result, or null
    // when the request is served some other way.
    unsigned char* SideBySidePlace(const VRect& out, int layout);
    // The side-by-side result's rows go to the planes of dest_, for good.
    void LeaveSideBySide();
    // The rows of [y0, y1) that the side-by-side result holds, into the planes of `to`.
    void SplitSideBySide(HostImage& to, int64_t y0, int64_t y1);
    static void Recycle(Buffer& b);
    OSErr Allocate(Buffer& b, const VRect& r, int lo, int hi, int layout);
    uint16_t PadValue(int16_t padding) const;

    // Callbacks.
    static OSErr AdvanceStateCb();
    static Boolean AbortCb();
    static void ProgressCb(int32_t done, int32_t total);
    static Handle NewHandleCb(int32_t size);
    static void DisposeHandleCb(Handle h);
    static int32_t GetHandleSizeCb(Handle h);
    static OSErr SetHandleSizeCb(Handle h, int32_t size);
    static Ptr LockHandleCb(Handle h, Boolean moveHigh);
    static void UnlockHandleCb(Handle h);
    static void RecoverSpaceCb(int32_t size);
    static void DisposeRegularHandleCb(Handle h);
    static OSErr ColourServicesCb(ColorServicesInfo* info);
    static SPErr AcquireSuiteCb(const char* name, int32_t version, const void** suite);
    static SPErr ReleaseSuiteCb(const char* name, int32_t version);
    static OSErr Convert8Cb(int16_t src, int16_t dst, Color8* colors, int16_t count);
    static OSErr Convert16Cb(int16_t src, int16_t dst, Color16* colors, int16_t count);
    static OSErr Convert8toMonitorCb(int16_t src, Color8* in, Color8* out, int16_t count);
    static OSErr DisplayPixelsCb(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow, int32_t dstCol,
                                 void* platformContext);
    static OSErr GetPropertyCb(uint32_t signature, uint32_t key, int32_t index, intptr_t* simple, Handle* complex);
    static OSErr SetPropertyCb(uint32_t signature, uint32_t key, int32_t index, intptr_t simple, Handle complex);
    static PIReadDescriptor OpenReadCb(PIDescriptorHandle descriptor, const DescriptorKeyID* keys);
    static OSErr CloseReadCb(PIReadDescriptor token);
    static Boolean GetKeyCb(PIReadDescriptor token, DescriptorKeyID* key, DescType* type, int32_t* flags);
    static OSErr GetIntegerCb(PIReadDescriptor token, int32_t* value);
    static OSErr GetStringCb(PIReadDescriptor token, Str255* value);
    static PIWriteDescriptor OpenWriteCb();
    static OSErr CloseWriteCb(PIWriteDescriptor token, PIDescriptorHandle* out);
    static OSErr PutIntegerCb(PIWriteDescriptor token, DescriptorKeyID key, int32_t value);
    static OSErr PutStringCb(PIWriteDescriptor token, DescriptorKeyID key, const unsigned char* text);
    static OSErr SmartObjectCb(Boolean* isSmartObject);

    const HostOptions& options_;
    HostLog& log_;
    HandleStore handles_;

    HostImage source_;
    HostImage dest_;
    std::vector<unsigned char> destHeld_;  // per row of dest_: taken from the source
    int64_t destHeldRows_ = 0;
    // An 8-bit RGB result kept side by side (one plane of width x 3 samples)
    // for a module that asks for its output so: served in place, it is
    // neither filled nor written back at every tile. While it is in use,
    // destHeld_ counts its rows and dest_ is not touched.
    HostImage sideBySide_;
    HostImage mask_;
    bool haveMask_ = false;
    VRect filterRect_{};
    std::string exif_;
    bool haveExif_ = false;
    std::string title_;

    FilterRecord record_{};
    HandleProcs handleProcs_{};
    PropertyProcs propertyProcs_{};
    ReadDescriptorProcs readProcs_{};
    WriteDescriptorProcs writeProcs_{};
    PIDescriptorParameters descriptorParameters_{};
    SPBasicSuite basicSuite_{};
    PSColorSpaceSuite1 colourSpaceSuite_{};
    FxActionQuerySuite actionQuery_{};
    BigDocumentStruct bigDocument_{};
    PlatformData platformData_{};
    intptr_t data_ = 0;

    Buffer in_, out_, mask_buffer_;
    // The module's last output while it goes back, in the round of bands that
    // fills the next buffers; its storage and out_'s take turns.
    Buffer written_;
    WriteBack pendingBack_;
    int deliveries_ = 0;
    int tiles_ = 0;
    bool abortAnswered_ = false;  // the abort test has answered true
    int suitesHeld_ = 0;
    std::unique_ptr<ProgressBar> progress_;
    std::set<uint32_t> keysRead_;
    std::map<PIReadDescriptor, std::unique_ptr<ReadToken>> readTokens_;
    std::map<PIWriteDescriptor, std::unique_ptr<WriteToken>> writeTokens_;
};

}  // namespace fxhost
