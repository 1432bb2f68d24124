#include "MainFrame.h"

#include "AgreementDialog.h"
#include "MessageTable.h"
#include "PicturePanel.h"
#include "ProgressDialog.h"
#include "ScanDialog.h"
#include "TempTree.h"
#include "WrappingStatusBar.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/statusbr.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>
#include <fstream>
#include <functional>

namespace setup {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

constexpr RegRoot kCU = RegRoot::CurrentUser;
constexpr const char* kCanvas6 = "Canvas 6 by Deneba";
constexpr const char* kCanvas9 = "Canvas 9 by Deneba/ACD Systems";

// wxWidgets for the whole test program, without running its main loop: the
// tests drive the windows by sending them events.
class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // No accessibility bus: its client leaks at exit and tests need none.
        ::setenv("NO_AT_BRIDGE", "1", 1);
        wxApp::SetInstance(new wxApp);
        static int argc = 1;
        static char name[] = "setup_forms_test";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        wxTheApp->SetAppDisplayName(MainFrame::kApplicationTitle);
        wxInitAllImageHandlers();
    }
    void TearDown() override
    {
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
};

[[maybe_unused]] ::testing::Environment* const gWx = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

// Lets the windows map, lay out and paint: a round trip to the X server
// brings back its answers to every request made so far (map, configure,
// expose), which are handled, until a round trip brings nothing more.
void Settle()
{
    using DefaultDisplay = void* (*)();
    using Sync = void (*)(void* display);
    static const auto display = reinterpret_cast<DefaultDisplay>(::dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto sync = reinterpret_cast<Sync>(::dlsym(RTLD_DEFAULT, "gdk_display_sync"));
    ASSERT_TRUE(display != nullptr && sync != nullptr);
    // Each round handles what the last one's events asked of the server; a
    // window's start-up takes a few, the bound only ends a window that
    // keeps asking.
    for (int round = 0; round < 100; ++round) {
        sync(display());
        // A closed window is deleted when the program next idles.
        if (!wxTheApp->Pending() && !wxTheApp->HasPendingEvents() && wxPendingDelete.IsEmpty())
            return;
        wxYield();
    }
    ADD_FAILURE() << "the windows never settled";
}

void Click(wxButton* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

void Choose(wxRadioButton* radio)
{
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(event);
}

// Saves what the toolkit draws for a window as a PNG for review and hands
// the picture back for checks. It is drawn into memory: the screen is
// shared with other test programs' windows, which may stand in front, and
// shows a window uncovered or just shown only once the toolkit's next
// frame has laid it out and drawn it, which is waited for.
wxImage Screenshot(wxWindow* window, const std::string& name)
{
    window->Raise();
    Settle();
    EXPECT_TRUE(fxtest::DrawToolkitWindowNow(window->GetHandle())) << name;
    const wxRect rect = window->GetScreenRect();
    const fs::path folder = fs::path(FX_BIN_DIR).parent_path() / "screenshots" / "setup";
    fs::create_directories(folder);
    const std::string file = (folder / (name + ".png")).string();
    const fxtest::ScreenPixels pixels = fxtest::DrawToolkitWidget(window->GetHandle());
    EXPECT_FALSE(pixels.Empty()) << name;
    if (pixels.Empty())
        return {};
    wxImage shot(pixels.width, pixels.height, false);
    std::memcpy(shot.GetData(), pixels.rgb.data(), pixels.rgb.size());
    EXPECT_TRUE(shot.SaveFile(file, wxBITMAP_TYPE_PNG)) << name;
    wxImage saved;
    EXPECT_TRUE(saved.LoadFile(file, wxBITMAP_TYPE_PNG)) << name;
    EXPECT_EQ(saved.GetSize(), rect.GetSize()) << name;
    return saved;
}

// Where a child window lies in its top-level window's screenshot.
wxRect PlaceIn(wxWindow* shotWindow, wxWindow* child)
{
    wxRect rect = child->GetScreenRect();
    rect.Offset(-shotWindow->GetScreenPosition());
    return rect;
}

wxColour PixelAt(const wxImage& shot, wxPoint at)
{
    return {shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y), shot.GetBlue(at.x, at.y)};
}

// How many pixels of the rectangle differ from its top-left one, its
// background: a label's or a list's text drawn there.
int InkIn(const wxImage& shot, const wxRect& rect)
{
    const wxColour background = PixelAt(shot, rect.GetTopLeft());
    int ink = 0;
    for (int y = rect.y; y < rect.GetBottom(); ++y)
        for (int x = rect.x; x < rect.GetRight(); ++x)
            ink += PixelAt(shot, {x, y}) != background;
    return ink;
}

// The mean of each channel over the rectangle.
std::array<double, 3> MeanIn(const wxImage& image, const wxRect& rect)
{
    std::array<double, 3> sum{};
    for (int y = rect.y; y < rect.GetBottom(); ++y)
        for (int x = rect.x; x < rect.GetRight(); ++x) {
            const wxColour c = PixelAt(image, {x, y});
            sum[0] += c.Red();
            sum[1] += c.Green();
            sum[2] += c.Blue();
        }
    const double count = double(rect.width - 1) * double(rect.height - 1);
    for (double& s : sum)
        s /= count;
    return sum;
}

// A progress bar's column at `fraction` of its width, top to bottom: the
// columns inside its filled part look alike, and unlike those past it.
std::vector<wxColour> BarAt(const wxImage& shot, const wxRect& bar, double fraction)
{
    std::vector<wxColour> column;
    for (int y = bar.y; y < bar.GetBottom(); ++y)
        column.push_back(PixelAt(shot, {bar.x + int(bar.width * fraction), y}));
    return column;
}

// The installer package's picture, as the build draws it.
void WriteArtwork(const fs::path& file)
{
    fs::copy_file(fxtest::RuntimePath("SETUP_PACKAGE_PICTURE"), file, fs::copy_options::overwrite_existing);
}

// A whole run of the installer in this process: a package folder with
// setup.ini and plug-in files, drive C: over a temporary folder, and a
// registry file in which two hosts are found.
struct Run : ::testing::Test {
    Run()
    {
        tree.MakeDir("c/Canvas6/Plugins");
        tree.MakeDir("c/Canvas9/Plugins");
        tree.MakeDir("cwd");
        tree.Write("prog/plugins/tonefx01.so", "module 1");
        tree.Write("prog/plugins/tonefx02.so", "module 2");
        tree.Write("prog/fxsuite.so", "suite");
        {
            FileRegistry registry(tree.Path("registry.reg"));
            registry.SetString(kCU, "Software\\Deneba\\Canvas 6\\Tools", "Tools_Dir", "C:\\Canvas6\\Plugins");
            registry.SetString(kCU, std::string(kTempKey), "Cv9", "C:\\Canvas9\\Plugins\\");
        }
        options.registryFile = tree.Path("registry.reg");
        options.driveMap = "C=" + tree.Path("c").string();
        options.programFolder = tree.Folder() + "prog/";
        options.currentFolder = tree.Path("cwd");
    }
    ~Run() override
    {
        if (frame)
            delete frame.get();
        Settle();
    }

    void WriteSetupIni(std::string_view text) const { tree.Write("prog/setup.ini", text); }

    // Builds the main window with message boxes answered from `answers`
    // (No once they run out) and recorded in `boxes`.
    void Open()
    {
        frame = new MainFrame(options, [this](const wxString& text, const wxString& caption, long style, wxWindow*) {
            const bool question = (style & wxYES_NO) != 0;
            bool yes = false;
            if (question && !answers.empty()) {
                yes = answers.front();
                answers.pop_front();
            }
            boxes.push_back((caption + "|" + text).utf8_string() + (question ? (yes ? "|yes" : "|no") : ""));
            if (onBox)
                onBox();
            return question ? (yes ? wxYES : wxNO) : wxOK;
        });
        frame->Show();
        Settle();
    }
    // The start-up with the agreement answered by a click inside its loop.
    void StartUp(bool accept, const std::string& screenshot = "")
    {
        AgreementDialog* agreement = frame->Agreement();
        agreement->CallAfter([=, this] {
            // Runs at the first look for input: inside the agreement's own
            // loop when it is shown, else after the start-up.
            agreementShown = agreement->IsModal();
            if (!agreementShown)
                return;
            Settle();
            agreementText = agreement->Memo()->GetValue().utf8_string();
            nextEnabledAtFirst = agreement->NextButton()->IsEnabled();
            if (!screenshot.empty())
                Screenshot(agreement, screenshot);
            if (accept) {
                Choose(agreement->AgreeYes());
                Click(agreement->NextButton());
            } else {
                Click(agreement->CancelButton());
            }
        });
        frame->StartUp();
        Settle();
    }
    std::string Read(const char* relative) const { return tree.Read(relative); }
    std::string TempValue(std::string_view name) const
    {
        FileRegistry registry(tree.Path("registry.reg"));
        return SetupRegistry(registry).ReadRegistryText(kCU, kTempKey, name);
    }
    Calls Hosts() const
    {
        Calls out;
        for (unsigned i = 0; i < frame->Detected()->GetCount(); ++i)
            out.push_back(frame->Detected()->GetString(i).utf8_string() +
                          (frame->Detected()->IsChecked(i) ? " [x]" : " [ ]"));
        return out;
    }

    TempTree tree;
    SetupOptions options;
    wxWeakRef<MainFrame> frame;
    Calls boxes;
    std::deque<bool> answers;
    std::function<void()> onBox;
    bool agreementShown = false;
    bool nextEnabledAtFirst = true;
    std::string agreementText;
};

TEST_F(Run, AcceptsTheAgreementTicksAHostInstallsAndCloses)
{
    WriteSetupIni(
        "[messages]\nstart=Welcome to the tone effects.\nagreement=license.txt\nclose=Enjoy!\n"
        "[presentation]\ncaption=Tone Effects Setup\ntitle=Tone Effects\nversion=1.0\n"
        "[options]\nsubdir=Tamsell\n[files]\nmodules=plugins\\*.so\nsuite=fxsuite.so\n");
    tree.Write("prog/license.txt", "Use these effects well.\r\nSecond line.\r\n");
    Open();
    EXPECT_EQ(boxes, (Calls{"Copyright \xC2\xA9 Tamsell. All rights reserved.|Welcome to the tone effects."}));
    EXPECT_EQ(frame->GetTitle(), "Tone Effects Setup");

    StartUp(true);
    EXPECT_TRUE(agreementShown);
    EXPECT_FALSE(nextEnabledAtFirst);
    EXPECT_EQ(agreementText, "Use these effects well.\nSecond line.\n");
    ASSERT_EQ(Hosts(), (Calls{std::string(kCanvas6) + " [x]", std::string(kCanvas9) + " [x]"}));
    EXPECT_TRUE(frame->InstallButton()->IsEnabled());

    // The user unticks one host and installs into the other.
    frame->Detected()->Check(1, false);
    boxes.clear();
    answers = {false};  // stay in the program
    Click(frame->InstallButton());
    EXPECT_EQ(boxes, (Calls{"Completed!|The installation has completed.\nDo you want to exit the installation "
                            "program?|no"}));
    EXPECT_EQ(Read("c/Canvas6/Plugins/Tamsell/plugins/tonefx01.so"), "module 1");
    EXPECT_EQ(Read("c/Canvas6/Plugins/Tamsell/plugins/tonefx02.so"), "module 2");
    EXPECT_EQ(Read("c/Canvas6/Plugins/Tamsell/fxsuite.so"), "suite");
    EXPECT_FALSE(tree.Exists("c/Canvas9/Plugins/Tamsell"));
    EXPECT_FALSE(frame->Progress()->IsShown());
    EXPECT_EQ(frame->Progress()->FileLabel()->GetLabel(), "fxsuite.so (3/3)");
    EXPECT_EQ(frame->Progress()->AppLabel()->GetLabel(), std::string(kCanvas6) + " (1/1)");

    // Closing asks; No keeps the window and the parked folder.
    boxes.clear();
    answers = {false};
    frame->Close();
    Settle();
    ASSERT_TRUE(frame);
    EXPECT_EQ(TempValue("Cv9"), "C:\\Canvas9\\Plugins\\");
    // Yes deletes the parked folders, then says goodbye.
    answers = {true};
    Click(frame->CancelButton());
    Settle();
    EXPECT_EQ(boxes, (Calls{"Cancel?|Are you sure you want to cancel installation?|no",
                            "Cancel?|Are you sure you want to cancel installation?|yes",
                            "Copyright \xC2\xA9 Tamsell. All rights reserved.|Enjoy!"}));
    EXPECT_FALSE(frame);
    EXPECT_EQ(TempValue("Cv9"), "");
}

TEST_F(Run, ExitAfterInstallingEndsWithoutQuestionAndKeepsTheParkedFolders)
{
    WriteSetupIni("[messages]\nclose=Enjoy!\n[files]\nsuite=fxsuite.so\n");
    Open();
    StartUp(true);
    EXPECT_FALSE(agreementShown);
    answers = {true};
    Click(frame->InstallButton());
    Settle();
    EXPECT_FALSE(frame);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Read("c/Canvas6/Plugins/fxsuite.so"), "suite");
    EXPECT_EQ(Read("c/Canvas9/Plugins/fxsuite.so"), "suite");
    EXPECT_EQ(TempValue("Cv9"), "C:\\Canvas9\\Plugins\\");
}

TEST_F(Run, DecliningTheAgreementEndsTheProgramWithoutDetection)
{
    WriteSetupIni("[messages]\nagreement=license.txt\nagree=1\nclose=Enjoy!\n");
    tree.Write("prog/license.txt", "Terms");
    Open();
    StartUp(false);
    EXPECT_TRUE(agreementShown);
    EXPECT_TRUE(nextEnabledAtFirst);
    EXPECT_FALSE(frame);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(TempValue("Cv9"), "C:\\Canvas9\\Plugins\\");
}

TEST_F(Run, AnUnreadableAgreementIsReportedAndEndsTheProgram)
{
    WriteSetupIni("[messages]\nagreement=license.txt\n");
    Open();
    StartUp(true);
    EXPECT_FALSE(agreementShown);
    EXPECT_FALSE(frame);
    EXPECT_EQ(boxes, (Calls{"Error!|The agreement license.txt could not be read."}));
}

TEST_F(Run, CancelDuringTheInstallationStopsItWithoutTheCompletionQuestion)
{
    WriteSetupIni("[files]\nmodules=plugins\\*.so\n");
    Open();
    StartUp(true);
    // The press reaches the progress window at the copy loop's first look
    // for pending input.
    wxCommandEvent press(wxEVT_BUTTON, frame->Progress()->CancelButton()->GetId());
    press.SetEventObject(frame->Progress()->CancelButton());
    frame->Progress()->CancelButton()->GetEventHandler()->AddPendingEvent(press);
    Click(frame->InstallButton());
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(tree.Exists("c/Canvas6/Plugins/plugins"));
    EXPECT_FALSE(frame->Progress()->IsShown());
    EXPECT_TRUE(frame->InstallButton()->IsEnabled());

    // The next installation is not stopped by the old press.
    answers = {false};
    Click(frame->InstallButton());
    EXPECT_EQ(Read("c/Canvas6/Plugins/plugins/tonefx02.so"), "module 2");
}

TEST_F(Run, EscapeStopsTheDriveScanAndDetectionStillRuns)
{
    WriteSetupIni("[presentation]\nscan.visible=1\n");
    tree.Write("c/Old/Deluxe/pd.ini", "[PhotoDeluxe 1.0]\nPLUGINDIRECTORY=C:\\Old\\Deluxe\\Plugins\n");
    Open();
    StartUp(true);
    ASSERT_TRUE(frame->RescanButton()->IsShown());

    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(frame->Scan());
    frame->Scan()->GetEventHandler()->AddPendingEvent(escape);
    Click(frame->RescanButton());
    EXPECT_EQ(TempValue("PDL"), "");
    EXPECT_EQ(Hosts().size(), 2u);
    EXPECT_FALSE(frame->Scan()->IsShown());

    // Without Escape the scan finds the old host.
    Settle();
    Click(frame->RescanButton());
    EXPECT_EQ(TempValue("PDL"), "C:\\Old\\Deluxe\\Plugins");
    EXPECT_EQ(Hosts().size(), 3u);
}

TEST_F(Run, AScanWithoutADriveSaysSoInTheScanWindowAndTheStatusLine)
{
    WriteSetupIni("[presentation]\nscan.visible=1\n");
    options.driveMap.clear();
    Open();
    StartUp(true);
    Click(frame->RescanButton());
    EXPECT_EQ(frame->Scan()->DriveLabel()->GetLabel(), kNoDrivesText);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), kNoDrivesText);
    EXPECT_FALSE(frame->Scan()->IsShown());
    // Detection still lists the hosts the registry names.
    EXPECT_EQ(Hosts().size(), 2u);
}

TEST_F(Run, PresentationPictureAndHints)
{
    WriteArtwork(tree.Path("prog/art.bmp"));
    WriteSetupIni("[presentation]\nbitmap=art.bmp\nwidth=640\nheight=420\ntitle=Tone Effects\n");
    Open();
    EXPECT_TRUE(frame->Picture()->HasPicture());
    EXPECT_EQ(frame->GetSize(), wxSize(640, 420));
    EXPECT_EQ(frame->TextLabel()->GetLabel(), "Select applications to install Tone Effects in...");
    EXPECT_FALSE(frame->RescanButton()->IsShown());
    StartUp(true);
    Settle();

    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(wxPoint(4, 4));
    motion.SetEventObject(frame->Detected());
    frame->Detected()->GetEventHandler()->ProcessEvent(motion);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "C:\\Canvas6\\Plugins");
    const wxSize list = frame->Detected()->GetClientSize();
    frame->ShowHostListHint(wxPoint(4, list.y - 4));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "Check the applications for which you'd like to install");

    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    frame->InstallButton()->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), "Start installing");

    frame->UseBrowsedFolder("");
    EXPECT_FALSE(frame->DoCustom()->GetValue());
    frame->UseBrowsedFolder("/opt/plugins");
    EXPECT_TRUE(frame->DoCustom()->GetValue());
    EXPECT_EQ(frame->Custom()->GetValue(), "/opt/plugins");
}

// Started outside its package (no setup.ini beside it) the program has no
// file list: the form says why under the program's name, lists the hosts
// found without ticking one, and Install stays unavailable through the
// start-up, which enables the other controls again.
TEST_F(Run, OutsideAPackageTheFormSaysWhyAndInstallStaysUnavailable)
{
    Open();
    const std::string notice = "Not an installer package: no setup.ini in " + tree.Folder() +
                               "prog/. Start setup from the package folder the build makes (BUILD/package/setup).";
    EXPECT_TRUE(frame->OutsidePackage());
    EXPECT_EQ(frame->GetTitle(), MainFrame::kApplicationTitle);
    EXPECT_EQ(frame->TextLabel()->GetLabel(), "Nothing to install: this setup is not in an installer package.");
    StartUp(true);
    EXPECT_EQ(Hosts(), (Calls{std::string(kCanvas6) + " [ ]", std::string(kCanvas9) + " [ ]"}));
    EXPECT_TRUE(frame->CancelButton()->IsEnabled());
    EXPECT_FALSE(frame->InstallButton()->IsEnabled());
    // The pointer over the form or any of its controls, the host list
    // included, keeps saying why: no hint there could lead anywhere.
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    for (wxWindow* control : {frame->Detected()->GetParent(), static_cast<wxWindow*>(frame->Detected()),
                              static_cast<wxWindow*>(frame->Custom()), static_cast<wxWindow*>(frame->InstallButton()),
                              static_cast<wxWindow*>(frame->CancelButton())}) {
        frame->SetStatusText("");
        control->GetEventHandler()->ProcessEvent(enter);
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText().utf8_string(), notice)
            << control->GetClassInfo()->GetClassName();
    }
    frame->SetStatusText("");
    frame->ShowHostListHint(wxPoint(4, frame->Detected()->GetClientSize().y - 4));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText().utf8_string(), notice);
    // The notice is shown whole at the form's least width and at its
    // configured one: every line within the bar's field, the lines together
    // within its height and giving the notice back.
    auto* bar = dynamic_cast<WrappingStatusBar*>(frame->GetStatusBar());
    ASSERT_NE(bar, nullptr);
    for (const wxSize& size : {frame->GetMinSize(), wxSize(frame->Shown().width, frame->Shown().height)}) {
        frame->SetSize(size);
        Settle();
        const std::vector<wxString> lines = bar->ShownLines();
        const wxRect room = bar->TextRoom();
        wxString joined;
        for (const wxString& line : lines) {
            EXPECT_LE(bar->GetTextExtent(line).x, room.width) << line << " at width " << size.x;
            joined += line;
        }
        EXPECT_EQ(joined.utf8_string(), notice);
        EXPECT_LE(int(lines.size()) * bar->GetCharHeight(), room.height)
            << lines.size() << " lines at width " << size.x;
    }

    delete frame.get();
    WriteSetupIni("[files]\nsuite=fxsuite.so\n");
    Open();
    EXPECT_FALSE(frame->OutsidePackage());
    EXPECT_TRUE(frame->InstallButton()->IsEnabled());
}

// Outside its package there is no installation to cancel: the form closes
// at once, by its button or by any other way, and the folders parked by the
// detection stay for a run from the package. With no host found, "Also
// install in..." stays unticked too.
TEST_F(Run, OutsideAPackageNothingIsTickedAndTheFormClosesWithoutAQuestion)
{
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "Cancel" : "closed");
        options.registryFile = tree.Path(byButton ? "registry.reg" : "empty.reg");
        Open();
        StartUp(true);
        EXPECT_EQ(Hosts().size(), byButton ? 2u : 0u);
        EXPECT_FALSE(frame->DoCustom()->GetValue());
        if (byButton)
            Click(frame->CancelButton());
        else
            frame->Close();
        Settle();
        EXPECT_EQ(boxes, Calls{});
        ASSERT_FALSE(frame);
    }
    EXPECT_EQ(TempValue("Cv9"), "C:\\Canvas9\\Plugins\\");
}

// The process's peak resident memory so far, in KiB.
long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

TEST_F(Run, APictureThatCannotBeLoadedLeavesTheFormWithoutOne)
{
    tree.Write("prog/art.jpg", "\xFF\xD8\xFF\xE0 not really a picture");
    tree.Write("prog/art.bmp", "BM broken");
    // A fuzzer's find: a 9-pixel-wide bitmap whose header claims 33 million
    // rows, which the toolkit's reader would reserve 1.8 GB for.
    const char huge[] =
        "BM\302\0\0\0\0\0\0\0006\0\0\0(\0\0\0\011\0\0\0\005\0\0\374\001\0\030\0"
        "\0\0\0\0\214\0\0\0\360\012\373\0\360\012\0\0\0\0\0\0\0\0\0\0";
    tree.Write("prog/huge.bmp", std::string(huge, sizeof huge - 1) + std::string(140, '\021'));
    const long peakBefore = PeakResidentKiB();
    for (const char* name : {"art.jpg", "art.bmp", "missing.bmp", "huge.bmp"}) {
        WriteSetupIni(std::string("[presentation]\nbitmap=") + name + "\n");
        Open();
        EXPECT_FALSE(frame->Picture()->HasPicture()) << name;
        delete frame.get();
    }
    EXPECT_LT(PeakResidentKiB() - peakBefore, 256 * 1024) << "a header's size was taken on trust";
}

// A bitmap file of `bits` per pixel with `colours` palette entries (grey
// ramps; 0 says the whole palette), `rows` rows of the given index pattern,
// and the compression named.
std::string PaletteBitmap(int bits, int width, int rows, uint32_t colours, const std::vector<uint8_t>& indices,
                          uint32_t compression = 0)
{
    const auto put32 = [](std::string& b, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b += char(v >> (8 * i));
    };
    const auto put16 = [](std::string& b, uint16_t v) {
        b += char(v);
        b += char(v >> 8);
    };
    const size_t rowBytes = (size_t(width) * bits + 31) / 32 * 4;
    std::string pixels;
    for (int y = 0; y < rows; ++y) {
        std::string row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            const unsigned index = indices[size_t(x) % indices.size()];
            const size_t bit = size_t(x) * bits;
            row[bit / 8] = char(uint8_t(row[bit / 8]) | index << (8 - bits - bit % 8));
        }
        pixels += row;
    }
    std::string b = "BM";
    const uint32_t entries = colours ? colours : 1u << bits;
    const uint32_t offset = 14 + 40 + 4 * entries;
    put32(b, offset + uint32_t(pixels.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, uint32_t(width));
    put32(b, uint32_t(rows));
    put16(b, 1);
    put16(b, uint16_t(bits));
    put32(b, compression);
    put32(b, uint32_t(pixels.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, colours);
    put32(b, 0);
    for (uint32_t i = 0; i < entries; ++i)
        put32(b, (i * 255 / std::max(entries - 1, 1u)) * 0x010101u);
    return b + pixels;
}

// The toolkit's bitmap reader looks a pixel's palette index up unchecked and
// follows run-length moves past the rows: only files it reads safely reach it.
TEST(PicturePanel, PaletteBitmapsReachTheReaderOnlyWhenEveryIndexIsInTheirPalette)
{
    // A fuzzer's find: an icon of 8-bit rows indexing far past its 11 colours
    // and ending before its rows do, on which the reader crashed.
    const unsigned char icon[] = {
        0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x10, 0x10, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00, 0x68, 0x05, 0x00,
        0x00, 0x16, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0xf0, 0x26, 0x0a, 0x00, 0x00,
        0xf0, 0x0a, 0x00, 0x0b, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x02, 0x04, 0x00, 0x84,
        0x96, 0x04, 0x00, 0x84, 0x02, 0x8c, 0x00, 0x84, 0x96, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x47, 0x00, 0x00, 0x84, 0x96,
        0x3c, 0x00, 0x84, 0x66, 0x3c, 0x00, 0x84, 0x32, 0x3c, 0x00, 0x84, 0xca, 0x3c, 0x00, 0x84, 0x02, 0x3c,
        0x00, 0x84, 0x96, 0x1c, 0x00, 0x84, 0x02, 0xac, 0x00, 0x01, 0x00, 0x3c, 0x00, 0x00, 0x0c, 0x91, 0x91,
        0x91, 0x91, 0x0b, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x02, 0x04, 0x00, 0x84, 0x96,
        0x04, 0x00, 0x84, 0x02, 0x8c, 0x00, 0x84, 0x96, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x02,
        0x74, 0x00, 0x84, 0x96, 0x74, 0x01, 0x7f, 0x1c, 0x00, 0x84, 0xca, 0x1c, 0x00, 0x84, 0x66, 0x74, 0x00,
        0x84, 0x02, 0x1c, 0x00, 0x84, 0x41, 0x32, 0xac, 0x00, 0x84, 0xca, 0xac, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x9b, 0x9b, 0x9b, 0x84, 0x9b, 0x9b, 0x00, 0x66, 0xe4, 0x00, 0x84, 0x32,
    };
    std::string truncated = PaletteBitmap(8, 16, 16, 11, {0, 5, 10});
    truncated.resize(truncated.size() - 20);
    const struct {
        const char* what;
        std::string bytes;
        bool shown;
    } cases[] = {
        {"8-bit, every index in its 11 colours", PaletteBitmap(8, 16, 4, 11, {0, 5, 10}), true},
        {"8-bit, the whole palette", PaletteBitmap(8, 16, 4, 0, {0, 255}), true},
        {"4-bit, 16 colours", PaletteBitmap(4, 7, 3, 16, {1, 15}), true},
        {"1-bit, 2 colours", PaletteBitmap(1, 9, 2, 2, {0, 1}), true},
        {"8-bit, an index past its 11 colours", PaletteBitmap(8, 16, 4, 11, {0, 255}), false},
        {"4-bit, an index past its 2 colours", PaletteBitmap(4, 7, 3, 2, {1, 5}), false},
        {"8-bit, rows cut short", truncated, false},
        {"8-bit, run-length coded", PaletteBitmap(8, 16, 4, 0, {0, 1}, 1), false},
        {"8-bit, more colours than indices reach", PaletteBitmap(8, 16, 4, 300, {0}), false},
        {"an icon indexing past its palette", std::string(reinterpret_cast<const char*>(icon), sizeof icon), false},
    };
    TempTree tree;
    for (const auto& c : cases) {
        tree.Write("picture.bmp", c.bytes);
        EXPECT_EQ(PicturePanel::LoadPicture(tree.Path("picture.bmp").string()).IsOk(), c.shown) << c.what;
    }
}

TEST(AgreementDialog, OnlyAcceptingEnablesNext)
{
    auto* dialog = new AgreementDialog(nullptr);
    dialog->Prepare("Terms", false);
    EXPECT_EQ(dialog->Memo()->GetValue(), "Terms");
    EXPECT_FALSE(dialog->NextButton()->IsEnabled());
    Choose(dialog->AgreeYes());
    EXPECT_TRUE(dialog->NextButton()->IsEnabled());
    EXPECT_FALSE(dialog->AgreeNo()->GetValue());
    Choose(dialog->AgreeNo());
    EXPECT_FALSE(dialog->NextButton()->IsEnabled());
    EXPECT_FALSE(dialog->AgreeYes()->GetValue());
    dialog->Prepare("Terms", true);
    EXPECT_TRUE(dialog->NextButton()->IsEnabled());
    dialog->Destroy();
}

// Pictures of every form, for review, each checked for what it must show:
// the labels' texts, the package's picture and how far the bars are filled.
TEST_F(Run, ScreenshotsOfTheForms)
{
    WriteArtwork(tree.Path("prog/art.bmp"));
    tree.Write("prog/license.txt",
               "Tone Effects licence\r\n\r\nYou may install these plug-ins on the computers you use. "
               "You may not sell them on their own.\r\n\r\nThe effects come without warranty.\r\n");
    WriteSetupIni(
        "[messages]\nagreement=license.txt\n"
        "[presentation]\ncaption=Tone Effects Setup\nbitmap=art.bmp\ntitle=Tone Effects\nversion=Version 1.0\n"
        "scan.visible=1\n[options]\nsubdir=Tamsell\ncustom=C:\\Plugins\n[files]\nmodules=plugins\\*.so\n");
    Open();
    StartUp(true, "agreement");
    frame->Detected()->Check(1, false);
    frame->SetStatusText("Check the applications for which you'd like to install");
    const wxImage main = Screenshot(frame, "main");
    ASSERT_TRUE(main.IsOk());
    for (wxWindow* shown : std::initializer_list<wxWindow*>{frame->TitleLabel(), frame->VersionLabel(),
                                                            frame->Detected(), frame->GetStatusBar()})
        EXPECT_GT(InkIn(main, PlaceIn(frame, shown)), 20) << shown->GetName();
    // The picture shown is the package's, scaled to the panel.
    const wxRect picture = PlaceIn(frame, frame->Picture());
    wxImage artwork(tree.Path("prog/art.bmp").string(), wxBITMAP_TYPE_BMP);
    ASSERT_TRUE(artwork.IsOk());
    artwork.Rescale(picture.width, picture.height, wxIMAGE_QUALITY_HIGH);
    const auto drawn = MeanIn(main, picture);
    const auto expected = MeanIn(artwork, wxRect(artwork.GetSize()));
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(drawn[channel], expected[channel], 4.0) << channel;
    EXPECT_GT(InkIn(main, picture), picture.width * picture.height / 4);

    ProgressDialog* progress = frame->Progress();
    progress->SetAppMax(1);
    progress->SetApp(std::string(kCanvas9) + " (2/2)", 1);
    progress->SetFileMax(4);
    progress->SetFile("plugins\\tonefx02.so (3/4)", 2);
    progress->Show();
    const wxImage shot = Screenshot(progress, "progress");
    ASSERT_TRUE(shot.IsOk());
    EXPECT_GT(InkIn(shot, PlaceIn(progress, progress->AppLabel())), 20);
    EXPECT_GT(InkIn(shot, PlaceIn(progress, progress->FileLabel())), 20);
    // The destination bar is full, the file bar half filled.
    const wxRect appBar = PlaceIn(progress, progress->AppBar());
    const wxRect fileBar = PlaceIn(progress, progress->FileBar());
    const std::vector<wxColour> filled = BarAt(shot, appBar, 0.1);
    EXPECT_EQ(BarAt(shot, appBar, 0.9), filled);
    EXPECT_EQ(BarAt(shot, fileBar, 0.1), filled);
    EXPECT_EQ(BarAt(shot, fileBar, 0.4), filled);
    EXPECT_NE(BarAt(shot, fileBar, 0.6), filled);
    EXPECT_NE(BarAt(shot, fileBar, 0.9), filled);
    progress->Hide();

    ScanDialog* scan = frame->Scan();
    scan->SetFolder("C:\\Program Files\\");
    scan->Show();
    const wxImage scanShot = Screenshot(scan, "scan");
    ASSERT_TRUE(scanShot.IsOk());
    EXPECT_GT(InkIn(scanShot, PlaceIn(scan, scan->DriveLabel())), 20);
    scan->Hide();
}

}  // namespace
}  // namespace setup
