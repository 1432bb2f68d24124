#include "TestWindowInput.h"

#include <dlfcn.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "fxcommon/testing/InputScript.h"
#include "host/call/PluginDataBlock.h"
#include "ui/controls/lists/ComboBox.h"
#include "ui/controls/frame/DialogBarModel.h"
#include "ui/controls/frame/DialogButtonPanel.h"
#include "ui/controls/scrolling/QuickSaveSlotPanel.h"
#include "ui/controls/sliders/Slider.h"
#include "ui/controls/text/TextCtrl.h"
#include "ui/controls/pages/Twirler.h"
#include "ui/dialog/browser/FilterBrowser.h"
#include "ui/dialog/hostdialog/IPMHostDialog.h"
#include "ui/preview/controlpoints/ControlPointGeometry.h"
#include "ui/preview/controlpoints/PreviewChildGenericControlPoint.h"
#include "ui/preview/children/PreviewChildObjectList.h"
#include "imaging/preview/PreviewBuffer.h"
#include "ui/preview/queue/FilterThreadManager.h"
#include "ui/preview/view/Preview.h"

namespace fxsuite {

namespace {

using fxcommon::InputStep;

constexpr int kInputTick = 40;
constexpr int kIdleTicks = 3;
// After the last step, how long a window may stay open before it is cancelled.
constexpr int kRunOutMillis = 5000;
// How long an idle step waits for the preview to settle.
constexpr int kIdleLimitMillis = 60000;
// How long a key step waits for its text field to take the focus.
constexpr int kFocusLimitMillis = 10000;

std::deque<InputStep>& PendingSteps()
{
    static std::deque<InputStep> steps = [] {
        std::deque<InputStep> read;
        const char* text = std::getenv("FXSUITE_TEST_INPUT");
        std::string error;
        if (const auto parsed = fxcommon::ParseInputScript(text ? text : "", &error))
            read.assign(parsed->begin(), parsed->end());
        else
            std::fprintf(stderr, "%s\n", error.c_str());
        return read;
    }();
    return steps;
}

// The window that takes input: the last modal one shown.
wxDialog* InnermostModal()
{
    wxDialog* found = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal() && dialog->IsShown())
            found = dialog;
    return found;
}

DialogButtonPanel* FindButtonBar(wxWindow* window)
{
    if (auto* bar = dynamic_cast<DialogButtonPanel*>(window))
        return bar;
    for (wxWindow* child : window->GetChildren())
        if (DialogButtonPanel* bar = FindButtonBar(child))
            return bar;
    return nullptr;
}

// Where a step aims: a window, and a point in it when the name itself
// places one (otherwise the step's own point or the window's centre).
struct Aim {
    wxWindow* window = nullptr;
    bool placed = false;
    wxPoint at;
};

Aim Whole(wxWindow* window)
{
    Aim aim;
    aim.window = window;
    return aim;
}

Aim PointIn(wxWindow* window, const wxPoint& at)
{
    Aim aim{window, true, at};
    return aim;
}

// "@effect:NAME": the browser row of that effect among the rows shown;
// the name may leave out the family prefix and the "Filter" ending.
Aim EffectRow(IPMHostDialog* dialog, const std::string& name)
{
    IPMHostFilterbrowser* browser = dialog->GetBrowserPanel() ? dialog->GetBrowserPanel()->GetBrowser() : nullptr;
    if (browser == nullptr || !browser->IsShownOnScreen())
        return {};
    const wxArrayString classes = browser->GetCategoryClassNames();
    const std::vector<BrowserRect>& rects = browser->NameRects();
    const wxString wanted = wxString::FromUTF8(name);
    for (size_t i = 0; i < classes.size() && i < rects.size(); ++i) {
        const wxString bare = classes[i].AfterLast(':');
        if (classes[i] == wanted || bare == wanted || bare == wanted + "Filter")
            return PointIn(browser, wxPoint(rects[i].x + rects[i].width / 2, rects[i].y + rects[i].height / 2));
    }
    return {};
}

// "@param:NAME" or "@param:NAME=VALUE": the control bound to the selected
// effect's parameter (its full name, or the part after the effect's);
// on a slider the thumb's centre, at VALUE when given, so a press on one
// and a move to the other drags the value there. "@param:NAME#box": a
// slider's value box.
Aim ParamControl(IPMHostDialog* dialog, const std::string& text)
{
    const size_t equals = text.find('=');
    const size_t hash = text.find('#');
    const bool box = hash != std::string::npos && text.substr(hash) == "#box";
    const wxString wanted = wxString::FromUTF8(text.substr(0, box ? hash : equals));
    const wxString relative = dialog->GetSelectedFilter() + "." + wanted;
    // Of the shown windows bound to the name, a list wins (a twirler can be
    // bound to the choice that names its page), else the last.
    wxWindow* control = nullptr;
    for (const auto& [id, name] : dialog->GetIdNames().Entries())
        if (name == wanted || name == relative)
            if (wxWindow* found = wxWindow::FindWindowById(id, dialog); found && found->IsShownOnScreen())
                if (control == nullptr || dynamic_cast<ComboBox*>(control) == nullptr)
                    control = found;
    if (control == nullptr)
        return {};
    auto* slider = dynamic_cast<Slider*>(control);
    if (slider == nullptr)
        return Whole(control);
    if (box) {
        const wxRect field = slider->Model().Layout().innerValueBox;
        return PointIn(slider, wxPoint(field.x + field.width / 2, field.y + field.height / 2));
    }
    int value = slider->GetValue();
    if (equals != std::string::npos && !fxcommon::input_script_detail::ReadInt(text.substr(equals + 1), &value))
        return {};
    const wxRect thumb = slider->Model().Layout().thumb;
    return PointIn(slider,
                   wxPoint(slider->Model().ThumbXForValue(value) + thumb.width / 2, thumb.y + thumb.height / 2));
}

// "@closed-fold:N": the button of the Nth fold (twirler) of the dialog,
// in window order, that is shown and closed.
Aim ClosedFold(wxWindow* window, const std::string& text)
{
    int wanted = 0;
    if (!fxcommon::input_script_detail::ReadInt(text, &wanted))
        return {};
    std::vector<Twirler*> closed;
    const std::function<void(wxWindow*)> gather = [&](wxWindow* w) {
        if (auto* twirler = dynamic_cast<Twirler*>(w); twirler && twirler->IsShownOnScreen() && !twirler->IsOpen())
            closed.push_back(twirler);
        for (wxWindow* child : w->GetChildren())
            gather(child);
    };
    gather(window);
    if (wanted < 0 || size_t(wanted) >= closed.size())
        return {};
    return Whole(closed[size_t(wanted)]->GetButton());
}

// "@slot:N" the name of quick-save slot N (0: the default row), "@slot:N:set"
// its store button.
Aim SlotRow(IPMHostDialog* dialog, const std::string& text)
{
    QuickSaveSlotPanel* panel = dialog->GetQuickSavePanel();
    const size_t colon = text.find(':');
    const bool store = colon != std::string::npos && text.substr(colon) == ":set";
    int32_t slot = 0;
    if (panel == nullptr || !panel->IsShownOnScreen() || (colon != std::string::npos && !store) ||
        !fxcommon::input_script_detail::ReadInt(text.substr(0, colon), &slot) || slot < 0 ||
        slot > panel->GetSlotCount() || (store && slot == 0) || (slot == 0 && !panel->Model().HasDefaultRow()))
        return {};
    const int row = slot - (panel->Model().HasDefaultRow() ? 0 : 1);
    const int y = row * QuickSaveSlotModel::kRowHeight + QuickSaveSlotModel::kRowHeight / 2;
    if (!store)
        return PointIn(panel, wxPoint(QuickSaveSlotModel::kNameX + 4, y));
    const wxSize button = panel->ButtonSize();
    return PointIn(panel, wxPoint(QuickSaveSlotModel::ButtonX(panel->GetClientSize().x, button.x) + button.x / 2, y));
}

// "@cp:N": the handle of the selected effect's Nth control point in the
// preview; "@cp:N:size" its size knob and "@cp:N:value:K" the knob of its
// Kth value, both drawn only while the point is selected.
Aim ControlPointPart(IPMHostDialog* dialog, const std::string& text)
{
    namespace cg = control_point_geometry;
    Preview* preview = dialog->GetPreview();
    PreviewChildObjectList* list = preview ? dialog->GetChildList(dialog->GetSelectedFilter()) : nullptr;
    const size_t colon = text.find(':');
    int wanted = 0;
    if (list == nullptr || !fxcommon::input_script_detail::ReadInt(text.substr(0, colon), &wanted) || wanted < 0)
        return {};
    const std::string part = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    PreviewChildGenericControlPoint* point = nullptr;
    if (!list->Lock())
        return {};
    int n = 0;
    for (auto it = list->Begin(); it != list->End() && point == nullptr; ++it)
        if (auto* p = dynamic_cast<PreviewChildGenericControlPoint*>(*it); p && n++ == wanted)
            point = p;
    std::optional<IPMRect> knob;
    cg::Panel panel;
    if (point != nullptr) {
        panel = point->PanelIn(preview->GetViewGeometry());
        int item = 0;
        if (part == "size")
            knob = cg::SizeKnobRect(panel);
        else if (part.compare(0, 6, "value:") == 0 && fxcommon::input_script_detail::ReadInt(part.substr(6), &item) &&
                 item >= 0 && size_t(item) < panel.items.size())
            knob = cg::ValueKnobRect(panel, item);
    }
    list->Unlock();
    if (point == nullptr || (!part.empty() && !knob))
        return {};
    const IPMRect& view = preview->GetGeometry().GetView(0);
    const IPMPoint at = knob ? IPMPoint{knob->x + knob->w / 2, knob->y + knob->h / 2} : panel.point;
    return PointIn(preview, wxPoint(view.x + at.x, view.y + at.y));
}

Aim FindTarget(wxWindow* top, const InputStep& step)
{
    const std::string& name = step.target;
    struct SlotName {
        const char* name;
        int slot;
    };
    static constexpr SlotName kSlotNames[] = {
        {"ok", kSlotOk},       {"cancel", kSlotCancel}, {"help", kSlotHelp}, {"settings", kSlotSettings},
        {"brush", kSlotBrush}, {"yes", kSlotYes},       {"no", kSlotNo},     {"notagain", kSlotCheckBox},
    };
    for (const SlotName& s : kSlotNames)
        if (name == s.name) {
            DialogButtonPanel* bar = FindButtonBar(top);
            return Whole(bar ? bar->SlotWindow(s.slot) : nullptr);
        }
    if (auto* dialog = dynamic_cast<IPMHostDialog*>(top)) {
        const auto after = [&name](const char* prefix) -> std::optional<std::string> {
            const std::string p(prefix);
            if (name.compare(0, p.size(), p) == 0)
                return name.substr(p.size());
            return std::nullopt;
        };
        if (name == "preview")
            return Whole(dialog->GetPreview());
        if (name == "navigator")
            return Whole(dialog->GetNavigator());
        // "@image X Y": that image pixel where the preview shows it.
        if (name == "image" && !step.centred && dialog->GetPreview() != nullptr) {
            const IPMPoint at = dialog->GetPreview()->GetGeometry().ImageToDisplay(IPMPoint{step.x, step.y});
            return PointIn(dialog->GetPreview(), wxPoint(at.x, at.y));
        }
        if (const auto effect = after("effect:"))
            return EffectRow(dialog, *effect);
        if (const auto param = after("param:"))
            return ParamControl(dialog, *param);
        if (const auto slot = after("slot:"))
            return SlotRow(dialog, *slot);
        if (const auto closed = after("closed-fold:"))
            return ClosedFold(dialog, *closed);
        if (const auto point = after("cp:"))
            return ControlPointPart(dialog, *point);
    }
    return Whole(wxWindow::FindWindowByName(wxString::FromUTF8(name), top));
}

// The text field a key types into, when the window has one (a name
// asked for in a message box).
TextCtrl* FindTextField(wxWindow* window)
{
    if (auto* field = dynamic_cast<TextCtrl*>(window); field && field->IsShown())
        return field;
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel())
            if (TextCtrl* field = FindTextField(child))
                return field;
    return nullptr;
}

// The text field a key step types a character into, if the window has one.
TextCtrl* TypedInto(wxWindow* top, const InputStep& step)
{
    if (step.kind != InputStep::Kind::kKey || step.key < ' ')
        return nullptr;
    return FindTextField(top);
}

// The deepest shown child under `point` (in `window`'s client area).
wxWindow* DeepestAt(wxWindow* window, wxPoint* point)
{
    for (bool descended = true; descended;) {
        descended = false;
        for (wxWindow* child : window->GetChildren()) {
            if (child->IsTopLevel() || !child->IsShown() || !child->GetRect().Contains(*point))
                continue;
            *point -= child->GetPosition();
            window = child;
            descended = true;
            break;
        }
    }
    return window;
}

// Nothing in flight or queued, and every buffer the preview shows filtered
// and clean.
bool PreviewIdle(wxWindow* top)
{
    auto* dialog = dynamic_cast<IPMHostDialog*>(top);
    if (dialog == nullptr || dialog->GetManager() == nullptr)
        return true;
    const FilterThreadManager& manager = *dialog->GetManager();
    if (manager.IsBusy() || !manager.GetQueue().empty())
        return false;
    const auto ready = [](const PreviewBuffer* b) { return b == nullptr || (b->IsReady() && b->IsClean()); };
    if (!ready(manager.GetMainBuffer()))
        return false;
    if (const Preview* preview = dialog->GetPreview()) {
        if (preview->IsBusyShown())
            return false;
        for (const PreviewBuffer* b : preview->GetBlockResults())
            if (!ready(b))
                return false;
    }
    return true;
}

// A round trip to the window server: the events it sent before are then in
// the toolkit's queue. False where the toolkit offers none.
bool SyncWithServer()
{
#ifdef __WXGTK__
    using GetDisplay = void* (*)();
    using Sync = void (*)(void* display);
    static const auto getDisplay = reinterpret_cast<GetDisplay>(::dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto sync = reinterpret_cast<Sync>(::dlsym(RTLD_DEFAULT, "gdk_display_sync"));
    if (getDisplay == nullptr || sync == nullptr || getDisplay() == nullptr)
        return false;
    sync(getDisplay());
    return true;
#else
    return false;
#endif
}

// Whether window-server events wait in the toolkit's queue.
bool InputQueued()
{
#ifdef __WXGTK__
    using Pending = int (*)();
    static const auto pending = reinterpret_cast<Pending>(::dlsym(RTLD_DEFAULT, "gdk_events_pending"));
    return pending != nullptr && pending() != 0;
#else
    return false;
#endif
}

// What the X server shows of `window`: the toolkit's screen device context
// reads stale contents under Xvfb, so ImageMagick's import reads it.
bool SaveShownWindow(wxWindow* window, const std::string& path)
{
    window->Update();
    const wxRect r = window->GetScreenRect();
    const std::string crop = std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
                             "+" + std::to_string(r.y);
    const char* const argv[] = {"import", "-window", "root", "-crop", crop.c_str(), "+repage", path.c_str(), nullptr};
    return wxExecute(const_cast<char**>(argv), wxEXEC_SYNC | wxEXEC_NODISABLE) == 0;
}

// The combo box a window is or holds (a list with a label of its own is a
// panel around one), or null.
ComboBox* ComboIn(wxWindow* window)
{
    if (auto* combo = dynamic_cast<ComboBox*>(window))
        return combo;
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel() && child->IsShown())
            if (ComboBox* combo = ComboIn(child))
                return combo;
    return nullptr;
}

// "X Y W H" of the window on the screen, then the aimed point's "X Y" (the
// window's centre unless the name places one); nothing for a window not
// shown in full. For a combo box, or a window
// holding one, the box itself, and a third line with the height of each row
// of its list. Written under another name first, so that a reader never
// sees half of it.
bool WritePlace(const Aim& aim, const std::string& path)
{
    // A window on a page or in a fold not shown, or scrolled out of its
    // panel's view, has no place.
    if (!aim.window->IsShownOnScreen())
        return false;
    const wxRect shown = aim.window->GetScreenRect();
    for (wxWindow* parent = aim.window->GetParent(); parent && !parent->IsTopLevel(); parent = parent->GetParent())
        if (!wxRect(parent->ClientToScreen(wxPoint(0, 0)), parent->GetClientSize()).Contains(shown))
            return false;
    aim.window->Update();
    ComboBox* combo = ComboIn(aim.window);
    wxWindow* placed = combo ? combo : aim.window;
    const wxRect r = placed->GetScreenRect();
    const wxPoint at =
        aim.placed && !combo ? aim.window->ClientToScreen(aim.at) : wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    const std::string partial = path + ".part";
    FILE* file = std::fopen(partial.c_str(), "w");
    if (file == nullptr)
        return false;
    bool written = std::fprintf(file, "%d %d %d %d\n%d %d\n", r.x, r.y, r.width, r.height, at.x, at.y) > 0;
    if (combo) {
        for (unsigned int i = 0; i < combo->GetCount(); ++i)
            written = std::fprintf(file, i == 0 ? "%d" : " %d", int(combo->OnMeasureItem(i))) > 0 && written;
        written = std::fprintf(file, "\n") > 0 && written;
    }
    return std::fclose(file) == 0 && written && std::rename(partial.c_str(), path.c_str()) == 0;
}

class ScriptedInput : public wxEvtHandler {
public:
    ScriptedInput() : timer_(this)
    {
        Bind(wxEVT_TIMER, &ScriptedInput::OnTick, this);
        timer_.StartOnce(kInputTick);
    }
    ~ScriptedInput() override { timer_.Stop(); }

private:
    void OnTick(wxTimerEvent&)
    {
        wxDialog* top = InnermostModal();
        if (top == nullptr || !top->IsShownOnScreen()) {
            timer_.StartOnce(kInputTick);
            return;
        }
        std::deque<InputStep>& steps = PendingSteps();
        if (steps.empty()) {
            RunOut(top);
            return;
        }
        const InputStep step = steps.front();
        if (TextCtrl* field = TypedInto(top, step); field && wxWindow::FindFocus() != field) {
            // The field takes characters only once it has the focus, which
            // a window just opened gives it a moment later, or not at all
            // on a server without a window manager: it is asked for.
            const auto now = std::chrono::steady_clock::now();
            if (!idleWaiting_) {
                idleWaiting_ = true;
                idleFrom_ = now;
                field->SetFocus();
            }
            if (now - idleFrom_ < std::chrono::milliseconds(kFocusLimitMillis)) {
                timer_.StartOnce(kInputTick);
                return;
            }
            std::fprintf(stderr, "input step key: the text field never took the focus\n");
        }
        if (step.kind == InputStep::Kind::kUntil && !(std::filesystem::exists(step.path) && InputHandled())) {
            timer_.StartOnce(kInputTick);
            return;
        }
        idleWaiting_ = idleWaiting_ && step.kind == InputStep::Kind::kIdle;
        if (step.kind == InputStep::Kind::kIdle) {
            // Idle on a few ticks in a row: a layout or a completion
            // handled just now may still queue work. Queued events (a
            // command a click posted) count as work too: on a loaded
            // machine the timer can fire again before they are handled.
            const auto now = std::chrono::steady_clock::now();
            if (!idleWaiting_) {
                idleWaiting_ = true;
                idleFrom_ = now;
            }
            idleTicks_ = PreviewIdle(top) && !wxTheApp->HasPendingEvents() ? idleTicks_ + 1 : 0;
            // A preview that never settles must not hold the run forever:
            // the step is given up, and said so, so the test fails.
            const bool late = now - idleFrom_ >= std::chrono::milliseconds(kIdleLimitMillis);
            if (idleTicks_ < kIdleTicks && !late) {
                top->Update();
                timer_.StartOnce(kInputTick);
                return;
            }
            if (idleTicks_ < kIdleTicks)
                std::fprintf(stderr, "input step idle: the preview never settled within %d ms\n", kIdleLimitMillis);
            idleTicks_ = 0;
            idleWaiting_ = false;
        }
        steps.pop_front();
        Deliver(top, step);
        timer_.StartOnce(step.kind == InputStep::Kind::kWait ? std::max(step.millis, 1) : kInputTick);
    }

    // The test writes an until step's file once its own input is sent, and
    // the steps after it read the layout that input leaves (a wheel scrolls
    // the panel under the places written next). The server has it by then,
    // but the toolkit reads and handles it an event at a time between ticks:
    // a round trip to the server brings all of it in, and the step goes on
    // once none of it is left.
    bool InputHandled()
    {
        if (!synced_) {
            synced_ = SyncWithServer();
            return !synced_;
        }
        if (InputQueued())
            return false;
        synced_ = false;
        return true;
    }

    void RunOut(wxDialog* top)
    {
        const auto now = std::chrono::steady_clock::now();
        if (top != dryWindow_) {
            dryWindow_ = top;
            dryFrom_ = now;
            cancelled_ = false;
        }
        if (now - dryFrom_ >= std::chrono::milliseconds(kRunOutMillis)) {
            if (!cancelled_) {
                std::fprintf(stderr, "input script ran out; cancelling the window\n");
                cancelled_ = true;
                SendKey(top, WXK_ESCAPE);
            } else {
                top->EndModal(kResultCancel);
            }
            dryFrom_ = now;
        }
        timer_.StartOnce(kInputTick * 5);
    }

    static void SendKey(wxWindow* top, int code)
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        key.SetEventObject(top);
        top->GetEventHandler()->ProcessEvent(key);
    }

    void Mouse(wxWindow* window, wxEventType type, const wxPoint& at)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(window);
        if (type == wxEVT_LEFT_DOWN)
            leftHeld_ = true;
        if (type == wxEVT_LEFT_UP)
            leftHeld_ = false;
        event.m_leftDown = leftHeld_;
        window->GetEventHandler()->ProcessEvent(event);
    }

    void Deliver(wxDialog* top, const InputStep& step)
    {
        wxWindow* aimed = top;
        Aim aim;
        if (!step.target.empty()) {
            aim = FindTarget(top, step);
            aimed = aim.window;
            if (aimed == nullptr) {
                std::fprintf(stderr, "input step aims at \"%s\", which the window does not have\n",
                             step.target.c_str());
                return;
            }
        }
        switch (step.kind) {
        case InputStep::Kind::kWait:
        case InputStep::Kind::kIdle:
        case InputStep::Kind::kUntil:
        case InputStep::Kind::kFile:  // no file dialog here
            return;
        case InputStep::Kind::kDrawn: top->Update(); return;
        case InputStep::Kind::kShot:
            if (!SaveShownWindow(aimed, step.path))
                std::fprintf(stderr, "could not write %s\n", step.path.c_str());
            return;
        case InputStep::Kind::kPlace:
            if (!WritePlace(aim, step.path))
                std::fprintf(stderr, "could not write %s\n", step.path.c_str());
            return;
        case InputStep::Kind::kKey: {
            int code = step.key;
            switch (step.key) {
            case fxcommon::kScriptKeyReturn: code = WXK_RETURN; break;
            case fxcommon::kScriptKeyEscape: code = WXK_ESCAPE; break;
            case fxcommon::kScriptKeyTab: code = WXK_TAB; break;
            case fxcommon::kScriptKeyBackspace: code = WXK_BACK; break;
            default:
                // A character goes into the window's text field, if it has one.
                if (TextCtrl* field = TypedInto(top, step)) {
                    wxKeyEvent typed(wxEVT_CHAR);
                    typed.m_keyCode = code;
                    typed.m_uniChar = static_cast<wxChar>(code);
                    typed.SetEventObject(field);
                    field->GetEventHandler()->ProcessEvent(typed);
                    return;
                }
                if (code >= 'a' && code <= 'z')
                    code = code - 'a' + 'A';
            }
            SendKey(top, code);
            return;
        }
        default: break;
        }
        wxPoint at = aim.placed     ? aim.at
                     : step.centred ? wxPoint(aimed->GetClientSize().x / 2, aimed->GetClientSize().y / 2)
                                    : wxPoint(step.x, step.y);
        wxWindow* window = DeepestAt(aimed, &at);
        switch (step.kind) {
        case InputStep::Kind::kMove: Mouse(window, wxEVT_MOTION, at); break;
        case InputStep::Kind::kDown: Mouse(window, wxEVT_LEFT_DOWN, at); break;
        case InputStep::Kind::kUp: Mouse(window, wxEVT_LEFT_UP, at); break;
        case InputStep::Kind::kClick:
            Mouse(window, wxEVT_MOTION, at);
            Mouse(window, wxEVT_LEFT_DOWN, at);
            Mouse(window, wxEVT_LEFT_UP, at);
            break;
        case InputStep::Kind::kRightDown: Mouse(window, wxEVT_RIGHT_DOWN, at); break;
        case InputStep::Kind::kRightUp: Mouse(window, wxEVT_RIGHT_UP, at); break;
        default: break;
        }
    }

    wxTimer timer_;
    bool synced_ = false;
    bool leftHeld_ = false;
    int idleTicks_ = 0;
    bool idleWaiting_ = false;
    std::chrono::steady_clock::time_point idleFrom_{};
    wxDialog* dryWindow_ = nullptr;
    std::chrono::steady_clock::time_point dryFrom_{};
    bool cancelled_ = false;
};

int& ScriptedRunDepth()
{
    static int depth = 0;
    return depth;
}

}  // namespace

int32_t RunWithScriptedInput(const std::function<int32_t()>& show)
{
    if (ScriptedRunDepth() > 0 || wxTheApp == nullptr)
        return show();
    ++ScriptedRunDepth();
    int32_t result;
    {
        ScriptedInput input;
        result = show();
    }
    --ScriptedRunDepth();
    return result;
}

}  // namespace fxsuite
