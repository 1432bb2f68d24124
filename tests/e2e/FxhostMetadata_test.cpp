// What a photograph carries through fxhost: EXIF, XMP, IPTC and its colour
// profile into every format that holds them, its orientation turned into
// upright pixels, and damaged EXIF left out without failing the run.
#include <gtest/gtest.h>

#include <lcms2.h>
#include <tiffio.h>
#include <zlib.h>

#include <cmath>

#include <exiv2/exiv2.hpp>

#include "E2eSupport.h"
#include "fxplugin.h"
#include "imagefile/ImageFile.h"
#include "imagefile/Metadata.h"

// The library's interface hands its images out in std::auto_ptr.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace fxhostmetadata_e2e {

std::string Pass() { return ModulePath("fxtest_passthrough"); }

// A 3 x 2 RGB image whose pixel k (row by row) is told apart by every sample.
fxhost::HostImage Known()
{
    fxhost::HostImage img(3, 2, plugInModeRGBColor, false);
    for (int k = 0; k < 6; ++k)
        for (int p = 0; p < 3; ++p)
            img.SetSample(p, k % 3, k / 3, static_cast<uint16_t>(p == 0 ? 10 + 40 * k : p == 1 ? 250 - 40 * k : k));
    return img;
}

// Which pixel of Known() each pixel shows, row by row.
using Grid = std::vector<std::vector<int>>;

Grid PixelsOf(const fxhost::HostImage& img)
{
    Grid g(img.Height(), std::vector<int>(img.Width(), -1));
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            for (int k = 0; k < 6; ++k)
                if (img.Sample(0, x, y) == 10 + 40 * k && img.Sample(1, x, y) == 250 - 40 * k &&
                    img.Sample(2, x, y) == k)
                    g[y][x] = k;
    return g;
}

// A wide-gamut RGB profile, so a profile lost on the way would show. Made
// once: the library stamps a profile with the second it was made, so two
// made a moment apart may differ.
const std::string& WideProfile()
{
    static const std::string bytes = [] {
        const cmsCIExyY white = {0.3127, 0.3290, 1.0};
        const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
        cmsToneCurve* curves[3] = {gamma, gamma, gamma};
        cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
        cmsFreeToneCurve(gamma);
        cmsUInt32Number size = 0;
        cmsSaveProfileToMem(profile, nullptr, &size);
        std::string saved(size, '\0');
        cmsSaveProfileToMem(profile, saved.data(), &size);
        cmsCloseProfile(profile);
        return saved;
    }();
    return bytes;
}

Exiv2::Image::AutoPtr Open(const std::string& path)
{
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    return image;
}

std::string Exif(Exiv2::Image& image, const char* key)
{
    auto at = image.exifData().findKey(Exiv2::ExifKey(key));
    return at == image.exifData().end() ? "" : at->toString();
}

std::string Xmp(Exiv2::Image& image, const char* key)
{
    auto at = image.xmpData().findKey(Exiv2::XmpKey(key));
    return at == image.xmpData().end() ? "" : at->toString();
}

std::vector<std::string> Keywords(Exiv2::Image& image)
{
    std::vector<std::string> words;
    for (const Exiv2::Iptcdatum& d : image.iptcData())
        if (d.key() == "Iptc.Application2.Keywords")
            words.push_back(d.toString());
    return words;
}

std::string Profile(Exiv2::Image& image)
{
    if (!image.iccProfileDefined())
        return "";
    return std::string(reinterpret_cast<const char*>(image.iccProfile()->pData_), image.iccProfile()->size_);
}

// Known() written by the host's own writer, then given what a camera and a
// photo library put in a photograph, with the EXIF orientation given.
void MakePhoto(const std::string& path, int orientation)
{
    fxhost::ImageFile::Write(Known(), path);
    Exiv2::Image::AutoPtr image = Open(path);
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Image.Make"] = "Fotomaker";
    exif["Exif.Image.Model"] = "FM-3";
    exif["Exif.Image.Orientation"] = static_cast<uint16_t>(orientation);
    exif["Exif.Photo.DateTimeOriginal"] = "2024:05:06 07:08:09";
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    exif["Exif.GPSInfo.GPSLatitude"] = "48/1 8/1 2/1";
    // A thumbnail of other pixels: after the filter it shows nothing true.
    const std::string thumb = ReadFile(path + ".thumb.jpg");
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumb.data()),
                                            static_cast<long>(thumb.size()));
    image->xmpData()["Xmp.dc.title"] = "Harbour at dusk";
    image->xmpData()["Xmp.xmp.Rating"] = "4";
    for (const char* word : {"harbour", "dusk"}) {
        Exiv2::Iptcdatum keyword(Exiv2::IptcKey("Iptc.Application2.Keywords"));
        keyword.setValue(word);
        image->iptcData().add(keyword);
    }
    const std::string icc = WideProfile();
    Exiv2::DataBuf profile(reinterpret_cast<const Exiv2::byte*>(icc.data()), static_cast<long>(icc.size()));
    image->setIccProfile(profile, true);
    image->writeMetadata();
}

void MakePhotoIn(const TempDir& dir, const std::string& name, int orientation)
{
    fxhost::ImageFile::Write(fxhost::HostImage(4, 4, plugInModeRGBColor, false), dir / (name + ".thumb.jpg"));
    MakePhoto(dir / name, orientation);
}

TEST(FxhostMetadata, EachOrientationComesOutUpright)
{
    const struct {
        int orientation;
        Grid upright;
    } cases[] = {
        {1, {{0, 1, 2}, {3, 4, 5}}},   {2, {{2, 1, 0}, {5, 4, 3}}},   {3, {{5, 4, 3}, {2, 1, 0}}},
        {4, {{3, 4, 5}, {0, 1, 2}}},   {5, {{0, 3}, {1, 4}, {2, 5}}}, {6, {{3, 0}, {4, 1}, {5, 2}}},
        {7, {{5, 2}, {4, 1}, {3, 0}}}, {8, {{2, 5}, {1, 4}, {0, 3}}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        MakePhotoIn(dir, "in.png", c.orientation);
        RunOutput run = RunFxhost({"run", Pass(), dir / "in.png", dir / "out.png"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(PixelsOf(fxhost::ImageFile::Read(dir / "out.png")), c.upright);
        EXPECT_EQ(Exif(*Open(dir / "out.png"), "Exif.Image.Orientation"), "1");
    }
}

// A selection is drawn on the image as seen: the mask has the upright size.
TEST(FxhostMetadata, MaskIsInUprightCoordinatesUnlessTheStoredPixelsAreKept)
{
    TempDir dir;
    MakePhotoIn(dir, "in.jpg", 6);
    fxhost::ImageFile::Write(fxhost::HostImage(2, 3, plugInModeGrayScale, false), dir / "mask.png");

    RunOutput upright = RunFxhost({"run", "--mask", dir / "mask.png", Pass(), dir / "in.jpg", dir / "out.tif"});
    EXPECT_EQ(upright.exitCode, 0) << upright.err;

    RunOutput kept = RunFxhost({"run", "--keep-orientation", Pass(), dir / "in.jpg", dir / "kept.png"});
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_EQ(Exif(*Open(dir / "kept.png"), "Exif.Image.Orientation"), "6");
    const fxhost::HostImage stored = fxhost::ImageFile::Read(dir / "kept.png");
    EXPECT_EQ(stored.Width(), 3);
    EXPECT_EQ(stored.Height(), 2);

    RunOutput mismatch =
        RunFxhost({"run", "--keep-orientation", "--mask", dir / "mask.png", Pass(), dir / "in.jpg", dir / "bad.tif"});
    EXPECT_NE(mismatch.exitCode, 0);
    EXPECT_FALSE(FileExists(dir / "bad.tif"));
}

TEST(FxhostMetadata, EveryFieldAndTheProfileReachEveryFormat)
{
    const std::string icc = WideProfile();
    TempDir dir;
    for (const char* from : {"jpg", "tif", "png"}) {
        const std::string in = dir / (std::string("in.") + from);
        MakePhotoIn(dir, std::string("in.") + from, 6);
        for (const char* to : {"jpg", "tif", "png"}) {
            SCOPED_TRACE(std::string(from) + " to " + to);
            const std::string out = dir / (std::string("out.") + to);
            RunOutput run = RunFxhost({"run", Pass(), in, out});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.err, "");
            Exiv2::Image::AutoPtr image = Open(out);
            EXPECT_EQ(image->pixelWidth(), 2);
            EXPECT_EQ(image->pixelHeight(), 3);
            EXPECT_EQ(Exif(*image, "Exif.Image.Make"), "Fotomaker");
            EXPECT_EQ(Exif(*image, "Exif.Image.Model"), "FM-3");
            EXPECT_EQ(Exif(*image, "Exif.Photo.DateTimeOriginal"), "2024:05:06 07:08:09");
            EXPECT_EQ(Exif(*image, "Exif.Image.Orientation"), "1");
            EXPECT_EQ(Exif(*image, "Exif.GPSInfo.GPSLatitudeRef"), "N");
            EXPECT_EQ(Exif(*image, "Exif.GPSInfo.GPSLatitude"), "48/1 8/1 2/1");
            EXPECT_EQ(Exif(*image, "Exif.Image.Software"), "fxhost");
            EXPECT_EQ(Exiv2::ExifThumbC(image->exifData()).copy().size_, 0);
            EXPECT_EQ(Xmp(*image, "Xmp.dc.title"), "lang=\"x-default\" Harbour at dusk");
            EXPECT_EQ(Xmp(*image, "Xmp.xmp.Rating"), "4");
            EXPECT_EQ(Keywords(*image), (std::vector<std::string>{"harbour", "dusk"}));
            EXPECT_TRUE(Profile(*image) == icc);
            // The pixels survive the metadata written around them.
            const fxhost::HostImage back = fxhost::ImageFile::Read(out);
            if (std::string(from) != "jpg" && std::string(to) != "jpg")
                EXPECT_EQ(PixelsOf(back), (Grid{{3, 0}, {4, 1}, {5, 2}}));
        }
    }
}

TEST(FxhostMetadata, StrippedOrForAnotherColourModelLeftOut)
{
    TempDir dir;
    MakePhotoIn(dir, "in.tif", 8);
    for (const char* to : {"jpg", "tif", "png"}) {
        SCOPED_TRACE(to);
        const std::string out = dir / (std::string("out.") + to);
        RunOutput run = RunFxhost({"run", "--strip-metadata", Pass(), dir / "in.tif", out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        Exiv2::Image::AutoPtr image = Open(out);
        EXPECT_EQ(Exif(*image, "Exif.Image.Make"), "");
        EXPECT_EQ(Exif(*image, "Exif.Image.Orientation"), std::string(to) == "tif" ? "1" : "");
        EXPECT_EQ(image->xmpData().count(), 0);
        EXPECT_EQ(image->iptcData().count(), 0);
        EXPECT_EQ(Profile(*image), "");
        const fxhost::HostImage back = fxhost::ImageFile::Read(out);
        if (std::string(to) != "jpg")
            EXPECT_EQ(PixelsOf(back), (Grid{{2, 5}, {1, 4}, {0, 3}}));
        EXPECT_EQ(back.Width(), 2);
    }

    // An RGB profile does not describe grey pixels; the rest stays.
    RunOutput grey = RunFxhost({"run", "--mode", "grey8", Pass(), dir / "in.tif", dir / "grey.jpg"});
    ASSERT_EQ(grey.exitCode, 0) << grey.err;
    Exiv2::Image::AutoPtr image = Open(dir / "grey.jpg");
    EXPECT_EQ(Profile(*image), "");
    EXPECT_EQ(Exif(*image, "Exif.Image.Make"), "Fotomaker");
}

// Everything a reader is shown: EXIF with types, XMP, IPTC and the profile;
// not where the strips lie.
std::string MetadataText(const std::string& path)
{
    Exiv2::Image::AutoPtr image = Open(path);
    std::string text;
    for (const Exiv2::Exifdatum& d : image->exifData())
        if (d.key().find("Strip") == std::string::npos && d.key() != "Exif.Image.RowsPerStrip")
            text += d.key() + " " + d.typeName() + " " + d.toString() + "\n";
    for (const Exiv2::Xmpdatum& d : image->xmpData())
        text += d.key() + " " + d.toString() + "\n";
    for (const Exiv2::Iptcdatum& d : image->iptcData())
        text += d.key() + " " + d.toString() + "\n";
    return text + "profile " + Profile(*image).substr(0, 64) + "\n";
}

// A TIFF out is only rewritten for its metadata when its writer left
// something out: whatever is carried, it holds what the metadata step puts
// into a file of the same pixels.
TEST(FxhostMetadata, TiffOutHoldsWhatTheMetadataStepGives)
{
    TempDir dir;
    fxhost::HostImage at300 = Known();
    at300.SetDpi(300);
    fxhost::ImageFile::Write(at300, dir / "plain.tif");
    fxhost::ImageFile::Write(at300, dir / "plain.png");
    fxhost::ImageFile::Write(Known(), dir / "plain.ppm");
    fxhost::ImageFile::Write(Known(), dir / "nodpi.tif");
    MakePhotoIn(dir, "photo.tif", 6);
    MakePhotoIn(dir, "photo.png", 1);
    // Nothing but an orientation of their own.
    for (int orientation : {1, 6}) {
        const std::string name = dir / ("turned" + std::to_string(orientation) + ".png");
        fxhost::ImageFile::Write(at300, name);
        Exiv2::Image::AutoPtr image = Open(name);
        image->exifData()["Exif.Image.Orientation"] = uint16_t(orientation);
        image->writeMetadata();
    }
    const struct {
        const char* in;
        std::vector<std::string> options;
    } cases[] = {
        {"plain.tif", {}},
        {"plain.png", {}},
        {"plain.ppm", {}},
        {"nodpi.tif", {}},
        {"turned1.png", {}},
        {"photo.png", {}},
        {"turned6.png", {"--keep-orientation"}},
        {"photo.tif", {"--keep-orientation"}},
        {"photo.tif", {"--mode", "grey8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in) + (c.options.empty() ? "" : " " + c.options[0]));
        const std::string in = dir / c.in, out = dir / "out.tif", expected = dir / "expected.tif";
        std::vector<std::string> args = {"run"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {Pass(), in, out});
        RunOutput run = RunFxhost(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;

        // The input's pixels (those turned upright and grey: the output's)
        // through the writer and the metadata step.
        const bool converted = !c.options.empty() && c.options[0] == "--mode";
        std::string warning;
        fxhost::ImageMetadata metadata = fxhost::ImageMetadata::FromFile(in, &warning);
        if (converted)
            metadata.SetOrientation(1);
        const fxhost::HostImage pixels = fxhost::ImageFile::Read(converted ? out : in);
        fxhost::ImageFile::Write(pixels, expected, [&](const std::string& temp) {
            metadata.WriteInto(temp, pixels.Width(), pixels.Height(), pixels.Mode());
        });
        EXPECT_EQ(MetadataText(out), MetadataText(expected));
        EXPECT_TRUE(fxhost::ImageFile::Read(out) == fxhost::ImageFile::Read(expected));
        EXPECT_EQ(Exif(*Open(out), "Exif.Image.Software"), "fxhost");
    }
}

// Of a TIFF of several pages only the first is read: the others'
// directories do not go into a TIFF output as pages without pixels.
TEST(FxhostMetadata, OtherPagesOfATiffAreNotWrittenAsEmptyPages)
{
    TempDir dir;
    TIFF* t = TIFFOpen((dir / "pages.tif").c_str(), "w");
    ASSERT_NE(t, nullptr);
    for (int page = 0; page < 3; ++page) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 4u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 2u);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_ARTIST, "Fotografin");
        const std::vector<unsigned char> line(12, static_cast<unsigned char>(page * 80));
        for (uint32_t y = 0; y < 2; ++y)
            ASSERT_GE(TIFFWriteScanline(t, const_cast<unsigned char*>(line.data()), y, 0), 0);
        TIFFWriteDirectory(t);
    }
    TIFFClose(t);
    RunOutput run = RunFxhost({"run", Pass(), dir / "pages.tif", dir / "out.tif"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    t = TIFFOpen((dir / "out.tif").c_str(), "r");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(TIFFNumberOfDirectories(t), 1);
    TIFFClose(t);
    std::string warning;
    const fxhost::ImageMetadata back = fxhost::ImageMetadata::FromFile(dir / "out.tif", &warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(Exif(*Open(dir / "out.tif"), "Exif.Image.Artist"), "Fotografin");
}

std::string Big16(size_t v) { return {char(v >> 8), char(v & 0xFF)}; }

std::string Big32(uint32_t v) { return Big16(v >> 16) + Big16(v & 0xFFFF); }

std::string Little32(uint32_t v) { return {char(v & 0xFF), char(v >> 8), char(v >> 16), char(v >> 24)}; }

std::string PngChunk(const std::string& type, const std::string& data)
{
    const std::string body = type + data;
    return Big32(static_cast<uint32_t>(data.size())) + body +
           Big32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// A damaged EXIF block put in front of the photograph's own: the run goes
// on without it, says so, and keeps everything else.
TEST(FxhostMetadata, DamagedExifIsLeftOutWithAMessage)
{
    using namespace std::string_literals;
    const std::string header = "II*\0"s;
    const struct {
        const char* what;
        std::string block;
    } damages[] = {
        {"first directory past the end", header + Little32(0xFFFFFF00)},
        {"not a TIFF structure", std::string(40, '\x13')},
        {"entry reaching past the end",
         header + Little32(8) + "\x01\0"s + "\x0f\x01\x02\0"s + Little32(0xFFFFFFD0) + Little32(100) + Little32(0)},
    };
    TempDir dir;
    MakePhotoIn(dir, "in.jpg", 1);
    MakePhotoIn(dir, "in.png", 1);
    const std::string jpeg = ReadFile(dir / "in.jpg"), png = ReadFile(dir / "in.png");
    for (const auto& d : damages) {
        const std::string app1 = "Exif\0\0"s + d.block;
        WriteFile(dir / "bad.jpg", jpeg.substr(0, 2) + "\xFF\xE1"s + Big16(app1.size() + 2) + app1 + jpeg.substr(2));
        WriteFile(dir / "bad.png", png.substr(0, 33) + PngChunk("eXIf", d.block) + png.substr(33));
        for (const char* in : {"bad.jpg", "bad.png"}) {
            SCOPED_TRACE(std::string(d.what) + " in " + in);
            RunOutput run = RunFxhost({"run", Pass(), dir / in, dir / "out.jpg"});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_NE(run.err.find("EXIF block is damaged and left out"), std::string::npos) << run.err;
            Exiv2::Image::AutoPtr image = Open(dir / "out.jpg");
            EXPECT_EQ(Exif(*image, "Exif.Image.Make"), "");
            EXPECT_EQ(Exif(*image, "Exif.Image.Software"), "fxhost");
            EXPECT_EQ(Xmp(*image, "Xmp.xmp.Rating"), "4");
            EXPECT_EQ(Keywords(*image).size(), 2u);
            EXPECT_FALSE(Profile(*image).empty());
        }
    }
}

// A camera's JPEG or PNG states its resolution in EXIF alone (JFIF and pHYs
// say nothing): the modules and every output are given it. Where JFIF does
// state one, that one counts.
TEST(FxhostMetadata, ResolutionStatedOnlyInExifReachesEveryOutput)
{
    const struct {
        const char* in;
        double jfif;  // dpi the JPEG's own header states (0: none)
        const char* exifX;
        uint16_t unit;
        double dpi;
    } cases[] = {
        {"in.jpg", 0, "300/1", 2, 300},
        {"in.jpg", 0, "11811/100", 3, 299.9994},
        {"in.png", 0, "240/1", 2, 240},
        {"in.jpg", 72, "300/1", 2, 72},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in) + " " + c.exifX);
        fxhost::HostImage known = Known();
        known.SetDpi(c.jfif);
        fxhost::ImageFile::Write(known, dir / c.in);
        Exiv2::Image::AutoPtr image = Open(dir / c.in);
        image->exifData()["Exif.Image.Make"] = "Fotomaker";
        image->exifData()["Exif.Image.XResolution"].setValue(c.exifX);
        image->exifData()["Exif.Image.YResolution"].setValue(c.exifX);
        image->exifData()["Exif.Image.ResolutionUnit"] = c.unit;
        image->writeMetadata();
        for (const char* to : {"out.tif", "out.png", "out.jpg"}) {
            SCOPED_TRACE(to);
            RunOutput run = RunFxhost({"run", Pass(), dir / c.in, dir / to});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            // JPEG's density is whole dots per inch, PNG's whole dots per metre.
            EXPECT_NEAR(fxhost::ImageFile::Read(dir / to).Dpi(), c.dpi, 0.5);
        }
    }
}

// A picture kept as stored but written without its orientation tag would
// be seen on its side: it is written upright. A PGM/PPM/PAM file holds no
// tag, stripped or not.
TEST(FxhostMetadata, StrippedButKeptOrientationIsWrittenUpright)
{
    TempDir dir;
    MakePhotoIn(dir, "in.png", 6);
    const struct {
        const char* to;
        bool strip;
    } cases[] = {{"out.png", true}, {"out.tif", true}, {"out.ppm", true}, {"kept.ppm", false}, {"kept.pam", false}};
    for (const auto& [to, strip] : cases) {
        SCOPED_TRACE(to);
        std::vector<std::string> args = {"run", "--keep-orientation", Pass(), dir / "in.png", dir / to};
        if (strip)
            args.insert(args.begin() + 1, "--strip-metadata");
        RunOutput run = RunFxhost(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(PixelsOf(fxhost::ImageFile::Read(dir / to)), (Grid{{3, 0}, {4, 1}, {5, 2}}));
        const std::string ext = fs::path(to).extension().string();
        if (ext == ".png" || ext == ".tif")
            EXPECT_NE(Exif(*Open(dir / to), "Exif.Image.Orientation"), "6");
    }
}

// The chunks of a PNG, in order, as type and data.
std::vector<std::pair<std::string, std::string>> PngChunks(const std::string& png)
{
    std::vector<std::pair<std::string, std::string>> chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const auto* b = reinterpret_cast<const unsigned char*>(png.data() + at);
        const uint32_t length = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
        chunks.emplace_back(png.substr(at + 4, 4), png.substr(at + 8, length));
        at += 12 + length;
    }
    return chunks;
}

// The PNG with `chunks` put after its header.
std::string WithChunks(const std::string& png, const std::vector<std::pair<std::string, std::string>>& chunks)
{
    std::string out = png.substr(0, 33);
    for (const auto& [type, data] : chunks)
        out += PngChunk(type, data);
    return out + png.substr(33);
}

std::string Deflated(const std::string& text)
{
    uLongf size = compressBound(text.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
    out.resize(size);
    return out;
}

// Gamma, chromaticities, rendering intent and text go into a PNG as they
// were, the text into the XMP of a JPEG or TIFF; the EXIF block into the
// standard eXIf chunk.
TEST(FxhostMetadata, PngColourAndTextChunksAreCarried)
{
    using namespace std::string_literals;
    const std::vector<std::pair<std::string, std::string>> carried = {
        {"gAMA", Big32(45455)},
        {"cHRM", Big32(31270) + Big32(32900) + Big32(64000) + Big32(33000) + Big32(30000) + Big32(60000) +
                     Big32(15000) + Big32(6000)},
        {"sRGB", "\0"s},
        {"tEXt", "Title\0Harbour"s},
        {"tEXt", "Copyright\0\xA9 2024 Ana Lima"s},
        {"zTXt", "Description\0\0"s + Deflated("Boats at dusk")},
        {"iTXt", "Author\0\0\0\0\0Jo\xC3\xA3o"s},
    };
    TempDir dir;
    fxhost::ImageFile::Write(Known(), dir / "plain.png");
    {
        Exiv2::Image::AutoPtr image = Open(dir / "plain.png");
        image->exifData()["Exif.Image.Make"] = "Fotomaker";
        image->writeMetadata();
    }
    WriteFile(dir / "in.png", WithChunks(ReadFile(dir / "plain.png"), carried));

    RunOutput run = RunFxhost({"run", Pass(), dir / "in.png", dir / "out.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto chunks = PngChunks(ReadFile(dir / "out.png"));
    for (const auto& chunk : carried)
        EXPECT_NE(std::find(chunks.begin(), chunks.end(), chunk), chunks.end()) << chunk.first << " " << chunk.second;
    // The colour chunks before the pixels, as PNG requires.
    const auto pixels = std::find_if(chunks.begin(), chunks.end(), [](const auto& c) { return c.first == "IDAT"; });
    EXPECT_LT(std::find(chunks.begin(), chunks.end(), carried[0]), pixels);
    int exif = 0;
    for (const auto& [type, data] : chunks) {
        exif += type == "eXIf";
        EXPECT_EQ(data.find("Raw profile type exif"), std::string::npos);
    }
    EXPECT_EQ(exif, 1);
    EXPECT_EQ(Exif(*Open(dir / "out.png"), "Exif.Image.Make"), "Fotomaker");

    for (const char* to : {"out.jpg", "out.tif"}) {
        SCOPED_TRACE(to);
        run = RunFxhost({"run", Pass(), dir / "in.png", dir / to});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        Exiv2::Image::AutoPtr image = Open(dir / to);
        EXPECT_EQ(Xmp(*image, "Xmp.dc.title"), "lang=\"x-default\" Harbour");
        EXPECT_EQ(Xmp(*image, "Xmp.dc.rights"), "lang=\"x-default\" \xC2\xA9 2024 Ana Lima");
        EXPECT_EQ(Xmp(*image, "Xmp.dc.description"), "lang=\"x-default\" Boats at dusk");
        EXPECT_EQ(Xmp(*image, "Xmp.dc.creator"), "Jo\xC3\xA3o");
    }
}

// IPTC times without a zone keep none; a TIFF's white point and primaries
// stay.
TEST(FxhostMetadata, TimesAndTiffColourTagsStayAsTheyWere)
{
    TempDir dir;
    {
        TIFF* t = TIFFOpen((dir / "in.tif").c_str(), "w");
        ASSERT_TRUE(t);
        const float white[2] = {0.3127f, 0.329f};
        const float primaries[6] = {0.64f, 0.33f, 0.3f, 0.6f, 0.15f, 0.06f};
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 3);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 2);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_WHITEPOINT, white);
        TIFFSetField(t, TIFFTAG_PRIMARYCHROMATICITIES, primaries);
        unsigned char row[9] = {};
        for (uint32_t y = 0; y < 2; ++y)
            TIFFWriteScanline(t, row, y, 0);
        TIFFClose(t);
        Exiv2::Image::AutoPtr image = Open(dir / "in.tif");
        Exiv2::Iptcdatum time(Exiv2::IptcKey("Iptc.Application2.TimeCreated"));
        const Exiv2::StringValue stored("143947");
        time.setValue(&stored);
        image->iptcData().add(time);
        image->writeMetadata();
    }
    using namespace std::string_literals;
    const std::string record = "\x1C\x02\x3C\x00\x06"s + "143947";
    for (const char* to : {"out.tif", "out.jpg"}) {
        SCOPED_TRACE(to);
        RunOutput run = RunFxhost({"run", Pass(), dir / "in.tif", dir / to});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(ReadFile(dir / to).find(record), std::string::npos);
        Exiv2::Image::AutoPtr image = Open(dir / to);
        const Exiv2::ExifData& exif = image->exifData();
        auto white = exif.findKey(Exiv2::ExifKey("Exif.Image.WhitePoint"));
        auto primaries = exif.findKey(Exiv2::ExifKey("Exif.Image.PrimaryChromaticities"));
        ASSERT_NE(white, exif.end());
        ASSERT_NE(primaries, exif.end());
        EXPECT_NEAR(white->toFloat(0), 0.3127, 1e-4);
        EXPECT_NEAR(primaries->toFloat(3), 0.6, 1e-4);
    }
}

std::string Little16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }

std::string Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
{
    return Little16(tag) + Little16(type) + Little32(count) + Little32(value);
}

// Where a camera's maker note lies in its EXIF block, and its length.
constexpr uint32_t kNoteAt = 160, kNoteSize = 58;

// A camera's EXIF block: IFD0 with make, model and copyright, the EXIF
// directory with the date and the maker note, whose own directory's
// offsets count from the block's start, as most makers' do. Its camera
// settings hold an AF point of 16385. `entries` is the count the note's
// directory claims.
std::string CameraExif(const std::string& make, uint16_t entries = 1)
{
    using namespace std::string_literals;
    auto text = [](std::string s) {
        s.resize(16, '\0');
        return s;
    };
    std::string b = "II*\0"s + Little32(8);
    b += Little16(4) + Entry(0x010F, 2, 16, 62) + Entry(0x0110, 2, 16, 78) + Entry(0x8298, 2, 16, 94) +
         Entry(0x8769, 4, 1, 110) + Little32(0);
    b += text(make) + text("Model 7") + text("(c) Ana Lima");
    b += Little16(2) + Entry(0x9003, 2, 20, 140) + Entry(0x927C, 7, kNoteSize, kNoteAt) + Little32(0);
    b += "2024:05:06 07:08:09"s + '\0';
    b += Little16(entries) + Entry(0x0001, 3, 20, kNoteAt + 18) + Little32(0);
    for (uint16_t i = 0; i < 20; ++i)
        b += Little16(i == 19 ? 16385 : i);
    return b;
}

std::string Jpeg(const TempDir& dir, const std::string& exif, const std::string& more = "")
{
    using namespace std::string_literals;
    fxhost::ImageFile::Write(Known(), dir / "plain.jpg");
    const std::string jpeg = ReadFile(dir / "plain.jpg");
    const std::string app1 = "Exif\0\0"s + exif;
    return jpeg.substr(0, 2) + "\xFF\xE1"s + Big16(app1.size() + 2) + app1 + more + jpeg.substr(2);
}

// The EXIF block of a JPEG's first EXIF segment or a PNG's eXIf chunk.
std::string RawExif(const std::string& file)
{
    if (file.substr(0, 4) == "\x89PNG")
        for (const auto& [type, data] : PngChunks(file))
            if (type == "eXIf")
                return data;
    const size_t at = file.find(std::string("Exif\0\0", 6));
    if (at == std::string::npos || at < 4)
        return "";
    const size_t length = size_t(uint8_t(file[at - 2])) << 8 | uint8_t(file[at - 1]);
    return file.substr(at + 6, length - 8);
}

// A maker note goes on byte for byte, where it lay in the block (its
// offsets count from there), whether the library knows the maker or not;
// the modules are given it so too. A TIFF cannot keep it right: it is left
// out, with a message naming it.
TEST(FxhostMetadata, MakerNotesStayByteForByteWhereTheyLay)
{
    TempDir dir;
    for (const char* make : {"Canon", "Fotomaker"}) {
        SCOPED_TRACE(make);
        const std::string exif = CameraExif(make);
        const std::string note = exif.substr(kNoteAt, kNoteSize);
        WriteFile(dir / "in.jpg", Jpeg(dir, exif));
        std::string warning;
        const std::optional<std::string> given = fxhost::ImageMetadata::FromFile(dir / "in.jpg", &warning).ExifBlock();
        EXPECT_EQ(warning, "");
        ASSERT_TRUE(given);
        EXPECT_EQ(given->substr(kNoteAt, kNoteSize), note);
        for (const char* to : {"out.jpg", "out.png", "out.tif"}) {
            SCOPED_TRACE(to);
            RunOutput run = RunFxhost({"run", Pass(), dir / "in.jpg", dir / to});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            Exiv2::Image::AutoPtr image = Open(dir / to);
            EXPECT_EQ(Exif(*image, "Exif.Image.Model"), "Model 7");
            EXPECT_EQ(Exif(*image, "Exif.Photo.DateTimeOriginal"), "2024:05:06 07:08:09");
            if (std::string(to) == "out.tif") {
                EXPECT_NE(run.err.find("maker note"), std::string::npos) << run.err;
                EXPECT_EQ(Exif(*image, "Exif.Photo.MakerNote"), "");
                continue;
            }
            EXPECT_EQ(run.err, "");
            const std::string block = RawExif(ReadFile(dir / to));
            ASSERT_GE(block.size(), kNoteAt + kNoteSize);
            EXPECT_EQ(block.substr(kNoteAt, kNoteSize), note);
            Exiv2::ExifData back;
            Exiv2::ExifParser::decode(back, reinterpret_cast<const Exiv2::byte*>(block.data()), uint32_t(block.size()));
            auto written = back.findKey(Exiv2::ExifKey("Exif.Photo.MakerNote"));
            ASSERT_NE(written, back.end());
            std::string bytes(written->size(), '\0');
            written->copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::littleEndian);
            EXPECT_EQ(bytes, note);
            if (std::string(make) == "Canon")
                EXPECT_EQ(Exif(*image, "Exif.CanonCs.AFPoint"), "16385");
        }
    }
}

// What the library cannot read costs that part alone, and the message
// names it and the file once: a maker note's directory (the note is carried
// as it was), an XMP packet that does not parse, a damaged colour profile.
TEST(FxhostMetadata, DamagedPartsCostThemselvesAlone)
{
    using namespace std::string_literals;
    TempDir dir;
    const std::string xmp = "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF"s;
    std::string icc = "ICC_PROFILE\0\x01\x01"s + std::string(200, '\0');
    icc[14] = char(0x10);  // claims 4096 bytes
    const struct {
        const char* what;
        std::string file;
        const char* said;
        bool makerNoteKept;
    } cases[] = {
        {"maker note directory", Jpeg(dir, CameraExif("Canon", 0x300)), "maker note's Canon directory", true},
        {"XMP packet", Jpeg(dir, CameraExif("Canon"), "\xFF\xE1"s + Big16(xmp.size() + 2) + xmp), "XMP packet", true},
        {"colour profile", Jpeg(dir, CameraExif("Canon"), "\xFF\xE2"s + Big16(icc.size() + 2) + icc), "colour profile",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string in = dir / "damaged.jpg";
        WriteFile(in, c.file);
        RunOutput run = RunFxhost({"run", Pass(), in, dir / "out.jpg"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("EXIF"), std::string::npos) << run.err;
        size_t named = 0;
        for (size_t at = 0; (at = run.err.find(in, at)) != std::string::npos; at += in.size())
            ++named;
        EXPECT_EQ(named, 1u) << run.err;
        Exiv2::Image::AutoPtr image = Open(dir / "out.jpg");
        EXPECT_EQ(Exif(*image, "Exif.Image.Make"), "Canon");
        EXPECT_EQ(Exif(*image, "Exif.Image.Copyright"), "(c) Ana Lima");
        EXPECT_EQ(Exif(*image, "Exif.Photo.DateTimeOriginal"), "2024:05:06 07:08:09");
        EXPECT_EQ(RawExif(ReadFile(dir / "out.jpg")).substr(kNoteAt, kNoteSize),
                  ReadFile(in).substr(ReadFile(in).find("Exif") + 6 + kNoteAt, kNoteSize));
    }
}

// A camera segment no output gets is named once, in one line; those of
// most photographs (MPF, Adobe's) are left out in silence.
TEST(FxhostMetadata, LeftOutCameraSegmentsAreNamedInOneLine)
{
    using namespace std::string_literals;
    TempDir dir;
    const auto segment = [](char marker, const std::string& data) {
        return "\xFF"s + marker + Big16(data.size() + 2) + data;
    };
    const struct {
        const char* what;
        std::string more;
        const char* said;  // empty: nothing
    } cases[] = {
        {"Kodak's", segment('\xE3', "Meta\0\0\0\x0A\0\x01"s), "its APP3 \"Meta\" segment is left out"},
        {"MPF and Adobe's", segment('\xE2', "MPF\0MM\0*\0\0\0\x08"s) + segment('\xEE', "Adobe\0\x64\0\0\0\0\x01"s), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir / "in.jpg", Jpeg(dir, CameraExif("Fotomaker"), c.more));
        RunOutput run = RunFxhost({"run", Pass(), dir / "in.jpg", dir / "out.jpg"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        if (!*c.said) {
            EXPECT_EQ(run.err, "");
            continue;
        }
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_EQ(run.err.rfind("fxhost: " + dir / "in.jpg" + ": " + c.said, 0), 0u) << run.err;
    }
}

}  // namespace fxhostmetadata_e2e
