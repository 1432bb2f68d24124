// Which reader each image fuzz target calls, chosen by the target's own name
// (FX_FUZZ_TARGET, set by fx_fuzz_target), so no second number or list can
// wire a target to another format's reader. A target with no row here does
// not compile; fuzz_image_readers_test checks that each row's reader, writer
// and starting kinds are of the format the row is named for.
#pragma once

#include "FuzzSupport.h"

#include "imagefile/HostImage.h"
#include "imagefile/ImageFile.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace fxfuzz {

struct ImageReader {
    std::string_view target;  // fuzz_<target>
    std::string_view suffix;  // of the file the reader is given
    fxhost::HostImage (*read)(const std::string& path, const fxhost::ReadLimits& limits);
    void (*write)(const fxhost::HostImage& image, const std::string& path);
    // Files of the kinds other programs write, made through the format's
    // library (or byte by byte where it has none); `scratch` is a file name
    // of the format's suffix the maker may use.
    void (*addKinds)(SeedWriter& seeds, const std::string& scratch);
};

// Each row's entry points by their formats' names, so a row reads as what it wires.
namespace reader {
inline fxhost::HostImage Tiff(const std::string& p, const fxhost::ReadLimits& l) { return fxhost::ReadTiff(p, l); }
inline fxhost::HostImage Png(const std::string& p, const fxhost::ReadLimits& l) { return fxhost::ReadPng(p, l); }
inline fxhost::HostImage Jpeg(const std::string& p, const fxhost::ReadLimits& l) { return fxhost::ReadJpeg(p, l); }
inline fxhost::HostImage Pnm(const std::string& p, const fxhost::ReadLimits& l) { return fxhost::ReadPnm(p, l); }
}  // namespace reader
namespace writer {
inline void Tiff(const fxhost::HostImage& image, const std::string& path) { fxhost::WriteTiff(image, path); }
inline void Png(const fxhost::HostImage& image, const std::string& path) { fxhost::WritePng(image, path); }
inline void Jpeg(const fxhost::HostImage& image, const std::string& path) { fxhost::WriteJpeg(image, path); }
inline void Pam(const fxhost::HostImage& image, const std::string& path) { fxhost::WritePnm(image, path, true); }
}  // namespace writer

void AddTiffKinds(SeedWriter& seeds, const std::string& scratch);
void AddPngKinds(SeedWriter& seeds, const std::string& scratch);
void AddJpegKinds(SeedWriter& seeds, const std::string& scratch);
void AddPnmKinds(SeedWriter& seeds, const std::string& scratch);

inline constexpr ImageReader kImageReaders[] = {
    {"fxhost_tiff", ".tif", reader::Tiff, writer::Tiff, AddTiffKinds},
    {"fxhost_png", ".png", reader::Png, writer::Png, AddPngKinds},
    {"fxhost_jpeg", ".jpg", reader::Jpeg, writer::Jpeg, AddJpegKinds},
    {"fxhost_pnm", ".pam", reader::Pnm, writer::Pam, AddPnmKinds},
};

// The row of a target; at compile time a name without one is an error.
consteval const ImageReader& ImageReaderFor(std::string_view target)
{
    for (const ImageReader& row : kImageReaders)
        if (row.target == target)
            return row;
    throw std::logic_error("no image reader is named for this fuzz target");
}

}  // namespace fxfuzz
