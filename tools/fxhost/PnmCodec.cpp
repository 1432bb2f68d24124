// PGM, PPM and PAM. Written in the host's exact sample range: maxval 255 for
// 8-bit samples, 32768 for 16-bit ones, stored without rescaling. Read with
// any maxval 1..65535: up to 255 into 8-bit samples, above into 16-bit ones,
// scaled with rounding to nearest (255 and 32768 stay exact). CMYK and Lab
// PAM files hold host samples as they are (CMYK 255/32768 means no ink).
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

#include "ImageFile.h"
#include "SampleRows.h"
#include "fxplugin.h"

namespace fxhost {

namespace {

// The header is read a byte at a time from the file; the samples after it
// are read a row at a time, so what follows the image is never touched.
struct Header {
    // Borrowed: ReadPnm owns the handle and closes it.
    FILE* file;

    int Get() { return std::getc(file); }
    // A comment is read up to its newline, which then counts as white space, so several comments
    // in a row are skipped too. The first byte of anything else is pushed back for the caller.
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
    // Takes a run of decimal digits and pushes back the byte that ended it. ReadPnm relies on that
    // after maxval, where it consumes the one separator itself.
    long Number()
    {
        SkipSpaceAndComments();
        long v = 0;
        bool any = false;
        int c = Get();
        for (; c >= '0' && c <= '9'; c = Get()) {
            v = v * 10 + (c - '0');
            // Checked after each digit, so v is at most 100000000 before the next one and cannot
            // pass 1000000009, which fits even a 32-bit long.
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
    // Returns one line without its LF or CR LF. End of file before the newline is an error even
    // after some text, because samples must still follow the header.
    std::string Line()
    {
        std::string line;
        for (int c = Get(); c != '\n'; c = Get()) {
            if (c == EOF)
                throw ImageError("damaged header: ENDHDR missing");
            // Bounds the memory a file without newlines can take: 1024 bytes pass, one more
            // throws. A trailing CR counts.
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

// Holds the 8-bit mode only; ReadPnm derives the 16-bit one with ModeWithDepth when maxval is
// above 255.
struct Layout {
    int16_t mode8;
    int colourPlanes;
    bool alpha;
};

// The depth must equal the colour planes plus one for transparency, so CMYK_ALPHA needs 5. An
// empty type, as for P5, P6 or a P7 without TUPLTYPE, is settled by depth alone: 1 is grey, 3 is
// RGB. On false, *out is left as it was.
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

}  // namespace

// Parses the header, checks the claimed size against the limits and, where it can, against the
// file, and only then allocates the image and fills it block by block. Every failure is thrown as
// an ImageError from here or from Header, and the file is closed on the way out.
HostImage ReadPnm(const std::string& path, const ReadLimits& limits)
{
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f)
        throw ImageError(std::strerror(errno));
    Header cur{f.get()};
    const int magic = cur.Get(), kind = cur.Get(), third = cur.Get();
    if (magic != 'P' || kind == EOF || third == EOF)
        throw ImageError("not a PNM file");
    // The third byte belongs to the rest of the header: Number() skips it as white space for P5
    // and P6, and for P7 it is normally the newline that the first Line() call needs.
    std::ungetc(third, f.get());
    long width = 0, height = 0, depth = 0, maxval = 0;
    Layout layout{};
    if (kind == '5' || kind == '6') {
        width = cur.Number();
        height = cur.Number();
        maxval = cur.Number();
        // Exactly one byte is dropped here. Skipping more white space would eat samples, since a
        // first sample of 10 or 32 looks like a newline or a space.
        if (cur.Get() == EOF)  // the single whitespace before the samples
            throw ImageError("truncated file");
        depth = kind == '5' ? 1 : 3;
        LayoutFromTupleType("", depth, &layout);
    } else if (kind == '7') {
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
                // A flag of its own, because a TUPLTYPE line without a value leaves the tuple
                // empty and must still count as the first one.
                haveTuple = true;
                continue;
            }
            long v = -1;
            ls >> v;
            if (!ls || v < 0 || v > 100000000)
                throw ImageError("damaged header line \"" + line + "\"");
            if (key == "WIDTH")
                width = v;
            else if (key == "HEIGHT")
                height = v;
            else if (key == "DEPTH")
                depth = v;
            else if (key == "MAXVAL")
                maxval = v;
            else
                throw ImageError("unknown header line \"" + line + "\"");
        }
        // A header without DEPTH arrives here with 0, which fits no layout; one without MAXVAL is
        // caught by the range check below.
        if (!LayoutFromTupleType(tuple, depth, &layout))
            throw ImageError("unsupported TUPLTYPE \"" + tuple + "\" with DEPTH " + std::to_string(depth));
    } else {
        throw ImageError("unsupported PNM kind P" + std::string(1, static_cast<char>(kind)) +
                         " (binary P5, P6 and P7 only)");
    }
    if (maxval < 1 || maxval > 65535)
        throw ImageError("unsupported maxval " + std::to_string(maxval) + " (1 to 65535)");
    // Has to precede the size products and the allocations: width and height come straight from
    // the file and may each be as large as 100000000.
    CheckClaimedSize(static_cast<uint64_t>(width), static_cast<uint64_t>(height), limits);
    const int bits = maxval <= 255 ? 8 : 16;
    // Samples of two bytes from maxval 256 on, whatever the host depth.
    const size_t bps = maxval <= 255 ? 1 : 2;
    // For 100 x 50 RGB at maxval 1023 a row is 100 * 3 * 2 = 600 bytes and the whole image needs
    // 30000.
    const size_t rowBytes = static_cast<size_t>(width) * depth * bps;
    const size_t need = rowBytes * height;
    const long headerEnd = std::ftell(f.get());
    struct stat st {};
    uint64_t held = 0;  // known for a regular file only, and then checked first
    // On a pipe ftell fails, so the size stays unknown and a short input is noticed only when a
    // block comes up short.
    bool sized = headerEnd >= 0 && fstat(fileno(f.get()), &st) == 0 && S_ISREG(st.st_mode);
    if (sized)
        held = st.st_size > headerEnd ? static_cast<uint64_t>(st.st_size - headerEnd) : 0;
    auto truncated = [&](uint64_t holds) {
        return ImageError("truncated file: the header claims " + std::to_string(width) + "x" + std::to_string(height) +
                          " pixels, " + std::to_string(need) + " bytes of samples, the file holds " +
                          std::to_string(holds));
    };
    // Done before the image is allocated, so a tiny file claiming a huge picture fails early.
    // Bytes beyond the image are accepted.
    if (sized && held < need)
        throw truncated(held);
    const uint32_t top = bits == 8 ? 255u : 32768u;
    const uint32_t scale = static_cast<uint32_t>(maxval);

    HostImage img(static_cast<int>(width), static_cast<int>(height),
                  bits == 8 ? layout.mode8 : ModeWithDepth(layout.mode8, 16), layout.alpha);
    // Read in blocks of rows, as many as fit in about a megabyte.
    const long blockRows = static_cast<long>(std::max<size_t>(1, (size_t(1) << 20) / rowBytes));
    // An 8-bit RGB row 6000 pixels wide takes 18000 bytes, so a block holds 58 rows; a lower image
    // gets a buffer of just its own height.
    std::vector<unsigned char> block(static_cast<size_t>(std::min(blockRows, height)) * rowBytes);
    long blockStart = 0, blockEnd = 0;
    for (long y = 0; y < height; ++y) {
        if (y == blockEnd) {
            blockStart = y;
            blockEnd = std::min(height, y + blockRows);
            const size_t want = static_cast<size_t>(blockEnd - y) * rowBytes;
            const size_t got = std::fread(block.data(), 1, want, f.get());
            // The y rows of earlier blocks were complete, so they plus this partial read give the
            // sample bytes received in all.
            if (got != want)
                throw truncated(static_cast<uint64_t>(y) * rowBytes + got);
        }
        const unsigned char* row = block.data() + static_cast<size_t>(y - blockStart) * rowBytes;
        // With maxval 255 no byte can be out of range and nothing needs scaling, so the row is
        // copied without the checks below.
        if (bps == 1 && scale == top) {
            DeinterleaveRow8(img, static_cast<int>(y), row, static_cast<int>(depth), false);
            continue;
        }
        const unsigned char* p = row;
        for (long x = 0; x < width; ++x)
            for (long c = 0; c < depth; ++c) {
                // Two-byte samples are stored high byte first.
                unsigned v = bps == 1 ? p[0] : (static_cast<unsigned>(p[0]) << 8 | p[1]);
                p += bps;
                if (v > static_cast<unsigned>(maxval))
                    throw ImageError("sample above maxval");
                // Adding half the divisor rounds to nearest: at maxval 100 a sample of 1 gives
                // (255 + 50) / 100 = 3. The largest case, 65535 * 32768 + 32767, is 2147483647 and
                // fits 32 bits.
                img.SetSample(static_cast<int>(c), static_cast<int>(x), static_cast<int>(y),
                              static_cast<uint16_t>(scale == top ? v : (v * top + scale / 2) / scale));
            }
    }
    return img;
}

// An image with transparency, CMYK or Lab colour needs pam set: the plain headers can only
// announce one grey or three RGB samples per pixel, while the rows below carry every plane.
void WritePnm(const HostImage& img, const std::string& path, bool pam)
{
    const int planes = img.Planes();
    const bool wide = img.Depth() == 16;
    std::string out;
    if (!pam) {
        out = (img.ColourPlanes() == 1 ? "P5\n" : "P6\n") + std::to_string(img.Width()) + " " +
              std::to_string(img.Height()) + "\n" + (wide ? "32768\n" : "255\n");
    } else {
        std::string tuple;
        // Both depths of a mode share one tuple type; MAXVAL tells them apart when ReadPnm reads
        // the file back.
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
              std::to_string(planes) + "\nMAXVAL " + (wide ? "32768" : "255") + "\nTUPLTYPE " + tuple + "\nENDHDR\n";
    }
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f)
        throw ImageError(std::strerror(errno));
    auto put = [&](const void* data, size_t size) {
        if (std::fwrite(data, 1, size, f.get()) != size)
            throw ImageError(std::strerror(errno));
    };
    put(out.data(), out.size());
    // The samples go out in blocks of rows, so the file is never held whole.
    const size_t rowBytes = static_cast<size_t>(img.Width()) * static_cast<size_t>(planes) * (wide ? 2 : 1);
    // A row of 4000 CMYK pixels at 16 bits takes 32000 bytes, giving 32 rows a block; an image 100
    // rows high is then written as 32, 32, 32 and 4.
    const int blockRows = static_cast<int>(std::max<size_t>(1, (size_t(1) << 20) / rowBytes));
    std::vector<unsigned char> block(static_cast<size_t>(std::min(blockRows, img.Height())) * rowBytes);
    for (int y0 = 0; y0 < img.Height(); y0 += blockRows) {
        const int rows = std::min(blockRows, img.Height() - y0);
        unsigned char* d = block.data();
        for (int y = y0; y < y0 + rows; ++y, d += rowBytes) {
            if (wide)
                InterleaveRow16(img, y, planes, false, d);
            else
                InterleaveRow8(img, y, planes, d);
        }
        put(block.data(), static_cast<size_t>(rows) * rowBytes);
    }
    // Closed by hand because buffered bytes may be written only now, and a full disk can first
    // show here; the deleter would drop that result. Releasing first prevents a second close.
    FILE* raw = f.release();
    if (std::fclose(raw) != 0)
        throw ImageError(std::strerror(errno));
}

}  // namespace fxhost
