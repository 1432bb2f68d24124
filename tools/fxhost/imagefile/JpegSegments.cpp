// A JPEG's segments: which carry metadata, which are left out, and the
// file without one or with an EXIF block added.
#include "MetadataParts.h"

#include <algorithm>

namespace fxhost::meta {

namespace {

// A JPEG application segment as a message names it: its marker and the
// first name near its start (of 3 letters or more, up to 24 shown).
std::string SegmentName(uint8_t marker, std::string_view data)
{
    std::string id;
    for (char c : data.substr(0, 40)) {
        if (c >= 0x20 && c <= 0x7E && id.size() < 24) {
            id += c;
        } else if (id.size() >= 3) {
            break;
        } else {
            id.clear();
        }
        if (id.size() >= 24)
            break;
    }
    if (id.size() < 3)
        id.clear();
    std::string name = "APP" + std::to_string(marker - 0xE0);
    return id.empty() ? name : name + " \"" + id + "\"";
}

// Whether a JPEG segment goes on (EXIF, XMP, the colour profile, IPTC in
// Photoshop's block) or is left out without a word: the format's own (JFIF,
// its thumbnail, a video frame's AVI1), and those of most photographs whose
// loss no one sees (MPF's further pictures, Adobe's colour transform, which
// the writer sets anew, and Ducky's save quality).
bool CarriedOrUnsaid(uint8_t marker, std::string_view data)
{
    const std::string_view xmpId("http://ns.adobe.com/xap/1.0/\0", 29);
    switch (marker) {
    case 0xE0: return StartsWith(data, "JFIF") || StartsWith(data, "JFXX") || StartsWith(data, "AVI1");
    case 0xE1: return StartsWith(data, std::string_view("Exif\0", 5)) || StartsWith(data, xmpId);
    case 0xE2: return StartsWith(data, "ICC_PROFILE") || StartsWith(data, std::string_view("MPF\0", 4));
    case 0xEC: return StartsWith(data, "Ducky");
    case 0xED: return StartsWith(data, "Photoshop 3.0");
    case 0xEE: return StartsWith(data, "Adobe");
    default: return marker < 0xE0 || marker > 0xEF;
    }
}

bool IsJpegPart(Part part, std::string_view marker, std::string_view data)
{
    const std::string_view xmpId("http://ns.adobe.com/xap/1.0/\0", 29);
    switch (part) {
    case Part::Exif: return marker == "\xE1" && StartsWith(data, "Exif");
    case Part::Profile: return marker == "\xE2" && StartsWith(data, "ICC_PROFILE");
    case Part::Xmp: return marker == "\xE1" && StartsWith(data, xmpId);
    case Part::Iptc: return marker == "\xED";
    }
    return false;
}

}  // namespace

std::optional<std::string> WithoutJpegPart(std::string_view f, Part part)
{
    const auto* b = reinterpret_cast<const unsigned char*>(f.data());
    std::string out;
    bool dropped = false;
    size_t at = 2;
    out.assign(f.substr(0, 2));
    while (at + 4 <= f.size() && b[at] == 0xFF) {
        const uint8_t marker = b[at + 1];
        if (marker == 0xDA || marker == 0xD9)
            break;
        const size_t length = Big16(b + at + 2);
        if (length < 2 || length > f.size() - at - 2)
            return std::nullopt;
        if (IsJpegPart(part, f.substr(at + 1, 1), f.substr(at + 4, length - 2)))
            dropped = true;
        else
            out.append(f.substr(at, 2 + length));
        at += 2 + length;
    }
    out.append(f.substr(at));
    if (!dropped)
        return std::nullopt;
    return out;
}

void WalkJpeg(const Source& src, RawParts* found)
{
    RawParts& parts = *found;
    uint64_t at = 2;
    for (int segments = 0; segments < 10000; ++segments) {
        const std::string head = src.Read(at, 4);
        const auto* h = reinterpret_cast<const unsigned char*>(head.data());
        if (head.size() < 4 || h[0] != 0xFF || h[1] == 0xDA || h[1] == 0xD9)
            break;
        const size_t length = Big16(h + 2);
        if (length < 2)
            break;
        if (h[1] >= 0xE0 && h[1] <= 0xEF) {
            const std::string data = src.Read(at + 4, length - 2);
            if (h[1] == 0xE1 && parts.exif.empty() && StartsWith(data, std::string_view("Exif\0\0", 6)))
                parts.exif = data.substr(6);
            else if (h[1] == 0xE1 && parts.xmp.empty() && IsJpegPart(Part::Xmp, "\xE1", data))
                parts.xmp = data.substr(29);
            else if (h[1] == 0xED)
                parts.iptc += data;
            if (!CarriedOrUnsaid(h[1], data)) {
                const std::string name = SegmentName(h[1], data);
                if (std::find(parts.leftSegments.begin(), parts.leftSegments.end(), name) == parts.leftSegments.end())
                    parts.leftSegments.push_back(name);
            }
        }
        at += 2 + length;
    }
}

std::string LeftSegmentsNote(const RawParts& parts)
{
    if (parts.leftSegments.empty())
        return "";
    std::string names;
    for (size_t i = 0; i < parts.leftSegments.size(); ++i)
        names += (i == 0 ? "" : i + 1 == parts.leftSegments.size() ? " and " : ", ") + parts.leftSegments[i];
    return "its " + names + (parts.leftSegments.size() == 1 ? " segment is" : " segments are") +
           " left out: EXIF, XMP, IPTC and the colour profile are carried, no other segment";
}

std::string WithJpegExif(const std::string& f, const std::string& exifBlock)
{
    const auto* b = reinterpret_cast<const unsigned char*>(f.data());
    // After the start and the JFIF segment, where readers look first.
    size_t at = 2;
    while (at + 4 <= f.size() && b[at] == 0xFF && b[at + 1] == 0xE0)
        at += 2 + Big16(b + at + 2);
    const std::string payload = std::string("Exif\0\0", 6) + exifBlock;
    std::string out = f.substr(0, std::min(at, f.size())) + "\xFF\xE1";
    out += char((payload.size() + 2) >> 8);
    out += char((payload.size() + 2) & 0xFF);
    out += payload;
    if (at < f.size())
        out.append(f, at, std::string::npos);
    return out;
}

}  // namespace fxhost::meta
