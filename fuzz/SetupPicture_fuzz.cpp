// The picture beside the installer's window: any file under its name is
// shown when it is a picture and quietly left out otherwise.
#include "FuzzSupport.h"

#include "PicturePanel.h"

#include <wx/imagbmp.h>
#include <wx/init.h>

#include <fstream>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer toolkit;
    const std::string path = fxfuzz::InputFile(data, size, ".bmp");
    const wxImage image = setup::PicturePanel::LoadPicture(path);
    FX_FUZZ_REQUIRE(!image.IsOk() || (image.GetWidth() > 0 && image.GetHeight() > 0));
    return 0;
}

void fxfuzz::MakeSeeds(SeedWriter& seeds)
{
    wxInitializer toolkit;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO))
        wxImage::AddHandler(new wxICOHandler);
    const std::string path = (seeds.Folder() / "scratch").string();
    wxImage image(9, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            image.SetRGB(x, y, uint8_t(x * 28), uint8_t(y * 50), 128);
    // The bitmap kinds other programs write: each depth, palette or not.
    const std::pair<const char*, int> bitmaps[] = {
        {"rgb24.bmp", wxBMP_24BPP},          {"palette8.bmp", wxBMP_8BPP}, {"grey8.bmp", wxBMP_8BPP_GREY},
        {"red8.bmp", wxBMP_8BPP_RED},        {"palette4.bmp", wxBMP_4BPP}, {"palette1.bmp", wxBMP_1BPP},
        {"black-white1.bmp", wxBMP_1BPP_BW},
    };
    for (const auto& [name, format] : bitmaps) {
        image.SetOption(wxIMAGE_OPTION_BMP_FORMAT, format);
        if (image.SaveFile(path, wxBITMAP_TYPE_BMP))
            seeds.AddFile(name, path);
    }
    // An icon, with and without a mask, as the installer's picture may be one.
    wxImage icon = image.Size(wxSize(16, 16), wxPoint(0, 0), 0, 0, 0);
    if (icon.SaveFile(path, wxBITMAP_TYPE_ICO))
        seeds.AddFile("icon.ico", path);
    icon.SetMaskColour(0, 0, 0);
    if (icon.SaveFile(path, wxBITMAP_TYPE_ICO))
        seeds.AddFile("icon-masked.ico", path);
    std::filesystem::remove(path);
}
