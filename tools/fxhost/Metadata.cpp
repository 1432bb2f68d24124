#include "Metadata.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>

#include <exiv2/exiv2.hpp>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "ImageFile.h"
#include "fxplugin.h"

// The library's interface hands its images out in std::auto_ptr.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace fxhost {

namespace {

constexpr const char* kSoftware = "fxhost";

// The library reports what it skips through one process-wide handler; a
// read or write on this thread collects the messages meant for it.
thread_local std::vector<std::string>* tCollect = nullptr;

void CollectMessage(int level, const char* text)
{
    if (!tCollect || level < Exiv2::LogMsg::error)
        return;
    std::string line(text ? text : "");
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    tCollect->push_back(line);
}

void InitialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // XMP's own start-up is not safe to race with a first use.
        Exiv2::XmpParser::initialize();
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::error);
        Exiv2::LogMsg::setHandler(CollectMessage);
    });
}

class Collector {
public:
    Collector() { tCollect = &messages_; }
    ~Collector() { tCollect = nullptr; }
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;
    std::string Text() const { return messages_.empty() ? "" : messages_.front(); }
    bool Any() const { return !messages_.empty(); }

private:
    std::vector<std::string> messages_;
};

enum class Kind { None, Jpeg, Png, Tiff };

Kind KindOf(std::string_view f)
{
    if (f.size() >= 4 &&
        (f.substr(0, 4) == std::string_view("II*\0", 4) || f.substr(0, 4) == std::string_view("MM\0*", 4)))
        return Kind::Tiff;
    if (f.size() >= 3 && f.substr(0, 3) == "\xFF\xD8\xFF")
        return Kind::Jpeg;
    if (f.size() >= 8 && f.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return Kind::Png;
    return Kind::None;
}

Exiv2::BasicIo::AutoPtr MemoryIo(std::string_view bytes)
{
    return Exiv2::BasicIo::AutoPtr(
        new Exiv2::MemIo(reinterpret_cast<const Exiv2::byte*>(bytes.data()), static_cast<long>(bytes.size())));
}

// Only the formats fxhost reads go to the library, so no other reader of
// it ever sees a file given to fxhost.
Exiv2::Image::AutoPtr OpenImage(Kind kind, Exiv2::BasicIo::AutoPtr io)
{
    switch (kind) {
    case Kind::Jpeg: return Exiv2::Image::AutoPtr(new Exiv2::JpegImage(io, false));
    case Kind::Png: return Exiv2::Image::AutoPtr(new Exiv2::PngImage(io, false));
    case Kind::Tiff: return Exiv2::Image::AutoPtr(new Exiv2::TiffImage(io, false));
    case Kind::None: break;
    }
    return Exiv2::Image::AutoPtr();
}

// Tags of a TIFF's first directory that describe how its pixels are
// stored, and the copies of XMP, IPTC and the profile a TIFF keeps there:
// none of them is the photograph's to carry into another file.
const char* const kStorageTags[] = {
    "Exif.Image.NewSubfileType",
    "Exif.Image.SubfileType",
    "Exif.Image.ImageWidth",
    "Exif.Image.ImageLength",
    "Exif.Image.BitsPerSample",
    "Exif.Image.Compression",
    "Exif.Image.PhotometricInterpretation",
    "Exif.Image.FillOrder",
    "Exif.Image.StripOffsets",
    "Exif.Image.SamplesPerPixel",
    "Exif.Image.RowsPerStrip",
    "Exif.Image.StripByteCounts",
    "Exif.Image.PlanarConfiguration",
    "Exif.Image.PageNumber",
    "Exif.Image.Predictor",
    "Exif.Image.TileWidth",
    "Exif.Image.TileLength",
    "Exif.Image.TileOffsets",
    "Exif.Image.TileByteCounts",
    "Exif.Image.SubIFDs",
    "Exif.Image.InkSet",
    "Exif.Image.ExtraSamples",
    "Exif.Image.SampleFormat",
    "Exif.Image.JPEGTables",
    "Exif.Image.XMLPacket",
    "Exif.Image.IPTCNAA",
    "Exif.Image.InterColorProfile",
    "Exif.Image.ImageResources",
};

void EraseKey(Exiv2::ExifData& exif, const char* key)
{
    auto at = exif.findKey(Exiv2::ExifKey(key));
    if (at != exif.end())
        exif.erase(at);
}

// The colour model a profile describes, from its header.
std::string ProfileSpace(const Exiv2::DataBuf& icc)
{
    if (icc.size_ < 20)
        return "";
    return std::string(reinterpret_cast<const char*>(icc.pData_) + 16, 4);
}

std::string SpaceOfMode(int16_t mode)
{
    switch (mode) {
    case plugInModeGrayScale:
    case plugInModeGray16: return "GRAY";
    case plugInModeRGBColor:
    case plugInModeRGB48: return "RGB ";
    case plugInModeCMYKColor:
    case plugInModeCMYK64: return "CMYK";
    case plugInModeLabColor:
    case plugInModeLab48: return "Lab ";
    default: return "";
    }
}

uint32_t Big32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void PutBig32(std::string& s, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        s += char((v >> shift) & 0xFF);
}

// The library writes a PNG profile chunk with an empty name, which PNG
// readers refuse as a bad keyword: the chunk is given a name.
std::string NamePngProfile(const std::string& png)
{
    std::string out = png.substr(0, 8);
    size_t at = 8;
    const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
    while (at + 12 <= png.size()) {
        const uint32_t length = Big32(bytes + at);
        if (length > png.size() - at - 12)
            break;
        const std::string type = png.substr(at + 4, 4);
        if (type == "iCCP" && length > 0 && png[at + 8] == '\0') {
            const std::string data = "ICC profile" + png.substr(at + 8, length);
            std::string chunk = type + data;
            PutBig32(out, static_cast<uint32_t>(data.size()));
            out += chunk;
            PutBig32(out, static_cast<uint32_t>(
                              crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()))));
        } else {
            out.append(png, at, 12 + length);
        }
        at += 12 + length;
    }
    out.append(png, at, std::string::npos);
    return out;
}

uint32_t Big16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }

// The file without its EXIF (JPEG APP1 "Exif" segments; PNG eXIf chunks
// and the text chunks holding EXIF), so the rest of a file whose EXIF
// block stops the library can still be read. Nothing when there is no
// such part or the file's structure cannot be followed.
std::optional<std::string> WithoutExif(Kind kind, std::string_view f)
{
    const auto* b = reinterpret_cast<const unsigned char*>(f.data());
    std::string out;
    bool dropped = false;
    if (kind == Kind::Jpeg) {
        size_t at = 2;
        out.assign(f.substr(0, 2));
        while (at + 4 <= f.size() && b[at] == 0xFF) {
            const uint8_t marker = b[at + 1];
            if (marker == 0xDA || marker == 0xD9)
                break;
            const size_t length = Big16(b + at + 2);
            if (length < 2 || length > f.size() - at - 2)
                return std::nullopt;
            if (marker == 0xE1 && f.substr(at + 4, 4) == "Exif")
                dropped = true;
            else
                out.append(f.substr(at, 2 + length));
            at += 2 + length;
        }
        out.append(f.substr(at));
    } else if (kind == Kind::Png) {
        size_t at = 8;
        out.assign(f.substr(0, 8));
        while (at + 12 <= f.size()) {
            const uint32_t length = Big32(b + at);
            if (length > f.size() - at - 12)
                return std::nullopt;
            const std::string_view type = f.substr(at + 4, 4), data = f.substr(at + 8, length);
            const bool text = type == "zTXt" || type == "tEXt" || type == "iTXt";
            if (type == "eXIf" || (text && (data.substr(0, 22) == std::string_view("Raw profile type exif\0", 22) ||
                                            data.substr(0, 22) == std::string_view("Raw profile type APP1\0", 22))))
                dropped = true;
            else
                out.append(f.substr(at, 12 + length));
            at += 12 + length;
        }
        out.append(f.substr(at));
    }
    if (!dropped)
        return std::nullopt;
    return out;
}

// The file a metadata write goes to: the library writes the new file in
// full over the old one and does not check that it all went, so a disk
// that fills meanwhile would leave a file cut short, taken for written.
class CheckedFileIo : public Exiv2::FileIo {
public:
    using Exiv2::FileIo::FileIo;
    void transfer(Exiv2::BasicIo& src) override
    {
        errno = 0;
        Exiv2::FileIo::transfer(src);
        const int error = errno;
        if (size() != src.size())
            throw ImageError(std::string("its metadata could not be written (") +
                             (error ? std::strerror(error) : "write error") + ")");
    }
};

std::optional<std::string> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad())
        return std::nullopt;
    return bytes;
}

}  // namespace

struct ImageMetadata::Data {
    Exiv2::ExifData exif;
    Exiv2::XmpData xmp;
    Exiv2::IptcData iptc;
    Exiv2::DataBuf icc;
    Exiv2::ByteOrder byteOrder = Exiv2::littleEndian;
};

ImageMetadata::ImageMetadata() : d_(std::make_unique<Data>()) {}
ImageMetadata::~ImageMetadata() = default;
ImageMetadata::ImageMetadata(ImageMetadata&&) noexcept = default;
ImageMetadata& ImageMetadata::operator=(ImageMetadata&&) noexcept = default;

ImageMetadata ImageMetadata::FromBytes(std::string_view file, std::string* warning)
{
    return Read(nullptr, file, warning);
}

ImageMetadata ImageMetadata::FromFile(const std::string& path, std::string* warning)
{
    char head[8] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    return Read(&path, std::string_view(head, static_cast<size_t>(in.gcount())), warning);
}

ImageMetadata ImageMetadata::Read(const std::string* path, std::string_view bytes, std::string* warning)
{
    warning->clear();
    ImageMetadata m;
    const Kind kind = KindOf(bytes);
    if (kind == Kind::None)
        return m;
    InitialiseLibrary();
    Collector messages;
    auto read = [&m, kind](Exiv2::BasicIo::AutoPtr io) {
        Exiv2::Image::AutoPtr image = OpenImage(kind, io);
        image->readMetadata();
        m.d_->exif = image->exifData();
        m.d_->xmp = image->xmpData();
        m.d_->iptc = image->iptcData();
        if (image->iccProfileDefined())
            m.d_->icc = Exiv2::DataBuf(image->iccProfile()->pData_, image->iccProfile()->size_);
        m.d_->byteOrder = image->byteOrder() == Exiv2::bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian;
    };
    try {
        // A file is read where it lies: of a large TIFF only the directories
        // are touched. The path itself never reaches the library, which
        // would fetch a name that looks like an address.
        read(path ? Exiv2::BasicIo::AutoPtr(new Exiv2::FileIo(*path)) : MemoryIo(bytes));
    } catch (const std::exception& e) {
        const std::string why = e.what();
        m = ImageMetadata();
        bool rest = false;
        const std::optional<std::string> whole = path ? ReadAll(*path) : std::string(bytes);
        if (const std::optional<std::string> withoutExif = whole ? WithoutExif(kind, *whole) : std::nullopt) {
            try {
                read(MemoryIo(*withoutExif));
                rest = true;
            } catch (const std::exception&) {
                m = ImageMetadata();
            }
        }
        *warning = std::string(rest ? "its EXIF block" : "its metadata") + " is damaged and left out (" + why + ")";
        return m;
    }
    for (const char* key : kStorageTags)
        EraseKey(m.d_->exif, key);
    // What the library skips in an EXIF block it reports as errors: a block
    // it could only read in part is not carried on in part.
    if (messages.Any()) {
        *warning = "its EXIF block is damaged and left out (" + messages.Text() + ")";
        m.d_->exif.clear();
    }
    return m;
}

bool ImageMetadata::HasExif() const { return !d_->exif.empty(); }

int ImageMetadata::Orientation() const
{
    auto at = d_->exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (at == d_->exif.end() || at->count() < 1)
        return 1;
    const long v = at->toLong(0);
    return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
}

void ImageMetadata::SetOrientation(int orientation)
{
    const uint16_t v = static_cast<uint16_t>(orientation);
    if (d_->exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")) != d_->exif.end())
        d_->exif["Exif.Image.Orientation"] = v;
    if (d_->xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation")) != d_->xmp.end())
        d_->xmp["Xmp.tiff.Orientation"] = std::to_string(orientation);
}

std::optional<std::string> ImageMetadata::ExifBlock() const
{
    if (d_->exif.empty())
        return std::nullopt;
    InitialiseLibrary();
    Collector messages;
    try {
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, d_->byteOrder, d_->exif);
        if (blob.empty())
            return std::nullopt;
        return std::string(blob.begin(), blob.end());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string ImageMetadata::WriteInto(const std::string& path, int width, int height, int16_t mode) const
{
    // Only the first bytes tell the kind: a file the library does not take
    // (PNM) is never read, and one it takes is read and rewritten through
    // the library's own file access, never held whole here as well.
    char head[8] = {};
    std::streamsize got = 0;
    {
        std::ifstream in(path, std::ios::binary);
        in.read(head, sizeof head);
        got = in.gcount();
        if (!in.is_open() || in.bad())
            throw ImageError("cannot be read back to add its metadata");
    }
    const Kind kind = KindOf(std::string_view(head, static_cast<size_t>(got)));
    if (kind == Kind::None)
        return "";
    InitialiseLibrary();
    Collector messages;
    const std::string space = SpaceOfMode(mode);
    const bool withProfile = d_->icc.size_ > 0 && !space.empty() && ProfileSpace(d_->icc) == space;
    auto attempt = [&](bool withExif) {
        Exiv2::Image::AutoPtr image = OpenImage(kind, Exiv2::BasicIo::AutoPtr(new CheckedFileIo(path)));
        image->readMetadata();
        Exiv2::ExifData exif;
        if (withExif)
            exif = d_->exif;
        Exiv2::ExifThumb(exif).erase();
        exif["Exif.Image.Software"] = kSoftware;
        if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != exif.end())
            exif["Exif.Photo.PixelXDimension"] = static_cast<uint32_t>(width);
        if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelYDimension")) != exif.end())
            exif["Exif.Photo.PixelYDimension"] = static_cast<uint32_t>(height);
        if (kind == Kind::Tiff) {
            // The file's own description of its pixels stays, resolution
            // included; only a kept orientation is the photograph's.
            for (const Exiv2::Exifdatum& own : image->exifData()) {
                const bool keptOrientation =
                    own.key() == "Exif.Image.Orientation" && exif.findKey(Exiv2::ExifKey(own.key())) != exif.end();
                if (own.groupName() == "Image" && !keptOrientation)
                    exif[own.key()] = own.value();
            }
        }
        image->setExifData(exif);
        image->setXmpData(d_->xmp);
        image->setIptcData(d_->iptc);
        if (withProfile) {
            Exiv2::DataBuf icc(d_->icc.pData_, d_->icc.size_);
            image->setIccProfile(icc, false);
        }
        // Written over in place, so the file keeps what it was made with.
        image->writeMetadata();
    };
    std::string warning;
    try {
        attempt(true);
    } catch (const ImageError&) {
        throw;  // the file is lost, not the block
    } catch (const std::exception& e) {
        // An EXIF block the library read but cannot write again costs the
        // block, not the image.
        warning = std::string("the EXIF block could not be written and is left out (") + e.what() + ")";
        try {
            attempt(false);
        } catch (const std::exception& again) {
            throw ImageError(std::string("its metadata could not be written (") + again.what() + ")");
        }
    }
    if (kind == Kind::Png && withProfile) {
        const std::optional<std::string> written = ReadAll(path);
        if (!written)
            throw ImageError("cannot be read back to name its colour profile");
        const std::string named = NamePngProfile(*written);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(named.data(), static_cast<std::streamsize>(named.size()));
        out.close();
        if (!out)
            throw ImageError("write error");
    }
    return warning;
}

bool ImageMetadata::HeldByPlainTiff(int16_t mode, double dpi) const
{
    if (!d_->xmp.empty() || !d_->iptc.empty())
        return false;
    const std::string space = SpaceOfMode(mode);
    if (d_->icc.size_ > 0 && !space.empty() && ProfileSpace(d_->icc) == space)
        return false;
    // The writer names the software, stores the pixels upright and gives
    // their resolution when known; the file's own tags win over the rest.
    for (const Exiv2::Exifdatum& datum : d_->exif) {
        const std::string key = datum.key();
        const bool resolution =
            key == "Exif.Image.XResolution" || key == "Exif.Image.YResolution" || key == "Exif.Image.ResolutionUnit";
        const bool upright =
            key == "Exif.Image.Orientation" && datum.typeId() == Exiv2::unsignedShort && datum.toString() == "1";
        if (!(key == "Exif.Image.Software" || upright || (resolution && dpi > 0)))
            return false;
    }
    return true;
}

const char* ImageMetadata::Software() { return kSoftware; }

HostImage TurnUpright(const HostImage& stored, int orientation)
{
    if (orientation < 2 || orientation > 8 || stored.Empty())
        return stored;
    const int w = stored.Width(), h = stored.Height();
    const bool swap = orientation >= 5;
    HostImage out(swap ? h : w, swap ? w : h, stored.Mode(), stored.HasAlpha());
    out.SetDpi(stored.Dpi());
    // For each pixel (u, v) seen upright, the stored pixel (x, y) it shows.
    auto source = [&](int u, int v, int* x, int* y) {
        switch (orientation) {
        case 2: *x = w - 1 - u, *y = v; break;
        case 3: *x = w - 1 - u, *y = h - 1 - v; break;
        case 4: *x = u, *y = h - 1 - v; break;
        case 5: *x = v, *y = u; break;
        case 6: *x = v, *y = h - 1 - u; break;
        case 7: *x = w - 1 - v, *y = h - 1 - u; break;
        default: *x = w - 1 - v, *y = u; break;  // 8
        }
    };
    for (int p = 0; p < stored.Planes(); ++p)
        for (int v = 0; v < out.Height(); ++v)
            for (int u = 0; u < out.Width(); ++u) {
                int x, y;
                source(u, v, &x, &y);
                out.SetSample(p, u, v, stored.Sample(p, x, y));
            }
    return out;
}

}  // namespace fxhost
