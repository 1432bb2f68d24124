// What a photograph carries besides its pixels: EXIF, XMP, IPTC and the
// colour profile, read from the input and written into the output.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "HostImage.h"
#include "ImageFile.h"

namespace fxhost {

class ImageMetadata {
public:
    ImageMetadata();
    ~ImageMetadata();
    ImageMetadata(ImageMetadata&&) noexcept;
    ImageMetadata& operator=(ImageMetadata&&) noexcept;

    // From a JPEG, PNG or TIFF file's bytes; other files carry nothing here.
    // Metadata that cannot be read is left out, never fatal: *warning then
    // says what was left out and why (empty when all was read).
    static ImageMetadata FromBytes(std::string_view file, std::string* warning);
    // The same from a file; one that cannot be opened carries nothing.
    static ImageMetadata FromFile(const std::string& path, std::string* warning);

    bool HasExif() const;
    // How the stored pixels are turned to be seen upright (1..8); 1 when the
    // file says nothing or something out of range.
    int Orientation() const;
    // Records the orientation of the pixels that go on (in EXIF and XMP).
    void SetOrientation(int orientation);

    // The resolution the EXIF block states in dots per inch, else (0/0,
    // or none) the one a JPEG's APP13 block states; 0 when neither states
    // one that makes sense.
    double Dpi() const;
    // What the image writer itself puts into the file: a TIFF's white point
    // and primaries, which the metadata step cannot add to a TIFF.
    void PrepareWrite(WriteOptions* options) const;

    // The EXIF block as a module is given it: TIFF-structured, its offsets
    // counting from its first byte, the maker note byte for byte where it
    // lay. Nothing when the file had no EXIF.
    std::optional<std::string> ExifBlock() const;

    // Puts the metadata into an image file just written (JPEG, TIFF or
    // PNG; other formats are left as they are), for pixels of the given
    // size and (host) mode: the software is named, the EXIF thumbnail, which no
    // longer shows the image, is dropped, and a colour profile is kept only
    // for the colour model it describes. A PNG's colour and text chunks go
    // into a PNG, its text into the XMP of the others. What is left out (an
    // EXIF block that cannot be written, a maker note a TIFF cannot keep
    // right) the answer says, one sentence each (else it is empty).
    // Throws ImageError when the file cannot take its metadata.
    std::string WriteInto(const std::string& path, int width, int height, int16_t mode) const;
    // Whether a file the codec's writer made of pixels in `mode` at `dpi`
    // (0: none), with the software named, already holds all WriteInto
    // would put in it, so the file need not be rewritten.
    bool HeldByWriter(const Codec& codec, int16_t mode, double dpi) const;
    // The name WriteInto gives the software.
    static const char* Software();

private:
    // From the file at `path`, or from `bytes` when no path is given.
    static ImageMetadata Read(const std::string* path, std::string_view bytes, std::string* warning);
    // The EXIF block (JPEG, PNG) and the PNG chunks the library does not
    // write, put into the file at `path`.
    void AddOwnParts(const std::string& path, bool jpeg, const std::string& exifBlock, bool namedProfile) const;

    struct Data;
    std::unique_ptr<Data> d_;
};

// The stored pixels turned as an EXIF orientation says, so they are seen
// upright; 1 and values out of range leave them as they are.
HostImage TurnUpright(const HostImage& stored, int orientation);

}  // namespace fxhost
