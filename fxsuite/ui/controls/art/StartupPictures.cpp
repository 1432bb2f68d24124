/*
 * Turns the table's artwork into toolkit bitmaps and images on the first Get and hands out
 * references to them until Release destroys the set. The constructor walks the layouts in order,
 * so a role's number is its index in entries_.
 */
#include "StartupPictures.h"

#include "BitmapAdapter.h"
#include "BitmapRoutines.h"

#include <memory>

namespace fxsuite {

namespace {

std::unique_ptr<StartupPictures>& Instance()
{
    static std::unique_ptr<StartupPictures> instance;
    return instance;
}

template <typename T>
const T& Pick(const std::vector<T>& list, int state)
{
    // Bitmap and Strip return references, so the empty result needs an object that outlives the
    // call.
    static const T empty;
    if (state < 0 || static_cast<size_t>(state) >= list.size())
        return empty;
    return list[static_cast<size_t>(state)];
}

}  // namespace

StartupPictures& StartupPictures::Get()
{
    std::unique_ptr<StartupPictures>& instance = Instance();
    if (!instance)
        instance.reset(new StartupPictures);
    return *instance;
}

void StartupPictures::Release() { Instance().reset(); }

StartupPictures::StartupPictures()
{
    for (const StartupPictureLayout& layout : StartupPictureLayouts()) {
        Entry entry;
        std::vector<wxBitmap> bitmaps;
        std::vector<wxImage> strips;
        for (size_t d = 0; d < layout.widths.size(); ++d) {
            if (layout.coding == PictureCoding::kAlphaCoded) {
                // The empty bitmap holds this distinct picture's place, so that the numbers in
                // stateMap still fit; FillScrollBarDarkThumbCaps fills the thumb caps later.
                bitmaps.emplace_back();
                continue;
            }
            wxImage image = ToWxImage(ReadXpm(DrawStartupPicture(layout.role, static_cast<int>(d)).Lines()));
            if (layout.form == PictureForm::kStrip) {
                strips.push_back(image);
                continue;
            }
            if (image.HasAlpha())
                image.ConvertAlphaToMask();
            bitmaps.emplace_back(image);
        }
        // Copies share the toolkit's reference-counted data: the map {0, 1, 2, 2, 3} gives five
        // handles on four pictures.
        for (int distinct : layout.stateMap) {
            if (layout.form == PictureForm::kStrip)
                entry.strips.push_back(strips[static_cast<size_t>(distinct)]);
            else
                entry.bitmaps.push_back(bitmaps[static_cast<size_t>(distinct)]);
        }
        entries_.push_back(std::move(entry));
    }
}

const wxBitmap& StartupPictures::Bitmap(StartupPicture role, int state) const
{
    return Pick(entries_.at(static_cast<size_t>(role)).bitmaps, state);
}

const wxImage& StartupPictures::Strip(StartupPicture role, int state) const
{
    return Pick(entries_.at(static_cast<size_t>(role)).strips, state);
}

int StartupPictures::StateCount(StartupPicture role) const { return static_cast<int>(LayoutOf(role).stateMap.size()); }

void StartupPictures::FillScrollBarDarkThumbCaps()
{
    for (StartupPicture role : {StartupPicture::kScrollDarkThumbTop, StartupPicture::kScrollDarkThumbBottom}) {
        wxBitmap& cap = entries_.at(static_cast<size_t>(role)).bitmaps.at(0);
        if (cap.IsOk())
            continue;
        BitmapImage picture;
        LoadAlphaBitmap(picture, DrawStartupPicture(role, 0).Lines(), 1.0);
        // Later calls to Bitmap see the new handle, but a copy taken while the cap was empty stays
        // empty, so a bar must call this before copying.
        cap = ToWxBitmap(picture);
    }
}

}  // namespace fxsuite
