// The installer program: the main window over the installer's logic, with
// the registry file and drive map from the command line.
#include "MainFrame.h"
#include "SetupOptions.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>

namespace {

// The exit code when the program ends before its window opens.
int gEarlyExit = -1;

wxString ExceptionText() {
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
    bool OnInit() override {
        SetAppDisplayName(setup::MainFrame::kApplicationTitle);
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i) args.push_back(argv[i].utf8_string());
        std::string error;
        auto options = setup::SetupOptions::Parse(args, setup::SetupOptions::ProcessEnvironment, error);
        if (!options || options->help) {
            if (!options) std::cerr << "setup: " << error << "\n";
            std::cerr << setup::SetupOptions::kUsage;
            gEarlyExit = options ? 0 : 2;
            return false;
        }
        options->programFolder = setup::SetupOptions::RunningProgramFolder();
        std::error_code ec;
        options->currentFolder = std::filesystem::current_path(ec);
        try {
            auto* frame = new setup::MainFrame(*options);
            if (!frame->Registry().LoadError().empty())
                std::cerr << "setup: registry file " << options->registryFile << " not used: "
                          << frame->Registry().LoadError() << "\n";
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
    bool OnExceptionInMainLoop() override {
        wxMessageBox(ExceptionText(), GetAppDisplayName(), wxOK | wxICON_ERROR);
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(SetupApp);

int main(int argc, char** argv) {
    const int result = wxEntry(argc, argv);
    return gEarlyExit >= 0 ? gEarlyExit : result;
}
