#include "Metadata.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "CodecTable.h"
#include "ImageFile.h"
#include "MetadataParts.h"
#include "fxplugin.h"

// The library's interface hands its images out in std::auto_ptr.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace fxhost {

using namespace meta;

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
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '.'))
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
    const std::vector<std::string>& Lines() const { return messages_; }
    void Clear() { messages_.clear(); }

private:
    std::vector<std::string> messages_;
};

bool BigTiff(std::string_view f)
{
    return f.size() >= 4 &&
           (f.substr(0, 4) == std::string_view("II+\0", 4) || f.substr(0, 4) == std::string_view("MM\0+", 4));
}

}  // namespace

// Where a format keeps its metadata, and how this step reaches it: its
// codec row holds it (nullptr for a format that keeps none).
struct MetadataContainer {
    // How the file is laid out around its metadata.
    enum class Layout {
        Directories,  // TIFF: EXIF, XMP and IPTC are tags of the file's own first directory
        Segments,     // JPEG: one segment a part, EXIF at most one segment long
        Chunks,       // PNG: one chunk a part, text in chunks of its own
    } layout;
    // The library's reader and writer of the format.
    Exiv2::Image::AutoPtr (*open)(Exiv2::BasicIo::AutoPtr io);
    // What the file's own walk finds besides what the library reads;
    // nullptr where the library reads it all.
    void (*walk)(const Source& src, RawParts* found);
    // The file without one of its parts, so the rest of a file whose part
    // stops the library can still be read. Nothing when there is no such
    // part or the file's structure cannot be followed.
    std::optional<std::string> (*without)(std::string_view f, Part part);
};

namespace {

// Only the formats fxhost reads go to the library, so no other reader of
// it ever sees a file given to fxhost.
template <class Image>
Exiv2::Image::AutoPtr OpenAs(Exiv2::BasicIo::AutoPtr io)
{
    return Exiv2::Image::AutoPtr(new Image(io, false));
}

std::optional<std::string> WithoutTiffPart(std::string_view f, Part part)
{
    return part == Part::Profile ? WithoutTiffProfile(f) : std::nullopt;
}

}  // namespace

const MetadataContainer kTiffMetadata = {MetadataContainer::Layout::Directories, OpenAs<Exiv2::TiffImage>, nullptr,
                                         WithoutTiffPart};
const MetadataContainer kJpegMetadata = {MetadataContainer::Layout::Segments, OpenAs<Exiv2::JpegImage>, WalkJpeg,
                                         WithoutJpegPart};
const MetadataContainer kPngMetadata = {MetadataContainer::Layout::Chunks, OpenAs<Exiv2::PngImage>, WalkPng,
                                        WithoutPngPart};

namespace {

using Layout = MetadataContainer::Layout;

// The container of a file, by its first bytes: none for a format that keeps
// no metadata, and none for a BigTIFF, which the library does not read.
const MetadataContainer* ContainerOf(std::string_view head)
{
    const Codec* codec = CodecOfHead(reinterpret_cast<const unsigned char*>(head.data()), head.size());
    return codec && !BigTiff(head) ? codec->metadata : nullptr;
}

const char* PartName(Part part)
{
    switch (part) {
    case Part::Exif: return "its EXIF block";
    case Part::Profile: return "its colour profile";
    case Part::Xmp: return "its XMP packet";
    case Part::Iptc: return "its IPTC data";
    }
    return "";
}

// The library reports what it skips as errors: an EXIF block it could
// only read in part is not carried on in part, but a maker note's
// directory it cannot follow costs nothing of the rest (the note itself
// is carried as it lies), and a packet of XMP that does not parse is
// that packet's loss alone. Each is said; the EXIF block is cleared by
// the caller when the answer is true.
bool SortMessages(const std::vector<std::string>& lines, Exiv2::ExifData& exif, Exiv2::DataBuf& icc,
                  Exiv2::XmpData& xmp, std::vector<std::string>* said)
{
    bool exifDamaged = false;
    for (const std::string& text : lines) {
        const std::string directory = NamedDirectory(text);
        if (directory == "Image" && text.find("entry 0x8773 ") != std::string::npos) {
            // A TIFF's colour profile is a tag of its first directory,
            // skipped alone; the rest of the directory reads.
            said->push_back("its colour profile is damaged and left out (" + text + ")");
            EraseKey(exif, "Exif.Image.InterColorProfile");
            icc = Exiv2::DataBuf();
        } else if (!directory.empty() && Exiv2::ExifTags::isMakerGroup(directory)) {
            said->push_back("its maker note's " + directory + " directory cannot be read (" + text +
                            "); the note is carried as it was");
        } else if (text.find("XMP") != std::string::npos) {
            said->push_back("its XMP packet cannot be read and is left out (" + text + ")");
            xmp.clear();
        } else if (!exifDamaged) {
            exifDamaged = true;
            said->push_back("its EXIF block is damaged and left out (" + text + ")");
        }
    }
    return exifDamaged;
}

// Why a colour profile the library read cannot be used (no output could
// give it to a reader): empty when it can.
std::string UnusableProfile(const Exiv2::DataBuf& icc)
{
    if (icc.size_ <= 0)
        return "";
    const auto size = static_cast<uint64_t>(icc.size_);
    if (size < 132)
        return "it holds " + std::to_string(size) + " bytes, fewer than a profile's header and tag count";
    if (std::memcmp(icc.pData_ + 36, "acsp", 4) != 0)
        return "it lacks a profile's signature";
    if (const uint32_t declared = Big32(icc.pData_); declared < 132 || declared > size)
        return "it declares " + std::to_string(declared) + " bytes and holds " + std::to_string(size);
    return "";
}

// The IPTC records and the XMP packet as written, beside what the library
// made of them: a TIFF keeps them in tags of its first directory.
void RawText(Layout layout, const RawParts& raw, const Exiv2::ExifData& exif, Exiv2::ByteOrder order, std::string* iim,
             std::string* xmp)
{
    *iim = raw.iptc;
    auto iptcTag = exif.findKey(Exiv2::ExifKey("Exif.Image.IPTCNAA"));
    if (iptcTag != exif.end() && iptcTag->size() > 0 && iptcTag->size() < (1 << 24)) {
        std::string stored(iptcTag->size(), '\0');
        iptcTag->copy(reinterpret_cast<Exiv2::byte*>(stored.data()), order);
        *iim += stored;
    }
    // The packet as written: the library's own copy of it is rewritten.
    *xmp = raw.xmp;
    auto xmpTag = exif.findKey(Exiv2::ExifKey("Exif.Image.XMLPacket"));
    if (layout == Layout::Directories && xmpTag != exif.end() && xmpTag->size() > 0 && xmpTag->size() < (1 << 24)) {
        xmp->assign(xmpTag->size(), '\0');
        xmpTag->copy(reinterpret_cast<Exiv2::byte*>(xmp->data()), order);
    }
}

// The EXIF block of a JPEG's segment or a PNG's chunk, with the maker note
// where it lay when it fits; empty when it cannot be written.
std::string ExifForSegment(bool jpeg, const Exiv2::ExifData& exif, Exiv2::ByteOrder order, const MakerNote* note,
                           const std::string& makerName, std::vector<std::string>* said)
{
    std::string block;
    try {
        block = EncodeExif(exif, order, note);
        if (jpeg && block.size() > kMaxJpegExif && note) {
            said->push_back("the camera's maker note (" + makerName +
                            ") is left out: it lay too far into its EXIF block for a JPEG segment");
            block = EncodeExif(exif, order, nullptr);
        }
        if (jpeg && block.size() > kMaxJpegExif) {
            said->push_back("the EXIF block is too large for a JPEG segment and is left out");
            block.clear();
        }
    } catch (const std::exception& e) {
        said->push_back(std::string("the EXIF block could not be written and is left out (") + e.what() + ")");
        block.clear();
    }
    return block;
}

// A TIFF's directory: the photograph's EXIF and the software over the
// file's own description of its pixels, which stays, resolution included;
// only a kept orientation is the photograph's.
Exiv2::ExifData ExifForTiff(const Exiv2::ExifData& file, Exiv2::ExifData tiffExif)
{
    tiffExif["Exif.Image.Software"] = kSoftware;
    for (const Exiv2::Exifdatum& own : file) {
        const bool keptOrientation =
            own.key() == "Exif.Image.Orientation" && tiffExif.findKey(Exiv2::ExifKey(own.key())) != tiffExif.end();
        if (own.groupName() == "Image" && !keptOrientation)
            tiffExif[own.key()] = own.value();
    }
    return tiffExif;
}

Exiv2::BasicIo::AutoPtr MemoryIo(std::string_view bytes)
{
    return Exiv2::BasicIo::AutoPtr(
        new Exiv2::MemIo(reinterpret_cast<const Exiv2::byte*>(bytes.data()), static_cast<long>(bytes.size())));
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
    Exiv2::ExifData exif;  // without the maker note
    Exiv2::XmpData xmp;
    Exiv2::IptcData iptc;
    Exiv2::DataBuf icc;
    Exiv2::ByteOrder byteOrder = Exiv2::littleEndian;
    std::optional<MakerNote> makerNote;
    std::string makerName;                   // of the maker note, for messages
    std::vector<std::string> xmpNamespaces;  // as the packet read declares them
    double resourceDpi = 0;                  // a JPEG's APP13 resolution; 0 for none
    // Chunks a PNG input carries beside the library's: colour (gAMA, cHRM,
    // sRGB) and text, as type and data.
    std::vector<std::pair<std::string, std::string>> pngColour, pngText;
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
    if (BigTiff(bytes)) {
        if (BigTiffHasMetadata(path ? Source::OfFile(*path) : Source(bytes)))
            *warning = "its metadata is left out: it is not read from a BigTIFF file";
        return m;
    }
    const MetadataContainer* container = ContainerOf(bytes);
    if (!container)
        return m;
    InitialiseLibrary();
    Collector messages;
    auto read = [&m, container](Exiv2::BasicIo::AutoPtr io) {
        Exiv2::Image::AutoPtr image = container->open(io);
        image->readMetadata();
        m.d_->exif = image->exifData();
        m.d_->xmp = image->xmpData();
        m.d_->iptc = image->iptcData();
        if (image->iccProfileDefined())
            m.d_->icc = Exiv2::DataBuf(image->iccProfile()->pData_, image->iccProfile()->size_);
        m.d_->byteOrder = image->byteOrder() == Exiv2::bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian;
    };
    // The library's messages name the file it was given; the caller names it once.
    auto unnamed = [path](std::string text) {
        if (path && !path->empty())
            for (size_t at; (at = text.find(*path)) != std::string::npos;)
                text.erase(at, path->size() + (text.compare(at + path->size(), 2, ": ") == 0 ? 2 : 0));
        return text;
    };
    std::vector<std::string> said;
    const Source source = path ? Source::OfFile(*path) : Source(bytes);
    RawParts raw;
    if (container->walk)
        container->walk(source, &raw);
    // A PNG's chunks that fail their check never reach the library, which
    // does not check them.
    std::optional<std::string> checked;
    if (!raw.damagedChunks.empty()) {
        const std::optional<std::string> whole = path ? ReadAll(*path) : std::string(bytes);
        checked = whole ? WithoutDamagedChunks(*whole, raw) : std::nullopt;
        // Without a copy that leaves them out, the library would read them.
        if (!checked) {
            *warning = "its metadata is left out: its " + raw.damagedChunks.front().type +
                       " chunk is damaged and the file's chunks cannot be followed to leave that chunk out alone";
            return m;
        }
        said.push_back(DamagedChunksNote(raw));
    }
    try {
        // A file is read where it lies: of a large TIFF only the directories
        // are touched. The path itself never reaches the library, which
        // would fetch a name that looks like an address.
        read(checked ? MemoryIo(*checked) : path ? Exiv2::BasicIo::AutoPtr(new Exiv2::FileIo(*path)) : MemoryIo(bytes));
    } catch (const std::exception& e) {
        // The part that stops the library is left out, and named.
        const std::string why = unnamed(e.what());
        m = ImageMetadata();
        const std::optional<std::string> whole = checked ? checked : path ? ReadAll(*path) : std::string(bytes);
        std::optional<Part> blamed;
        for (Part part : {Part::Exif, Part::Profile, Part::Xmp, Part::Iptc}) {
            const std::optional<std::string> rest = whole ? container->without(*whole, part) : std::nullopt;
            if (!rest)
                continue;
            try {
                // Only what the read that went through says counts below.
                messages.Clear();
                read(MemoryIo(*rest));
                blamed = part;
                break;
            } catch (const std::exception&) {
                m = ImageMetadata();
            }
        }
        *warning = std::string(blamed ? PartName(*blamed) : "its metadata") + " is damaged and left out (" + why + ")";
        if (!blamed) {
            for (const std::string& line : said)
                *warning = line + "; " + *warning;
            return m;
        }
        said.push_back(*warning);
        warning->clear();
    }
    std::vector<std::string> lines;
    for (const std::string& line : messages.Lines())
        lines.push_back(unnamed(line));
    if (SortMessages(lines, m.d_->exif, m.d_->icc, m.d_->xmp, &said))
        m.d_->exif.clear();
    if (const std::string why = UnusableProfile(m.d_->icc); !why.empty()) {
        said.push_back("its colour profile is damaged and left out (" + why + ")");
        m.d_->icc = Exiv2::DataBuf();
    }

    if (const std::string left = LeftSegmentsNote(raw); !left.empty())
        said.push_back(left);
    m.d_->pngColour = raw.pngColour;
    m.d_->pngText = raw.pngText;
    m.d_->resourceDpi = ResourceDpi(raw.iptc);
    Exiv2::ExifData& exif = m.d_->exif;
    std::string iim, xmpRead;
    RawText(container->layout, raw, exif, m.d_->byteOrder, &iim, &xmpRead);
    KeepIptcTimes(m.d_->iptc, iim);
    m.d_->xmpNamespaces = NamespacesOf(xmpRead);
    EraseStorageTags(exif);

    // The maker note is kept as its bytes and where they lay, in the block
    // the library read (the raw block of a JPEG or PNG, a TIFF itself);
    // what the library decoded of it is left, never written back.
    const bool ownDirectory = container->layout == Layout::Directories;
    const Source block = !ownDirectory ? Source(raw.exif) : path ? Source::OfFile(*path) : Source(bytes);
    std::error_code error;
    const uint64_t blockSize = !ownDirectory ? raw.exif.size()
                               : path        ? std::filesystem::file_size(*path, error)
                                             : bytes.size();
    m.d_->makerNote =
        KeepMakerNote(exif, m.d_->byteOrder, block, error ? std::nullopt : std::optional(blockSize), &said);
    m.d_->makerName = MakerOf(exif);
    EraseUnread(exif);
    for (const std::string& line : said)
        *warning += (warning->empty() ? "" : "; ") + line;
    return m;
}

bool ImageMetadata::HasExif() const { return !d_->exif.empty() || d_->makerNote; }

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

double ImageMetadata::Dpi() const
{
    // Some writers leave EXIF's at 0/0 and state it in the APP13 block.
    auto x = d_->exif.findKey(Exiv2::ExifKey("Exif.Image.XResolution"));
    if (x == d_->exif.end() || x->count() < 1)
        return d_->resourceDpi;
    auto unit = d_->exif.findKey(Exiv2::ExifKey("Exif.Image.ResolutionUnit"));
    const long u = unit != d_->exif.end() && unit->count() > 0 ? unit->toLong(0) : 2;
    const double dpi = u == 2 ? x->toFloat(0) : u == 3 ? x->toFloat(0) * 2.54 : 0;
    return std::isfinite(dpi) && dpi > 0 && dpi < 1e6 ? dpi : d_->resourceDpi;
}

void ImageMetadata::PrepareWrite(WriteOptions* options) const
{
    const auto floats = [this](const char* key, size_t n) {
        std::vector<float> values;
        auto at = d_->exif.findKey(Exiv2::ExifKey(key));
        if (at != d_->exif.end() && static_cast<size_t>(at->count()) == n)
            for (size_t i = 0; i < n; ++i)
                values.push_back(at->toFloat(static_cast<long>(i)));
        return values;
    };
    options->whitePoint = floats("Exif.Image.WhitePoint", 2);
    options->primaryChromaticities = floats("Exif.Image.PrimaryChromaticities", 6);
}

std::optional<std::string> ImageMetadata::ExifBlock() const
{
    if (!HasExif())
        return std::nullopt;
    InitialiseLibrary();
    Collector messages;
    try {
        return EncodeExif(d_->exif, d_->byteOrder, d_->makerNote ? &*d_->makerNote : nullptr);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string ImageMetadata::WriteInto(const std::string& path, int width, int height, int16_t mode) const
{
    // Only the first bytes tell the kind: a file the library does not take
    // (PNM) is never read.
    char head[8] = {};
    std::streamsize got = 0;
    {
        std::ifstream in(path, std::ios::binary);
        in.read(head, sizeof head);
        got = in.gcount();
        if (!in.is_open() || in.bad())
            throw ImageError("cannot be read back to add its metadata");
    }
    const MetadataContainer* container = ContainerOf(std::string_view(head, static_cast<size_t>(got)));
    if (!container)
        return "";
    const Layout layout = container->layout;
    InitialiseLibrary();
    Collector messages;
    const std::string space = SpaceOfMode(mode);
    const bool withProfile = d_->icc.size_ > 0 && !space.empty() && ProfileSpace(d_->icc) == space;
    std::vector<std::string> said;

    Exiv2::ExifData exif = d_->exif;
    Exiv2::ExifThumb(exif).erase();
    exif["Exif.Image.Software"] = kSoftware;
    if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != exif.end())
        exif["Exif.Photo.PixelXDimension"] = static_cast<uint32_t>(width);
    if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelYDimension")) != exif.end())
        exif["Exif.Photo.PixelYDimension"] = static_cast<uint32_t>(height);
    // A PNG's text where the other formats have a place for it.
    Exiv2::XmpData xmp = d_->xmp;
    const std::string comment = layout != Layout::Chunks ? PngTextIntoXmp(d_->pngText, &xmp) : "";

    // A JPEG's and a PNG's EXIF block is put in below, with its maker note
    // where it lay; a TIFF's goes into the file's own directories, where
    // the note's offsets could not stay right.
    const MakerNote* note = d_->makerNote ? &*d_->makerNote : nullptr;
    if (layout == Layout::Directories && note) {
        said.push_back("the camera's maker note (" + d_->makerName +
                       ") is left out: its offsets would not stay right in a TIFF");
        note = nullptr;
    }
    const std::string block = layout != Layout::Directories ? ExifForSegment(layout == Layout::Segments, exif,
                                                                             d_->byteOrder, note, d_->makerName, &said)
                                                            : "";

    auto attempt = [&](bool withExif) {
        Exiv2::Image::AutoPtr image = container->open(Exiv2::BasicIo::AutoPtr(new CheckedFileIo(path)));
        image->readMetadata();
        if (layout == Layout::Directories) {
            image->setExifData(ExifForTiff(image->exifData(), withExif ? exif : Exiv2::ExifData()));
        } else {
            image->clearExifData();
        }
        image->setXmpData(xmp);
        std::string packet;
        if (!xmp.empty() && Exiv2::XmpParser::encode(packet, xmp) == 0)
            if (const auto asRead = WithNamespacesAsRead(packet, d_->xmpNamespaces)) {
                image->setXmpPacket(*asRead);
                image->writeXmpFromPacket(true);
            }
        image->setIptcData(d_->iptc);
        if (layout == Layout::Segments && !comment.empty())
            image->setComment(comment);
        if (withProfile) {
            Exiv2::DataBuf icc(d_->icc.pData_, d_->icc.size_);
            image->setIccProfile(icc, false);
        }
        // Written over in place, so the file keeps what it was made with.
        image->writeMetadata();
    };
    try {
        attempt(true);
    } catch (const ImageError&) {
        throw;  // the file is lost, not the block
    } catch (const std::exception& e) {
        // An EXIF block the library read but cannot write again costs the
        // block, not the image.
        said.push_back(std::string("the EXIF block could not be written and is left out (") + e.what() + ")");
        try {
            attempt(false);
        } catch (const std::exception& again) {
            throw ImageError(std::string("its metadata could not be written (") + again.what() + ")");
        }
    }
    if (layout != Layout::Directories)
        AddOwnParts(path, layout == Layout::Segments, block, withProfile);
    std::string warning;
    for (const std::string& line : said)
        warning += (warning.empty() ? "" : "; ") + line;
    return warning;
}

void ImageMetadata::AddOwnParts(const std::string& path, bool jpeg, const std::string& exifBlock,
                                bool namedProfile) const
{
    if (exifBlock.empty() && (jpeg || (d_->pngColour.empty() && d_->pngText.empty() && !namedProfile)))
        return;
    const std::optional<std::string> written = ReadAll(path);
    if (!written)
        throw ImageError("cannot be read back to add its metadata");
    const std::string& f = *written;
    const std::string out = jpeg ? WithJpegExif(f, exifBlock) : WithPngParts(f, d_->pngColour, exifBlock, d_->pngText);
    // Checked to the last byte, as the library's own write is (above).
    errno = 0;
    FILE* file = std::fopen(path.c_str(), "wb");
    bool wrote = file && std::fwrite(out.data(), 1, out.size(), file) == out.size();
    int error = errno;
    if (file && std::fclose(file) != 0 && wrote) {
        wrote = false;
        error = errno;
    }
    if (!wrote)
        throw ImageError(std::string("its metadata could not be written (") +
                         (error ? std::strerror(error) : "write error") + ")");
}

bool ImageMetadata::HeldByWriter(const Codec& codec, int16_t mode, double dpi) const
{
    // Only a TIFF's writer puts tags of its own where the metadata goes.
    if (!codec.metadata || codec.metadata->layout != Layout::Directories)
        return false;
    if (!d_->xmp.empty() || !d_->iptc.empty() || d_->makerNote || !d_->pngText.empty())
        return false;
    const std::string space = SpaceOfMode(mode);
    if (d_->icc.size_ > 0 && !space.empty() && ProfileSpace(d_->icc) == space)
        return false;
    // The writer names the software, stores the pixels upright and gives
    // their resolution when known and the white point and primaries handed
    // to it; the file's own tags win over the rest.
    for (const Exiv2::Exifdatum& datum : d_->exif) {
        const std::string key = datum.key();
        const bool resolution =
            key == "Exif.Image.XResolution" || key == "Exif.Image.YResolution" || key == "Exif.Image.ResolutionUnit";
        const bool upright =
            key == "Exif.Image.Orientation" && datum.typeId() == Exiv2::unsignedShort && datum.toString() == "1";
        const bool colour = key == "Exif.Image.WhitePoint" || key == "Exif.Image.PrimaryChromaticities";
        if (!(key == "Exif.Image.Software" || upright || colour || (resolution && dpi > 0)))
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
