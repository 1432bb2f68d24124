#include "HostImage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "fxcommon/HugePageBlock.h"
#include "fxcommon/Parallel.h"
#include "fxplugin.h"

namespace fxhost {

const std::vector<ModeInfo>& AllModes()
{
    static const std::vector<ModeInfo> modes = {
        {plugInModeGrayScale, "grey8", 1, 8, plugIncolorServicesGraySpace},
        {plugInModeRGBColor, "rgb8", 3, 8, plugIncolorServicesRGBSpace},
        {plugInModeCMYKColor, "cmyk8", 4, 8, plugIncolorServicesCMYKSpace},
        {plugInModeLabColor, "lab8", 3, 8, plugIncolorServicesLabSpace},
        {plugInModeHSLColor, "hsl8", 3, 8, plugIncolorServicesHSLSpace},
        {plugInModeHSBColor, "hsb8", 3, 8, plugIncolorServicesHSBSpace},
        {plugInModeGray16, "grey16", 1, 16, plugIncolorServicesGraySpace},
        {plugInModeRGB48, "rgb16", 3, 16, plugIncolorServicesRGBSpace},
        {plugInModeLab48, "lab16", 3, 16, plugIncolorServicesLabSpace},
        {plugInModeCMYK64, "cmyk16", 4, 16, plugIncolorServicesCMYKSpace},
    };
    return modes;
}

const ModeInfo* FindMode(int16_t mode)
{
    for (const ModeInfo& m : AllModes())
        if (m.mode == mode)
            return &m;
    return nullptr;
}

const ModeInfo* ParseMode(const std::string& text)
{
    for (const ModeInfo& m : AllModes())
        if (text == m.name)
            return &m;
    if (text == "gray8")
        return FindMode(plugInModeGrayScale);
    if (text == "gray16")
        return FindMode(plugInModeGray16);
    if (text.empty() || text.size() > 3)
        return nullptr;
    for (char c : text)
        if (c < '0' || c > '9')
            return nullptr;
    return FindMode(static_cast<int16_t>(std::atoi(text.c_str())));
}

int16_t ModeWithDepth(int16_t mode, int depth)
{
    const ModeInfo* m = FindMode(mode);
    if (!m)
        return mode;
    for (const ModeInfo& o : AllModes())
        if (o.colourSpace == m->colourSpace && o.depth == depth)
            return o.mode;
    return mode;
}

namespace {

// Below this the heap serves: a mapping per small image would waste more than it saves.
constexpr size_t kMapFrom = size_t(4) << 20;
// Bytes a thread copies at a time, so the faults that take fresh pages of
// a photograph's copy are spread over the cores too.
constexpr int64_t kCopyBandBytes = int64_t(2) << 20;

// body(first, last) over [0, bytes) in bands of kCopyBandBytes on the pool.
template <class Body>
void ForEachByteBand(size_t bytes, Body&& body)
{
    const int64_t bands = (static_cast<int64_t>(bytes) + kCopyBandBytes - 1) / kCopyBandBytes;
    fxcommon::ForEachBand(bands, 1, [&](int64_t begin, int64_t end) {
        const size_t first = static_cast<size_t>(begin * kCopyBandBytes);
        body(first, std::min(bytes, static_cast<size_t>(end * kCopyBandBytes)));
    });
}

// memcpy in bands over the pool; the bytes are the same for any number of threads.
void CopyBytes(unsigned char* to, const unsigned char* from, size_t bytes)
{
    ForEachByteBand(bytes, [&](size_t first, size_t last) { std::memcpy(to + first, from + first, last - first); });
}

}  // namespace

void SampleFree::operator()(unsigned char* store) const
{
    if (mappedBytes)
        munmap(store, mappedBytes);
    else
        std::free(store);
}

namespace {

using SampleStore = std::unique_ptr<unsigned char[], SampleFree>;

// A store of `bytes`; zeroed unless the caller overwrites every byte.
SampleStore NewStore(size_t bytes, bool zeroed)
{
    if (bytes == 0)
        return SampleStore(nullptr, SampleFree{0});
    if (bytes < kMapFrom) {
        void* p = zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
        if (!p)
            throw std::bad_alloc();
        return SampleStore(static_cast<unsigned char*>(p), SampleFree{0});
    }
    // Anonymous pages come zeroed. Huge pages where the system's free lists
    // hold them: a 4 KiB page costs a fault to touch and a walk of the page
    // tables to reach, which on a virtual machine made a one-thread run of
    // a 24-megapixel photograph twice as long. Where the system must first
    // make huge pages, a fault waits for that far longer (0.6 s against
    // 0.04 s to touch such a store on a shared machine), so small pages then.
    const bool huge = fxcommon::HugePagesAtHand(bytes);
    const size_t align = huge ? fxcommon::kHugePageBytes : 0;
    const size_t kept = huge ? (bytes + align - 1) / align * align : bytes;
    void* mapped = mmap(nullptr, kept + align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto* store = static_cast<unsigned char*>(mapped);
    if (huge) {
        // A huge page maps only an aligned span: the store starts on one.
        const uintptr_t at = reinterpret_cast<uintptr_t>(mapped);
        const size_t head = ((at + align - 1) & ~(align - 1)) - at;
        if (head)
            munmap(mapped, head);
        if (align - head)
            munmap(store + head + kept, align - head);
        store += head;
#ifdef MADV_HUGEPAGE
        madvise(store, kept, MADV_HUGEPAGE);  // a hint: the store works without it
#endif
    }
    return SampleStore(store, SampleFree{kept});
}

}  // namespace

void HostImage::PrepareRows(int p, int64_t top, int64_t bottom)
{
#ifdef MADV_POPULATE_WRITE
    const size_t mapped = store_.get_deleter().mappedBytes;
    top = std::clamp<int64_t>(top, 0, height_);
    bottom = std::clamp<int64_t>(bottom, top, height_);
    if (mapped == 0 || top == bottom || p < 0 || p >= Planes())
        return;
    const size_t bytes = Narrow() ? 1 : 2;
    const size_t row = static_cast<size_t>(width_) * bytes;
    const auto start = reinterpret_cast<uintptr_t>(store_.get()) + static_cast<size_t>(p) * PlaneSize() * bytes;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // The mapping starts on a page; its last page may hold rows of the next plane, which is harmless.
    const uintptr_t from = (start + static_cast<size_t>(top) * row) & ~(page - 1);
    const uintptr_t to =
        std::min(start + static_cast<size_t>(bottom) * row, reinterpret_cast<uintptr_t>(store_.get()) + mapped);
    madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)p, (void)top, (void)bottom;
#endif
}

void HostImage::PrepareAll()
{
#ifdef MADV_POPULATE_WRITE
    ForEachByteBand(store_.get_deleter().mappedBytes, [&](size_t first, size_t last) {
        madvise(store_.get() + first, last - first, MADV_POPULATE_WRITE);
    });
#endif
}

HostImage::HostImage(int width, int height, int16_t mode, bool alpha)
    : width_(width), height_(height), mode_(mode), alpha_(alpha)
{
    count_ = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) * Planes() : 0;
    const bool narrow = Depth() == 8;
    if (count_ > SIZE_MAX / 2)
        throw std::bad_alloc();
    store_ = NewStore(count_ * (narrow ? 1 : 2), true);
    narrow_.store(narrow && count_ > 0, std::memory_order_release);
}

HostImage::HostImage(const HostImage& other)
    : width_(other.width_),
      height_(other.height_),
      mode_(other.mode_),
      alpha_(other.alpha_),
      dpi_(other.dpi_),
      count_(other.count_)
{
    const bool narrow = other.Narrow();
    const size_t bytes = count_ * (narrow ? 1 : 2);
    store_ = NewStore(bytes, false);
    if (bytes)
        CopyBytes(store_.get(), other.store_.get(), bytes);
    narrow_.store(narrow, std::memory_order_release);
}

HostImage& HostImage::operator=(const HostImage& other)
{
    if (this != &other) {
        HostImage copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void HostImage::Widen() const
{
    static std::mutex widening;
    std::lock_guard<std::mutex> lock(widening);
    if (!Narrow())
        return;
    SampleStore wide = NewStore(count_ * 2, false);
    uint16_t* d = reinterpret_cast<uint16_t*>(wide.get());
    const unsigned char* s = store_.get();
    for (size_t i = 0; i < count_; ++i)
        d[i] = s[i];
    store_ = std::move(wide);
    narrow_.store(false, std::memory_order_release);
}

bool HostImage::operator==(const HostImage& o) const
{
    if (width_ != o.width_ || height_ != o.height_ || mode_ != o.mode_ || alpha_ != o.alpha_ || count_ != o.count_)
        return false;
    const bool a = Narrow(), b = o.Narrow();
    if (a == b)
        return count_ == 0 || std::memcmp(store_.get(), o.store_.get(), count_ * (a ? 1 : 2)) == 0;
    const unsigned char* bytes = a ? store_.get() : o.store_.get();
    const uint16_t* wide = reinterpret_cast<const uint16_t*>(a ? o.store_.get() : store_.get());
    for (size_t i = 0; i < count_; ++i)
        if (bytes[i] != wide[i])
            return false;
    return true;
}

int HostImage::Depth() const
{
    const ModeInfo* m = FindMode(mode_);
    return m ? m->depth : 8;
}

int HostImage::ColourPlanes() const
{
    const ModeInfo* m = FindMode(mode_);
    return m ? m->colourPlanes : 0;
}

}  // namespace fxhost
