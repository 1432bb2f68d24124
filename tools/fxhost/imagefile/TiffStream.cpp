// A TIFF's layout as far as a stream needs it: where its first directory
// lies, and how far its directories say the file goes. A stream is read up
// to that end and no further, so a producer that keeps its pipe open after
// one file, or sends more after it, costs nothing past the file.
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "CodecTable.h"
#include "ImageFile.h"

namespace fxhost {

namespace {

struct TiffHead {
    bool little = false, big = false;
    uint64_t firstDirectory = 0;
};

// Classic (32-bit offsets) or BigTIFF (64-bit offsets after two 16-bit
// fields). libtiff refuses a header cut short or pointing at no directory
// without a reason.
TiffHead ReadHead(const unsigned char* head, size_t n)
{
    TiffHead h;
    h.little = head[0] == 'I';
    h.big = head[h.little ? 2 : 3] == 43;
    const size_t headerBytes = h.big ? 16 : 8;
    if (n < headerBytes)
        throw ImageError("damaged TIFF: the file ends inside its " + std::to_string(headerBytes) + "-byte header");
    const size_t from = h.big ? 8 : 4, bytes = h.big ? 8 : 4;
    for (size_t i = 0; i < bytes; ++i)
        h.firstDirectory |= uint64_t(head[from + i]) << (8 * (h.little ? i : bytes - 1 - i));
    if (h.firstDirectory < headerBytes)
        throw ImageError("damaged TIFF: its header points to no image (the first directory offset is " +
                         std::to_string(h.firstDirectory) + ")");
    return h;
}

[[noreturn]] void RefusePast(const char* what, uint64_t offset, const ReadLimits& limits)
{
    char text[200];
    std::snprintf(text, sizeof text,
                  "%s %llu MiB in, past what a file of an image of %g megapixels takes (see --max-megapixels)", what,
                  static_cast<unsigned long long>(offset >> 20), limits.maxMegapixels);
    throw ImageError(text);
}

uint64_t Sum(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

uint64_t Product(uint64_t a, uint64_t b) { return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b; }

// Bytes of one value of a field type; 0 for a type libtiff does not know,
// whose values it skips.
uint64_t TypeBytes(uint16_t type)
{
    switch (type) {
    case TIFF_BYTE:
    case TIFF_ASCII:
    case TIFF_SBYTE:
    case TIFF_UNDEFINED: return 1;
    case TIFF_SHORT:
    case TIFF_SSHORT: return 2;
    case TIFF_LONG:
    case TIFF_SLONG:
    case TIFF_FLOAT:
    case TIFF_IFD: return 4;
    case TIFF_RATIONAL:
    case TIFF_SRATIONAL:
    case TIFF_DOUBLE:
    case TIFF_LONG8:
    case TIFF_SLONG8:
    case TIFF_IFD8: return 8;
    default: return 0;
    }
}

bool WholeNumbers(uint16_t type)
{
    return type == TIFF_SHORT || type == TIFF_LONG || type == TIFF_IFD || type == TIFF_LONG8 || type == TIFF_IFD8;
}

// Past any real image file's number of directories; a loop of them ends too.
constexpr size_t kMostDirectories = 10000;

class TiffExtent final : public StreamExtent {
public:
    TiffExtent(const TiffHead& head, uint64_t most, const ReadLimits& limits)
        : little_(head.little), big_(head.big), most_(most), limits_(limits)
    {
        end_ = head.big ? 16 : 8;
        QueueDirectory(head.firstDirectory, true);
    }

    uint64_t Want(uint64_t have, const ReadAt& at) override
    {
        while (!jobs_.empty() && jobs_.begin()->first <= have) {
            const Job job = jobs_.begin()->second;
            jobs_.erase(jobs_.begin());
            Run(job, at);
        }
        return toEnd_ ? UINT64_MAX : end_;
    }

private:
    // Values of one field where the stream holds them.
    struct Values {
        uint64_t at = 0;
        uint16_t type = 0;
        uint64_t count = 0;
        bool inDirectory = false;  // held in its entry
        uint64_t End() const { return Sum(at, Product(count, TypeBytes(type))); }
    };
    struct Job {
        enum class Kind { DirectoryCount, Directory, Directories, Blocks };
        Kind kind = Kind::DirectoryCount;
        uint64_t at = 0;       // a directory
        uint64_t entries = 0;  // its entries, once counted
        Values offsets, sizes;
        bool first = false;  // of the first image, which must be there whole
    };

    uint64_t Number(const unsigned char* p, size_t bytes) const
    {
        uint64_t v = 0;
        for (size_t i = 0; i < bytes; ++i)
            v |= uint64_t(p[i]) << (8 * (little_ ? i : bytes - 1 - i));
        return v;
    }

    // The stream must reach `end`: answers whether it will be read so far.
    // Past what a file at the limit takes, the first image's parts refuse
    // the stream; any other part is left unread, as a file's part past its
    // end would be.
    bool Reach(uint64_t end, bool first)
    {
        if (end > most_) {
            if (first)
                RefusePast("its first TIFF image reaches", end, limits_);
            return false;
        }
        end_ = std::max(end_, end);
        return true;
    }

    void Queue(uint64_t ready, const Job& job)
    {
        if (!stopped_ && Reach(ready, job.first))
            jobs_.emplace(ready, job);
    }

    void QueueDirectory(uint64_t at, bool first)
    {
        if (at == 0 || directories_.size() >= kMostDirectories || !directories_.insert(at).second)
            return;
        Job job;
        job.kind = Job::Kind::DirectoryCount;
        job.at = at;
        job.first = first;
        Queue(Sum(at, big_ ? 8 : 2), job);
    }

    void Run(const Job& job, const ReadAt& at)
    {
        switch (job.kind) {
        case Job::Kind::DirectoryCount: return CountEntries(job, at);
        case Job::Kind::Directory: return ReadDirectory(job, at);
        case Job::Kind::Directories: return QueueDirectories(job.offsets, at);
        case Job::Kind::Blocks: return ReachBlocks(job, at);
        }
    }

    void CountEntries(const Job& job, const ReadAt& at)
    {
        unsigned char count[8];
        const size_t countBytes = big_ ? 8 : 2;
        at(job.at, count, countBytes);
        Job body = job;
        body.kind = Job::Kind::Directory;
        body.entries = Number(count, countBytes);
        // libtiff takes no directory of more entries, nor of none.
        if (body.entries == 0 || body.entries > 65535) {
            if (job.first)
                Stop();
            return;
        }
        Queue(Sum(job.at, countBytes + body.entries * EntryBytes() + (big_ ? 8 : 4)), body);
    }

    size_t EntryBytes() const { return big_ ? 20 : 12; }

    void ReadDirectory(const Job& job, const ReadAt& at)
    {
        const size_t countBytes = big_ ? 8 : 2, fieldBytes = big_ ? 8 : 4;
        std::vector<unsigned char> entries(job.entries * EntryBytes() + fieldBytes);
        const uint64_t from = job.at + countBytes;
        at(from, entries.data(), entries.size());
        std::map<uint16_t, Values> fields;
        for (uint64_t i = 0; i < job.entries; ++i) {
            const unsigned char* e = entries.data() + i * EntryBytes();
            Values v;
            v.type = static_cast<uint16_t>(Number(e + 2, 2));
            v.count = Number(e + 4, fieldBytes);
            const unsigned char* field = e + 4 + fieldBytes;
            v.inDirectory = Product(v.count, TypeBytes(v.type)) <= fieldBytes;
            v.at = v.inDirectory ? from + static_cast<uint64_t>(field - entries.data()) : Number(field, fieldBytes);
            fields.emplace(static_cast<uint16_t>(Number(e, 2)), v);
        }
        const auto has = [&](uint16_t tag) { return fields.count(tag) != 0; };
        // A first directory that cannot hold an image ends the stream, none
        // of its values read: the reader says what it lacks.
        if (job.first && (!has(TIFFTAG_IMAGEWIDTH) || !has(TIFFTAG_IMAGELENGTH) ||
                          (!has(TIFFTAG_STRIPOFFSETS) && !has(TIFFTAG_TILEOFFSETS)))) {
            Stop();
            return;
        }
        // A value out of reach is left out of `fields`; the first image's
        // blocks must be in reach.
        for (auto it = fields.begin(); it != fields.end();) {
            const uint16_t tag = it->first;
            const bool blocks = tag == TIFFTAG_STRIPOFFSETS || tag == TIFFTAG_STRIPBYTECOUNTS ||
                                tag == TIFFTAG_TILEOFFSETS || tag == TIFFTAG_TILEBYTECOUNTS;
            it = Reach(it->second.End(), job.first && blocks) ? std::next(it) : fields.erase(it);
        }
        for (const auto& [offsetsTag, sizesTag] : {std::pair{TIFFTAG_STRIPOFFSETS, TIFFTAG_STRIPBYTECOUNTS},
                                                   std::pair{TIFFTAG_TILEOFFSETS, TIFFTAG_TILEBYTECOUNTS}})
            if (has(offsetsTag))
                QueueBlocks(fields[offsetsTag], has(sizesTag) ? &fields[sizesTag] : nullptr, job.first);
        for (const uint16_t tag : {TIFFTAG_SUBIFD, TIFFTAG_EXIFIFD, TIFFTAG_GPSIFD, TIFFTAG_INTEROPERABILITYIFD})
            if (has(tag) && WholeNumbers(fields[tag].type)) {
                Job list;
                list.kind = Job::Kind::Directories;
                list.offsets = fields[tag];
                Queue(list.offsets.End(), list);
            }
        // An old-style JPEG's stream, by its offset and length, each one
        // value held in its entry (the bytes after the directory may not
        // have come yet).
        if (has(TIFFTAG_JPEGIFOFFSET) && has(TIFFTAG_JPEGIFBYTECOUNT) && fields[TIFFTAG_JPEGIFOFFSET].inDirectory &&
            fields[TIFFTAG_JPEGIFBYTECOUNT].inDirectory) {
            const uint64_t offset = FirstValue(fields[TIFFTAG_JPEGIFOFFSET], at);
            const uint64_t length = FirstValue(fields[TIFFTAG_JPEGIFBYTECOUNT], at);
            if (length != 0)
                Reach(Sum(offset, length), false);
        }
        QueueDirectory(Number(entries.data() + job.entries * EntryBytes(), fieldBytes), false);
    }

    // Strips or tiles: each ends at its offset plus its byte count. Without
    // the counts the first image's end is unknown, and the stream is read
    // to its own; another image's blocks are not read.
    void QueueBlocks(const Values& offsets, const Values* sizes, bool first)
    {
        if (!sizes || !WholeNumbers(offsets.type) || !WholeNumbers(sizes->type)) {
            toEnd_ = toEnd_ || first;
            return;
        }
        Job job;
        job.kind = Job::Kind::Blocks;
        job.offsets = offsets;
        job.sizes = *sizes;
        job.offsets.count = job.sizes.count = std::min(offsets.count, sizes->count);
        job.first = first;
        Queue(std::max(job.offsets.End(), job.sizes.End()), job);
    }

    void ReachBlocks(const Job& job, const ReadAt& at)
    {
        for (uint64_t done = 0; done < job.offsets.count && !stopped_; done += kBlock) {
            const std::vector<uint64_t> offsets = Block(job.offsets, done, at);
            const std::vector<uint64_t> sizes = Block(job.sizes, done, at);
            for (size_t i = 0; i < offsets.size(); ++i)
                if (sizes[i] != 0)
                    Reach(Sum(offsets[i], sizes[i]), job.first);
        }
    }

    void QueueDirectories(const Values& offsets, const ReadAt& at)
    {
        for (uint64_t done = 0; done < offsets.count && directories_.size() < kMostDirectories; done += kBlock)
            for (const uint64_t offset : Block(offsets, done, at))
                QueueDirectory(offset, false);
    }

    uint64_t FirstValue(const Values& v, const ReadAt& at) const
    {
        const std::vector<uint64_t> values = Block(v, 0, at);
        return values.empty() ? 0 : values[0];
    }

    // Values are read a block at a time: a damaged count asks for no
    // memory the stream does not fill.
    static constexpr uint64_t kBlock = 4096;

    // Up to kBlock values of `v` from the one at `from`.
    std::vector<uint64_t> Block(const Values& v, uint64_t from, const ReadAt& at) const
    {
        if (from >= v.count || !WholeNumbers(v.type))
            return {};
        const size_t size = TypeBytes(v.type);
        const uint64_t n = std::min(kBlock, v.count - from);
        std::vector<unsigned char> bytes(n * size);
        at(v.at + from * size, bytes.data(), bytes.size());
        std::vector<uint64_t> values(n);
        for (uint64_t i = 0; i < n; ++i)
            values[i] = Number(bytes.data() + i * size, size);
        return values;
    }

    void Stop()
    {
        stopped_ = true;
        jobs_.clear();
    }

    bool little_, big_;
    uint64_t most_;
    ReadLimits limits_;
    uint64_t end_ = 0;
    bool toEnd_ = false, stopped_ = false;
    std::multimap<uint64_t, Job> jobs_;  // by the bytes each needs
    std::set<uint64_t> directories_;
};

}  // namespace

void CheckTiffHead(const unsigned char* head, size_t n, std::optional<uint64_t> most, const ReadLimits& limits)
{
    const TiffHead h = ReadHead(head, n);
    if (most && h.firstDirectory >= *most)
        RefusePast("its first TIFF image directory lies", h.firstDirectory, limits);
}

std::unique_ptr<StreamExtent> TiffStreamExtent(const unsigned char* head, size_t n, uint64_t most,
                                               const ReadLimits& limits)
{
    return std::make_unique<TiffExtent>(ReadHead(head, n), most, limits);
}

}  // namespace fxhost
