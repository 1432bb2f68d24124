// Shows every gallery page in a real window and saves what the X server
// shows, one PNG per page, with an index page beside them.
#include "GalleryRegistry.h"
#include "ui/controls/testing/GuiHarness.h"

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fxsuite {

namespace {

namespace fs = std::filesystem;

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

using ControlGalleryTest = GuiTest;

TEST_F(ControlGalleryTest, SavesEveryPage)
{
    const fs::path folder = FX_GALLERY_DIR;
    fs::create_directories(folder);
    ASSERT_FALSE(GalleryEntries().empty());
    std::ofstream index(folder / "index.html");
    index << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Control gallery</title></head>\n"
             "<body style=\"background:#888\">\n<h1>Control gallery</h1>\n";
    for (const GalleryEntry& entry : GalleryEntries()) {
        // A frame of its own per page, sized before it is shown, so no
        // resize is pending when the screen is read.
        auto* frame = new wxFrame(Frame(), wxID_ANY, entry.title, wxPoint(0, 0));
        wxWindow* page = entry.build(frame);
        ASSERT_NE(page, nullptr) << entry.name;
        frame->SetClientSize(page->GetSize());
        int paints = 0;
        page->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
        frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return page->IsShownOnScreen() && paints > 0; })) << entry.name;
        WaitUntilIdle();
        const wxRect rect = page->GetScreenRect();
        const fs::path file = folder / (entry.name + ".png");
        // Something was drawn: the page is not one flat colour. A loaded X
        // server may show the drawing a little after the paint event ran,
        // so the screen is read again until it does.
        wxImage saved;
        bool varied = false;
        WaitUntil([&] {
            saved = ReadScreenRect(rect);
            if (!saved.IsOk())
                return false;
            for (int i = 1; i < saved.GetWidth() * saved.GetHeight() && !varied; ++i)
                varied = std::memcmp(saved.GetData(), saved.GetData() + i * 3, 3) != 0;
            return varied;
        });
        ASSERT_TRUE(saved.IsOk()) << entry.name;
        EXPECT_TRUE(saved.SaveFile(file.string(), wxBITMAP_TYPE_PNG)) << entry.name;
        EXPECT_EQ(saved.GetSize(), rect.GetSize()) << entry.name;
        EXPECT_TRUE(varied) << entry.name;
        index << "<h2>" << Escaped(entry.title) << "</h2>\n<img src=\"" << Escaped(entry.name) << ".png\" alt=\""
              << Escaped(entry.name) << "\">\n";
        frame->Destroy();
        WaitUntilIdle();
    }
    index << "</body></html>\n";
    std::printf("control gallery: %s\n", (folder / "index.html").c_str());
}

}  // namespace

}  // namespace fxsuite
