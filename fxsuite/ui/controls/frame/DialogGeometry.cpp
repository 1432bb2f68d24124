/*
 * Works out where a dialog should open and which rectangles form its outline, using plain values
 * instead of a window. Stored keys are read into optional fields, scaled if the primary display
 * has changed, pulled into the desktop and then checked for parts that no monitor shows; when no
 * simple move or cut helps, centred defaults take over. The outline code is separate: it tests
 * pixels near the top and bottom edges and merges equal rows into rectangles. Nothing here keeps
 * state between calls, apart from what is written to the store.
 */
#include "DialogGeometry.h"

#include <wx/confbase.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace fxsuite {

namespace {

// Reads the value as text, so that a malformed number can be told from a valid one: " 12 " gives
// 12, while "12px" counts as missing. The range test matters where long is wider than 32 bits.
std::optional<int> ReadInt(const wxConfigBase& store, const wxString& key)
{
    wxString text;
    if (!store.Read(key, &text))
        return std::nullopt;
    long value = 0;
    if (!text.Trim().Trim(false).ToLong(&value) || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<int> Positive(std::optional<int> value) { return value && *value > 0 ? value : std::nullopt; }

int Truncate(double value)
{
    // Stored values are 32-bit and factors are at most a display ratio,
    // but keep the conversion defined whatever comes in.
    return static_cast<int>(std::clamp(std::trunc(value), double(INT32_MIN), double(INT32_MAX)));
}

// Both values must be at most 1 to count as fractions: 0.5 and 0.5 on 1920 x 1080 give 960 x 540
// at (480, 270). With 0.5 and 400 both are pixels, and the width truncates to 0 before the minimum
// raises it. The minimum is applied last, so it may exceed the display and make the position
// negative.
wxRect Defaults(const wxSize& primary, const wxSize& minimum, double defaultWidth, double defaultHeight)
{
    double w = defaultWidth, h = defaultHeight;
    if (defaultWidth <= 1.0 && defaultHeight <= 1.0) {
        w *= primary.x;
        h *= primary.y;
    }
    const int width = std::max(Truncate(std::clamp(w, 0.0, double(primary.x))), minimum.x);
    const int height = std::max(Truncate(std::clamp(h, 0.0, double(primary.y))), minimum.y);
    return wxRect((primary.x - width) / 2, (primary.y - height) / 2, width, height);
}

wxRect BoundingBox(const std::vector<wxRect>& rects)
{
    wxRect box;
    for (const wxRect& r : rects)
        box = box.IsEmpty() ? r : box.Union(r);
    return box;
}

}  // namespace

StoredDialogGeometry ReadDialogGeometry(const wxConfigBase& store, const wxString& prefix)
{
    StoredDialogGeometry stored;
    stored.x = ReadInt(store, prefix + "DialogX");
    stored.y = ReadInt(store, prefix + "DialogY");
    stored.width = ReadInt(store, prefix + "DialogWidth");
    stored.height = ReadInt(store, prefix + "DialogHeight");
    stored.displayWidth = ReadInt(store, prefix + "DisplayWidth");
    stored.displayHeight = ReadInt(store, prefix + "DisplayHeight");
    bool state = false;
    stored.state = store.Read(prefix + "DialogState", &state) && state;
    // The O sizes are needed only in this state, where RestoreDialogGeometry takes them in place
    // of the ordinary width and height.
    if (stored.state) {
        stored.oWidth = ReadInt(store, prefix + "DialogOWidth");
        stored.oHeight = ReadInt(store, prefix + "DialogOHeight");
    }
    return stored;
}

void WriteDialogGeometry(wxConfigBase& store, const wxString& prefix, const wxRect& geometry,
                         const wxSize& primaryDisplay)
{
    store.Write(prefix + "DialogX", long(geometry.x));
    store.Write(prefix + "DialogY", long(geometry.y));
    store.Write(prefix + "DialogWidth", long(geometry.width));
    store.Write(prefix + "DialogHeight", long(geometry.height));
    store.Write(prefix + "DisplayWidth", long(primaryDisplay.x));
    store.Write(prefix + "DisplayHeight", long(primaryDisplay.y));
    bool state = false;
    // A state left as true would make the next restore use the O sizes and ignore the width and
    // height just written.
    if (store.Read(prefix + "DialogState", &state))
        store.Write(prefix + "DialogState", false);
}

// For a rectangle at (1800, 100) of 400 x 300 and one monitor of 1920 x 1080 at the origin, the
// cut at x = 1920 leaves a cell at (1920, 100) of 280 x 300, which is the result. With several
// uncovered cells the bounding box may also take in covered ones.
wxRect UncoveredBounds(const wxRect& rect, const std::vector<wxRect>& monitors)
{
    if (rect.IsEmpty())
        return wxRect();
    // Cut the rectangle along every monitor edge inside it; each cell is
    // then wholly covered or wholly uncovered.
    std::set<int> xs{rect.x, rect.GetRight() + 1}, ys{rect.y, rect.GetBottom() + 1};
    for (const wxRect& m : monitors) {
        // GetRight() and GetBottom() are inclusive, so adding 1 gives the edge where the next cell
        // starts.
        for (int x : {m.x, m.GetRight() + 1})
            if (x > rect.x && x <= rect.GetRight())
                xs.insert(x);
        for (int y : {m.y, m.GetBottom() + 1})
            if (y > rect.y && y <= rect.GetBottom())
                ys.insert(y);
    }
    std::vector<wxRect> uncovered;
    for (auto x = xs.begin(); std::next(x) != xs.end(); ++x) {
        for (auto y = ys.begin(); std::next(y) != ys.end(); ++y) {
            const wxRect cell(*x, *y, *std::next(x) - *x, *std::next(y) - *y);
            const bool covered =
                std::any_of(monitors.begin(), monitors.end(), [&](const wxRect& m) { return m.Contains(cell); });
            if (!covered)
                uncovered.push_back(cell);
        }
    }
    return BoundingBox(uncovered);
}

wxRect RestoreDialogGeometry(const StoredDialogGeometry& stored, const wxSize& primary,
                             const std::vector<wxRect>& monitors, const wxSize& minimum, double defaultWidth,
                             double defaultHeight)
{
    std::optional<int> width = stored.state ? stored.oWidth : stored.width;
    std::optional<int> height = stored.state ? stored.oHeight : stored.height;
    width = Positive(width);
    height = Positive(height);
    const std::optional<int> displayWidth = Positive(stored.displayWidth);
    const std::optional<int> displayHeight = Positive(stored.displayHeight);
    const auto defaults = [&] { return Defaults(primary, minimum, defaultWidth, defaultHeight); };

    wxRect r;
    // All four values are needed; if one is missing, the whole stored place is dropped for the
    // defaults.
    if (stored.x && stored.y && width && height) {
        r = wxRect(*stored.x, *stored.y, *width, *height);
        if (displayWidth && displayHeight && (*displayWidth != primary.x || *displayHeight != primary.y)) {
            const double fx = double(primary.x) / *displayWidth, fy = double(primary.y) / *displayHeight;
            double factor = 1.0;
            // One factor for both directions keeps the proportions, and the milder change is
            // chosen. Going from 1920 x 1080 to 1280 x 1024 gives 0.667 and 0.948; 0.948 is used,
            // so 600 x 400 becomes 568 x 379. If one dimension grew and the other shrank, or only
            // one changed, the factor stays 1.
            if (*displayWidth >= primary.x && *displayHeight >= primary.y)
                factor = std::max(fx, fy);
            else if (*displayWidth <= primary.x && *displayHeight <= primary.y)
                factor = std::min(fx, fy);
            if (factor != 1.0)
                r = wxRect(Truncate(r.x * factor), Truncate(r.y * factor), Truncate(r.width * factor),
                           Truncate(r.height * factor));
        }
        r.width = std::max(r.width, minimum.x);
        r.height = std::max(r.height, minimum.y);
        const wxRect desktop = BoundingBox(monitors);
        // The size is capped before the position is shifted, so that on a desktop at least as
        // large as the primary display the right and bottom corrections cannot push the dialog
        // past the left or top edge. On a 1920-pixel desktop, x = 1800 with width 400 becomes
        // 1520.
        if (!desktop.IsEmpty() && !desktop.Contains(r)) {
            r.width = std::min(r.width, primary.x);
            r.height = std::min(r.height, primary.y);
            r.x = std::max(r.x, desktop.x);
            if (r.x + r.width > desktop.x + desktop.width)
                r.x = desktop.x + desktop.width - r.width;
            r.y = std::max(r.y, desktop.y);
            if (r.y + r.height > desktop.y + desktop.height)
                r.y = desktop.y + desktop.height - r.height;
        }
    } else {
        r = defaults();
    }

    // The desktop box can contain gaps between monitors of different sizes, so a rectangle inside
    // it may still be partly hidden. With no monitors at all the whole rectangle is uncovered and
    // the defaults are returned.
    const wxRect open = UncoveredBounds(r, monitors);
    if (open.IsEmpty())
        return r;
    const int bottom = r.y + r.height, openBottom = open.y + open.height;
    // The gap touches the top only, so the dialog moves down below it. With monitors (0, 0, 1920,
    // 1080) and (1920, 200, 1280, 800), a dialog at (1800, 100) of 600 x 400 moves to y = 200. If
    // the move uncovers the bottom, the height is cut instead, but not below the minimum.
    if (open.y == r.y && openBottom < bottom) {
        wxRect moved = r;
        moved.y = openBottom;
        const wxRect still = UncoveredBounds(moved, monitors);
        if (still.IsEmpty())
            return moved;
        if (moved.height - still.height >= minimum.y) {
            moved.height -= still.height;
            return moved;
        }
        return defaults();
    }
    // The mirror case: the dialog moves up by the gap's height. If that uncovers its top, the top
    // edge is lowered past the new gap and the height shrinks equally, so the bottom edge stays
    // where the move put it.
    if (open.y > r.y && openBottom == bottom) {
        wxRect moved = r;
        moved.y -= open.height;
        const wxRect still = UncoveredBounds(moved, monitors);
        if (still.IsEmpty())
            return moved;
        if (moved.height - still.height >= minimum.y) {
            moved.y = still.y + still.height;
            moved.height -= still.height;
            return moved;
        }
        return defaults();
    }
    // Reached when the gap spans the full height or touches neither the top nor the bottom.
    return defaults();
}

std::vector<wxRect> DialogShapeRects(int kind, const wxSize& size, const ShapeCornerMask& left,
                                     const ShapeCornerMask& right)
{
    const int w = size.x, h = size.y, c = left.side;
    if (w <= 0 || h <= 0)
        return {};
    const bool bevelTwo = kind == 0 || kind == 1;
    // The left mask's side sets the number of corner rows for both corners, so the right mask
    // needs at least as many rows.
    const auto inside = [&](int x, int y) {
        bool in = y >= c || (x >= c && x < w - c);
        if (y < c) {
            in = in || (x < c && left.At(x, y));
            in = in || (x >= w - right.side && x - (w - right.side) < right.side && right.At(x - (w - right.side), y));
        }
        // The second test puts back one pixel on each side of the upper bevel row, which makes a
        // step. At width 100, row h - 2 covers x from 1 to 98 and row h - 1 covers 2 to 97.
        if (bevelTwo) {
            if (y >= h - 2 && (x < 2 || x >= w - 2))
                in = false;
            if (y == h - 2 && (x == 1 || x == w - 2))
                in = true;
        } else if (y == h - 1 && (x == 0 || x == w - 1)) {
            in = false;
        }
        return in;
    };
    using Spans = std::vector<std::pair<int, int>>;
    // Spans are half-open: the second number is the first x outside.
    const auto rowSpans = [&](int y) {
        Spans spans;
        for (int x = 0; x < w;) {
            while (x < w && !inside(x, y))
                ++x;
            const int start = x;
            while (x < w && inside(x, y))
                ++x;
            if (x > start)
                spans.emplace_back(start, x);
        }
        return spans;
    };
    // Only the top corner rows and the last two rows differ from a full
    // row, so only they are looked at pixel by pixel.
    const int firstPlain = std::min(c, h), lastPlain = std::max(firstPlain, h - 2);
    std::vector<wxRect> rects;
    Spans previous;
    int runStart = 0;
    const auto flush = [&](int end) {
        for (const auto& [x0, x1] : previous)
            rects.emplace_back(x0, runStart, x1 - x0, end - runStart);
    };
    // Equal neighbouring rows extend the current run, and a differing row flushes it as
    // rectangles. For kind 0 at 100 x 50 with 4-pixel corners, rows 4 to 47 are taken in one step;
    // if row 3 is not full, they become (0, 4, 100, 44), followed by (1, 48, 98, 1) and (2, 49,
    // 96, 1).
    for (int y = 0; y < h;) {
        Spans spans;
        int next = y + 1;
        if (y >= firstPlain && y < lastPlain) {
            spans = {{0, w}};
            next = lastPlain;
        } else {
            spans = rowSpans(y);
        }
        if (spans != previous) {
            flush(y);
            previous = spans;
            runStart = y;
        }
        y = next;
    }
    // The last run has no differing row after it, so it must be flushed here.
    flush(h);
    return rects;
}

bool ShapeContains(const std::vector<wxRect>& rects, const wxPoint& point)
{
    return std::any_of(rects.begin(), rects.end(), [&](const wxRect& r) { return r.Contains(point); });
}

}  // namespace fxsuite
