// The cursors the dialog hands the preview and navigator while picking.
#include "PickingCursors.h"

#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/art/XpmReader.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace fxsuite {

namespace {

constexpr ArtColour kCore{0, 0, 0};
constexpr ArtColour kRim{255, 255, 255};

// The shape's pixels black, a white rim one pixel around them (so the
// cursor shows on dark and light images alike).
XpmText Outlined(int width, int height, const std::function<bool(int, int)>& core)
{
    auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && core(x, y); };
    XpmArt art(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (in(x, y)) {
                art.Pixel(x, y, kCore);
                continue;
            }
            bool rim = false;
            for (int dy = -1; dy <= 1 && !rim; ++dy)
                for (int dx = -1; dx <= 1 && !rim; ++dx)
                    rim = in(x + dx, y + dy);
            if (rim)
                art.Pixel(x, y, kRim);
        }
    return art.Text();
}

bool Between(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Distance of (x, y) from the segment (ax, ay)-(bx, by).
double SegmentDistance(double x, double y, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    double t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

}  // namespace

PickingCursorArt PickingCursorPicture(PickingCursor cursor)
{
    switch (cursor) {
    case PickingCursor::kEyedropper:
        // A pipette from its tip at the hot spot up to the bulb at the top right.
        return {Outlined(16, 16,
                         [](int x, int y) {
                             if (SegmentDistance(x, y, 1, 13, 9, 5) <= 0.8)
                                 return true;
                             if (SegmentDistance(x, y, 8, 4, 11, 7) <= 0.8)  // the collar
                                 return true;
                             return std::hypot(x - 11.5, y - 3.5) <= 2.3;
                         }),
                IPMPoint{1, 13}};
    case PickingCursor::kCrossHair:
        // Two lines through the hot spot with a gap around it, and its own pixel.
        return {Outlined(17, 17,
                         [](int x, int y) {
                             if (x == 8 && y == 8)
                                 return true;
                             return (x == 8 && std::abs(y - 8) >= 3) || (y == 8 && std::abs(x - 8) >= 3);
                         }),
                IPMPoint{8, 8}};
    case PickingCursor::kControlPoint:
        // A ring about the hot spot, short ticks outside it and a dot in it.
        return {Outlined(21, 21,
                         [](int x, int y) {
                             const double d = std::hypot(x - 10.0, y - 10.0);
                             if (d >= 5.5 && d <= 6.5)
                                 return true;
                             if ((x == 10 && (Between(y, 0, 2) || Between(y, 18, 20))) ||
                                 (y == 10 && (Between(x, 0, 2) || Between(x, 18, 20))))
                                 return true;
                             return std::abs(x - 10) <= 1 && std::abs(y - 10) <= 1 && (x == 10 || y == 10);
                         }),
                IPMPoint{10, 10}};
    case PickingCursor::kPin:
        // A push pin: the needle ends at the hot spot, the head at the top right.
        return {Outlined(16, 16,
                         [](int x, int y) {
                             if (SegmentDistance(x, y, 4, 11, 7, 8) <= 0.6)
                                 return true;
                             if (SegmentDistance(x, y, 6, 5, 10, 9) <= 1.0)  // the plate
                                 return true;
                             return SegmentDistance(x, y, 9, 6, 12, 3) <= 1.6;  // the grip
                         }),
                IPMPoint{4, 11}};
    }
    return {XpmArt(1, 1).Text(), IPMPoint{0, 0}};
}

wxImage PickingCursorImage(PickingCursor cursor)
{
    const PickingCursorArt art = PickingCursorPicture(cursor);
    wxImage image = ToWxImage(ReadXpm(art.picture.Lines()));
    if (image.IsOk()) {
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, art.hotSpot.x);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, art.hotSpot.y);
    }
    return image;
}

}  // namespace fxsuite
