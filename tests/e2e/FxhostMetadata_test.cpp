// What a photograph carries through fxhost: EXIF, XMP, IPTC and its colour
// profile into every format that holds them, its orientation turned into
// upright pixels, and damaged EXIF left out without failing the run.
#include <gtest/gtest.h>

#include <lcms2.h>
#include <zlib.h>

#include <exiv2/exiv2.hpp>

#include "E2eSupport.h"
#include "ImageFile.h"
#include "Metadata.h"
#include "fxplugin.h"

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

}  // namespace fxhostmetadata_e2e
