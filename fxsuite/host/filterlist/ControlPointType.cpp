/*
 * Builds the slider list of a control-point type, and the one selection type that is shared. The
 * four public add methods funnel into Add, which appends the item to a vector and records its
 * index under its name in a map, so a lookup goes from name to index to item. The shared type is
 * made on first request, with an icon decoded from the text table below and a tooltip looked up at
 * that moment, and lives until it is deleted explicitly. GetItem reserves index -1 for the size
 * slider, which no type owns.
 */
#include "ControlPointType.h"

#include "localization/LocalizationTable.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

namespace fxsuite {

namespace {

// Owned here. Null before the first request and again after deletion, which is how the getter
// knows to build.
ControlPointType* g_selectionType = nullptr;

// The opacity icon: 16 grey levels running from black at the top left to
// white at the bottom right.
const char* const kOpacityIconXpm[] = {
    "7 7 16 1",    "0 c #000000", "1 c #111111", "2 c #222222", "3 c #333333", "4 c #444444",
    "5 c #555555", "6 c #666666", "7 c #777777", "8 c #888888", "9 c #999999", "a c #AAAAAA",
    "b c #BBBBBB", "c c #CCCCCC", "d c #DDDDDD", "e c #EEEEEE", "f c #FFFFFF", "0000111",
    "2223334",     "4455566",     "6777888",     "999aaab",     "bbcccdd",     "deeefff",
};

// Decodes an XPM of one character per pixel and "#RRGGBB" colours into RGB
// bytes. Anything else gives an empty image.
BitmapImage DecodeXpm(const char* const* xpm, std::size_t lines)
{
    int width = 0, height = 0, colours = 0, perPixel = 0;
    // The tests run left to right, so the counts are known to be positive before they are cast to
    // size_t. The exact line count keeps the xpm indexes below in bounds: the opacity icon has 1
    // header, 16 colours and 7 rows, 24 lines.
    if (lines == 0 || std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 || perPixel != 1 ||
        width <= 0 || height <= 0 || colours <= 0 || colours > 256 ||
        lines != 1 + static_cast<std::size_t>(colours) + static_cast<std::size_t>(height))
        return BitmapImage();

    // Indexed by the byte value of the pixel character, hence 256 entries; known tells a declared
    // black from a character never declared.
    struct Rgb {
        bool known = false;
        uint8_t value[3] = {0, 0, 0};
    } palette[256];
    for (int i = 0; i < colours; ++i) {
        const char* line = xpm[1 + i];
        unsigned rgb = 0;
        // One key character, the four of " c #" and six digits make 11.
        if (std::strlen(line) != 11 || std::strncmp(line + 1, " c #", 4) != 0 ||
            std::sscanf(line + 5, "%6x", &rgb) != 1)
            return BitmapImage();
        // Without the cast a character above 127 would be a negative index where char is signed.
        Rgb& entry = palette[static_cast<unsigned char>(line[0])];
        entry.known = true;
        // Each cast keeps the low byte: 0xAABBCC shifted by 8 is 0xAABB, stored as 0xBB.
        entry.value[0] = static_cast<uint8_t>(rgb >> 16);
        entry.value[1] = static_cast<uint8_t>(rgb >> 8);
        entry.value[2] = static_cast<uint8_t>(rgb);
    }

    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        const char* row = xpm[1 + colours + y];
        // Checked before the loop, which reads width characters without looking for the end of the
        // string.
        if (std::strlen(row) != static_cast<std::size_t>(width))
            return BitmapImage();
        for (int x = 0; x < width; ++x) {
            const Rgb& entry = palette[static_cast<unsigned char>(row[x])];
            if (!entry.known)
                return BitmapImage();
            pixels.insert(pixels.end(), entry.value, entry.value + 3);
        }
    }
    return BitmapImage(width, height, 3, std::move(pixels));
}

}  // namespace

ControlPointType::ControlPointType(const wxString& name, const wxString& tooltip) : name_(name), tooltip_(tooltip) {}

// Ends every pointer GetItem gave out for this type's own items; the size item is not in the list
// and lives on.
ControlPointType::~ControlPointType()
{
    items_.clear();
    positions_.clear();
}

void ControlPointType::Add(const wxString& name, const wxString& text, const BitmapImage& bitmap,
                           const wxString& tooltip, ControlPointItem::Range range,
                           const ControlPointItem::Range* proposed, const wxString& unit,
                           const wxString& minDescription, const wxString& maxDescription, bool integerValues,
                           double increment)
{
    // Taken before the append, so it is the index the new item will have.
    const int position = GetItemCount();
    // Translated once, here, so the item holds plain text and a later change of table does not
    // reach it.
    const wxString maxText = maxDescription.StartsWith("@") ? TranslateKeyW(maxDescription) : maxDescription;
    items_.push_back(std::make_unique<ControlPointItem>(name, text, bitmap, tooltip, range, proposed, unit,
                                                        minDescription, maxText, integerValues, increment));
    // A repeated name points at the newer item; the older one stays listed.
    positions_[name] = position;
}

void ControlPointType::AddItem(const wxString& name, const wxString& text, const wxString& tooltip, double min,
                               double max, const wxString& unit, const wxString& minDescription,
                               const wxString& maxDescription, bool integerValues, double increment)
{
    Add(name, text, BitmapImage(), tooltip, {min, max}, nullptr, unit, minDescription, maxDescription, integerValues,
        increment);
}

void ControlPointType::AddItemWithProposedRange(const wxString& name, const wxString& text, const wxString& tooltip,
                                                double min, double max, double proposedMin, double proposedMax,
                                                const wxString& unit, const wxString& minDescription,
                                                const wxString& maxDescription, bool integerValues, double increment)
{
    // Passing an address rather than null is what sets the item's flag, even when both ranges are
    // equal.
    const ControlPointItem::Range proposed{proposedMin, proposedMax};
    Add(name, text, BitmapImage(), tooltip, {min, max}, &proposed, unit, minDescription, maxDescription, integerValues,
        increment);
}

void ControlPointType::AddBitmapItem(const wxString& name, const BitmapImage& bitmap, const wxString& tooltip,
                                     double min, double max, const wxString& unit, const wxString& minDescription,
                                     const wxString& maxDescription, bool integerValues, double increment)
{
    Add(name, wxString(), bitmap, tooltip, {min, max}, nullptr, unit, minDescription, maxDescription, integerValues,
        increment);
}

void ControlPointType::AddBitmapItemWithProposedRange(const wxString& name, const BitmapImage& bitmap,
                                                      const wxString& tooltip, double min, double max,
                                                      double proposedMin, double proposedMax, const wxString& unit,
                                                      const wxString& minDescription, const wxString& maxDescription,
                                                      bool integerValues, double increment)
{
    const ControlPointItem::Range proposed{proposedMin, proposedMax};
    Add(name, wxString(), bitmap, tooltip, {min, max}, &proposed, unit, minDescription, maxDescription, integerValues,
        increment);
}

void ControlPointType::BeginAdvancedItems() { advancedStart_ = static_cast<int>(positions_.size()); }

// Items are held by pointer, so one returned here stays valid while more are added to the type.
ControlPointItem* ControlPointType::GetItem(int index) const
{
    // Must come before the range test, which would turn -1 into null.
    if (index == -1)
        return GetDefaultSizeItem();
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

// The -1 for an unknown name is also GetItem's index for the size slider, so test for it before
// passing the result on.
int ControlPointType::GetItemPosition(const wxString& name) const
{
    const auto found = positions_.find(name);
    return found == positions_.end() ? -1 : found->second;
}

ControlPointType* GetSelectionControlPointType()
{
    if (!g_selectionType) {
        auto type = std::make_unique<ControlPointType>("selection", wxString());
        type->AddBitmapItem("opacity", DecodeXpm(kOpacityIconXpm, std::size(kOpacityIconXpm)),
                            TranslateKey("@IPMHost.SelectionCP.Opacity.Tooltip"), 0.0, 100.0, "%", wxString(),
                            wxString(), true, 0.0);
        // Stored only once complete: if a step above throws, the unique_ptr frees the type and the
        // next call starts afresh.
        g_selectionType = type.release();
    }
    return g_selectionType;
}

void DeleteSelectionControlPointType()
{
    delete g_selectionType;
    // Makes the next request build anew, and a second delete in a row a no-op, since deleting null
    // does nothing.
    g_selectionType = nullptr;
}

}  // namespace fxsuite
