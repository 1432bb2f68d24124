// The windowed platform under a script of input steps, for tests: the
// steps reach the innermost modal dialog as real window events once it is
// on screen. It opens no toolkit dialogs: message boxes go to standard
// error, a file dialog takes the path of a "file" step waiting at the head
// of the script (else it counts as cancelled), the colour dialog is
// cancelled.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "InputScript.h"
#include "WxPlatform.h"

namespace singlefx {

class ScriptedWxPlatform final : public WxPlatform {
public:
    ScriptedWxPlatform();
    ~ScriptedWxPlatform() override;

    void SetScript(std::vector<InputStep> steps);
    // Steps not yet delivered.
    size_t PendingSteps() const { return script_.size(); }
    // How long a dialog waits after its script ran out before it is closed
    // with Escape, so a broken script cannot hang a test; 0 never.
    void SetIdleTimeout(int32_t millis) { idleTimeout_ = millis; }

    intptr_t DialogBoxParam(const char* templateName, HWindow owner, DialogProc proc, void* param) override;
    int32_t MessageBox(HWindow owner, const char* text, const char* caption) override;
    bool ChooseFile(HWindow owner, FileDialogMode mode, const char* filter, std::string& path) override;
    bool ChooseColour(HWindow owner, Colour& colour) override;

    class Player;

private:
    std::deque<InputStep> script_;
    int32_t idleTimeout_ = 10000;
    std::unique_ptr<Player> player_;
};

}  // namespace singlefx
