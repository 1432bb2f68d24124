/*
 * Runs the skin's dialogs as borderless wxWidgets windows, each with a raster back buffer that all
 * its drawing goes into. Toolkit events become messages to the dialog's procedure, which calls the
 * platform back with a window handle; Impl::Find looks that handle up among the listed windows, so
 * a handle that is not listed has no effect. A procedure draws through BeginPaint or GetDC, a
 * refresh is asked for, and OnPaint copies the buffer to the screen. The window list, the stack of
 * modal dialogs, the capturing window and the loaded bitmaps are shared through Impl. EnsureGui
 * has to succeed before a window is made.
 */
#include "WxPlatform.h"

#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "RasterCanvas.h"
#include "SkinArtwork.h"
#include "SkinDialog.h"
#include "fxcommon/NativeWindow.h"
#include "fxcommon/ToolkitDiagnostics.h"

namespace singlefx {

// Copies a rectangle of the raster into a new toolkit image, three bytes a pixel with red first. A
// Colour keeps red in its lowest byte, so 0x00030201 becomes the bytes 1, 2, 3. TextOut may ask
// for columns left of 0 or past the right edge, so this leans on Pixel accepting such coordinates.
wxImage ImageOf(const RasterImage& raster, int32_t left, int32_t top, int32_t width, int32_t height)
{
    // The false leaves the pixels uninitialised, which is enough because the loops write each one.
    wxImage image(width, height, false);
    unsigned char* data = image.GetData();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const Colour c = raster.Pixel(left + x, top + y);
            // The row is widened to size_t before the multiplication, so a large image does not
            // overflow 32 bits. In an image 10 wide, the pixel at x 2, y 1 starts at byte (10 + 2)
            // * 3 = 36.
            unsigned char* p = data + (static_cast<size_t>(y) * width + x) * 3;
            p[0] = c & 0xFFu;
            p[1] = (c >> 8) & 0xFFu;
            p[2] = (c >> 16) & 0xFFu;
        }
    return image;
}

namespace {

wxColour ToWx(Colour c) { return wxColour(c & 0xFFu, (c >> 8) & 0xFFu, (c >> 16) & 0xFFu); }

// The way back from ImageOf: writes the image's pixels into the raster with its top left corner at
// the given point. Both must agree on the byte order, or red and blue change places.
void CopyInto(RasterImage& raster, int32_t left, int32_t top, const wxImage& image)
{
    const unsigned char* data = image.GetData();
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            const unsigned char* p = data + (static_cast<size_t>(y) * image.GetWidth() + x) * 3;
            raster.SetPixel(left + x, top + y, Rgb(p[0], p[1], p[2]));
        }
}

// The face the skin's texts are drawn in. The dialog templates were laid out
// for a narrow sans-serif face and name it; a name resolved by the machine's
// font configuration gives another face, and another layout, on every
// machine. So the skin's texts are drawn in DejaVu Sans, which the project
// installs, asked for by its exact family; the weight still comes from the
// skin.
constexpr const char* kSkinFace = "DejaVu Sans";

// The drawing context of a window: the raster canvas of its back buffer,
// with text drawn by the toolkit's fonts.
class WxCanvas final : public Canvas {
public:
    // Keeps only a reference, so the raster has to live as long as the canvas.
    explicit WxCanvas(RasterCanvas& raster) : raster_(raster) {}

    // Puts back the defaults, since the window's one canvas is handed out again for each drawing
    // and would otherwise carry over the font, alignment and colours of the last one. The values
    // repeat the member initialisers below and have to be kept in step with them.
    void Reset()
    {
        raster_.ResetState();
        weight_ = 400;
        height_ = 12;
        align_ = kAlignLeft;
        opaque_ = true;
        back_ = kWhite;
        text_ = kBlack;
    }

    void SetPen(Colour colour) override { raster_.SetPen(colour); }
    void MoveTo(int32_t x, int32_t y) override { raster_.MoveTo(x, y); }
    void LineTo(int32_t x, int32_t y) override { raster_.LineTo(x, y); }
    void FillRect(const PixelRect& rect, Colour colour) override { raster_.FillRect(rect, colour); }
    void Polygon(const PixelPoint* points, size_t count, Colour brush) override
    {
        raster_.Polygon(points, count, brush);
    }
    void DrawBitmap(int32_t x, int32_t y, HBitmap bitmap) override { raster_.DrawBitmap(x, y, bitmap); }
    void SetFont(const char* face, int32_t weight, int32_t height) override
    {
        (void)face;
        // The weight is kept as given; TextOut turns it into bold from 600 up, so 400 is regular
        // and 700 is bold.
        weight_ = weight;
        // Window-system heights may be negative (character height); wx wants a size.
        height_ = height < 0 ? -height : (height == 0 ? 12 : height);
    }
    // The text settings are only remembered here; TextOut applies them when it draws.
    void SetTextAlign(uint32_t align) override { align_ = align; }
    void SetBackgroundOpaque(bool opaque) override { opaque_ = opaque; }
    void SetBackColour(Colour colour) override { back_ = colour; }
    void SetTextColour(Colour colour) override { text_ = colour; }
    void DrawPixels(int32_t x, int32_t y, int32_t width, int32_t height, const Colour* pixels, size_t stride,
                    const uint8_t* mask, size_t maskStride) override
    {
        raster_.DrawPixels(x, y, width, height, pixels, stride, mask, maskStride);
    }

    // Draws text by way of a small bitmap: it measures the string, copies the part of the back
    // buffer under it, lets the toolkit draw on that copy and writes the copy back. Glyph edges
    // therefore blend with what was already drawn there, as with text over the skin picture.
    void TextOut(int32_t x, int32_t y, const char* text, size_t length) override
    {
        if (text == nullptr || length == 0)
            return;
        // Each byte becomes the character of the same number, so 0xB0 is a degree sign. The length
        // decides the end, and the text needs no terminating zero.
        const wxString string = wxString::From8BitData(text, length);
        // The size is in pixels, and a width of 0 leaves the glyph width to the font.
        wxFont font(wxFontInfo(wxSize(0, height_)).FaceName(kSkinFace).Bold(weight_ >= 600));
        if (!font.IsOk())
            font = wxFont(wxFontInfo(wxSize(0, height_)).Family(wxFONTFAMILY_SWISS));
        // A memory context needs a bitmap selected before it can measure; one pixel is enough, as
        // nothing is drawn on it.
        wxBitmap probe(1, 1);
        wxMemoryDC measure(probe);
        measure.SetFont(font);
        const wxSize extent = measure.GetTextExtent(string);
        measure.SelectObject(wxNullBitmap);
        const int32_t width = extent.GetWidth();
        // At least the font height, so the background box covers the full line even where the font
        // measures less: an extent of 11 at height 12 gives 12.
        const int32_t height = std::max<int32_t>(extent.GetHeight(), height_);
        if (width <= 0 || height <= 0)
            return;
        // With right alignment x is the text's right edge: x 195 and a width of 30 start the text
        // at 165.
        const int32_t left = (align_ & kAlignRight) != 0 ? x - width : x;
        // Anti-aliased glyph edges may reach past the measured extent; drawn
        // with a margin, they are not cut off at the background box.
        constexpr int32_t kMargin = 2;
        RasterImage& image = raster_.Image();
        // The copy is wider than the text by the margin on both sides. For text at x 5 it starts
        // at x 3, and the text is then drawn at x 2 within it.
        wxImage under = ImageOf(image, left - kMargin, y, width + 2 * kMargin, height);
        wxBitmap bitmap(under);
        {
            // The context lives in a block of its own so that it lets go of the bitmap before
            // ConvertToImage reads it.
            wxMemoryDC dc(bitmap);
            dc.SetFont(font);
            if (opaque_) {
                dc.SetBrush(wxBrush(ToWx(back_)));
                dc.SetPen(*wxTRANSPARENT_PEN);
                // The box covers the measured text alone; the margins keep the pixels copied from
                // the buffer, apart from glyph edges that reach into them.
                dc.DrawRectangle(kMargin, 0, width, height);
            }
            // The box is already drawn where one is wanted, so the toolkit must not paint a
            // background of its own behind the glyphs.
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            dc.SetTextForeground(ToWx(text_));
            dc.DrawText(string, kMargin, 0);
        }
        CopyInto(image, left - kMargin, y, bitmap.ConvertToImage());
    }

private:
    RasterCanvas& raster_;
    int32_t weight_ = 400;
    int32_t height_ = 12;
    uint32_t align_ = kAlignLeft;
    bool opaque_ = true;
    Colour back_ = kWhite;
    Colour text_ = kBlack;
};

// Virtual key of a toolkit key code; 0 for keys the dialogs do not use.
uint32_t VirtualKeyOf(int code)
{
    // Digits and capital letters have virtual keys equal to their character codes, so they pass
    // unchanged.
    if (code >= '0' && code <= '9')
        return static_cast<uint32_t>(code);
    if (code >= 'A' && code <= 'Z')
        return static_cast<uint32_t>(code);
    // Small letters share the key of their capital: 'a' is 97 and gives 97 - 97 + 65 = 65.
    if (code >= 'a' && code <= 'z')
        return static_cast<uint32_t>(code - 'a' + 'A');
    // The keypad digits are consecutive in both numberings, so keypad 5 gives 0x60 + 5 = 0x65.
    if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9)
        return static_cast<uint32_t>(0x60 + code - WXK_NUMPAD0);
    switch (code) {
    case WXK_BACK: return 0x08;
    case WXK_SPACE: return 0x20;
    case ',': return 0xBC;
    case '.': return 0xBE;
    case '-': return 0xBD;
    case WXK_NUMPAD_SUBTRACT:
    case WXK_SUBTRACT: return 0x6D;
    case WXK_NUMPAD_DECIMAL:
    case WXK_DECIMAL: return 0x6E;
    default: return 0;
    }
}

// A window's drawing context, reset for a new drawing; the dialog holds it
// as a plain canvas.
WxCanvas& FreshCanvas(SkinDialog& window)
{
    // The cast relies on the SkinDialog constructor, which fills this member with a WxCanvas.
    // Giving the dialog another kind of canvas there means changing this line too.
    auto& canvas = static_cast<WxCanvas&>(*window.canvas);
    canvas.Reset();
    return canvas;
}

}  // namespace

// Builds the window at the template's size and binds its events, but sends the procedure nothing:
// the platform lists the window first and then sends kMsgInitDialog. The buffer is at least 1 by
// 1, even for a template without a size.
SkinDialog::SkinDialog(WxPlatform::Impl& impl, wxWindow* parent, DialogProc proc, const DialogTemplate& form,
                       bool modal)
    : wxDialog(parent, wxID_ANY, wxEmptyString, OriginOf(parent), wxDefaultSize, wxBORDER_NONE),
      proc(proc),
      modal(modal),
      raster(std::max(form.width, 1), std::max(form.height, 1)),
      canvas(std::make_unique<WxCanvas>(raster)),
      impl_(impl)
{
    fxcommon::SetWindowRole(*this, form.name);
    // Tells the toolkit not to erase the background, as OnPaint covers the window from the buffer;
    // erasing first would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The window has no child controls, so the toolkit would find
    // nothing in it to take the keyboard focus and drop every key.
    SetCanFocus(true);
    const int32_t width = form.width, height = form.height;
    FixSize(width, height);
    // A new window starts with its whole area due for drawing, so the first paint reaches the
    // procedure. A template without area has nothing due.
    update = {0, 0, width, height};
    hasUpdate = width > 0 && height > 0;
    Bind(wxEVT_PAINT, &SkinDialog::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &SkinDialog::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &SkinDialog::OnMouse, this);
    // The second press of a quick pair arrives as a double click in place of a button press;
    // without this binding it would be lost.
    Bind(wxEVT_LEFT_DCLICK, &SkinDialog::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &SkinDialog::OnMouse, this);
    Bind(wxEVT_RIGHT_UP, &SkinDialog::OnMouse, this);
    Bind(wxEVT_MOTION, &SkinDialog::OnMouse, this);
    // The toolkit has already taken the pointer away, so only the records are cleared. Another
    // window may have become the capturing one meanwhile, and its claim has to stay.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        holdsMouse_ = false;
        fxcommon::MarkWindow(*this, kHoldsPointerProperty, false);
        if (impl_.captured == this)
            impl_.captured = nullptr;
    });
    Bind(wxEVT_CHAR_HOOK, &SkinDialog::OnCharHook, this);
    // While a window holds the pointer the toolkit sends no key hook:
    // the keys then come as plain presses, and mean the same.
    Bind(wxEVT_KEY_DOWN, &SkinDialog::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // The window manager's close is the cancel command.
        Send(kMsgCommand, kIdCancel, 0);
        // The veto tells the toolkit that the window was not closed: when it ends is left to the
        // procedure's answer to the cancel command.
        if (event.CanVeto())
            event.Veto();
    });
    // The skin has one size, which the window asks for back after a
    // resize from outside.
    fxcommon::HoldClientSize(*this,
                             [this](const wxSize&) { return wxSize(raster.Image().Width(), raster.Image().Height()); });
}

// Brings the window to the screen in two steps: the procedure draws what is due into the back
// buffer, then the whole buffer is copied out. When a window is merely uncovered nothing is due,
// and the copy alone restores it without a message.
void SkinDialog::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // A paint comes once the window is mapped: a capture asked for
    // before then is taken now.
    exposed_ = true;
    if (impl_.captured == this)
        TakeMouse();
    // While this is set ReleaseDC asks for no refresh. The copy below shows the drawing anyway,
    // and a refresh from within each paint would bring on the next paint without end.
    inPaint = true;
    if (hasUpdate) {
        Send(kMsgPaint, 0, 0);
        // Cleared even if the procedure never called BeginPaint, so that the same area is not sent
        // again with the next paint.
        hasUpdate = false;
    }
    inPaint = false;
    const RasterImage& image = raster.Image();
    dc.DrawBitmap(wxBitmap(ImageOf(image, 0, 0, image.Width(), image.Height())), 0, 0);
}

// Turns a key into a command, a focus step or a virtual key. It serves both the key hook and the
// plain key press; a key handled in the hook is not passed on by the toolkit as a press, so it
// counts once.
void SkinDialog::OnCharHook(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) {
        Send(kMsgCommand, kIdOk, 0);
    } else if (code == WXK_ESCAPE) {
        Send(kMsgCommand, kIdCancel, 0);
    } else if (code == WXK_TAB) {
        Send(kMsgNextDialogControl, 0, 0);
    } else if (const uint32_t key = VirtualKeyOf(code); key != 0) {
        Send(kMsgKeyDown, key, 0);
    } else {
        // Skipping leaves a key without a meaning here to the toolkit's own handling.
        event.Skip();
    }
}

namespace {

void ReportAssertion(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& message)
{
    fxcommon::PrintAssertion("singlefx", file, line, func, cond, message);
}

}  // namespace

// Starts the toolkit at most once. If the host already has an application object, that one is used
// and started stays false, so the destructor does not shut down a toolkit it did not start.
bool WxPlatform::Impl::EnsureGui()
{
    if (started || wxTheApp != nullptr)
        return true;
    if (failed)
        return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display. The failure is remembered, so later
    // calls fail without printing the line again.
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
        failed = true;
        std::fprintf(stderr, "singlefx: no display is available; the window cannot be shown\n");
        return false;
    }
    // No accessibility bus: its client would outlive the module.
    ::setenv("NO_AT_BRIDGE", "1", 0);
    // The application object has to be in place before wxEntryStart, which otherwise looks for one
    // to create itself.
    wxApp::SetInstance(new wxApp);
    // Static because the toolkit keeps the argument pointers after the call returns.
    static int argc = 1;
    static char name[] = "singlefx";
    static char* argv[] = {name, nullptr};
    const bool entered = wxEntryStart(argc, argv);
    // Starting the toolkit may have made its own log target.
    fxcommon::LogToStandardError("singlefx");
    // Set even when starting failed, with a flag of its own, so that the destructor puts the
    // host's handler back in either case.
    hostAssertHandler = wxSetAssertHandler(ReportAssertion);
    assertHandlerSet = true;
    if (!entered || !wxTheApp->CallOnInit()) {
        failed = true;
        std::fprintf(stderr, "singlefx: the window system could not be started\n");
        return false;
    }
    wxInitAllImageHandlers();
    started = true;
    return true;
}

// Searches the listed windows for the handle. A null result means no owner to the calls that open
// dialogs, and nothing to do to the others.
SkinDialog* WxPlatform::Impl::Find(HWindow window) const
{
    for (SkinDialog* w : windows)
        if (w->Handle() == window)
            return w;
    return nullptr;
}

WxPlatform::WxPlatform() : impl_(std::make_unique<Impl>()) {}

WxPlatform::~WxPlatform()
{
    for (SkinDialog* w : impl_->windows)
        delete w;
    impl_->windows.clear();
    for (RasterImage* image : impl_->bitmaps)
        delete image;
    // Only a toolkit started here is ended here, and after the windows are gone, as they need it
    // for their own destruction.
    if (impl_->started && wxTheApp != nullptr) {
        fxcommon::LogToStandardError("singlefx");
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    // No target or handler of the module's outlives it.
    if (impl_->assertHandlerSet) {
        // SetActiveTarget hands back the previous log target, which then belongs to the caller and
        // has to be deleted.
        delete wxLog::SetActiveTarget(nullptr);
        wxSetAssertHandler(impl_->hostAssertHandler);
    }
}

bool WxPlatform::EnsureGui() { return impl_->EnsureGui(); }
bool WxPlatform::GuiStarted() const { return impl_->started; }

// Runs a modal dialog from creation to deletion and returns the value given to EndDialog. An
// unknown template, a missing procedure or a GUI that cannot start gives 0 without sending a
// message.
intptr_t WxPlatform::DialogBoxParam(const char* templateName, HWindow owner, DialogProc proc, void* param)
{
    const DialogTemplate* form = FindDialogTemplate(templateName);
    if (form == nullptr || proc == nullptr || !impl_->EnsureGui())
        return 0;
    SkinDialog* parent = impl_->Find(owner);
    auto* dialog = new SkinDialog(*impl_, parent, proc, *form, true);
    // Listed before the first message, because the procedure calls back with the handle while it
    // handles that message and Find has to know it.
    impl_->windows.push_back(dialog);
    impl_->modal.push_back(dialog);
    dialog->Send(kMsgInitDialog, 0, reinterpret_cast<intptr_t>(param));
    // The procedure may already have ended the dialog while handling the init message; the loop is
    // then never entered.
    if (!dialog->ending)
        dialog->RunModal();
    impl_->modal.pop_back();
    // Read before the destroy message is sent and the dialog deleted.
    const intptr_t result = dialog->result;
    // Owned windows end first, each told so, as the owner ends.
    DestroyOwnedBy(dialog);
    // The dialog is still listed during this message, so the procedure can use its handle for a
    // last time.
    dialog->Send(kMsgDestroy, 0, 0);
    impl_->windows.erase(std::find(impl_->windows.begin(), impl_->windows.end(), dialog));
    delete dialog;
    return result;
}

// Makes a modeless dialog and returns at once, without showing it; ShowWindow does that. EndDialog
// refuses such a window, so it is ended with DestroyWindow.
HWindow WxPlatform::CreateDialogParam(const char* templateName, HWindow owner, DialogProc proc, void* param)
{
    const DialogTemplate* form = FindDialogTemplate(templateName);
    if (form == nullptr || proc == nullptr || !impl_->EnsureGui())
        return nullptr;
    auto* dialog = new SkinDialog(*impl_, impl_->Find(owner), proc, *form, false);
    impl_->windows.push_back(dialog);
    dialog->Send(kMsgInitDialog, 0, reinterpret_cast<intptr_t>(param));
    return dialog->Handle();
}

// Stores the result and asks the modal loop to stop. DialogBoxParam deletes the window later, so
// the procedure may go on using the handle after this call.
bool WxPlatform::EndDialog(HWindow window, intptr_t result)
{
    SkinDialog* w = impl_->Find(window);
    if (w == nullptr || !w->modal)
        return false;
    w->result = result;
    w->EndRun();
    return true;
}

// Destroys the windows owned by this one, starting the search again after each. DestroyWindow
// removes entries from the list, and the procedures it calls may change it further, so a running
// iteration could not continue. Deeper levels go first: if A owns B and B owns C, destroying B
// from here ends C before B.
void WxPlatform::DestroyOwnedBy(SkinDialog* owner)
{
    for (bool found = true; found;) {
        found = false;
        for (SkinDialog* w : impl_->windows)
            if (w != owner && w->GetParent() == owner) {
                DestroyWindow(w->Handle());
                found = true;
                break;
            }
    }
}

bool WxPlatform::DestroyWindow(HWindow window)
{
    SkinDialog* w = impl_->Find(window);
    if (w == nullptr)
        return false;
    DestroyOwnedBy(w);
    w->Send(kMsgDestroy, 0, 0);
    // The destroy message may have destroyed it already.
    w = impl_->Find(window);
    if (w == nullptr)
        return true;
    impl_->windows.erase(std::find(impl_->windows.begin(), impl_->windows.end(), w));
    w->Hide();
    delete w;
    return true;
}

void WxPlatform::ShowWindow(HWindow window)
{
    SkinDialog* w = impl_->Find(window);
    if (w == nullptr)
        return;
    w->Show();
    // A window without controls gets no keys until it holds the toolkit's
    // focus: Escape must reach the help window.
    w->SetFocus();
}

bool WxPlatform::MoveWindow(HWindow window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint)
{
    SkinDialog* w = impl_->Find(window);
    if (w == nullptr)
        return false;
    // Compared before ResizeBuffer makes the sizes equal. Moving a 500 by 420 window with repaint
    // off draws nothing again, but making it 500 by 400 invalidates all of it.
    const bool resized = width != w->raster.Image().Width() || height != w->raster.Image().Height();
    w->SetPosition(wxPoint(x, y));
    w->FixSize(width, height);
    w->ResizeBuffer(width, height);
    if (repaint || resized)
        InvalidateRect(window, nullptr, true);
    return true;
}

bool WxPlatform::GetWindowRect(HWindow window, PixelRect& rect)
{
    SkinDialog* w = impl_->Find(window);
    if (w == nullptr)
        return false;
    const wxPoint at = w->GetPosition();
    const wxSize size = w->GetSize();
    // Right and bottom lie one past the last pixel: a 500 by 420 window at 100, 50 gives 100, 50,
    // 600, 470.
    rect = {at.x, at.y, at.x + size.GetWidth(), at.y + size.GetHeight()};
    return true;
}

// Every window of this back end is borderless already.
void WxPlatform::ClearStyle(HWindow) {}

// Titles are read as UTF-8, unlike drawn text and message boxes, which take one byte a character.
// A null text empties the title.
void WxPlatform::SetWindowText(HWindow window, const char* text)
{
    if (SkinDialog* w = impl_->Find(window))
        w->SetTitle(wxString::FromUTF8(text != nullptr ? text : ""));
}

std::string WxPlatform::GetWindowText(HWindow window)
{
    const SkinDialog* w = impl_->Find(window);
    return w != nullptr ? w->GetTitle().utf8_string() : std::string();
}

void WxPlatform::InvalidateRect(HWindow window, const PixelRect* rect, bool)
{
    SkinDialog* w = impl_->Find(window);
    if (w == nullptr)
        return;
    const RasterImage& image = w->raster.Image();
    // A refresh only schedules a paint; the procedure gets kMsgPaint later, from OnPaint. The
    // bounds handed over are those of the back buffer.
    if (AddToUpdate(w->update, w->hasUpdate, rect, {0, 0, image.Width(), image.Height()}))
        w->Refresh(false);
}

// False leaves rect untouched. BeginPaint clears the pending update, so a procedure has to ask for
// the area before calling it.
bool WxPlatform::GetUpdateRect(HWindow window, PixelRect& rect)
{
    SkinDialog* w = impl_->Find(window);
    if (w == nullptr || !w->hasUpdate)
        return false;
    rect = w->update;
    return true;
}

void WxPlatform::SetCapture(HWindow window)
{
    SkinDialog* w = impl_->Find(window);
    if (w == nullptr)
        return;
    if (impl_->captured != nullptr && impl_->captured != w)
        ReleaseCapture();
    // Recorded before the pointer is taken, so that OnPaint can find the window and take the
    // pointer then if it is not on the screen yet.
    impl_->captured = w;
    w->TakeMouse();
}

void WxPlatform::ReleaseCapture()
{
    SkinDialog* w = impl_->captured;
    // Cleared first, so that whatever DropMouse sets off already sees no capturing window.
    impl_->captured = nullptr;
    if (w != nullptr)
        w->DropMouse();
}

// The toolkit must be running to be asked for the size, so this may start it; without a display
// the answer is 0 by 0.
PixelSize WxPlatform::ScreenSize()
{
    if (!impl_->EnsureGui())
        return {0, 0};
    const wxSize size = wxGetDisplaySize();
    return {size.GetWidth(), size.GetHeight()};
}

Canvas* WxPlatform::BeginPaint(HWindow window)
{
    SkinDialog* w = impl_->Find(window);
    if (w == nullptr)
        return nullptr;
    w->hasUpdate = false;
    return &FreshCanvas(*w);
}

// Nothing to do: OnPaint copies the buffer to the screen once the paint message returns.
void WxPlatform::EndPaint(HWindow) {}

// Hands out the same canvas object as BeginPaint, reset. Calling it during a paint also resets the
// font, alignment and colours set on the canvas in use.
Canvas* WxPlatform::GetDC(HWindow window)
{
    SkinDialog* w = impl_->Find(window);
    if (w == nullptr)
        return nullptr;
    return &FreshCanvas(*w);
}

void WxPlatform::ReleaseDC(HWindow window, Canvas*)
{
    // What was drawn reaches the screen with the next paint.
    SkinDialog* w = impl_->Find(window);
    if (w != nullptr && !w->inPaint)
        w->Refresh(false);
}

// Each call makes a copy of its own, to be given back with DeleteBitmap; copies still held are
// freed by the platform's destructor.
HBitmap WxPlatform::LoadBitmap(const char* name)
{
    const RasterImage* art = FindSkinBitmap(name);
    if (art == nullptr)
        return nullptr;
    auto* copy = new RasterImage(*art);
    impl_->bitmaps.insert(copy);
    return ToBitmapHandle(copy);
}

bool WxPlatform::HasBitmap(const char* name) { return FindSkinBitmap(name) != nullptr; }

PixelSize WxPlatform::BitmapSize(HBitmap bitmap)
{
    auto* image = const_cast<RasterImage*>(FromBitmapHandle(bitmap));
    // The handle is looked up before it is followed, so a bitmap already deleted gives 0 by 0.
    if (impl_->bitmaps.count(image) == 0)
        return {0, 0};
    return {image->Width(), image->Height()};
}

void WxPlatform::DeleteBitmap(HBitmap bitmap)
{
    auto* image = const_cast<RasterImage*>(FromBitmapHandle(bitmap));
    // The erase count is 0 for a handle not in the set, so deleting a bitmap twice has no effect
    // the second time.
    if (impl_->bitmaps.erase(image) != 0)
        delete image;
}

int32_t WxPlatform::MessageBox(HWindow owner, const char* text, const char* caption)
{
    const char* body = text != nullptr ? text : "";
    const char* title = caption != nullptr ? caption : "";
    if (!impl_->EnsureGui()) {
        // Without a window the message still reaches the user.
        std::fprintf(stderr, "%s: %s\n", title, body);
        return 1;
    }
    wxMessageBox(wxString::From8BitData(body), wxString::From8BitData(title), wxOK, impl_->Find(owner));
    return 1;
}

// On entry path holds the proposed file name; it is replaced only when the user confirms, and
// keeps its value on cancel.
bool WxPlatform::ChooseFile(HWindow owner, FileDialogMode mode, const char* filter, std::string& path)
{
    if (!impl_->EnsureGui())
        return false;
    // Filters are written "name {pattern}|pattern|..."; the toolkit shows
    // the patterns in round brackets.
    std::string wildcard = filter != nullptr ? filter : "";
    // For example "x {*.x}|*.x" becomes "x (*.x)|*.x". Every brace is replaced, those in the
    // patterns included.
    std::replace(wildcard.begin(), wildcard.end(), '{', '(');
    std::replace(wildcard.begin(), wildcard.end(), '}', ')');
    const long style = mode == FileDialogMode::kSave ? wxFD_SAVE : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    // Titled as the window system's own file boxes are when the caller
    // gives no title.
    const wxString title = mode == FileDialogMode::kSave ? "Save As" : "Open";
    wxFileDialog dialog(impl_->Find(owner), title, wxEmptyString, wxString::FromUTF8(path.c_str()),
                        wxString::FromUTF8(wildcard.c_str()), style);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath().utf8_string();
    return true;
}

// The given colour is the one first selected in the box, and it changes only when the user
// confirms.
bool WxPlatform::ChooseColour(HWindow owner, Colour& colour)
{
    if (!impl_->EnsureGui())
        return false;
    wxColourData data;
    data.SetColour(ToWx(colour));
    wxColourDialog dialog(impl_->Find(owner), &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxColour chosen = dialog.GetColourData().GetColour();
    colour = Rgb(chosen.Red(), chosen.Green(), chosen.Blue());
    return true;
}

WxPlatform& ModuleWxPlatform()
{
    static WxPlatform platform;
    return platform;
}

}  // namespace singlefx
