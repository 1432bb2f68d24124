#include "ScriptedWxPlatform.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "WxPlatformProbe.h"

namespace singlefx {

// Steps the script one at a time on a timer, into whichever modal dialog
// takes input at that moment; it waits while none does.
class ScriptedWxPlatform::Player final : public wxEvtHandler {
public:
    explicit Player(ScriptedWxPlatform& platform) : platform_(platform), probe_(platform), timer_(this)
    {
        Bind(wxEVT_TIMER, &Player::OnTimer, this);
    }
    ~Player() override { timer_.Stop(); }

    // A dialog is about to run: its first step comes once it is up.
    void Start()
    {
        if (!timer_.IsRunning())
            timer_.StartOnce(150);
    }

private:
    static constexpr int kTick = 40;

    void OnTimer(wxTimerEvent&)
    {
        const HWindow dialog = probe_.InnermostModal();
        if (dialog == nullptr)
            return;
        wxWindow* window = probe_.Window(dialog);
        if (dialog != current_) {
            // Each dialog has its own wait once the script ran out.
            current_ = dialog;
            dry_ = false;
            cancelSent_ = false;
        }
        // A dialog that ended on the last step takes no more; the one under
        // it, if any, takes the next once this one is gone.
        if (probe_.Ending(dialog) || !window->IsShownOnScreen()) {
            timer_.StartOnce(kTick);
            return;
        }
        std::deque<InputStep>& script = platform_.script_;
        if (script.empty()) {
            Idle(dialog, window);
            return;
        }
        // The skinned window has no preview queue: idle is all painted.
        const InputStep::Kind next = script.front().kind;
        if ((next == InputStep::Kind::kDrawn || next == InputStep::Kind::kIdle) && probe_.PaintPending(dialog)) {
            // A repaint is still to come; the paint event follows shortly.
            timer_.StartOnce(kTick);
            return;
        }
        const InputStep step = script.front();
        script.pop_front();
        if (!step.target.empty()) {
            // A skinned dialog draws its controls itself: no child has a name.
            std::fprintf(stderr, "input step aims at \"%s\", which this window does not have\n", step.target.c_str());
            timer_.StartOnce(kTick);
            return;
        }
        if (step.kind == InputStep::Kind::kShot) {
            window->Update();
            probe_.SaveScreenshot(dialog, step.path);
        } else {
            Deliver(*window, step);
        }
        timer_.StartOnce(step.kind == InputStep::Kind::kWait ? std::max(step.millis, 1) : kTick);
    }

    // The script ran out: after the idle time the dialog is cancelled, and
    // ended if it does not end on that.
    void Idle(HWindow dialog, wxWindow* window)
    {
        if (platform_.idleTimeout_ <= 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!dry_) {
            dry_ = true;
            dryFrom_ = now;
        }
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - dryFrom_).count();
        if (idle >= platform_.idleTimeout_) {
            // A script that ran out must not leave a test hanging.
            if (!cancelSent_) {
                cancelSent_ = true;
                std::fprintf(stderr, "input script ran out; closing the dialog\n");
                Key(*window, WXK_ESCAPE);
            } else {
                platform_.EndDialog(dialog, 2);
                timer_.StartOnce(kTick);
                return;
            }
            dryFrom_ = now;
        }
        timer_.StartOnce(kTick * 5);
    }

    static void Key(wxWindow& window, int code)
    {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = code;
        event.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(event);
    }

    void Deliver(wxWindow& window, const InputStep& step)
    {
        const auto mouse = [this, &window](wxEventType type, int32_t x, int32_t y) {
            wxMouseEvent event(type);
            event.SetPosition(wxPoint(x, y));
            event.SetEventObject(&window);
            event.m_leftDown = type == wxEVT_LEFT_DOWN || (type == wxEVT_MOTION && leftHeld_);
            if (type == wxEVT_LEFT_DOWN)
                leftHeld_ = true;
            if (type == wxEVT_LEFT_UP)
                leftHeld_ = false;
            window.GetEventHandler()->ProcessEvent(event);
        };
        switch (step.kind) {
        case InputStep::Kind::kMove: mouse(wxEVT_MOTION, step.x, step.y); break;
        case InputStep::Kind::kDown: mouse(wxEVT_LEFT_DOWN, step.x, step.y); break;
        case InputStep::Kind::kUp: mouse(wxEVT_LEFT_UP, step.x, step.y); break;
        case InputStep::Kind::kClick:
            mouse(wxEVT_LEFT_DOWN, step.x, step.y);
            mouse(wxEVT_LEFT_UP, step.x, step.y);
            break;
        case InputStep::Kind::kRightDown: mouse(wxEVT_RIGHT_DOWN, step.x, step.y); break;
        case InputStep::Kind::kRightUp: mouse(wxEVT_RIGHT_UP, step.x, step.y); break;
        case InputStep::Kind::kKey:
            switch (step.key) {
            case kScriptKeyReturn: Key(window, WXK_RETURN); break;
            case kScriptKeyEscape: Key(window, WXK_ESCAPE); break;
            case kScriptKeyTab: Key(window, WXK_TAB); break;
            case kScriptKeyBackspace: Key(window, WXK_BACK); break;
            default: Key(window, step.key >= 'a' && step.key <= 'z' ? step.key - 'a' + 'A' : step.key);
            }
            break;
        case InputStep::Kind::kWait:
        case InputStep::Kind::kDrawn:
        case InputStep::Kind::kIdle:
        case InputStep::Kind::kShot:
        case InputStep::Kind::kFile:   // answered by the file dialog only
        case InputStep::Kind::kPlace:  // named windows are the fxsuite dialog's
        case InputStep::Kind::kUntil:  // as is input from outside
            break;
        }
    }

    ScriptedWxPlatform& platform_;
    const WxPlatformProbe probe_;
    wxTimer timer_;
    HWindow current_ = nullptr;
    bool leftHeld_ = false;
    bool cancelSent_ = false;
    bool dry_ = false;
    std::chrono::steady_clock::time_point dryFrom_{};
};

ScriptedWxPlatform::ScriptedWxPlatform() = default;

// The player's timer goes before the toolkit does (in the base's end).
ScriptedWxPlatform::~ScriptedWxPlatform() { player_.reset(); }

void ScriptedWxPlatform::SetScript(std::vector<InputStep> steps) { script_.assign(steps.begin(), steps.end()); }

intptr_t ScriptedWxPlatform::DialogBoxParam(const char* templateName, HWindow owner, DialogProc proc, void* param)
{
    if (EnsureGui()) {
        if (!player_)
            player_ = std::make_unique<Player>(*this);
        player_->Start();
    }
    return WxPlatform::DialogBoxParam(templateName, owner, proc, param);
}

int32_t ScriptedWxPlatform::MessageBox(HWindow, const char* text, const char* caption)
{
    std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
    return 1;
}

bool ScriptedWxPlatform::ChooseFile(HWindow, FileDialogMode, const char*, std::string& path)
{
    if (script_.empty() || script_.front().kind != InputStep::Kind::kFile)
        return false;
    path = script_.front().path;
    script_.pop_front();
    return true;
}

bool ScriptedWxPlatform::ChooseColour(HWindow, Colour&) { return false; }

}  // namespace singlefx
