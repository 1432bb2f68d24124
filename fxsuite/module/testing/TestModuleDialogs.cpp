// Scripted stand-ins for the bridge's two windows, built only into the
// test variant of the module, so end-to-end tests drive the dialog paths
// through the host without a display:
//   FXSUITE_TEST_DIALOG   "RESULT[;item;item...]": the filter dialog's result
//                         id; each item ("str:SelectedFilter=qvr3::...") is
//                         set like a recorded item and bound, as a control would.
//   FXSUITE_TEST_MESSAGE  the message box's result id (default 5100).
//                         "window": the real filter dialog and message box,
//                         driven by the steps of FXSUITE_TEST_INPUT
//                         (TestWindowInput.h).
//   FXSUITE_TEST_EVENTS   a file that gets one line per window shown.
#include "ModuleDialogs.h"
#include "TestWindowInput.h"
#include "host/dialogs/ModuleStartup.h"
#include "params/DynamicParameters.h"
#include "host/dialogs/HostDialogs.h"
#include "host/call/PluginDataBlock.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fxsuite {

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

void Event(const std::string& line)
{
    const std::string path = Env("FXSUITE_TEST_EVENTS");
    if (path.empty())
        return;
    if (FILE* file = std::fopen(path.c_str(), "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

class ScriptedMessage : public ModalDialog {
public:
    ScriptedMessage(const wxString& title, const wxString& message, int32_t style)
        : title_(title), message_(message), style_(style)
    {
    }

    int32_t ShowModal() override
    {
        const std::string scripted = Env("FXSUITE_TEST_MESSAGE");
        const int32_t result = scripted.empty() ? kResultApply : int32_t(std::strtol(scripted.c_str(), nullptr, 10));
        Event("message style=" + std::to_string(style_) + " result=" + std::to_string(result) + " title=\"" +
              std::string(title_.utf8_str()) + "\" text=\"" + std::string(message_.utf8_str()) + "\"");
        return result;
    }

private:
    wxString title_, message_;
    int32_t style_;
};

class ScriptedDialog : public ModalDialog {
public:
    explicit ScriptedDialog(DynamicParametersHostIPM* parameters) : parameters_(parameters) {}

    int32_t ShowModal() override
    {
        std::string script = Env("FXSUITE_TEST_DIALOG");
        bool disableBrush = false;
        if (parameters_)
            parameters_->GetBool("disable_brush", &disableBrush);
        const size_t first = script.find(';');
        const int32_t result = int32_t(std::strtol(script.substr(0, first).c_str(), nullptr, 10));
        std::string items = first == std::string::npos ? std::string() : script.substr(first + 1);
        while (!items.empty() && parameters_) {
            const size_t end = items.find(';');
            const std::string item = items.substr(0, end);
            parameters_->ApplyDescriptorText(item);
            const size_t colon = item.find(':'), equals = item.find('=');
            if (colon != std::string::npos && equals != std::string::npos && equals > colon)
                parameters_->BindListener(wxString::FromUTF8(item.substr(colon + 1, equals - colon - 1)), nullptr, 0);
            items = end == std::string::npos ? std::string() : items.substr(end + 1);
        }
        Event("dialog disable_brush=" + std::to_string(disableBrush ? 1 : 0) + " result=" + std::to_string(result));
        return result;
    }

private:
    DynamicParametersHostIPM* parameters_;
};

bool WantsWindows() { return Env("FXSUITE_TEST_DIALOG") == "window"; }

// A real window run under the script's input, noted like the stand-ins.
class ScriptedWindowRun : public ModalDialog {
public:
    ScriptedWindowRun(std::unique_ptr<ModalDialog> window, std::string kind)
        : window_(std::move(window)), kind_(std::move(kind))
    {
    }

    int32_t ShowModal() override
    {
        // The toolkit is up before the script's timer is made; without a
        // display the window answers as it does in the production module.
        const int32_t result =
            StartGui() ? RunWithScriptedInput([this] { return window_->ShowModal(); }) : window_->ShowModal();
        Event(kind_ + " window result=" + std::to_string(result));
        return result;
    }

private:
    std::unique_ptr<ModalDialog> window_;
    std::string kind_;
};

std::unique_ptr<ModalDialog> CreateScriptedMessage(wxWindow* parent, const wxString& title, const wxString& message,
                                                   int32_t style)
{
    if (WantsWindows())
        return std::make_unique<ScriptedWindowRun>(CreateControlMessageBox(parent, title, message, style), "message");
    return std::make_unique<ScriptedMessage>(title, message, style);
}

std::unique_ptr<ModalDialog> CreateScriptedDialog(wxWindow* parent, DynamicParametersHostIPM* parameters,
                                                  FilterRecord* record, IPMHostFilterRegistry* registry)
{
    if (WantsWindows())
        return std::make_unique<ScriptedWindowRun>(CreateFilterDialog(parent, parameters, record, registry), "dialog");
    return std::make_unique<ScriptedDialog>(parameters);
}

struct InstallScriptedWindows {
    InstallScriptedWindows()
    {
        SetMessageDialogFactory(&CreateScriptedMessage);
        SetHostDialogFactory(&CreateScriptedDialog);
    }
};

InstallScriptedWindows gInstall;

}  // namespace

}  // namespace fxsuite
