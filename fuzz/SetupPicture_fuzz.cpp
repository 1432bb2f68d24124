// The picture beside the installer's window: any file under its name is
// shown when it is a picture and quietly left out otherwise.
#include "FuzzSupport.h"

#include "PicturePanel.h"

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
    const std::string path = (seeds.Folder() / "scratch.bmp").string();
    wxImage image(9, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            image.SetRGB(x, y, uint8_t(x * 28), uint8_t(y * 50), 128);
    if (image.SaveFile(path, wxBITMAP_TYPE_BMP))
        seeds.AddFile("small.bmp", path);
    std::filesystem::remove(path);
}
