// EXIF: the metadata fxhost reads from an image file, the block it gives
// the modules, and the tags the dialog's image line reads from a block.
#include "FuzzSupport.h"
#include "ImageReaders.h"

#include <zlib.h>

#include "imagefile/Metadata.h"
#include "imaging/hostservices/ExifReader.h"

namespace fxsuite {
namespace {

// Looks up several tags in a block of arbitrary bytes. The results are dropped, because only the
// reading is exercised: a crash or a sanitizer report is what counts.
void ReadTags(const std::string& block)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(block.data());
    for (uint16_t tag :
         {uint16_t(kExifTagModel), uint16_t(kExifTagIsoSpeed), uint16_t(0x010f), uint16_t(0x829a), uint16_t(0x0132)})
        (void)FindExifTag(bytes, block.size(), tag);
}

// Low byte first, as the II header announces: 400 is 0x0190 and is stored as 90 01.
void Put16(std::string& s, uint16_t v)
{
    s += char(v & 0xff);
    s += char(v >> 8);
}

void Put32(std::string& s, uint32_t v)
{
    Put16(s, uint16_t(v & 0xffff));
    Put16(s, uint16_t(v >> 16));
}

// One directory entry of 2 + 2 + 4 + 4 = 12 bytes. The last field holds the value itself when it
// fits in four bytes, else its offset from the start of the block.
void PutEntry(std::string& s, uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
{
    Put16(s, tag);
    Put16(s, type);
    Put32(s, count);
    Put32(s, value);
}

// A little-endian block: the model as an ASCII text stored after the
// directories, the ISO speed in the EXIF directory.
std::string SampleBlock()
{
    using namespace std::string_literals;
    // The s suffix keeps the zero byte; a plain literal would end before it and shift every offset
    // below.
    std::string s = "II*\0"s;
    Put32(s, 8);
    // The offsets follow the order of the writes below and must change with them: 8 + 2 + 24 + 4 =
    // 38 for the EXIF directory, 38 + 2 + 12 + 4 = 56 for the text.
    const uint32_t ifd0 = 8, exifIfd = ifd0 + 2 + 2 * 12 + 4, text = exifIfd + 2 + 12 + 4;
    Put16(s, 2);
    // Type 2 is ASCII, and its count includes the closing zero: 11 characters and one more make
    // 12.
    PutEntry(s, kExifTagModel, 2, 12, text);
    PutEntry(s, kExifTagExifIfd, 4, 1, exifIfd);
    // No next directory follows; these four bytes are counted in the offsets above.
    Put32(s, 0);
    Put16(s, 1);
    PutEntry(s, kExifTagIsoSpeed, 3, 1, 400);
    Put32(s, 0);
    s += "Camera 9000"s + '\0';
    return s;
}

// The length covers the data alone, while the CRC covers type and data but not the length. Both
// are written most significant byte first.
std::string PngChunk(const std::string& type, const std::string& data)
{
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8)
        s += char((data.size() >> shift) & 0xff);
    const std::string body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    s += body;
    for (int shift = 24; shift >= 0; shift -= 8)
        s += char((crc >> shift) & 0xff);
    return s;
}

}  // namespace
}  // namespace fxsuite

using namespace fxsuite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(fxfuzz::AsText(data, size));
    ReadTags(input);
    std::string warning;
    const fxhost::ImageMetadata metadata = fxhost::ImageMetadata::FromBytes(input, &warning);
    (void)metadata.Orientation();
    // The block built from the metadata goes through the same lookup as the raw input, as a module
    // would receive it.
    if (const std::optional<std::string> block = metadata.ExifBlock())
        ReadTags(*block);
    return 0;
}

void fxfuzz::MakeSeeds(SeedWriter& seeds)
{
    using namespace std::string_literals;
    const std::string block = SampleBlock();
    seeds.Add("block.tif", block);
    const std::string app1 = "Exif\0\0"s + block;
    std::string jpeg = "\xFF\xD8\xFF\xE1"s;
    // The segment length is big-endian and counts its own two bytes but not the marker: 68 bytes
    // of block, 6 of identifier and 2 make 76, stored as 00 4C.
    jpeg += char((app1.size() + 2) >> 8);
    jpeg += char((app1.size() + 2) & 0xff);
    jpeg += app1 + "\xFF\xDA\0\x02"s;
    seeds.Add("exif.jpg", jpeg);
    // Width 1, height 1, depth 8, then four zeros for greyscale and the default methods: the 13
    // bytes an IHDR must have.
    const std::string ihdr = "\0\0\0\1\0\0\0\1\x08\0\0\0\0"s;
    seeds.Add("exif.png",
              "\x89PNG\r\n\x1a\n"s + PngChunk("IHDR", ihdr) + PngChunk("eXIf", block) + PngChunk("IEND", ""));
    // Whole files as other programs write them, metadata blocks among their chunks and markers.
    const std::filesystem::path scratch = seeds.Folder() / "scratch";
    // Each call reuses one scratch file and copies it under the names of its kinds. The scratch
    // files lie in the seed folder, so they are removed below or they would count as seeds.
    fxfuzz::AddTiffKinds(seeds, scratch.string() + ".tif");
    fxfuzz::AddPngKinds(seeds, scratch.string() + ".png");
    fxfuzz::AddJpegKinds(seeds, scratch.string() + ".jpg");
    for (const char* suffix : {".tif", ".png", ".jpg"})
        std::filesystem::remove(scratch.string() + suffix);
}
