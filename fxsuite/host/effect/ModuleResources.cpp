/*
 * Draws the module's small bitmaps in code and hands them out by number. A table of number ranges
 * gives each picture its size and kind; Draw picks the matching routine, which paints pixel by
 * pixel on a Canvas and turns it into a three-channel BitmapImage. The first lookup draws the
 * whole table into a static map, and later lookups only search that map. Most routines use the
 * entry's place in its range to make neighbouring pictures look different.
 */
#include "ModuleResources.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace fxsuite {

namespace {

// Preset thumbnails are 58 x 14 pixels throughout.
constexpr int32_t kThumbW = 58;
constexpr int32_t kThumbH = 14;

// Each row holds the first number, the count, the width, the height and the kind of art. Ranges
// must not overlap, because the map keeps the first picture stored under a number and ignores a
// later one. The numbers 2100 to 2111 take three rows since 2103 is drawn differently, so the
// entries on either side are counted as separate ranges.
constexpr ModuleBitmapRange kRanges[] = {
    {666, 1, 96, 24, ModuleArt::kLogo},
    {667, 1, 16, 16, ModuleArt::kHighlightsIcon},
    {668, 1, 16, 16, ModuleArt::kShadowsIcon},
    {1000, 20, kThumbW, kThumbH, ModuleArt::kBiColour},
    {1500, 3, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {1599, 19, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {1800, 4, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {2010, 16, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {2100, 3, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {2103, 1, kThumbW, kThumbH, ModuleArt::kOffEntry},
    {2104, 8, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {2200, 3, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {2300, 3, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {2400, 4, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {2500, 7, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {2600, 5, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {2700, 6, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {2800, 6, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {2900, 2, kThumbW, kThumbH, ModuleArt::kLightCentre},
    {3200, 4, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {3300, 3, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {3400, 11, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {3500, 3, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {3600, 5, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {3700, 4, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {3800, 4, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {3900, 2, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {4000, 6, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {4100, 6, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {4200, 8, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {4300, 3, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {4400, 7, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {4500, 12, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {4700, 4, kThumbW, kThumbH, ModuleArt::kLightCentre},
    {4800, 3, kThumbW, kThumbH, ModuleArt::kLightCentre},
    {4900, 4, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {5000, 6, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {5100, 4, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {5200, 5, kThumbW, kThumbH, ModuleArt::kThumbnail},
    {5300, 5, kThumbW, kThumbH, ModuleArt::kThumbnail},
};

struct Rgb {
    int r, g, b;
};

// A saturated colour around the hue wheel, hue in 0..359.
Rgb HueColour(int hue)
{
    // The wheel has six sectors of 60 degrees; in each, one channel moves while the other two stay
    // at 0 or 255. Hue 90 is sector 1 with f = 30 * 255 / 60 = 127, giving {128, 255, 0}. A hue of
    // 360 would land in the default case and give magenta instead of red, so callers must stay
    // below it.
    const int sector = hue / 60;
    const int f = (hue % 60) * 255 / 60;
    switch (sector) {
    case 0: return {255, f, 0};
    case 1: return {255 - f, 255, 0};
    case 2: return {0, 255, f};
    case 3: return {0, 255 - f, 255};
    case 4: return {f, 0, 255};
    default: return {255, 0, 255 - f};
    }
}

// Integer blend: t = 0 gives a, t = scale gives b, and scale must not be 0. A loop whose t stops
// at scale - 1 never quite reaches b: Mix(40, 20, 23, 24) is 40 - 19 = 21.
int Mix(int a, int b, int t, int scale) { return a + (b - a) * t / scale; }

// Pixels lie row by row, three bytes each, with no padding between rows. Put clamps the colour but
// not the position, so x and y must lie inside the canvas. Finish moves the buffer out, so it has
// to be the last call on a canvas.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), pixels_(std::size_t(w) * std::size_t(h) * 3, 0) {}
    void Put(int x, int y, Rgb c)
    {
        uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(w_) + std::size_t(x)) * 3];
        p[0] = uint8_t(std::clamp(c.r, 0, 255));
        p[1] = uint8_t(std::clamp(c.g, 0, 255));
        p[2] = uint8_t(std::clamp(c.b, 0, 255));
    }
    BitmapImage Finish() { return BitmapImage(w_, h_, 3, std::move(pixels_)); }
    int W() const { return w_; }
    int H() const { return h_; }

private:
    int w_, h_;
    std::vector<uint8_t> pixels_;
};

// Brightness 0..255 of a disc of radius r around (cx, cy), soft at its edge.
int Disc(double x, double y, double cx, double cy, double r)
{
    const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    // Coverage falls from 1 to 0 over one pixel, from r - 0.5 to r + 0.5. Exactly on the radius it
    // is 0.5, which gives 127.
    const double t = std::clamp(r + 0.5 - d, 0.0, 1.0);
    return int(t * 255.0);
}

// A dark slate band with a lens mark and a ramp through the hue wheel.
BitmapImage DrawLogo(int w, int h)
{
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgb bg{Mix(40, 20, y, h), Mix(44, 24, y, h), Mix(52, 30, y, h)};
            // The ramp starts right of the square that holds the lens and is four rows high, rows
            // 10 to 13 when h is 24.
            if (x >= h && y >= h / 2 - 2 && y <= h / 2 + 1) {
                // Spreads the columns over hues 0 to 359: at 96 x 24 the last column gives 71 *
                // 359 / 71 = 359, still within HueColour's range. The max keeps the divisor from
                // becoming 0.
                const Rgb hue = HueColour((x - h) * 359 / std::max(1, w - h - 1));
                bg = {Mix(bg.r, hue.r, 3, 4), Mix(bg.g, hue.g, 3, 4), Mix(bg.b, hue.b, 3, 4)};
            }
            const double r = h / 2.0 - 2.0;
            // Subtracting a disc two pixels smaller leaves a ring. The smaller disc never covers
            // more than the larger one, so the difference cannot be negative.
            const int ring = Disc(x, y, h / 2.0, h / 2.0, r) - Disc(x, y, h / 2.0, h / 2.0, r - 2.0);
            const int core = Disc(x, y, h / 2.0 - 1.5, h / 2.0 - 1.5, r / 3.0);
            const int light = std::clamp(ring + core, 0, 255);
            c.Put(x, y, {Mix(bg.r, 235, light, 255), Mix(bg.g, 235, light, 255), Mix(bg.b, 240, light, 255)});
        }
    }
    return c.Finish();
}

// A disc on a mid-grey square: white for highlights, black for shadows.
BitmapImage DrawIcon(int w, int h, int discValue)
{
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The centre at (w - 1) / 2 lies midway between the outer pixels, so the disc is
            // symmetric. At 16 x 16 the radius is 6 around 7.5, which leaves the two outermost
            // rows and columns plain grey.
            const int cover = Disc(x, y, (w - 1) / 2.0, (h - 1) / 2.0, std::min(w, h) / 2.0 - 2.0);
            const int v = Mix(128, discValue, cover, 255);
            c.Put(x, y, {v, v, v});
        }
    }
    return c.Finish();
}

// A ramp from a dark to a light tone of a hue chosen by the number, with a
// bright notch whose place tells the entries of one range apart.
BitmapImage DrawThumbnail(int w, int h, int32_t id, int index, int count)
{
    Canvas c(w, h);
    // Neighbouring numbers land 47 degrees apart: 1500 gives hue 300 and 1501 gives 347. The
    // product is unsigned, so the remainder is never negative.
    const Rgb hue = HueColour(int((uint32_t(id) * 47u) % 360u));
    // Places the notch's middle column from 2 to w - 3, so that its three columns stay clear of
    // the frame. With w = 58 and three entries the places are 2, 28 and 55. A single entry takes
    // the middle, which also avoids dividing by 0.
    const int notch = count > 1 ? 2 + index * (w - 5) / (count - 1) : w / 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Each channel runs from a quarter of its value towards one moved two thirds of the
            // way to white: a channel of 0 goes from 0 towards 170, one of 255 from 63 towards
            // 255.
            Rgb p{Mix(hue.r / 4, 255 - (255 - hue.r) / 3, x, w), Mix(hue.g / 4, 255 - (255 - hue.g) / 3, x, w),
                  Mix(hue.b / 4, 255 - (255 - hue.b) / 3, x, w)};
            if (y == 0 || y == h - 1 || x == 0 || x == w - 1)
                p = {60, 60, 60};
            else if (x >= notch - 1 && x <= notch + 1 && y >= h / 4 && y < h - h / 4)
                p = {255, 255, 255};
            c.Put(x, y, p);
        }
    }
    return c.Finish();
}

// A light centre fading to a dark surround; the entries stretch the light
// from a circle towards the thumbnail's own proportions.
BitmapImage DrawLightCentre(int w, int h, int index, int count)
{
    Canvas c(w, h);
    const double cx = (w - 1) / 2.0;
    const double cy = (h - 1) / 2.0;
    // Index 0 gives a circle and the last index the full half width. In a range of four at 58 x
    // 14, rx goes from 7 through about 14.3 and 21.7 to 29, while ry stays 7.
    const double stretch = count > 1 ? double(index) / double(count - 1) : 0.0;
    const double rx = (h / 2.0) + stretch * (w / 2.0 - h / 2.0);
    const double ry = h / 2.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double dx = (x - cx) / rx;
            const double dy = (y - cy) / ry;
            // Capped at 1, so that everything outside the ellipse keeps the darkest value, 235 -
            // 205 = 30, instead of falling below 0.
            const double d = std::min(1.0, std::sqrt(dx * dx + dy * dy));
            const int v = int(235.0 - d * d * 205.0);
            c.Put(x, y, {v, v, v});
        }
    }
    return c.Finish();
}

// A flat grey with a dark cross from corner to corner.
BitmapImage DrawOffEntry(int w, int h)
{
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int along = x * (h - 1);
            // Both diagonals are tested with the division multiplied out, so integers suffice. The
            // limit w makes each line reach about one row up and down: at 58 x 14, column 20 gives
            // 260, and only rows 4 (228) and 5 (285) lie within 58 of it on the falling diagonal.
            const bool cross = std::abs(along - y * (w - 1)) < w || std::abs(along - (h - 1 - y) * (w - 1)) < w;
            const bool border = y == 0 || y == h - 1 || x == 0 || x == w - 1;
            const int v = border ? 60 : (cross ? 70 : 170);
            c.Put(x, y, {v, v, v});
        }
    }
    return c.Finish();
}

// The bi-colour filter sets in their order: lower, middle and upper colour
// as signed offsets per channel, one step three levels around mid-grey.
constexpr int8_t kBiColourSets[20][9] = {
    {15, 12, -5, 0, -10, -20, -20, -23, -25},   {12, 10, -5, -4, -7, -14, -11, -15, -30},
    {15, 10, -5, -2, -7, -14, -8, -15, -30},    {25, 15, -15, 15, 5, -15, -10, -25, -40},
    {25, 15, -25, -15, 5, 15, -40, -25, -10},   {25, 5, -25, -15, 5, 15, -35, -30, -10},
    {20, 20, -20, -10, -5, 0, -30, -20, -10},   {20, 0, -25, -15, -10, -5, -30, -25, -20},
    {15, 12, -5, -5, -5, -20, -20, -17, -25},   {17, 11, -9, -19, -10, -19, -30, -19, -25},
    {17, 12, -5, -29, -12, -29, -40, -22, -35}, {25, 15, -15, 8, 12, -15, -20, -25, -30},
    {8, 12, -5, -10, -5, -20, -20, -17, -25},   {10, 11, -9, -19, -10, -19, -30, -19, -25},
    {10, 12, 2, -10, -6, -6, -20, -10, -12},    {15, 10, -10, 7, 8, -15, -10, -15, -20},
    {8, -1, -3, -2, -10, -5, -7, -16, -3},      {8, -1, -3, -2, -10, -8, -3, -16, -9},
    {8, -1, 2, -2, -10, -3, -3, -16, -4},       {10, -3, -12, 6, -6, -5, 10, -10, -5},
};

// A vertical gradient of a set's colours, the upper one on top, inside a
// grey frame.
BitmapImage DrawBiColour(int w, int h, int index)
{
    Canvas c(w, h);
    // The remainder keeps the index inside the 20 sets; the range starting at 1000 has just as
    // many entries, so each one gets its own set.
    const int8_t* set = kBiColourSets[index % 20];
    auto colour = [&](int which, int t, int scale) {
        // which: 0 lower, 1 middle, 2 upper; t / scale of the way to the next one down.
        const int8_t* from = set + 3 * which;
        const int8_t* to = set + 3 * std::max(which - 1, 0);
        // The blend is done in table steps and then tripled, so tones change in jumps of three
        // levels. The first set's upper colour, -20, -23, -25, becomes {68, 59, 53}. The table's
        // extremes, -40 and 25, give 8 and 203, so no channel is clipped.
        return Rgb{128 + 3 * Mix(from[0], to[0], t, scale), 128 + 3 * Mix(from[1], to[1], t, scale),
                   128 + 3 * Mix(from[2], to[2], t, scale)};
    };
    // The number of steps between the first and last inner row, 11 for a height of 14; it is also
    // the divisor of both blends and so must not be 0.
    const int inner = std::max(h - 3, 1);  // rows 1 .. h - 2
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (y == 0 || y == h - 1 || x == 0 || x == w - 1) {
                c.Put(x, y, {150, 150, 150});
                continue;
            }
            // Doubled so that each half of the gradient spans a full inner. With h = 14, row 6 has
            // t = 10 and still blends upper to middle, row 7 has t = 12 and is 1/11 of the way
            // from middle to lower, and row 12 has t = 22, which is exactly the lower colour.
            const int t = (y - 1) * 2;  // 0 .. 2 x inner, upper to lower
            c.Put(x, y, t < inner ? colour(2, t, inner) : colour(1, t - inner, inner));
        }
    }
    return c.Finish();
}

BitmapImage Draw(const ModuleBitmapRange& range, int32_t id)
{
    // The place within the range, from 0 to count - 1; the routines that vary by entry rely on
    // these bounds.
    const int index = int(id - range.first);
    switch (range.art) {
    case ModuleArt::kLogo: return DrawLogo(range.width, range.height);
    case ModuleArt::kHighlightsIcon: return DrawIcon(range.width, range.height, 255);
    case ModuleArt::kShadowsIcon: return DrawIcon(range.width, range.height, 0);
    case ModuleArt::kLightCentre: return DrawLightCentre(range.width, range.height, index, range.count);
    case ModuleArt::kOffEntry: return DrawOffEntry(range.width, range.height);
    case ModuleArt::kBiColour: return DrawBiColour(range.width, range.height, index);
    // Leaves the switch for the shared return below, which would also draw a kind that has no case
    // of its own.
    case ModuleArt::kThumbnail: break;
    }
    return DrawThumbnail(range.width, range.height, id, index, range.count);
}

// Drawn once, on first lookup; the map's nodes never move, so handles stay valid.
const std::map<int32_t, BitmapImage>& Pictures()
{
    // A function-local static is initialised once even when several threads ask at the same time;
    // the others wait until the drawing is done.
    static const std::map<int32_t, BitmapImage> pictures = [] {
        std::map<int32_t, BitmapImage> drawn;
        for (const ModuleBitmapRange& range : kRanges) {
            for (int32_t i = 0; i < range.count; ++i)
                drawn.emplace(range.first + i, Draw(range, range.first + i));
        }
        return drawn;
    }();
    return pictures;
}

}  // namespace

std::span<const ModuleBitmapRange> ModuleBitmapRanges() { return kRanges; }

// The answered pointer refers to the entry inside the static map, so the caller must not free it.
// A number outside the ranges gives null.
const BitmapImage* FindModuleBitmap(int32_t id)
{
    const auto& pictures = Pictures();
    const auto found = pictures.find(id);
    return found == pictures.end() ? nullptr : &found->second;
}

}  // namespace fxsuite
