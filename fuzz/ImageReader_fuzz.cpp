// fxhost's image readers, one program per format (its row in ImageReaders.h). A file
// is either read whole or refused with an ImageError; what is read writes
// a file that reads back to the same image.
#include "ImageReaders.h"

#include "fxplugin.h"
#include "imagefile/CodecTable.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using fxhost::HostImage;

// The row of this target, by the name the build gave it.
constexpr const fxfuzz::ImageReader& kReader = fxfuzz::ImageReaderFor(FX_FUZZ_TARGET);
constexpr bool kLossy = kReader.write == fxfuzz::writer::Jpeg;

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

// The bytes as a stream whose format reads only as far as its layout says:
// followed as they come, in blocks, never read back past what came.
void FollowAsStream(const uint8_t* data, size_t size)
{
    constexpr size_t kHead = 16;
    const fxhost::Codec* codec = fxhost::CodecOfHead(data, std::min(size, kHead));
    if (!codec || !codec->streamExtent || size < kHead)
        return;
    uint64_t have = kHead;
    const fxhost::StreamExtent::ReadAt at = [&](uint64_t offset, unsigned char* to, size_t n) {
        FX_FUZZ_REQUIRE(offset <= have && n <= have - offset);
        std::memcpy(to, data + offset, n);
    };
    try {
        const auto extent = codec->streamExtent(data, kHead, uint64_t(64) << 20, Limits());
        for (uint64_t want = extent->Want(have, at); have < want && have < size; want = extent->Want(have, at))
            have = std::min<uint64_t>({want, size, have + 4096});
    } catch (const fxhost::ImageError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FollowAsStream(data, size);
    const std::string path = fxfuzz::InputFile(data, size, kReader.suffix);
    HostImage image;
    try {
        image = kReader.read(path, Limits());
    } catch (const fxhost::ImageError&) {
        return 0;
    }
    FX_FUZZ_REQUIRE(image.Width() > 0 && image.Height() > 0);
    // JPEG is lossy: reading its own output is enough.
    const std::string again = path + ".again" + std::string(kReader.suffix);
    std::string why;
    if (fxhost::ImageFile::CanHold(fxhost::CodecOfName(again), image, &why)) {
        kReader.write(image, again);
        const HostImage back = kReader.read(again, Limits());
        FX_FUZZ_REQUIRE(kLossy || SameSamples(image, back));
        std::remove(again.c_str());
    }
    return 0;
}

void fxfuzz::MakeSeeds(SeedWriter& seeds)
{
    const std::string scratch = (seeds.Folder() / "scratch").string() + std::string(kReader.suffix);
    for (const fxhost::ModeInfo& mode : fxhost::AllModes()) {
        for (bool alpha : {false, true}) {
            const HostImage image = Sample(mode.mode, alpha);
            std::string why;
            if (!fxhost::ImageFile::CanHold(fxhost::CodecOfName(scratch), image, &why))
                continue;
            kReader.write(image, scratch);
            seeds.AddFile(std::string(mode.name) + (alpha ? "-alpha" : "") + std::string(kReader.suffix), scratch);
        }
    }
    kReader.addKinds(seeds, scratch);
    if constexpr (kLossy) {
        // A valid JPEG of a precision this build does not decode.
        kReader.write(Sample(plugInModeRGBColor, false), scratch);
        std::ifstream in(scratch, std::ios::binary);
        std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t sof = jpeg.find("\xFF\xC0");
        if (sof != std::string::npos && sof + 4 < jpeg.size()) {
            jpeg[sof + 4] = 12;
            seeds.Add("rgb-12bit.jpg", jpeg);
        }
    }
    std::filesystem::remove(scratch);
}
