/*
 * Draws the skin dialog's pictures in code and hands them out by resource name, so no image files
 * are loaded here. A table pairs the names with drawing functions, and a shared look (title,
 * build, help page count) decides which names exist and how they are drawn. A lookup copies the
 * look under one lock, finds the entry, then draws the picture on first request under a second
 * lock and keeps it. The setters change what later lookups answer; pictures already handed out
 * stay untouched, so set the look before fetching.
 */
#include "SkinArtwork.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "PixelFont.h"

namespace singlefx {
namespace {

// The popups are listed with a size of 0 x 0, which still makes their names known: a lookup finds
// them, while an unlisted name gives null.
constexpr DialogTemplate kTemplates[] = {
    {"MAINDIALOG", kMainSkinWidth, kMainSkinHeight},
    {"HELPDIALOG", kHelpPageWidth, kHelpPageHeight},
    {"POPUP1", 0, 0},
    {"POPUP2", 0, 0},
};

// Blends each colour channel on its own, from a at numerator 0 to b at numerator equal to
// denominator. The integer division drops the fraction: 204 towards 255 by 45/100 is 204 +
// 2295/100 = 226. Nothing is clamped, so a numerator outside 0..denominator could spill into the
// neighbouring channel, and the denominator must not be 0.
Colour Mix(Colour a, Colour b, int32_t numerator, int32_t denominator)
{
    Colour mixed = 0;
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        const int32_t ca = static_cast<int32_t>((a >> shift) & 0xFFu);
        const int32_t cb = static_cast<int32_t>((b >> shift) & 0xFFu);
        mixed |= static_cast<Colour>(ca + (cb - ca) * numerator / denominator) << shift;
    }
    return mixed;
}

// Right and bottom are exclusive, and an empty or reversed rectangle draws nothing. SetPixel
// ignores positions outside the image, so callers may run over its edge.
void Fill(RasterImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom, Colour c)
{
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            image.SetPixel(x, y, c);
}

void VerticalGradient(RasterImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom, Colour from,
                      Colour to)
{
    // The divisor is the number of rows less one, so that the last row reaches the end colour
    // exactly: a band of 40 rows ends at 39/39. A single row uses 1 to avoid dividing by zero and
    // takes the start colour.
    const int32_t span = bottom - top > 1 ? bottom - top - 1 : 1;
    for (int32_t y = top; y < bottom; ++y)
        Fill(image, left, y, right, y + 1, Mix(from, to, y - top, span));
}

// A sunken (or raised) one-pixel bevel just outside the rectangle.
void Bevel(RasterImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom, Colour dark, Colour light)
{
    Fill(image, left - 1, top - 1, right + 1, top, dark);
    Fill(image, left - 1, top, left, bottom + 1, dark);
    Fill(image, left, bottom, right + 1, bottom + 1, light);
    // This strip overlaps the top one at the upper right corner, so being drawn last makes that
    // pixel light. The lower left corner stays dark, because the bottom strip starts one pixel
    // further right.
    Fill(image, right, top - 1, right + 1, bottom, light);
}

void CentredCaption(RasterImage& image, int32_t left, int32_t top, int32_t width, int32_t height, const char* text,
                    Colour colour)
{
    // Halving rounds down, so an odd spare pixel ends up to the right or below. A button 23 high
    // puts its caption at row (23 - 7) / 2 = 8.
    const int32_t x = left + (width - CaptionWidth(text)) / 2;
    const int32_t y = top + (height - kGlyphHeight) / 2;
    DrawCaption(image, x, y, text, colour);
}

// A push button face; the pressed look is darker and its caption sits one
// pixel lower and to the right.
RasterImage Button(int32_t width, int32_t height, const char* caption, bool pressed, Colour face = Rgb(204, 208, 216),
                   Colour ink = Rgb(30, 34, 44))
{
    RasterImage image(width, height, face);
    // The released face runs from light to dark and the pressed one from dark to lighter. With the
    // default face, the red channel 204 goes from 226 to 168 when released, and from 143 to 180
    // when pressed.
    const Colour top = pressed ? Mix(face, kBlack, 30, 100) : Mix(face, kWhite, 45, 100);
    const Colour bottom = pressed ? Mix(face, kBlack, 12, 100) : Mix(face, kBlack, 18, 100);
    VerticalGradient(image, 1, 1, width - 1, height - 1, top, bottom);
    const Colour edge = Rgb(24, 26, 32);
    Fill(image, 0, 0, width, 1, edge);
    Fill(image, 0, height - 1, width, height, edge);
    Fill(image, 0, 0, 1, height, edge);
    Fill(image, width - 1, 0, width, height, edge);
    // Rounded look: the corner pixels take the surrounding colour.
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{width - 1, 0}, std::pair{0, height - 1}, std::pair{width - 1, height - 1}})
        image.SetPixel(x, y, Rgb(52, 57, 70));
    const int32_t shift = pressed ? 1 : 0;
    CentredCaption(image, shift, shift, width, height, caption, ink);
    return image;
}

// Paints from back to front: each panel covers the background under it, so its fill must come
// before its bevel, captions and keys.
RasterImage MainSkin(const std::string& title)
{
    RasterImage image(kMainSkinWidth, kMainSkinHeight);
    VerticalGradient(image, 0, 0, kMainSkinWidth, kMainSkinHeight, Rgb(66, 73, 88), Rgb(36, 40, 50));
    // Title band with a thin accent line.
    VerticalGradient(image, 0, 0, kMainSkinWidth, 40, Rgb(92, 104, 128), Rgb(58, 66, 82));
    Fill(image, 0, 40, kMainSkinWidth, 42, Rgb(214, 150, 60));
    // The title is drawn at double size if that leaves 16 pixels free on both sides, otherwise at
    // single size. There is no smaller step, so a very long title is not made to fit.
    const int32_t titleScale = CaptionWidth(title, 2) <= kMainSkinWidth - 32 ? 2 : 1;
    // Centres the title in the 40-row band: it starts at row 20 - 7 = 13 at double size and at row
    // 20 - 3 = 17 at single size.
    DrawCaption(image, 16, 20 - kGlyphHeight * titleScale / 2, title, Rgb(240, 242, 246), titleScale);
    // Outer frame.
    const Colour frame = Rgb(20, 22, 28);
    Fill(image, 0, 0, kMainSkinWidth, 1, frame);
    Fill(image, 0, kMainSkinHeight - 1, kMainSkinWidth, kMainSkinHeight, frame);
    Fill(image, 0, 0, 1, kMainSkinHeight, frame);
    Fill(image, kMainSkinWidth - 1, 0, kMainSkinWidth, kMainSkinHeight, frame);

    // Panel for the effect's own controls (sliders start at x 10), in the
    // colour the controls erase and underlay their text with.
    Fill(image, 10, 52, 222, 314, kControlPanelColour);
    Bevel(image, 10, 52, 222, 314, Rgb(26, 29, 36), Rgb(96, 104, 122));
    DrawCaption(image, 20, 58, "SETTINGS", Rgb(120, 128, 146));

    // Zoom strip above the preview: ratio label space, actual size, in, out.
    Fill(image, 232, 53, 485, 68, kZoomStripColour);
    Bevel(image, 232, 53, 485, 68, Rgb(26, 29, 36), Rgb(96, 104, 122));
    DrawCaption(image, 330, 57, "ZOOM", Rgb(150, 158, 174));
    const Colour key = Rgb(186, 192, 206);
    const Colour keyInk = Rgb(30, 34, 44);
    Fill(image, 427, 56, 457, 66, key);
    // The 30 is the width of the key filled just above (427 to 457); change both together.
    DrawCaption(image, 427 + (30 - CaptionWidth("1:1")) / 2, 57, "1:1", keyInk);
    Fill(image, 462, 56, 472, 66, key);
    DrawCaption(image, 464, 57, "+", keyInk);
    Fill(image, 475, 56, 485, 66, key);
    DrawCaption(image, 477, 57, "-", keyInk);

    // Preview well: a sunken frame; the preview draws inside.
    Fill(image, 232, 71, 484, 289, Rgb(28, 31, 38));
    Bevel(image, 232, 71, 484, 289, Rgb(18, 20, 25), Rgb(104, 112, 130));
    // This rectangle is the previous one grown by a pixel on every side. As Bevel draws just
    // outside its rectangle, the two rings lie side by side and make a frame two pixels thick.
    Bevel(image, 231, 70, 485, 290, Rgb(40, 44, 54), Rgb(86, 94, 110));

    // Button bar.
    Fill(image, 10, 322, 488, 323, Rgb(28, 31, 38));
    // A light line directly under the dark one makes the pair look like an engraved groove.
    Fill(image, 10, 323, 488, 324, Rgb(86, 94, 110));

    // Info panel for the four info lines and the status.
    Fill(image, 10, 356, 488, 414, kInfoPanelColour);
    Bevel(image, 10, 356, 488, 414, Rgb(26, 29, 36), Rgb(110, 118, 136));
    return image;
}

// What the dialog's pictures are drawn for.
struct Look {
    std::string title;
    SkinBuild build;
    int32_t helpPages = 0;  // 0: the build's number

    // The number of help pages in force. A set count from 1 to kMaxHelpPageCount wins; 0, negative
    // and larger values fall back to the build's own number. Use this rather than the raw field,
    // which is stored unchecked.
    int32_t HelpPages() const
    {
        return helpPages >= 1 && helpPages <= kMaxHelpPageCount ? helpPages : HelpPageCount(build);
    }
};

RasterImage HelpPage(int32_t page, const Look& look)
{
    // This count is for the "PAGE n/m" label only; whether a page has text is decided further down
    // by the build's own number.
    const int32_t count = look.HelpPages();
    RasterImage image(kHelpPageWidth, kHelpPageHeight);
    VerticalGradient(image, 0, 0, kHelpPageWidth, kHelpPageHeight, Rgb(238, 240, 244), Rgb(212, 216, 224));
    VerticalGradient(image, 0, 0, kHelpPageWidth, 34, Rgb(92, 104, 128), Rgb(58, 66, 82));
    Fill(image, 0, 34, kHelpPageWidth, 36, Rgb(214, 150, 60));
    DrawCaption(image, 14, 10, "HELP", Rgb(240, 242, 246), 2);
    const std::string number = "PAGE " + std::to_string(page) + "/" + std::to_string(count);
    DrawCaption(image, kHelpPageWidth - 14 - CaptionWidth(number), 14, number, Rgb(220, 224, 232));
    // The sharpening build's last three pages explain its own controls.
    static const char* const kLines[kSharpeningHelpPageCount][6] = {
        {"THE PREVIEW SHOWS THE EFFECT ON PART", "OF THE IMAGE. DRAG IT TO SCROLL.", "",
         "+ ZOOMS IN, - ZOOMS OUT, 1:1 SHOWS", "THE IMAGE AT ACTUAL SIZE.", ""},
        {"SAVE KEEPS THE SETTINGS IN A .ZEL FILE;", "LOAD READS THEM BACK.", "", "ACCEL SPEEDS UP COLOUR CONVERSIONS",
         "AT A SMALL COST IN PRECISION.", ""},
        {"OK APPLIES THE EFFECT TO THE IMAGE.", "CANCEL OR ESCAPE LEAVES IT AS IT WAS.", "",
         "TYPE A VALUE INTO A FIELD AND PRESS", "ENTER TO MOVE TO THE NEXT ONE.", ""},
        {"IMAGE WIDTH AND HEIGHT ARE THE PRINT", "SIZE IN INCHES. CHANGING ONE OF THEM",
         "CHANGES THE OTHER TO KEEP THE IMAGE'S", "PROPORTIONS.", "",
         "PRINTER AND PRINTER QUALITY DESCRIBE THE DEVICE."},
        {"EYE DISTANCE IS HOW FAR FROM THE PRINT", "IT WILL BE LOOKED AT. THE FARTHER AWAY,",
         "THE LARGER THE PRINT SIZE MAY BE.", "", "PRESS THE PICTURE AND RELEASE THE",
         "BUTTON OVER THE DISTANCE YOU WANT."},
        {"PERSONAL PROFILE PICKS ONE OF THREE", "TASTES FOR HOW CRISP A PRINT SHOULD LOOK.", "",
         "ACCELERATION IS ON AT EVERY OPENING", "OF THIS DIALOG.", ""},
    };
    // A page beyond the texts of its build has none: repeating another
    // page's text there would tell of the wrong controls.
    if (page <= HelpPageCount(look.build)) {
        // Pages count from 1, hence page - 1. The lines sit at rows 60, 76, 92, 108, 124 and 140,
        // and an empty string keeps its row as a gap. The build's page count must not exceed the
        // rows of kLines.
        for (int32_t line = 0; line < 6; ++line)
            DrawCaption(image, 24, 60 + line * 16, kLines[page - 1][line], Rgb(40, 44, 56));
    }
    // Frame and the previous, close and next keys over their hot spots.
    const Colour frame = Rgb(20, 22, 28);
    Fill(image, 0, 0, kHelpPageWidth, 1, frame);
    Fill(image, 0, kHelpPageHeight - 1, kHelpPageWidth, kHelpPageHeight, frame);
    Fill(image, 0, 0, 1, kHelpPageHeight, frame);
    Fill(image, kHelpPageWidth - 1, 0, kHelpPageWidth, kHelpPageHeight, frame);
    struct Key {
        int32_t x, y, w, h;
        const char* caption;
    };
    for (const Key& k : {Key{384, 323, 20, 20, "<"}, Key{412, 323, 15, 20, "X"}, Key{427, 323, 20, 20, ">"}}) {
        // Button draws from its own origin, so the face is made as a separate image and then
        // copied to its place on the page.
        const RasterImage face = Button(k.w, k.h, k.caption, false);
        for (int32_t y = 0; y < k.h; ++y)
            for (int32_t x = 0; x < k.w; ++x)
                image.SetPixel(k.x + x, k.y + y, face.Pixel(x, y));
    }
    return image;
}

constexpr Colour kAccent = Rgb(214, 150, 60);

// The first set is shared by effects whose entries mean different things,
// so each entry is its number beside a strip of its own tint.
RasterImage NumberedPicture(int32_t entry, bool pressed)
{
    static constexpr Colour kTints[kPictureCount] = {Rgb(214, 150, 60), Rgb(86, 150, 214),  Rgb(112, 184, 104),
                                                     Rgb(198, 88, 104), Rgb(150, 112, 196), Rgb(206, 196, 84)};
    RasterImage image = Button(kPictureWidth, kPictureHeight, "", pressed);
    const int32_t s = pressed ? 1 : 0;
    const std::string number = std::to_string(entry);
    // The box is 11 x 9 pixels, which leaves one row free above and below the 7-row digits. All
    // parts move by s, so the whole picture shifts with the pressed button.
    Fill(image, 3 + s, 3 + s, 14 + s, 12 + s, pressed ? kAccent : Rgb(58, 66, 82));
    DrawCaption(image, 3 + s + (11 - CaptionWidth(number)) / 2, 4 + s, number,
                pressed ? Rgb(30, 34, 44) : Rgb(240, 242, 246));
    // Entries count from 1. The remainder keeps larger numbers inside the table, but 0 would index
    // before its start.
    const Colour tint = kTints[(entry - 1) % kPictureCount];
    const int32_t left = 19 + s;
    const int32_t right = kPictureWidth - 4 + s;
    // Draws the strip column by column, from the darkened tint to the lightened one. The divisor
    // is the column count less one, so the last column gets the full light tint; this needs
    // kPictureWidth above 24.
    for (int32_t x = left; x < right; ++x)
        Fill(image, x, 4 + s, x + 1, 11 + s,
             Mix(Mix(tint, kBlack, 55, 100), Mix(tint, kWhite, 55, 100), x - left, right - left - 1));
    Bevel(image, left, 4 + s, right, 11 + s, Rgb(52, 57, 70), Rgb(236, 238, 242));
    return image;
}

// The second set chooses a viewing distance: an eye, and a print that
// stands farther off with every entry.
RasterImage DistancePicture(int32_t entry, bool pressed)
{
    static constexpr const char* kEye[] = {"...#####...", ".##.....##.", "#...###...#", "#..#####..#",
                                           "#...###...#", ".##.....##.", "...#####..."};
    RasterImage image = Button(kPictureWidth, kPictureHeight, "", pressed);
    const int32_t s = pressed ? 1 : 0;
    const Colour ink = Rgb(30, 34, 44);
    // The loop bounds must match kEye: 7 strings of 11 characters each.
    for (int32_t row = 0; row < 7; ++row)
        for (int32_t col = 0; col < 11; ++col)
            if (kEye[row][col] == '#')
                image.SetPixel(4 + s + col, 4 + s + row, ink);
    // The print of the last entry ends a few pixels short of the edge.
    const int32_t step = (kPictureWidth - 22 - 10) / (kSecondPictureCount - 1);
    // The step spreads the entries so that the last print starts no later than kPictureWidth - 10
    // when released; being 6 wide, it ends at least 4 pixels before the edge. It needs at least
    // two entries, or the divisor is 0.
    const int32_t printLeft = 22 + (entry - 1) * step + s;
    // Dashes of two pixels with a gap of one lead from the eye to the print, stopping short of it.
    // The released first entry has its print at 22, so there is a single dash at 18.
    for (int32_t x = 18 + s; x < printLeft - 2; x += 3)
        Fill(image, x, 7 + s, x + 2, 8 + s, pressed ? kAccent : Rgb(96, 104, 122));
    Fill(image, printLeft, 3 + s, printLeft + 6, 12 + s, kWhite);
    // The rectangle is inset by one because Bevel draws outside it: the outline then falls on the
    // paper's own border pixels. Equal colours make it a plain frame.
    Bevel(image, printLeft + 1, 4 + s, printLeft + 5, 11 + s, ink, ink);
    return image;
}

// One picture on offer. The draw function runs when a lookup first needs the picture, so building
// the table draws nothing.
struct Entry {
    std::string name;
    std::function<RasterImage(const Look&)> draw;
    bool sharpeningOnly = false;
    int32_t helpPage = 0;  // provided only while the plug-in has this many
};

// Guards the look that CurrentLook returns. CurrentLook does not lock by itself, so hold this
// while using its reference, and copy the look if it is needed for longer.
std::mutex lookGuard;
Look& CurrentLook()
{
    static Look look{"EFFECT", SkinBuild::kGeneral};
    return look;
}

// Adapts a picture that does not depend on the look to the table's function type. It takes a plain
// function pointer, so the lambdas passed in must not capture anything.
std::function<RasterImage(const Look&)> Fixed(RasterImage (*draw)())
{
    return [draw](const Look&) { return draw(); };
}

// Built once on first use and not changed afterwards, so it can be walked without a lock.
const std::vector<Entry>& Entries()
{
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> table = {
            {"FILTER_MAIN_BITMAP", [](const Look& look) { return MainSkin(look.title); }},
            {"OK_BUTTON", Fixed([] { return Button(39, 23, "OK", false, Rgb(226, 176, 96)); })},
            {"PRESSED_OK_BUTTON", Fixed([] { return Button(39, 23, "OK", true, Rgb(226, 176, 96)); })},
            {"CANCEL_BUTTON", Fixed([] { return Button(79, 23, "CANCEL", false); })},
            {"PRESSED_CANCEL_BUTTON", Fixed([] { return Button(79, 23, "CANCEL", true); })},
            {"SAVE_BUTTON", Fixed([] { return Button(37, 18, "SAVE", false); })},
            {"PRESSED_SAVE_BUTTON", Fixed([] { return Button(37, 18, "SAVE", true); })},
            {"LOAD_BUTTON", Fixed([] { return Button(37, 18, "LOAD", false); })},
            {"PRESSED_LOAD_BUTTON", Fixed([] { return Button(37, 18, "LOAD", true); })},
            {"HELP_BUTTON", Fixed([] { return Button(37, 18, "HELP", false); })},
            {"PRESSED_HELP_BUTTON", Fixed([] { return Button(37, 18, "HELP", true); })},
            {"ENTE_BUTTON", Fixed([] { return Button(37, 18, "ACCEL", false); })},
            {"FAST_ENTE_BUTTON",
             Fixed([] { return Button(37, 18, "FAST", true, Rgb(120, 200, 130), Rgb(16, 48, 20)); })},
        };
        // Lists every page that either limit allows; the page number stored in the entry lets a
        // lookup refuse those beyond the current count. The lambdas capture the number by value
        // because they run long after the loop is over.
        for (int32_t page = 1; page <= std::max(kMaxHelpPageCount, kSharpeningHelpPageCount); ++page)
            table.push_back({"FILTER_HELP_BITMAP" + std::to_string(page),
                             [page](const Look& look) { return HelpPage(page, look); }, false, page});
        for (int32_t i = 1; i <= kPictureCount; ++i) {
            table.push_back(
                {"FILTER_BUTTONUP_BITMAP" + std::to_string(i), [i](const Look&) { return NumberedPicture(i, false); }});
            table.push_back({"FILTER_BUTTONDOWN_BITMAP" + std::to_string(i),
                             [i](const Look&) { return NumberedPicture(i, true); }});
        }
        // The true marks these as pictures of the sharpening build; under another build their
        // names are not found.
        for (int32_t i = 1; i <= kSecondPictureCount; ++i) {
            table.push_back({"FILTER_BUTTONUP2_BITMAP" + std::to_string(i),
                             [i](const Look&) { return DistancePicture(i, false); }, true});
            table.push_back({"FILTER_BUTTONDOWN2_BITMAP" + std::to_string(i),
                             [i](const Look&) { return DistancePicture(i, true); }, true});
        }
        return table;
    }();
    return entries;
}

}  // namespace

// Names must match exactly, including case; null or an unknown name gives null. The result points
// into a constant table, so it stays valid and is not to be freed.
const DialogTemplate* FindDialogTemplate(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const DialogTemplate& t : kTemplates)
        if (std::strcmp(t.name, name) == 0)
            return &t;
    return nullptr;
}

const RasterImage* FindSkinBitmap(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // Guards the kept pictures. It is separate from lookGuard and the two are not held together,
    // so there is no lock order to respect and the setters need not wait while a picture is drawn.
    static std::mutex guard;
    // Kept per title and build too, so a picture handed out stays as it was drawn.
    static std::map<std::tuple<std::string, std::string, SkinBuild, int32_t>, RasterImage> drawn;
    // Works on a copy, so that a setter called meanwhile cannot change the look between the check,
    // the key and the drawing.
    Look look;
    {
        const std::lock_guard<std::mutex> lock(lookGuard);
        look = CurrentLook();
    }
    for (const Entry& entry : Entries()) {
        if (entry.name != name)
            continue;
        // A picture the current look does not offer is treated like an unknown name: with 3 help
        // pages in force, page 4 gives null even if it was drawn earlier under another look.
        if ((entry.sharpeningOnly && look.build != SkinBuild::kSharpening) || entry.helpPage > look.HelpPages())
            return nullptr;
        // Held during the drawing as well, so two threads asking for the same picture do not both
        // draw it.
        const std::lock_guard<std::mutex> lock(guard);
        // The key uses the page count in force, not the stored one, so 0 and an explicit count
        // equal to the build's own share one picture.
        const auto key = std::make_tuple(entry.name, look.title, look.build, look.HelpPages());
        auto it = drawn.find(key);
        if (it == drawn.end())
            it = drawn.emplace(key, entry.draw(look)).first;
        // Map elements do not move when others are added, and none is removed here, so the pointer
        // stays valid while the program runs. The price is memory: each new title, build or page
        // count adds its own pictures.
        return &it->second;
    }
    return nullptr;
}

void SetSkinTitle(std::string_view menuName)
{
    // Removes one trailing "...": "Blur..." becomes "Blur". A name that is empty, or nothing but
    // the three dots, falls back to "EFFECT" below.
    if (menuName.ends_with("..."))
        menuName.remove_suffix(3);
    const std::lock_guard<std::mutex> lock(lookGuard);
    CurrentLook().title = menuName.empty() ? "EFFECT" : std::string(menuName);
}

// A help page count set explicitly stays in force across a change of build; otherwise the count
// follows the new build.
void SetSkinBuild(SkinBuild build)
{
    const std::lock_guard<std::mutex> lock(lookGuard);
    CurrentLook().build = build;
}

// The value is stored as given and checked when read; 0 goes back to the build's own number.
void SetSkinHelpPageCount(int32_t count)
{
    const std::lock_guard<std::mutex> lock(lookGuard);
    CurrentLook().helpPages = count;
}

int32_t SkinHelpPageCount()
{
    const std::lock_guard<std::mutex> lock(lookGuard);
    return CurrentLook().HelpPages();
}

// Lists, in table order, the names FindSkinBitmap would answer for the current look, without
// drawing any. The list is a snapshot that a later setter call can outdate.
std::vector<std::string> SkinBitmapNames()
{
    Look look;
    {
        const std::lock_guard<std::mutex> lock(lookGuard);
        look = CurrentLook();
    }
    std::vector<std::string> names;
    // This is the reverse of the refusal test in FindSkinBitmap; keep the two in step, or names
    // would be listed that cannot be found.
    for (const Entry& entry : Entries())
        if ((!entry.sharpeningOnly || look.build == SkinBuild::kSharpening) && entry.helpPage <= look.HelpPages())
            names.push_back(entry.name);
    return names;
}

}  // namespace singlefx
