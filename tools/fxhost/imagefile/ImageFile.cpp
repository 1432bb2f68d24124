/*
 * Turns an image file into host samples and back, leaving the coding itself to a table of codecs.
 * A read first makes sure of a path that can be opened twice, picks the codec from the file's
 * leading bytes, checks the header and then hands over the path. A write picks the codec from the
 * name or takes the caller's, tests that format, mode and name agree, drops alpha for JPEG coding,
 * and writes under a temporary name that is committed last. Failures leave as ImageError, while
 * the yes-or-no checks report through a reason string.
 */
#include "ImageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "CodecTable.h"
#include "TempOutput.h"
#include "fxplugin.h"

namespace fxhost {

namespace {

// A dot counts only after the last slash: "a.b/photo" has no extension and gives "",
// "b/photo.TIFF" gives "tiff".
std::string LowerExtension(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string ext = path.substr(dot + 1);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which bytes above 127 become where char is signed.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

// The extension is lowered but the table's names are compared as they stand, so a name holding a
// capital would never match. The first match wins, and nullptr means an unknown format, which
// CanHold turns into a message.
const Codec* CodecOfName(const std::string& path)
{
    const std::string ext = LowerExtension(path);
    for (const Codec& codec : Codecs())
        for (const auto* names : {&codec.listed, &codec.aliases})
            for (const char* name : *names)
                if (ext == name)
                    return &codec;
    return nullptr;
}

namespace {

// The name of the output's JPEG coding, which holds no transparency;
// nullptr when it has none.
const char* JpegCoding(const Codec* codec, const WriteOptions& options)
{
    return codec && codec->jpegCoding ? codec->jpegCoding(options) : nullptr;
}

}  // namespace

bool Opaque(const HostImage& image)
{
    if (!image.HasAlpha())
        return true;
    // Alpha is the plane straight after the colour planes, so their count is its index: 1 for
    // grey, 3 for RGB.
    const int a = image.ColourPlanes();
    const uint16_t top = image.MaxSample();
    const size_t w = static_cast<size_t>(image.Width());
    // Stops at the first row with a sample below full. An image with no rows passes as opaque, so
    // callers that care test Empty() themselves.
    for (int y = 0; y < image.Height(); ++y) {
        if (image.Narrow()) {
            const unsigned char* row = image.Bytes(a) + static_cast<size_t>(y) * w;
            if (std::any_of(row, row + w, [top](unsigned char v) { return v < top; }))
                return false;
        } else {
            const uint16_t* row = image.Plane(a) + static_cast<size_t>(y) * w;
            if (std::any_of(row, row + w, [top](uint16_t v) { return v < top; }))
                return false;
        }
    }
    return true;
}

// Quality 95 with Auto gives 1x1 and quality 80 gives 2x2; HalfWide gives 2 across and 1 down
// whatever the quality.
void ChromaBlock(const WriteOptions& options, int* wide, int* high)
{
    using Chroma = WriteOptions::Chroma;
    Chroma chroma = options.chroma;
    if (chroma == Chroma::Auto)
        chroma = options.jpegQuality >= 90 ? Chroma::Full : Chroma::Half;
    *wide = chroma == Chroma::Full ? 1 : 2;
    *high = chroma == Chroma::Half ? 2 : 1;
}

bool ImageFile::CanHold(const Codec* codec, const HostImage& image, std::string* why, const WriteOptions& options)
{
    const int16_t mode = image.Mode();
    const bool grey = mode == plugInModeGrayScale || mode == plugInModeGray16;
    const bool rgb = mode == plugInModeRGBColor || mode == plugInModeRGB48;
    // The null test must come first, as the later arms use the codec. An empty string from refuse
    // means the format takes the image.
    std::string reason = !codec          ? "unknown output format (use " + ExtensionChoice() + ")"
                         : codec->refuse ? codec->refuse(image, options)
                                         : "";
    const char* jpegCoding = JpegCoding(codec, options);
    // Runs only when nothing was refused before, so the first reason is kept. The scan of the
    // alpha plane is left to the last branch, where no flatten colour is given.
    if (reason.empty() && jpegCoding && image.HasAlpha()) {
        if (options.flatten && !grey && !rgb)
            reason = "--flatten lays grey and RGB images over a colour only";
        else if (options.flatten)
            FlattenFits(image, options, &reason);
        else if (!image.Empty() && !Opaque(image))
            reason = std::string(jpegCoding) +
                     " cannot hold transparency, and the image is partly transparent "
                     "(--flatten COLOUR lays it over a colour)";
    }
    // Written on success too, so a caller's old text is cleared.
    if (why)
        *why = reason;
    return reason.empty();
}

bool ImageFile::FlattenFits(const HostImage& image, const WriteOptions& options, std::string* why)
{
    const int16_t mode = image.Mode();
    const bool grey = mode == plugInModeGrayScale || mode == plugInModeGray16;
    std::string reason;
    // An image without pixels counts as possibly transparent here, so a coloured flatten is
    // refused for it. Opaque would say true for it, hence the separate Empty() test.
    if (options.flatten && grey && image.HasAlpha() && (image.Empty() || !Opaque(image))) {
        const auto& [r, g, b] = *options.flatten;
        if (r != g || g != b) {
            // Room for '#', six hex digits and the terminating zero.
            char colour[8];
            std::snprintf(colour, sizeof colour, "#%02X%02X%02X", r, g, b);
            reason = std::string("the image is grey and --flatten ") + colour +
                     " is a colour: a grey image is laid over a grey only (R = G = B, white or black), or --mode "
                     "rgb8 writes it in colour over " +
                     colour;
        }
    }
    if (why)
        *why = reason;
    return reason.empty();
}

// Goes by the extension alone and ignores the codec, so it also holds when the caller picked the
// format. Extensions other than pgm and ppm pass.
bool ImageFile::NameFits(const std::string& path, const HostImage& image, std::string* why)
{
    const std::string ext = LowerExtension(path);
    std::string reason;
    if (ext == "pgm" && image.ColourPlanes() != 1)
        reason =
            "a .pgm file holds a grey image, this one has colour (--mode grey8 or grey16 makes it grey; "
            ".ppm or .pam keep the colour)";
    else if (ext == "ppm" && image.ColourPlanes() == 1)
        reason =
            "a .ppm file holds a colour image, this one is grey (--mode rgb8 or rgb16 makes it RGB; .pgm "
            "keeps it grey)";
    if (why)
        *why = reason;
    return reason.empty();
}

// A product within a billionth of a whole number is rounded to it, any other is cut down:
// 0.0000025 megapixels is 2.5 pixels and gives 2. A negative limit becomes 0, which refuses every
// image.
uint64_t MaxPixels(const ReadLimits& limits)
{
    // 0.0003 * 1e6 is a hair under 300 in binary: a limit given in whole
    // pixels is taken as given.
    const double pixels = std::max(0.0, limits.maxMegapixels) * 1e6;
    const double nearest = std::round(pixels);
    return static_cast<uint64_t>(std::abs(pixels - nearest) <= 1e-9 * std::max(1.0, nearest) ? nearest
                                                                                             : std::floor(pixels));
}

void CheckClaimedSize(uint64_t width, uint64_t height, const ReadLimits& limits)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width == 0 || height == 0)
        throw ImageError("bad image size " + size);
    // The host's coordinates are 32-bit; no real photograph comes near this.
    constexpr uint64_t kMaxSide = uint64_t(1) << 20;
    // Must stay ahead of the multiplication below: with both sides at most 2^20 the product is at
    // most 2^40 and cannot wrap round to a small number that passes.
    if (width > kMaxSide || height > kMaxSide)
        throw ImageError("claims " + size + " pixels, a side longer than " + std::to_string(kMaxSide));
    if (width * height > MaxPixels(limits)) {
        // As many decimals as it takes to read more than the limit: a
        // pixel is a millionth of a megapixel.
        const double megapixels = static_cast<double>(width * height) / 1e6;
        char shown[40];
        // For 100010000 pixels against a limit of 100, one decimal reads "100.0", not above the
        // limit, so two are tried and "100.01" is shown. Six decimals show single pixels.
        for (int decimals = 1; decimals <= 6; ++decimals) {
            std::snprintf(shown, sizeof shown, "%.*f", decimals, megapixels);
            if (std::strtod(shown, nullptr) > limits.maxMegapixels)
                break;
        }
        char text[200];
        std::snprintf(text, sizeof text,
                      "claims %s pixels (%s megapixels), more than the limit of %g (see --max-megapixels)",
                      size.c_str(), shown, limits.maxMegapixels);
        throw ImageError(text);
    }
}

namespace {

// Enough for every format's magic and a BigTIFF's first directory offset.
constexpr size_t kHeadBytes = 16;

// Never returns, so callers may use their codec pointer straight after the null test that leads
// here.
[[noreturn]] void RefuseHead(size_t n)
{
    if (n == 0)
        throw ImageError("empty file");
    throw ImageError("not a supported image file (" + FormatNames(true) + ")");
}

// The most a file of the format may take for an image at the limit: its
// samples at the widest the reader takes, plus its metadata (profiles,
// XMP, text).
uint64_t LargestFile(const Codec& codec, const ReadLimits& limits)
{
    constexpr uint64_t kMetadata = uint64_t(16) << 20;
    // At 100 megapixels and, say, 6 bytes a pixel this is 600000000 + 16777216 = 616777216 bytes.
    return MaxPixels(limits) * codec.bytesPerPixel + kMetadata;
}

}  // namespace

namespace {

// Up to n bytes, fewer only at the end of the stream: a pipe hands out
// what its writer has written so far.
size_t ReadSome(int fd, unsigned char* to, size_t n)
{
    size_t got = 0;
    while (got < n) {
        const ssize_t r = read(fd, to + got, n - got);
        // A signal that interrupts the call before any byte arrives is no failure, so the read is
        // tried again.
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            throw ImageError(std::strerror(errno));
        if (r == 0)
            break;
        got += static_cast<size_t>(r);
    }
    return got;
}

void WriteAll(int fd, const unsigned char* from, size_t n)
{
    while (n > 0) {
        const ssize_t w = write(fd, from, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            throw ImageError(std::string("cannot copy the input: ") + std::strerror(errno));
        // write may take fewer bytes than asked, so the rest is sent on the next turn.
        from += w;
        n -= static_cast<size_t>(w);
    }
}

}  // namespace

// On return path_ names either the original regular file or a finished copy. A throw on the way
// destroys the members already built, copy_ among them.
ReopenableInput::ReopenableInput(const std::string& path, const ReadLimits& limits) : path_(path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw ImageError(std::strerror(errno));
    // A scope guard rather than an owner of memory: it holds the address of the local fd, and its
    // deleter closes the descriptor on every return or throw below.
    std::unique_ptr<const int, void (*)(const int*)> in(&fd, [](const int* f) { close(*f); });
    struct stat st {};
    if (fstat(fd, &st) != 0)
        throw ImageError(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        throw ImageError("is a directory, not an image file");
    // Nothing has been read yet, so copy_ stays null and path_ keeps the caller's name.
    if (S_ISREG(st.st_mode))
        return;
    // A stream is looked at before it is copied, and copied no further than
    // its format's layout says the file goes, nor than an image at the
    // limit goes: /dev/zero, an endless pipe or one its writer keeps open
    // would fill the disk or never end.
    std::vector<unsigned char> block(1 << 16);
    size_t got = ReadSome(fd, block.data(), kHeadBytes);
    const Codec* codec = CodecOfHead(block.data(), got);
    if (!codec)
        RefuseHead(got);
    const uint64_t most = LargestFile(*codec, limits);
    // A header pointing past the limit is refused before anything is copied.
    if (codec->checkHead)
        codec->checkHead(block.data(), got, most, limits);
    // Stays null for a format that cannot tell its own end; such a stream is copied until it ends
    // or passes `most`.
    std::unique_ptr<StreamExtent> extent =
        codec->streamExtent ? codec->streamExtent(block.data(), got, most, limits) : nullptr;
    const char* tmp = std::getenv("TMPDIR");
    copy_ = std::make_unique<TempOutput>(std::string(tmp && *tmp ? tmp : "/tmp") + "/fxhost-input");
    std::string error;
    if (!copy_->Ok(&error))
        throw ImageError(error);
    // Opened for reading as well as writing, since the extent looks back at bytes already copied.
    const int out = OpenEmptiedDescriptor(copy_->Path(), O_RDWR);
    if (out < 0)
        throw ImageError(std::string("cannot copy the input: ") + std::strerror(errno));
    std::unique_ptr<const int, void (*)(const int*)> closeOut(&out, [](const int* f) { close(*f); });
    // The extent reads back what was copied.
    const StreamExtent::ReadAt copied = [out](uint64_t offset, unsigned char* to, size_t n) {
        // pread leaves the file position alone, so reading back does not disturb where the next
        // WriteAll appends. Fewer bytes than asked count as a failure.
        if (pread(out, to, n, static_cast<off_t>(offset)) != static_cast<ssize_t>(n))
            throw ImageError(std::string("cannot read back the copied input: ") + std::strerror(errno));
    };
    uint64_t have = 0;
    for (;;) {
        // At the top of each turn `have` bytes are in the copy and `got` more wait in the block.
        // Testing before writing keeps bytes past the limit off the disk.
        if (have + got > most) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "goes on past %llu MiB, more than an image of %g megapixels takes (see --max-megapixels)",
                          static_cast<unsigned long long>(most >> 20), limits.maxMegapixels);
            throw ImageError(text);
        }
        WriteAll(out, block.data(), got);
        have += got;
        // Asked again after every block, because newly copied bytes may show that the file reaches
        // further.
        const uint64_t want = extent ? extent->Want(have, copied) : UINT64_MAX;
        if (have >= want)
            break;
        // One byte past the limit is asked for, to tell a stream at the
        // limit from one that goes on.
        const uint64_t ask = std::min<uint64_t>({block.size(), want - have, most + 1 - have});
        // None of the three bounds can be 0: have < want after the break above, and have <= most
        // after the check at the top. So a result of 0 means the end of the stream. With have
        // equal to most, one byte is asked for, and its arrival makes the next turn throw.
        got = ReadSome(fd, block.data(), static_cast<size_t>(ask));
        if (got == 0)
            break;
    }
    path_ = copy_->Path();
}

// Defined here, where TempOutput is a complete type, as unique_ptr needs to delete it; the header
// only declares that class.
ReopenableInput::~ReopenableInput() = default;

HostImage ImageFile::Read(const std::string& name, const ReadLimits& limits, std::vector<std::string>* notes)
{
    // Has to live until codec->read returns, because a copied stream's temporary file goes with
    // it.
    const ReopenableInput input(name, limits);
    const std::string& path = input.Path();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        throw ImageError(std::strerror(errno));
    unsigned char head[kHeadBytes] = {};
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    const Codec* codec = CodecOfHead(head, n);
    if (!codec)
        RefuseHead(n);
    // No copy limit applies now that the file is whole on disk, hence nullopt where
    // ReopenableInput passes `most`.
    if (codec->checkHead)
        codec->checkHead(head, n, std::nullopt, limits);
    return codec->read(path, limits, notes);
}

namespace {

// The colour planes of an image with transparency, without it: laid over
// `under` (8-bit RGB) when given.
HostImage WithoutAlpha(const HostImage& image, const std::optional<std::array<uint8_t, 3>>& under)
{
    const int planes = image.ColourPlanes();
    HostImage out(image.Width(), image.Height(), image.Mode(), false);
    out.SetDpi(image.Dpi());
    const uint32_t top = image.MaxSample();
    uint32_t back[3] = {0, 0, 0};
    if (under) {
        // A grey image is laid over a grey only (FlattenFits).
        const auto& [r, g, b] = *under;
        back[0] = r, back[1] = g, back[2] = b;
        // The colour comes in 8 bits and must be on the same scale as the samples it is mixed
        // with.
        if (top != 255)
            for (uint32_t& v : back)
                v = Host8To16(v);
    }
    for (int c = 0; c < planes; ++c)
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                const uint32_t v = image.Sample(c, x, y);
                // Without a colour the samples are copied unweighted, whatever their number of
                // planes. With one, back[c] has three entries, which is enough because CanHold
                // lets flatten through for grey and RGB only.
                if (!under) {
                    out.SetSample(c, x, y, static_cast<uint16_t>(v));
                    continue;
                }
                const uint32_t a = image.Sample(planes, x, y);
                // Adding top / 2 rounds to nearest. In 8 bits, 200 at alpha 128 over 255 is (25600
                // + 32385 + 127) / 255 = 227. For a top of 32768 the sum stays within 2^30 + 2^14,
                // so 32 bits suffice.
                out.SetSample(c, x, y, static_cast<uint16_t>((v * a + back[c] * (top - a) + top / 2) / top));
            }
    return out;
}

// The pixels written under a temporary name, `release` (when given) let
// go, then `finish` and the rename.
void WriteThrough(const HostImage& given, const Codec* codec, const std::string& path, HostImage* release,
                  const std::function<void(const std::string&)>& finish, const WriteOptions& options,
                  std::vector<std::string>* notes)
{
    std::string why;
    // Both checks run before a temporary file exists. NameFits is skipped once CanHold fails;
    // otherwise it would overwrite the reason in `why`.
    if (!ImageFile::CanHold(codec, given, &why, options) || !ImageFile::NameFits(path, given, &why))
        throw ImageError(why);
    // Needed as a test of its own, since CanHold accepts an image without pixels.
    if (given.Empty())
        throw ImageError("image is empty");
    // JPEG holds no transparency: one opaque everywhere goes, and any other
    // was flattened (CanHold refused it otherwise).
    HostImage flat;
    const bool dropAlpha = JpegCoding(codec, options) && given.HasAlpha();
    if (dropAlpha) {
        const bool opaque = Opaque(given);
        flat = WithoutAlpha(given, opaque ? std::nullopt : options.flatten);
        if (notes && opaque)
            notes->push_back("the transparency, opaque everywhere, is left out: JPEG cannot hold it");
        else if (notes) {
            char colour[8];
            std::snprintf(colour, sizeof colour, "#%02X%02X%02X", (*options.flatten)[0], (*options.flatten)[1],
                          (*options.flatten)[2]);
            notes->push_back(std::string("the partly transparent image is laid over ") + colour +
                             ": JPEG cannot hold transparency");
        }
        // In the overloads that take HostImage&&, `release` points to the same object as `given`,
        // so `given` is empty from here on and the pixels live in `flat`.
        if (release)
            *release = HostImage();
    }
    const HostImage& image = dropAlpha ? flat : given;

    TempOutput temp(path);
    std::string error;
    if (!temp.Ok(&error))
        throw ImageError(error);
    // The last use of the pixels: `image` refers to `given` or `flat`, and both may be emptied
    // right after, before `finish` runs.
    codec->write(image, temp.Path(), options);
    if (release)
        *release = HostImage();
    flat = HostImage();
    if (finish)
        finish(temp.Path());
    // Comes last, so the target name appears only once the pixels are written and `finish` has
    // returned without throwing.
    if (!temp.Commit(&error))
        throw ImageError(error);
}

}  // namespace

// Passes no image to release, so the caller's stays intact and in memory while `finish` runs.
void ImageFile::Write(const HostImage& image, const std::string& path,
                      const std::function<void(const std::string&)>& finish, const WriteOptions& options,
                      std::vector<std::string>* notes)
{
    WriteThrough(image, CodecOfName(path), path, nullptr, finish, options, notes);
}

void ImageFile::Write(HostImage&& image, const std::string& path, const std::function<void(const std::string&)>& finish,
                      const WriteOptions& options, std::vector<std::string>* notes)
{
    // The image is passed twice, to be read and to be emptied. After a success the caller's object
    // is empty; if a check throws first, it still holds its pixels.
    WriteThrough(image, CodecOfName(path), path, &image, finish, options, notes);
}

void ImageFile::Write(HostImage&& image, const Codec* codec, const std::string& path,
                      const std::function<void(const std::string&)>& finish, const WriteOptions& options,
                      std::vector<std::string>* notes)
{
    // The given codec decides the coding even where the extension would pick another; a null one
    // ends in CanHold's refusal.
    WriteThrough(image, codec, path, &image, finish, options, notes);
}

}  // namespace fxhost
