/*
 * Paints a horizontal slider as a wxWidgets control and joins it to a SliderModel, which decides
 * what input means. Create makes the model first, then the window, then the line editor of the
 * value box, and binds the events last. Input goes to the model, which answers through the
 * SliderOwner overrides here: they repaint, set text, hold the mouse and send command events to
 * the parent. Measure gives the model text and bitmap sizes, LayOut has it compute rectangles, and
 * Draw paints from the rectangles that hit testing uses. Code that uses model_ unchecked needs
 * Create to have run.
 */
#include "Slider.h"

#include "ui/controls/values/ParamValueRecords.h"
#include "ui/controls/values/ValueControl.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/utils.h>

#include <algorithm>

namespace fxsuite {

namespace {

const wxColour kSliderText(154, 154, 154);
const wxColour kSliderTextDisabled(80, 80, 80);
const wxColour kSliderThumb(154, 154, 154);
const wxColour kSliderThumbDisabled(75, 75, 75);
const wxColour kSliderThumbLine(29, 29, 29);

// Rows of the hatch: 'w' is the pattern colour, the rest black.
constexpr const char* kHatchRows[5] = {"ww   ", "w   w", "   ww", "  ww ", " ww  "};
// ORing this in fills red and blue and leaves green as it was, so the shaft's lines still show
// through the band: (71, 71, 71) becomes (255, 71, 255).
constexpr unsigned char kHatchColour[3] = {0xff, 0x00, 0xff};

void SetPixel(wxImage& image, int x, int y, const wxColour& colour)
{
    image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
}

void FillRect(wxDC& dc, const wxRect& area, const wxColour& colour)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(area);
}

// The 10 x 10 box: a dark border, light top and left inner edges, darker
// bottom and right ones, a grey face.
wxImage CheckboxBoxImage()
{
    const int n = kSliderCheckboxSize;
    wxImage image(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            wxColour c(0xb3, 0xb3, 0xb3);
            // The order of the tests settles the corners: the outer ring wins first, then the
            // bottom and right inner edges, so pixel (1, n - 2) gets 0xc9 and not 0x95.
            if (x == 0 || y == 0 || x == n - 1 || y == n - 1)
                c = wxColour(0x60, 0x60, 0x60);
            else if (x == n - 2 || y == n - 2)
                c = wxColour(0xc9, 0xc9, 0xc9);
            else if (x == 1 || y == 1)
                c = wxColour(0x95, 0x95, 0x95);
            SetPixel(image, x, y, c);
        }
    }
    return image;
}

// The tick as a grey picture on white: the darker, the more opaque.
wxImage CheckMarkSource()
{
    const int n = kSliderCheckMarkSize;
    wxImage image(n, n);
    image.SetRGB(wxRect(0, 0, n, n), 255, 255, 255);
    // The stroke runs down from (1, 4) to (3, 6) and then up to (8, 1). Each point becomes two
    // dark pixels with a paler one below, which is dropped where it would leave the image.
    const int stroke[][2] = {{1, 4}, {2, 5}, {3, 6}, {4, 5}, {5, 4}, {6, 3}, {7, 2}, {8, 1}};
    for (const auto& p : stroke) {
        image.SetRGB(p[0], p[1], 20, 20, 20);
        image.SetRGB(p[0], p[1] + 1, 20, 20, 20);
        if (p[1] + 2 < n)
            image.SetRGB(p[0], p[1] + 2, 120, 120, 120);
    }
    return image;
}

// Black, with the alpha 255 minus the source's blue.
wxImage MarkFromGrey(const wxImage& source)
{
    const int w = source.GetWidth(), h = source.GetHeight();
    wxImage mark(w, h, true);
    // SetAlpha needs an alpha channel to write to. The stroke's grey 20 gives alpha 235, the paler
    // 120 gives 135 and the white ground gives 0, so the box shows through around the tick.
    mark.InitAlpha();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            mark.SetAlpha(x, y, static_cast<unsigned char>(255 - source.GetBlue(x, y)));
    }
    return mark;
}

}  // namespace

// The remainder of a negative number is negative in C++, so 5 is added and the remainder taken
// again: x = -1 gives column 4, not an index before the row.
bool SliderHatchAt(int x, int y) { return kHatchRows[((y % 5) + 5) % 5][((x % 5) + 5) % 5] == 'w'; }

void OrSliderHatch(wxImage& shaft, int from, int width)
{
    const int h = shaft.GetHeight();
    // Columns are clipped to the image, but the pattern is counted from the band's own start, so
    // the hatch travels with the band. With from = -2, column 0 shows pattern column 2.
    const int to = std::min(shaft.GetWidth(), from + width);
    unsigned char* data = shaft.GetData();
    for (int y = 0; y < h; ++y) {
        for (int x = std::max(0, from); x < to; ++x) {
            if (!SliderHatchAt(x - from, y))
                continue;
            // wxImage holds packed RGB rows without padding, hence three bytes per pixel.
            unsigned char* p = data + 3 * (static_cast<size_t>(y) * shaft.GetWidth() + x);
            for (int c = 0; c < 3; ++c)
                p[c] |= kHatchColour[c];
        }
    }
}

// wxNullBitmap fails IsOk, so the model turns a bitmap style given here into the plain one.
Slider::Slider(wxWindow* parent, wxWindowID id, const SliderSetup& setup) { Create(parent, id, setup, wxNullBitmap); }

Slider* Slider::SliderWithBitmap(wxWindow* parent, wxWindowID id, const SliderSetup& setup, const wxBitmap& labelBitmap)
{
    // The caller gets a plain pointer, but a wxWidgets parent deletes its child windows, so the
    // slider belongs to the parent.
    auto* slider = new Slider();
    slider->Create(parent, id, setup, labelBitmap);
    return slider;
}

void Slider::Create(wxWindow* parent, wxWindowID id, const SliderSetup& setup, const wxBitmap& labelBitmap)
{
    label_ = setup.label;
    unit_ = setup.unit;
    labelBitmap_ = labelBitmap;
    // The model must exist before wxControl::Create, during which the toolkit may ask for the best
    // size. The model's constructor stores the owner reference without calling through it, so
    // passing a window that is not yet created does no harm.
    model_ = std::make_unique<SliderModel>(static_cast<SliderOwner&>(*this), setup.a, setup.value, setup.b, setup.style,
                                           labelBitmap.IsOk(), setup.signedFlag, setup.thumbSize);
    // Painted whole by Draw, so the toolkit erases nothing.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Arrow keys and Tab come to the slider itself; it navigates on its own.
    wxControl::Create(parent, id, setup.position, setup.size, wxNO_BORDER | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS,
                      wxDefaultValidator, "control");
    if (model_->IsCheckbox()) {
        boxImage_ = wxBitmap(CheckboxBoxImage());
        markImage_ = wxBitmap(MarkFromGrey(CheckMarkSource()));
    }
    // The editor takes this window as its parent and uses its font, so it is made after
    // wxControl::Create. Until then editor_ is null, which is why Measure and LayOut test it.
    editor_ = new EditText(this, kSliderValueBoxId, model_->FormattedValue(), 3, wxRect(), GetFont(),
                           EditTextModel::kRightAligned | EditTextModel::kDigitMeasuring, wxString(), setup.unit);
    editor_->SetColours(kSliderText, *wxWHITE, GetEffectiveBackgroundColour(this), wxColour(110, 110, 110), *wxWHITE);
    const wxSize best = GetBestSize();
    SetMinSize(best);
    // Default components of the requested size are filled in from the best size here.
    SetInitialSize(setup.size);
    // OnSize is not bound yet, so the size just set has caused no layout of its own. This call
    // gives the model its first rectangles and the editor its place.
    LayOut();
    // As the topmost handler the editor sees events before the handlers bound below, and the
    // slider gets what it passes on.
    PushEventHandler(editor_);

    // A bare wxEventType does not tell Bind which event class it belongs to; the tag supplies it,
    // so one handler can be bound in a loop.
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
                             wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
                             wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL})
        Bind(wxEventTypeTag<wxMouseEvent>(type), &Slider::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &Slider::OnCaptureLost, this);
    Bind(wxEVT_PAINT, &Slider::OnPaint, this);
    // Taking the event without skipping it keeps the default erase from running, which would
    // flicker before the paint.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_CHAR, &Slider::OnChar, this);
    Bind(wxEVT_SET_FOCUS, &Slider::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &Slider::OnKillFocus, this);
    Bind(wxEVT_COMMAND_TEXT_UPDATED, &Slider::OnValueText, this, kSliderValueBoxId);
    Bind(wxEVT_SIZE, &Slider::OnSize, this);
}

Slider::~Slider()
{
    // No pushed handler may outlive the window, and a window going away
    // holds no capture.
    if (HasCapture())
        ReleaseMouse();
    if (editor_) {
        // This takes off the topmost handler, so anything pushed above the editor must be popped
        // before the slider is destroyed. The call does not delete what it pops, hence the delete
        // after it. editor_ is null if Create never ran.
        PopEventHandler();
        delete editor_;
    }
}

// Two rows hold the shaft's two lines; with the band shown there are five, one full period of the
// hatch. Derived sliders override this to get a shaft of another height.
wxSize Slider::GetShaftExtent() const { return wxSize(1, model_ && model_->ProposedShown() ? 5 : 2); }

SliderExtents Slider::Measure(const wxSize& client) const
{
    SliderExtents e;
    e.client = client;
    if (!label_.empty())
        e.label = GetTextExtent(label_);
    // The box is sized for the maximum's text, not for the current value, so the layout does not
    // shift while the value changes.
    if (editor_)
        e.valueText = editor_->GetTextExtent(model_->Format(model_->Maximum()));
    if (labelBitmap_.IsOk())
        e.bitmap = labelBitmap_.GetSize();
    e.shaftHeight = GetShaftExtent().y;
    if (model_->DescriptionsShown() && !model_->MaximumDescription().empty())
        e.maxDescription = GetTextExtent(model_->MaximumDescription());
    return e;
}

void Slider::LayOut()
{
    // The size is kept so that OnSize and Draw can tell when the rectangles no longer fit the
    // window.
    laidOutFor_ = GetClientSize();
    model_->LayOut(Measure(laidOutFor_));
    if (editor_)
        editor_->SetRect(model_->Layout().innerValueBox);
}

wxSize Slider::DoGetBestSize() const
{
    if (!model_)
        return wxSize(10, 10);
    return model_->BestSize(Measure(GetClientSize()));
}

void Slider::SetDescriptions(bool show, const wxString& minimumText, const wxString& maximumText)
{
    // The maximum's text is placed by its measured width, so new texts need a new layout and not
    // just a repaint.
    model_->SetDescriptions(show, minimumText, maximumText);
    LayOut();
    Refresh(false);
}

bool Slider::SetParamValue(const wxString&, int type, const void* value)
{
    // The type of the value, not the parameter's name, decides what is set: a number is the
    // slider's value, a colour the swatch, a bool the check mark. The first reader that accepts it
    // wins. A number that changes the value also sends the parent an event, since it goes through
    // SetValue.
    const ParamValueIn in(type, value);
    int32_t number = 0;
    wxColour colour;
    bool checked = false;
    if (in.ReadInt(number)) {
        SetValue(number);
        return true;
    }
    if (in.ReadColour(colour)) {
        swatch_ = colour;
        Refresh(false);
        return true;
    }
    if (in.ReadBool(checked)) {
        model_->SetChecked(checked);
        return true;
    }
    return false;
}

bool Slider::GetParamValue(const wxString&, int type, void* out)
{
    const ParamValueOut to(type, out);
    // The value can be read from any slider but the check state only from a checkbox one. Other
    // types, colours included, give false and leave out unwritten.
    if (type == kValueInt)
        return to.WriteInt(model_->Value());
    if (type == kValueBool && model_->IsCheckbox())
        return to.WriteBool(model_->IsChecked());
    return false;
}

bool Slider::Enable(bool enable)
{
    // The repaint is needed because Draw picks its colours by Usable, which asks whether the
    // window is enabled.
    const bool changed = wxControl::Enable(enable);
    Refresh(false);
    return changed;
}

void Slider::SetFocusFromKbd()
{
    wxControl::SetFocusFromKbd();
    // Said outright because OnSetFocus does not count focus as the keyboard's while a mouse button
    // is down.
    model_->FocusFromKeyboard();
}

void Slider::OnMouse(wxMouseEvent& event)
{
    SliderMouse mouse;
    mouse.point = event.GetPosition();
    mouse.ctrl = event.ControlDown();
    // Types without a branch below, such as the wheel and the middle button, keep the default
    // kind. What the model does not take is skipped, so the toolkit's own handling of a click
    // still runs.
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN)
        mouse.kind = SliderMouse::kLeftDown;
    else if (type == wxEVT_RIGHT_DOWN)
        mouse.kind = SliderMouse::kRightDown;
    else if (type == wxEVT_LEFT_UP)
        mouse.kind = SliderMouse::kLeftUp;
    else if (type == wxEVT_RIGHT_UP)
        mouse.kind = SliderMouse::kRightUp;
    else if (type == wxEVT_LEFT_DCLICK)
        mouse.kind = SliderMouse::kLeftDouble;
    else if (type == wxEVT_MOTION)
        mouse.kind = SliderMouse::kMotion;
    else if (type == wxEVT_LEAVE_WINDOW)
        mouse.kind = SliderMouse::kLeave;
    // The value box may have taken the release of a press that began in it,
    // and with it the capture: that press is over.
    if ((mouse.kind == SliderMouse::kLeftDown || mouse.kind == SliderMouse::kRightDown) &&
        model_->PressedPart() != kSliderPartNone && !HasCapture())
        model_->CaptureLost();
    if (!model_->HandleMouse(mouse))
        event.Skip();
}

void Slider::OnCaptureLost(wxMouseCaptureLostEvent&) { model_->CaptureLost(); }

void Slider::OnChar(wxKeyEvent& event)
{
    if (!model_->HandleKey(event.GetKeyCode(), event.GetModifiers()))
        event.Skip();
}

void Slider::OnSetFocus(wxFocusEvent& event)
{
    // The toolkit moves the focus for Tab itself and tells only that it
    // arrived: focus that no held button brought counts as the keyboard's.
    const wxMouseState mouse = wxGetMouseState();
    if (!mouse.LeftIsDown() && !mouse.RightIsDown() && !mouse.MiddleIsDown())
        model_->FocusFromKeyboard();
    event.Skip();
}

void Slider::OnKillFocus(wxFocusEvent& event)
{
    model_->FocusLost();
    event.Skip();
}

void Slider::OnValueText(wxCommandEvent&)
{
    // Typed text goes to the model, which moves the thumb but does not write the text back.
    if (editor_)
        model_->ValueTextChanged(editor_->GetText());
}

void Slider::OnSize(wxSizeEvent& event)
{
    if (GetClientSize() != laidOutFor_) {
        LayOut();
        Refresh(false);
    }
    event.Skip();
}

void Slider::SendValue(int value, long bits, bool ctrl)
{
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    // The parent handles this before the call returns. The extra long tells what caused the
    // change: 0 for keys, typing and SetValue, the button's bit for a press or release, and
    // kSliderDragging added to it during a drag.
    wxCommandEvent event(wxEVT_COMMAND_SLIDER_UPDATED, GetId());
    event.SetEventObject(this);
    event.SetInt(value);
    event.SetExtraLong(bits);
    // Valid only while the parent handles the event.
    bool ctrlDown = ctrl;
    event.SetClientData(&ctrlDown);
    parent->GetEventHandler()->ProcessEvent(event);
}

void Slider::SendCheckbox(bool checked)
{
    if (wxWindow* parent = GetParent()) {
        wxCommandEvent event(wxEVT_COMMAND_CHECKBOX_CLICKED, GetId());
        event.SetEventObject(this);
        event.SetInt(checked ? 1 : 0);
        parent->GetEventHandler()->ProcessEvent(event);
    }
}

void Slider::SendButton(int which)
{
    if (wxWindow* parent = GetParent()) {
        wxCommandEvent event(wxEVT_COMMAND_BUTTON_CLICKED, GetId());
        event.SetEventObject(this);
        // The model passes 0 for the button and 1 for the swatch.
        event.SetInt(which);
        parent->GetEventHandler()->ProcessEvent(event);
    }
}

void Slider::SendNavigation(bool forward)
{
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    wxNavigationKeyEvent event;
    event.SetEventObject(this);
    event.SetCurrentFocus(this);
    event.SetDirection(forward);
    event.SetFromTab(true);
    // If a container has handled the event the focus has been dealt with, and calling Navigate as
    // well could move it a second time.
    if (parent->GetEventHandler()->ProcessEvent(event))
        return;
    // With the toolkit's own tab traversal no container takes the event.
    Navigate((forward ? wxNavigationKeyEvent::IsForward : wxNavigationKeyEvent::IsBackward) |
             wxNavigationKeyEvent::FromTab);
}

void Slider::SetBoxText(const wxString& text)
{
    if (editor_)
        editor_->SetText(text);
}

void Slider::SetEditing(bool on)
{
    if (!editor_)
        return;
    if (on)
        editor_->Activate(true);
    else
        editor_->Deactivate();
}

void Slider::Repaint(const wxRect& area)
{
    // An empty rectangle means the whole window; the model passes one when a click on the checkbox
    // changes the look of the entire slider.
    if (area.IsEmpty())
        Refresh(false);
    else
        RefreshRect(area, false);
}

bool Slider::OwnerHasFocus() const { return wxWindow::FindFocus() == this; }

void Slider::Capture()
{
    // Captures nest in wxWidgets, so a second one would need a second release. The tests here and
    // in Release keep them paired.
    if (!HasCapture())
        CaptureMouse();
}

void Slider::Release()
{
    if (HasCapture())
        ReleaseMouse();
}

void Slider::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc, GetClientSize());
}

void Slider::DrawShaft(wxDC& dc)
{
    const wxRect& shaft = model_->Layout().shaft;
    // A window too narrow for its contents gets a shaft width of zero or less, for which no image
    // can be made.
    if (shaft.width <= 0 || shaft.height <= 0)
        return;
    const bool usable = model_->Usable();
    const wxColour background = GetEffectiveBackgroundColour(this);
    // Composed in pixel memory: the toolkit's drawing contexts have no
    // logical OR for the band.
    wxImage image(shaft.width, shaft.height);
    // A five-row shaft has its lines in the first two rows; the other three keep the background,
    // so the hatch reaches below the lines.
    image.SetRGB(wxRect(0, 0, shaft.width, shaft.height), background.Red(), background.Green(), background.Blue());
    const wxColour top = usable ? wxColour(10, 10, 10) : wxColour(29, 29, 29);
    const wxColour bottom = usable ? wxColour(71, 71, 71) : wxColour(53, 53, 53);
    image.SetRGB(wxRect(0, 0, shaft.width, 1), top.Red(), top.Green(), top.Blue());
    if (shaft.height > 1)
        image.SetRGB(wxRect(0, 1, shaft.width, 1), bottom.Red(), bottom.Green(), bottom.Blue());
    // The columns count from the shaft's left edge, as the image's do, and a width of 0 means no
    // band.
    const auto [from, width] = model_->BandColumns();
    if (width > 0)
        OrSliderHatch(image, from, width);
    dc.DrawBitmap(wxBitmap(image, 24), shaft.x, shaft.y, false);
}

void Slider::DrawCheckbox(wxDC& dc)
{
    const SliderLayout& l = model_->Layout();
    FillRect(dc, l.bitmap, GetEffectiveBackgroundColour(this));
    dc.DrawBitmap(boxImage_, l.bitmap.x, l.bitmap.y, false);
    if (model_->IsChecked())
        dc.DrawBitmap(markImage_, l.mark.x, l.mark.y, true);
}

void Slider::DrawSwatch(wxDC& dc)
{
    const SliderLayout& l = model_->Layout();
    const wxRect& b = l.button;
    if (b.width > 0 && b.height > 0) {
        // An octagon with corners cut by two pixels, shaded top to bottom.
        const wxColour background = GetEffectiveBackgroundColour(this);
        wxImage image(b.width, b.height);
        const int cut = 2;
        for (int y = 0; y < b.height; ++y) {
            // The shade falls evenly from 80 in the top row to 50 in the bottom one: in a button
            // 11 rows high, row 5 has t = 0.5 and shade 65. A single row would divide by zero, so
            // it takes t = 0.
            const double t = b.height > 1 ? static_cast<double>(y) / (b.height - 1) : 0.0;
            const auto shade = static_cast<unsigned char>(80 + t * (50 - 80));
            for (int x = 0; x < b.width; ++x) {
                // The distances to the nearest side and to the nearest top or bottom edge let one
                // test serve the four corners. A sum below 2 is cut away, such as (0, 0) and (1,
                // 0); a sum of 2, such as (1, 1), draws the slanted edge.
                const int dx = std::min(x, b.width - 1 - x), dy = std::min(y, b.height - 1 - y);
                if (dx + dy < cut)
                    SetPixel(image, x, y, background);
                else if (dx + dy == cut || dx == 0 || dy == 0)
                    image.SetRGB(x, y, 30, 30, 30);
                else
                    image.SetRGB(x, y, shade, shade, shade);
            }
        }
        dc.DrawBitmap(wxBitmap(image, 24), b.x, b.y, false);
    }
    const wxRect& s = l.swatch;
    // Three nested fills, each covering the middle of the one before, leave a dark and a grey
    // frame one pixel wide around the colour.
    FillRect(dc, s, wxColour(30, 30, 30));
    FillRect(dc, wxRect(s).Deflate(1), wxColour(130, 130, 130));
    FillRect(dc, wxRect(s).Deflate(2), swatch_);
}

void Slider::Draw(wxDC& dc, const wxSize& size)
{
    // A band switched on or off since the last layout changes the shaft.
    if (GetShaftExtent().y != model_->Layout().shaft.height || size != laidOutFor_)
        LayOut();
    const SliderLayout& l = model_->Layout();
    const bool usable = model_->Usable();
    const wxColour background = GetEffectiveBackgroundColour(this);
    FillRect(dc, wxRect(size), background);

    DrawShaft(dc);

    const int s = model_->ThumbSize();
    const wxRect& t = l.thumb;
    const wxColour thumb = usable ? kSliderThumb : kSliderThumbDisabled;
    // The thumb is a triangle with its apex on top, built row by row: with s = 7 row 0 is one
    // pixel at t.x + 6 and row 6 is 13 pixels wide from t.x.
    for (int r = 0; r < s; ++r)
        FillRect(dc, wxRect(t.x + s - 1 - r, t.y + r, 2 * r + 1, 1), thumb);
    if (s > 2)
        FillRect(dc, wxRect(t.x + s - 1, t.y + 2, 1, s - 2), kSliderThumbLine);

    const wxColour text = usable ? kSliderText : kSliderTextDisabled;
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(text);
    // The descriptions take the place of both the label and the value box, and the bitmap-only
    // look shows neither.
    if (model_->DescriptionsShown()) {
        dc.DrawText(model_->MinimumDescription(), l.label.GetPosition());
        dc.DrawText(model_->MaximumDescription(), l.maxDescription);
    } else if (!model_->BitmapOnly()) {
        if (!label_.empty())
            dc.DrawText(label_, l.label.GetPosition());
        const wxRect& box = l.valueBox;
        // The frame appears while the value is being edited or the pointer is over the box; dark
        // top and left edges with lighter ones opposite make it look sunken.
        if ((OwnerHasFocus() && model_->IsEditing()) || model_->IsHovering()) {
            FillRect(dc, wxRect(box.x, box.y, box.width, 1), *wxBLACK);
            FillRect(dc, wxRect(box.x, box.y, 1, box.height), *wxBLACK);
            FillRect(dc, wxRect(box.x, box.GetBottom(), box.width, 1), wxColour(80, 80, 80));
            FillRect(dc, wxRect(box.GetRight(), box.y, 1, box.height), wxColour(80, 80, 80));
        }
        if (editor_) {
            // The colours are given anew at each paint because enabling, the check mark and the
            // parent's background can change them in between. The clip keeps long text off the
            // frame.
            editor_->SetBackgroundColour(background);
            editor_->SetTextColour(text);
            if (!l.innerValueBox.IsEmpty()) {
                wxDCClipper clip(dc, l.innerValueBox);
                editor_->Draw(dc);
            }
        }
    }

    if (model_->IsCheckbox())
        DrawCheckbox(dc);
    else if (model_->IsSwatch())
        DrawSwatch(dc);
    else if ((model_->BitmapLeft() || model_->BitmapOnly()) && labelBitmap_.IsOk())
        dc.DrawBitmap(labelBitmap_, l.bitmap.x, l.bitmap.y, true);
}

}  // namespace fxsuite
