// The installer program: the main window over the installer's logic, with
// the registry file and drive map from the command line.
#include "MainFrame.h"
#include "SetupOptions.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <exception>
#include <filesystem>
#include <iostream>

namespace {

setup::SetupOptions gOptions;
// The exit code when the program ends before its window opens.
int gEarlyExit = -1;

wxString ExceptionText()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return wxString::FromUTF8(e.what());
    } catch (...) {
        return "Unknown error";
    }
}

class SetupApp : public wxApp {
public:
    bool OnInit() override
    {
        SetAppDisplayName(setup::MainFrame::kApplicationTitle);
        try {
            auto* frame = new setup::MainFrame(gOptions);
            if (!frame->Registry().LoadError().empty())
                std::cerr << "setup: registry file " << gOptions.registryFile
                          << " not used: " << frame->Registry().LoadError() << "\n";
            frame->Show();
            frame->CallAfter([frame] { frame->StartUp(); });
        } catch (...) {
            wxMessageBox(ExceptionText(), GetAppDisplayName(), wxOK | wxICON_ERROR);
            gEarlyExit = 1;
            return false;
        }
        return true;
    }

    // An error in an event handler is shown and the program goes on.
    bool OnExceptionInMainLoop() override
    {
        wxMessageBox(ExceptionText(), GetAppDisplayName(), wxOK | wxICON_ERROR);
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string error;
    auto options = setup::SetupOptions::Parse(args, setup::SetupOptions::ProcessEnvironment, error);
    if (!options) {
        std::cerr << "setup: " << error << "\n" << setup::SetupOptions::kUsage;
        return 2;
    }
    if (options->help) {
        std::cout << setup::SetupOptions::kUsage << setup::SetupOptions::kHelp;
        return 0;
    }
    gOptions = std::move(*options);
    gOptions.programFolder = setup::SetupOptions::RunningProgramFolder();
    // The form still opens, as bare as setup.ini's absence makes it.
    if (!setup::SetupOptions::IsPackageFolder(gOptions.programFolder))
        std::cerr << setup::SetupOptions::OutsidePackageMessage(gOptions.programFolder) << std::flush;
    std::error_code ec;
    gOptions.currentFolder = std::filesystem::current_path(ec);
    // The per-user folder of the registry file may not exist yet; without it
    // the folders found could not be parked.
    if (gOptions.registryFile.has_parent_path())
        std::filesystem::create_directories(gOptions.registryFile.parent_path(), ec);
    // The toolkit makes the application through this; no wxGetApp is needed.
    wxApp::SetInitializerFunction([]() -> wxAppConsole* { return new SetupApp; });
    bool started = false;
    {
        // The toolkit's own complaint names neither the program nor a way out.
        wxLogNull quiet;
        started = wxEntryStart(argc, argv);
    }
    if (!started) {
        std::cerr << setup::SetupOptions::kNoDisplayMessage;
        return setup::SetupOptions::kNoDisplayExit;
    }
    int result = -1;
    if (wxTheApp->CallOnInit()) {
        result = wxTheApp->OnRun();
        wxTheApp->OnExit();
    }
    wxEntryCleanup();
    return gEarlyExit >= 0 ? gEarlyExit : result;
}
