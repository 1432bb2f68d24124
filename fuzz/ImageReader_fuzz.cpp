// fxhost's image readers, one program per format (FX_FUZZ_IMAGE). A file
// is either read whole or refused with an ImageError; what is read writes
// a file that reads back to the same image.
#include "FuzzSupport.h"

#include "HostImage.h"
#include "ImageFile.h"

#include <cstring>

namespace {

using fxhost::HostImage;

#if FX_FUZZ_IMAGE == 1
constexpr const char* kSuffix = ".tif";
HostImage Read(const std::string& path, const fxhost::ReadLimits& limits) { return fxhost::ReadTiff(path, limits); }
void Write(const HostImage& image, const std::string& path) { fxhost::WriteTiff(image, path); }
#elif FX_FUZZ_IMAGE == 2
constexpr const char* kSuffix = ".png";
HostImage Read(const std::string& path, const fxhost::ReadLimits& limits) { return fxhost::ReadPng(path, limits); }
void Write(const HostImage& image, const std::string& path) { fxhost::WritePng(image, path); }
#elif FX_FUZZ_IMAGE == 3
constexpr const char* kSuffix = ".jpg";
HostImage Read(const std::string& path, const fxhost::ReadLimits& limits) { return fxhost::ReadJpeg(path, limits); }
void Write(const HostImage& image, const std::string& path) { fxhost::WriteJpeg(image, path); }
#else
constexpr const char* kSuffix = ".pam";
HostImage Read(const std::string& path, const fxhost::ReadLimits& limits) { return fxhost::ReadPnm(path, limits); }
void Write(const HostImage& image, const std::string& path) { fxhost::WritePnm(image, path, true); }
#endif

// Small enough that a claimed size never costs the fuzzer its memory.
fxhost::ReadLimits Limits()
{
    fxhost::ReadLimits limits;
    limits.maxMegapixels = 4;
    return limits;
}

bool SameSamples(const HostImage& a, const HostImage& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Mode() != b.Mode() || a.HasAlpha() != b.HasAlpha())
        return false;
    for (int p = 0; p < a.Planes(); ++p)
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (a.At(p, x, y) != b.At(p, x, y))
                    return false;
    return true;
}

HostImage Sample(int16_t mode, bool alpha)
{
    HostImage image(7, 5, mode, alpha);
    for (int p = 0; p < image.Planes(); ++p)
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                image.At(p, x, y) = uint16_t((x * 37 + y * 11 + p * 5) % (image.MaxSample() + 1));
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fxfuzz::InputFile(data, size, kSuffix);
    HostImage image;
    try {
        image = Read(path, Limits());
    } catch (const fxhost::ImageError&) {
        return 0;
    }
    FX_FUZZ_REQUIRE(image.Width() > 0 && image.Height() > 0);
    // JPEG is lossy: reading its own output is enough.
    const std::string again = path + ".again" + kSuffix;
    std::string why;
    if (fxhost::ImageFile::CanHold(fxhost::ImageFile::FormatFromName(again), image, &why)) {
        Write(image, again);
        const HostImage back = Read(again, Limits());
        FX_FUZZ_REQUIRE(FX_FUZZ_IMAGE == 3 || SameSamples(image, back));
        std::remove(again.c_str());
    }
    return 0;
}

void fxfuzz::MakeSeeds(SeedWriter& seeds)
{
    const std::string scratch = (seeds.Folder() / "scratch").string() + kSuffix;
    for (const fxhost::ModeInfo& mode : fxhost::AllModes()) {
        for (bool alpha : {false, true}) {
            const HostImage image = Sample(mode.mode, alpha);
            std::string why;
            if (!fxhost::ImageFile::CanHold(fxhost::ImageFile::FormatFromName(scratch), image, &why))
                continue;
            Write(image, scratch);
            seeds.AddFile(std::string(mode.name) + (alpha ? "-alpha" : "") + kSuffix, scratch);
        }
    }
    std::filesystem::remove(scratch);
}
