// Reading and writing image files in host samples: TIFF, PNG, JPEG, PNM/PAM.
#pragma once

#include <stdexcept>
#include <string>

#include "HostImage.h"

namespace fxhost {

// The reason an image file could not be read or written (without the name).
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ImageFile {
public:
    enum class Format { Unknown, Tiff, Png, Jpeg, Pnm, Pam };

    // Format for writing, from the file name's extension.
    static Format FormatFromName(const std::string& path);
    // Reads any supported file, recognised by its first bytes.
    static HostImage Read(const std::string& path);
    // Writes to a temporary name beside the target and renames it, so a
    // failed write leaves no file behind.
    static void Write(const HostImage& image, const std::string& path);
    // Whether the format can hold the image's mode (and transparency).
    static bool CanHold(Format format, const HostImage& image, std::string* why);
};

// Codecs, one per format; the path is written in place.
HostImage ReadTiff(const std::string& path);
void WriteTiff(const HostImage& image, const std::string& path);
HostImage ReadPng(const std::string& path);
void WritePng(const HostImage& image, const std::string& path);
HostImage ReadJpeg(const std::string& path);
void WriteJpeg(const HostImage& image, const std::string& path);
HostImage ReadPnm(const std::string& path);
void WritePnm(const HostImage& image, const std::string& path, bool pam);

}  // namespace fxhost
