// PGM, PPM and PAM. Written with maxval 255 for 8-bit samples and 65535
// for 16-bit ones (the host's 0..32768 rounded to nearest, so it reads back
// exactly). Read with any maxval 1..65535: up to 255 into 8-bit samples,
// above into 16-bit ones, scaled with rounding to nearest (255 and 32768
// stay exact). CMYK PAM samples are ink amounts (0 no ink, maxval full), as
// other programs write them; the host holds CMYK the other way round. Lab
// PAM files hold host samples as they are.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include "ImageFile.h"
#include "SampleRows.h"
#include "TempOutput.h"
#include "fxcommon/Parallel.h"
#include "fxplugin.h"

namespace fxhost {

namespace {

// The header is read a byte at a time from the file; the samples after it
// are read a block of rows at a time, so what follows the image is never
// touched.
struct Header {
    FILE* file;

    int Get() { return std::getc(file); }
    void SkipSpaceAndComments()
    {
        for (int c = Get();; c = Get()) {
            if (c == '#') {
                while (c != EOF && c != '\n')
                    c = Get();
            }
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                if (c != EOF)
                    std::ungetc(c, file);
                return;
            }
        }
    }
    long Number()
    {
        SkipSpaceAndComments();
        long v = 0;
        bool any = false;
        int c = Get();
        for (; c >= '0' && c <= '9'; c = Get()) {
            v = v * 10 + (c - '0');
            if (v > 100000000)
                throw ImageError("damaged header: number too large");
            any = true;
        }
        if (c != EOF)
            std::ungetc(c, file);
        if (!any)
            throw ImageError("damaged header: number expected");
        return v;
    }
    std::string Line()
    {
        std::string line;
        for (int c = Get(); c != '\n'; c = Get()) {
            if (c == EOF)
                throw ImageError("damaged header: ENDHDR missing");
            if (line.size() >= kMaxHeaderLine)
                throw ImageError("damaged header: a line longer than " + std::to_string(kMaxHeaderLine) + " bytes");
            line.push_back(static_cast<char>(c));
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }
    static constexpr size_t kMaxHeaderLine = 1024;
};

struct Layout {
    int16_t mode8;
    int colourPlanes;
    bool alpha;
};

bool LayoutFromTupleType(const std::string& type, long depth, Layout* out)
{
    static const struct {
        const char* name;
        Layout layout;
    } kTypes[] = {
        {"GRAYSCALE", {plugInModeGrayScale, 1, false}}, {"GRAYSCALE_ALPHA", {plugInModeGrayScale, 1, true}},
        {"RGB", {plugInModeRGBColor, 3, false}},        {"RGB_ALPHA", {plugInModeRGBColor, 3, true}},
        {"CMYK", {plugInModeCMYKColor, 4, false}},      {"CMYK_ALPHA", {plugInModeCMYKColor, 4, true}},
        {"LAB", {plugInModeLabColor, 3, false}},        {"LAB_ALPHA", {plugInModeLabColor, 3, true}},
    };
    for (const auto& t : kTypes) {
        if (type == t.name) {
            if (depth != t.layout.colourPlanes + (t.layout.alpha ? 1 : 0))
                return false;
            *out = t.layout;
            return true;
        }
    }
    if (type.empty() && depth == 1) {
        *out = {plugInModeGrayScale, 1, false};
        return true;
    }
    if (type.empty() && depth == 3) {
        *out = {plugInModeRGBColor, 3, false};
        return true;
    }
    return false;
}

constexpr const char* kAboveMaxval = "sample above maxval";

// Rows of file samples into an image's planes, any rows from any thread:
// maxval 255 into 8-bit samples as they are, 32768 into 16-bit ones as
// they are, any other scaled to the host range with rounding to nearest.
class SampleSpreader {
public:
    SampleSpreader(HostImage& img, int depth, uint32_t maxval, size_t bps)
        : img_(img), depth_(depth), maxval_(maxval), bps_(bps)
    {
        const uint32_t top = bps == 1 ? 255u : 32768u;
        if (maxval == top)
            return;
        scaled_.resize(maxval + 1);
        for (uint32_t v = 0; v <= maxval; ++v)
            scaled_[v] = static_cast<uint16_t>((v * top + maxval / 2) / maxval);
    }

    // False when a sample is above maxval.
    bool Rows(long y0, long rows, const unsigned char* in) const
    {
        for (int c = 0; c < depth_; ++c)
            img_.PrepareRows(c, y0, int64_t{y0} + rows);
        const size_t width = static_cast<size_t>(img_.Width());
        const size_t rowBytes = width * static_cast<size_t>(depth_) * bps_;
        for (long y = y0; y < y0 + rows; ++y, in += rowBytes) {
            if (bps_ == 1 && scaled_.empty()) {
                SpreadRow8(img_, static_cast<int>(y), in, depth_, false);
                continue;
            }
            const size_t at = static_cast<size_t>(y) * width;
            for (int c = 0; c < depth_; ++c) {
                if (bps_ == 1) {
                    unsigned char* d = img_.Bytes(c) + at;
                    const unsigned char* s = in + c;
                    for (size_t x = 0; x < width; ++x) {
                        const uint32_t v = s[x * static_cast<size_t>(depth_)];
                        if (v > maxval_)
                            return false;
                        d[x] = static_cast<unsigned char>(scaled_[v]);
                    }
                } else {
                    uint16_t* d = img_.Plane(c) + at;
                    const unsigned char* s = in + 2 * c;
                    for (size_t x = 0; x < width; ++x) {
                        const unsigned char* p = s + x * 2 * static_cast<size_t>(depth_);
                        const uint32_t v = static_cast<uint32_t>(p[0]) << 8 | p[1];
                        if (v > maxval_)
                            return false;
                        d[x] = scaled_.empty() ? static_cast<uint16_t>(v) : scaled_[v];
                    }
                }
            }
        }
        return true;
    }

private:
    HostImage& img_;
    const int depth_;
    const uint32_t maxval_;
    const size_t bps_;
    std::vector<uint16_t> scaled_;  // by file sample; empty when kept as it is
};

// Up to `size` bytes at `offset`, fewer only at the end of the file or on
// an error.
size_t ReadAt(int fd, unsigned char* out, size_t size, off_t offset)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = pread(fd, out + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    return got;
}

// A CMYK image's ink planes turned between ink amounts and the host's
// samples (top no ink).
void InvertInks(HostImage& img)
{
    if (img.Mode() != plugInModeCMYKColor && img.Mode() != plugInModeCMYK64)
        return;
    const uint16_t top = img.MaxSample();
    const size_t size = img.PlaneSize();
    for (int c = 0; c < 4; ++c) {
        if (img.Narrow()) {
            unsigned char* p = img.Bytes(c);
            for (size_t i = 0; i < size; ++i)
                p[i] = static_cast<unsigned char>(top - p[i]);
        } else {
            uint16_t* p = img.Plane(c);
            for (size_t i = 0; i < size; ++i)
                p[i] = static_cast<uint16_t>(top - std::min(p[i], top));
        }
    }
}

struct PnmHeader {
    long width = 0, height = 0, depth = 0, maxval = 0;
    Layout layout{};
};

// A PAM header's lines after its magic, up to ENDHDR.
void ReadPamHeader(Header& cur, PnmHeader* h)
{
    std::string tuple;
    bool haveTuple = false;
    cur.Line();
    for (;;) {
        std::string line = cur.Line();
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        std::string key;
        ls >> key;
        if (key == "ENDHDR")
            break;
        if (key == "TUPLTYPE") {
            std::string t;
            ls >> t;
            if (haveTuple)
                throw ImageError("more than one TUPLTYPE");
            tuple = t;
            haveTuple = true;
            continue;
        }
        long v = -1;
        ls >> v;
        if (!ls || v < 0 || v > 100000000)
            throw ImageError("damaged header line \"" + line + "\"");
        if (key == "WIDTH")
            h->width = v;
        else if (key == "HEIGHT")
            h->height = v;
        else if (key == "DEPTH")
            h->depth = v;
        else if (key == "MAXVAL")
            h->maxval = v;
        else
            throw ImageError("unknown header line \"" + line + "\"");
    }
    if (!LayoutFromTupleType(tuple, h->depth, &h->layout))
        throw ImageError("unsupported TUPLTYPE \"" + tuple + "\" with DEPTH " + std::to_string(h->depth));
}

// A regular file's samples: blocks are read and spread on the pool, each
// band into a buffer of its own. The first block in the file that fails
// names the error, as reading in order would.
template <class Truncated>
void ReadBlocksAt(int fd, long headerEnd, long height, long blockRows, size_t rowBytes, const SampleSpreader& spread,
                  const Truncated& truncated)
{
    const long blocks = (height + blockRows - 1) / blockRows;
    std::mutex failing;
    long failedBlock = blocks;
    std::string failure;
    std::atomic<bool> failed{false};
    auto fail = [&](long block, std::string why) {
        const std::lock_guard<std::mutex> lock(failing);
        if (block < failedBlock) {
            failedBlock = block;
            failure = std::move(why);
        }
        failed.store(true, std::memory_order_relaxed);
    };
    fxcommon::ForEachBand(blocks, 1, [&](int64_t first, int64_t last) {
        std::unique_ptr<unsigned char[]> buffer;
        for (long b = static_cast<long>(first); b < last && !failed.load(std::memory_order_relaxed); ++b) {
            const long y = b * blockRows, rows = std::min(blockRows, height - y);
            const size_t want = static_cast<size_t>(rows) * rowBytes;
            if (!buffer)
                buffer.reset(new unsigned char[static_cast<size_t>(std::min(blockRows, height)) * rowBytes]);
            const size_t got = ReadAt(fd, buffer.get(), want, headerEnd + static_cast<off_t>(y) * rowBytes);
            if (got != want)
                fail(b, truncated(static_cast<uint64_t>(y) * rowBytes + got).what());
            else if (!spread.Rows(y, rows, buffer.get()))
                fail(b, kAboveMaxval);
        }
    });
    if (failed.load())
        throw ImageError(failure);
}

}  // namespace

HostImage ReadPnm(const std::string& path, const ReadLimits& limits)
{
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f)
        throw ImageError(std::strerror(errno));
    Header cur{f.get()};
    const int magic = cur.Get(), kind = cur.Get(), third = cur.Get();
    if (magic != 'P' || kind == EOF || third == EOF)
        throw ImageError("not a PNM file");
    std::ungetc(third, f.get());
    PnmHeader h;
    if (kind == '5' || kind == '6') {
        h.width = cur.Number();
        h.height = cur.Number();
        h.maxval = cur.Number();
        if (cur.Get() == EOF)  // the single whitespace before the samples
            throw ImageError("truncated file");
        h.depth = kind == '5' ? 1 : 3;
        LayoutFromTupleType("", h.depth, &h.layout);
    } else if (kind == '7') {
        ReadPamHeader(cur, &h);
    } else {
        throw ImageError("unsupported PNM kind P" + std::string(1, static_cast<char>(kind)) +
                         " (binary P5, P6 and P7 only)");
    }
    const long width = h.width, height = h.height, depth = h.depth, maxval = h.maxval;
    const Layout& layout = h.layout;
    if (maxval < 1 || maxval > 65535)
        throw ImageError("unsupported maxval " + std::to_string(maxval) + " (1 to 65535)");
    CheckClaimedSize(static_cast<uint64_t>(width), static_cast<uint64_t>(height), limits);
    const int bits = maxval <= 255 ? 8 : 16;
    // Samples of two bytes from maxval 256 on, whatever the host depth.
    const size_t bps = maxval <= 255 ? 1 : 2;
    const size_t rowBytes = static_cast<size_t>(width) * depth * bps;
    const size_t need = rowBytes * height;
    const long headerEnd = std::ftell(f.get());
    struct stat st {};
    uint64_t held = 0;  // known for a regular file only, and then checked first
    bool sized = headerEnd >= 0 && fstat(fileno(f.get()), &st) == 0 && S_ISREG(st.st_mode);
    if (sized)
        held = st.st_size > headerEnd ? static_cast<uint64_t>(st.st_size - headerEnd) : 0;
    auto truncated = [&](uint64_t holds) {
        return ImageError("truncated file: the header claims " + std::to_string(width) + "x" + std::to_string(height) +
                          " pixels, " + std::to_string(need) + " bytes of samples, the file holds " +
                          std::to_string(holds));
    };
    if (sized && held < need)
        throw truncated(held);
    HostImage img(static_cast<int>(width), static_cast<int>(height),
                  bits == 8 ? layout.mode8 : ModeWithDepth(layout.mode8, 16), layout.alpha);
    const SampleSpreader spread(img, static_cast<int>(depth), static_cast<uint32_t>(maxval), bps);
    // Read in blocks of rows, as many as fit in about a megabyte.
    const long blockRows = static_cast<long>(std::max<size_t>(1, (size_t(1) << 20) / rowBytes));
    if (!sized) {
        // Read once, in order.
        std::vector<unsigned char> block(static_cast<size_t>(std::min(blockRows, height)) * rowBytes);
        for (long y = 0; y < height; y += blockRows) {
            const long rows = std::min(blockRows, height - y);
            const size_t want = static_cast<size_t>(rows) * rowBytes;
            const size_t got = std::fread(block.data(), 1, want, f.get());
            if (got != want)
                throw truncated(static_cast<uint64_t>(y) * rowBytes + got);
            if (!spread.Rows(y, rows, block.data()))
                throw ImageError(kAboveMaxval);
        }
        InvertInks(img);
        return img;
    }
    ReadBlocksAt(fileno(f.get()), headerEnd, height, blockRows, rowBytes, spread, truncated);
    InvertInks(img);
    return img;
}

void WritePnm(const HostImage& img, const std::string& path, bool pam)
{
    const int planes = img.Planes();
    const bool wide = img.Depth() == 16;
    const int inks = img.Mode() == plugInModeCMYKColor || img.Mode() == plugInModeCMYK64 ? 4 : 0;
    const size_t width = static_cast<size_t>(img.Width());
    std::string out;
    if (!pam) {
        out = (img.ColourPlanes() == 1 ? "P5\n" : "P6\n") + std::to_string(img.Width()) + " " +
              std::to_string(img.Height()) + "\n" + (wide ? "65535\n" : "255\n");
    } else {
        std::string tuple;
        switch (img.Mode()) {
        case plugInModeGrayScale:
        case plugInModeGray16: tuple = "GRAYSCALE"; break;
        case plugInModeRGBColor:
        case plugInModeRGB48: tuple = "RGB"; break;
        case plugInModeCMYKColor:
        case plugInModeCMYK64: tuple = "CMYK"; break;
        default: tuple = "LAB"; break;
        }
        if (img.HasAlpha())
            tuple += "_ALPHA";
        out = "P7\nWIDTH " + std::to_string(img.Width()) + "\nHEIGHT " + std::to_string(img.Height()) + "\nDEPTH " +
              std::to_string(planes) + "\nMAXVAL " + (wide ? "65535" : "255") + "\nTUPLTYPE " + tuple + "\nENDHDR\n";
    }
    std::unique_ptr<FILE, int (*)(FILE*)> f(OpenEmptied(path), std::fclose);
    if (!f)
        throw ImageError(std::strerror(errno));
    auto put = [&](const void* data, size_t size) {
        if (std::fwrite(data, 1, size, f.get()) != size)
            throw ImageError(std::strerror(errno));
    };
    put(out.data(), out.size());
    // The samples go out in blocks of rows, so the file is never held whole:
    // while one block is written, the pool joins the rows of the next into
    // the other buffer.
    const size_t rowBytes = static_cast<size_t>(img.Width()) * static_cast<size_t>(planes) * (wide ? 2 : 1);
    const int blockRows = static_cast<int>(std::max<size_t>(1, (size_t(1) << 20) / rowBytes));
    const size_t blockBytes = static_cast<size_t>(std::min(blockRows, img.Height())) * rowBytes;
    std::vector<unsigned char> buffers[2] = {std::vector<unsigned char>(blockBytes),
                                             std::vector<unsigned char>(img.Height() > blockRows ? blockBytes : 0)};
    std::string failure;
    const int blocks = (img.Height() + blockRows - 1) / blockRows;
    for (int b = 0; b <= blocks && failure.empty(); ++b) {
        // Index 0 writes block b - 1; index 1 + i joins row i of block b.
        const int y0 = b * blockRows, rows = b < blocks ? std::min(blockRows, img.Height() - y0) : 0;
        unsigned char* joined = buffers[b % 2].data();
        const std::vector<unsigned char>& done = buffers[(b + 1) % 2];
        fxcommon::ForEachBand(1 + rows, 8, [&](int64_t first, int64_t last) {
            if (first == 0 && b > 0) {
                const size_t bytes =
                    static_cast<size_t>(std::min(blockRows, img.Height() - (y0 - blockRows))) * rowBytes;
                if (std::fwrite(done.data(), 1, bytes, f.get()) != bytes)
                    failure = std::strerror(errno);
            }
            for (int64_t i = std::max<int64_t>(first, 1); i < last; ++i) {
                const int y = y0 + static_cast<int>(i - 1);
                unsigned char* d = joined + static_cast<size_t>(i - 1) * rowBytes;
                if (wide) {
                    InterleaveRow16(img, y, planes, true, d, inks);
                } else {
                    InterleaveRow8(img, y, planes, d);
                    for (int c = 0; c < inks; ++c)
                        for (size_t x = 0; x < width; ++x)
                            d[x * static_cast<size_t>(planes) + c] ^= 0xFF;
                }
            }
        });
    }
    if (!failure.empty())
        throw ImageError(failure);
    FILE* raw = f.release();
    if (std::fclose(raw) != 0)
        throw ImageError(std::strerror(errno));
}

}  // namespace fxhost
