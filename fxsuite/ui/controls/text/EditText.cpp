/*
 * Connects the line editor's model to the toolkit. Key, mouse, capture and timer events are
 * translated and handed to the model, which calls back to measure text, refresh the box, hold the
 * mouse, run the scroll timer or send events in the owner's name. An event the model does not take
 * is skipped, so it goes on to the owner's other handlers. Draw paints the model's present state
 * without changing it.
 */
#include "EditText.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/clipbrd.h>
#include <wx/pen.h>
#include <wx/window.h>

namespace fxsuite {

namespace {

// Given to both the timer and the binding of its handler; the two must agree or no tick reaches
// OnScrollTimer.
constexpr int kScrollTimerId = 1000;

}  // namespace

// On failure the caller's text is left untouched. The locker closes the clipboard on each way out.
bool SystemTextClipboard::GetText(wxString& text)
{
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT))
        return false;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data))
        return false;
    text = data.GetText();
    return true;
}

void SystemTextClipboard::PutText(const wxString& text)
{
    wxClipboardLocker lock;
    if (!lock)
        return;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(text));
}

// The model measures text through this object while it is being constructed, so font_ and the
// measuring DC must be ready before it. Members are initialised in the order of their declaration,
// not of this list.
EditText::EditText(wxWindow* owner, wxWindowID id, const wxString& text, int maxLength, const wxRect& box,
                   const wxFont& font, int flags, const wxString& prefix, const wxString& suffix)
    : owner_(owner),
      id_(id),
      font_(font.IsOk() ? font : *wxNORMAL_FONT),
      timer_(this, kScrollTimerId),
      model_(*this, *this, clipboard_, text, maxLength, box, flags, prefix, suffix)
{
    // Both events go to one handler: a key press that is skipped as key-down comes again as a
    // character event, and one taken as key-down does not.
    Bind(wxEVT_KEY_DOWN, &EditText::OnKey, this);
    Bind(wxEVT_CHAR, &EditText::OnKey, this);
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
                             wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
                             wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL, wxEVT_AUX1_DOWN, wxEVT_AUX1_UP,
                             wxEVT_AUX1_DCLICK, wxEVT_AUX2_DOWN, wxEVT_AUX2_UP, wxEVT_AUX2_DCLICK})
        Bind(wxEventTypeTag<wxMouseEvent>(type), &EditText::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &EditText::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &EditText::OnScrollTimer, this, kScrollTimerId);
    SetFont(font_);
}

EditText::~EditText() { timer_.Stop(); }

// The model has to be told because it keeps a width measured in the old font. Nothing is scrolled
// or repainted here.
void EditText::SetFont(const wxFont& font)
{
    font_ = font.IsOk() ? font : *wxNORMAL_FONT;
    model_.FontChanged();
}

void EditText::SetColours(const wxColour& normal, const wxColour& active, const wxColour& background,
                          const wxColour& selection, const wxColour& caret)
{
    normal_ = normal;
    active_ = active;
    background_ = background;
    selection_ = selection;
    caret_ = caret;
}

void EditText::Activate(bool selectAll) { model_.Activate(selectAll); }

// Uses a memory DC of its own, so text can be measured outside a paint event, and passes the font
// explicitly, so the font selected into that DC does not matter.
TextMetrics EditText::Measure(const wxString& text) const
{
    wxCoord w = 0, h = 0, descent = 0;
    measureDc_.GetTextExtent(text, &w, &h, &descent, nullptr, &font_);
    return {w, h, descent};
}

void EditText::Draw(wxDC& dc)
{
    const wxRect& box = model_.GetRect();
    if (box.width <= 0 || box.height <= 0)
        return;
    // Painted off screen and copied in one go, so the box does not flicker between background and
    // text.
    wxBitmap canvas(box.width, box.height, 24);
    {
        // The inner block ends this DC before the canvas is drawn, since a bitmap should not be
        // drawn while still selected into a DC.
        wxMemoryDC mem(canvas);
        mem.SetPen(*wxTRANSPARENT_PEN);
        mem.SetBrush(wxBrush(background_));
        mem.DrawRectangle(0, 0, box.width, box.height);
        // Selection and caret exclude each other, and both go under the text, which is drawn with
        // a transparent background.
        if (model_.HasSelection()) {
            const auto [x0, x1] = model_.SelectionBand();
            mem.SetBrush(wxBrush(selection_));
            mem.DrawRectangle(x0, 0, x1 - x0, box.height);
        } else if (model_.IsActive()) {
            mem.SetBrush(wxBrush(caret_));
            mem.DrawRectangle(model_.CaretRect());
        }
        mem.SetFont(font_);
        mem.SetTextForeground(model_.IsActive() ? active_ : normal_);
        mem.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        // An offset of 30 hides the first 30 pixels; an offset of -1 leaves one free pixel on the
        // left for the caret before the first character.
        mem.DrawText(model_.ShownText(), -model_.Offset(), 0);
    }
    dc.DrawBitmap(canvas, box.x, box.y, false);
}

void EditText::OnKey(wxKeyEvent& event)
{
    EditKey key;
    key.character = event.GetEventType() == wxEVT_CHAR;
    key.code = event.GetKeyCode();
    key.unicode = event.GetUnicodeKey() == WXK_NONE ? 0 : event.GetUnicodeKey();
    key.modifiers = event.GetModifiers();
    if (!model_.HandleKey(key))
        event.Skip();
}

void EditText::OnMouse(wxMouseEvent& event)
{
    EditMouse kind = EditMouse::kOther;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN)
        kind = EditMouse::kLeftDown;
    else if (type == wxEVT_LEFT_UP)
        kind = EditMouse::kLeftUp;
    else if (type == wxEVT_LEFT_DCLICK)
        kind = EditMouse::kLeftDouble;
    else if (type == wxEVT_MOTION)
        kind = EditMouse::kMotion;
    if (!model_.HandleMouse(kind, event.GetPosition()))
        event.Skip();
}

void EditText::OnCaptureLost(wxMouseCaptureLostEvent& event)
{
    if (!model_.CaptureLost())
        event.Skip();
}

void EditText::OnScrollTimer(wxTimerEvent&) { model_.ScrollTick(); }

// Processed at once, so the owner's handlers run inside the edit and already read the new text.
void EditText::TextUpdated()
{
    wxCommandEvent event(wxEVT_COMMAND_TEXT_UPDATED, id_);
    event.SetEventObject(owner_);
    owner_->GetEventHandler()->ProcessEvent(event);
}

void EditText::Navigate(EditNavigation direction)
{
    wxWindow* parent = owner_->GetParent();
    if (!parent)
        return;
    wxNavigationKeyEvent event;
    event.SetEventObject(owner_);
    event.SetCurrentFocus(owner_);
    // Enter counts as forward but not as coming from Tab. The other moves look like Tab presses,
    // also when an arrow key or a full box caused them.
    event.SetDirection(direction != EditNavigation::kBackward);
    event.SetFromTab(direction != EditNavigation::kEnter);
    if (direction == EditNavigation::kEnter)
        event.SetId(kEnterNavigationId);
    if (parent->GetEventHandler()->ProcessEvent(event))
        return;
    // With the toolkit's own tab traversal no container takes the event, so
    // the focus is moved here when nobody else did.
    owner_->Navigate((event.GetDirection() ? wxNavigationKeyEvent::IsForward : wxNavigationKeyEvent::IsBackward) |
                     (event.IsFromTab() ? wxNavigationKeyEvent::FromTab : 0));
}

// Draw covers the whole box, so the background need not be erased first.
void EditText::RepaintBox() { owner_->RefreshRect(model_.GetRect(), false); }

bool EditText::OwnerHasFocus() const { return wxWindow::FindFocus() == owner_; }

void EditText::CaptureOwnerMouse()
{
    // Captures at most once, so that a single release ends the capture.
    if (!owner_->HasCapture())
        owner_->CaptureMouse();
}

void EditText::ReleaseOwnerMouse()
{
    // A drag also ends when the capture was lost, and then there is nothing left to release.
    if (owner_->HasCapture())
        owner_->ReleaseMouse();
}

}  // namespace fxsuite
