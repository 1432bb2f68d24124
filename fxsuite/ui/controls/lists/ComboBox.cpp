/*
 * Draws a skinned drop-down list and reports its entries to the rest of the program as the user
 * moves over them. The box owns the pictures, colours, tips and enabled flags, while the popup
 * asks it for row sizes and drawing and keeps two positions of its own: the highlighted row and
 * the committed entry in m_value. Pointer and key movement shift only the highlight and queue a
 * preview event. A commit changes m_value and tells the notebook, and closing the list sends the
 * event of the entry still committed. The pictures must be loaded before the window is created,
 * because its best size depends on them.
 */
#include "ComboBox.h"

#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/values/ValueControl.h"
#include "ui/controls/art/XpmBitmaps.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

#include <algorithm>

namespace fxsuite {

namespace {

// Read-only, so there is no text field and the whole control is the painted face.
// wxODCB_STD_CONTROL_PAINT is left out, which is what makes PaintComboControl take the skinned
// path.
constexpr long kComboStyle = wxCB_READONLY | wxBORDER_NONE;

wxColour GreyColour(int v) { return wxColour(v, v, v); }

// The braces fill Colours by position, in the order its members are declared: in skin 1 the first
// value, 233, is listBackground and the eighth, 169, is faceDisabledText. A member added in the
// middle of the struct shifts the values after it in every skin.
ComboBox::Colours SkinColourSet(int skin)
{
    ComboBox::Colours c;
    // Colours a skin leaves unset stay invalid, and their drawing step is skipped.
    switch (skin) {
    case 1:
        c = {GreyColour(233), GreyColour(92), GreyColour(124), GreyColour(214), GreyColour(169),
             GreyColour(67),  GreyColour(0),  GreyColour(169), GreyColour(204), GreyColour(255),
             GreyColour(255), wxColour(),     wxColour(),      wxColour()};
        break;
    case 2:
        c = {GreyColour(206), GreyColour(112), GreyColour(69),  GreyColour(226), GreyColour(169),
             GreyColour(152), GreyColour(223), GreyColour(169), GreyColour(137), GreyColour(233),
             GreyColour(255), wxColour(),      wxColour(),      wxColour()};
        break;
    case 3:
        // listInnerFrame equals listBackground here, both 47, so the inner frame line does not
        // stand out in this skin.
        c = {GreyColour(47),  GreyColour(112), GreyColour(154), GreyColour(30),  GreyColour(169),
             GreyColour(154), GreyColour(223), GreyColour(169), GreyColour(137), GreyColour(233),
             GreyColour(47),  wxColour(),      wxColour(),      wxColour()};
        // Of the four skins only this one sets shadows, so only its face text is drawn twice.
        c.faceShadow = GreyColour(23);
        c.entryShadow = GreyColour(187);
        c.faceHotShadow = GreyColour(23);
        break;
    default:
        // The same colours as skin 2 except for faceDisabledText, 125 here and 169 there.
        c = {GreyColour(206), GreyColour(112), GreyColour(69),  GreyColour(226), GreyColour(169),
             GreyColour(152), GreyColour(223), GreyColour(125), GreyColour(137), GreyColour(233),
             GreyColour(255), wxColour(),      wxColour(),      wxColour()};
        break;
    }
    return c;
}

// The middle stays an image rather than a bitmap because painting reads its pixel colours row by
// row.
wxImage MiddleImage(int skin, ComboFaceState state)
{
    return ToWxImage(ReadXpm(ComboPieceArt(skin, state, ComboFacePiece::kMiddle).Lines()));
}

// The caller must have set a transparent pen, or the rectangle gets an outline in the current pen.
// An empty or negative size draws nothing, so callers may pass widths left over from a
// subtraction.
void FillRect(wxDC& dc, const wxColour& colour, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(x, y, w, h);
}

}  // namespace

// ---------------------------------------------------------------- popup

wxBEGIN_EVENT_TABLE(ComboBoxPopup, wxVListBoxComboPopup)
    EVT_MOTION(ComboBoxPopup::OnMotion)
    EVT_LEAVE_WINDOW(ComboBoxPopup::OnLeave)
    EVT_LEFT_UP(ComboBoxPopup::OnLeftUp)
    EVT_KEY_DOWN(ComboBoxPopup::OnKeyDown)
wxEND_EVENT_TABLE()

// The kind is asked before any cast: while the box is destroyed only its
// toolkit base part is left.
ComboBox* ComboBoxPopup::Combo() const
{
    if (detached_ || !m_combo || !m_combo->IsKindOf(wxCLASSINFO(ComboBox)))
        return nullptr;
    return static_cast<ComboBox*>(m_combo);
}

// An empty text marks a separator. Without a usable box no entry counts as disabled, so only the
// range and the text decide.
bool ComboBoxPopup::Choosable(int entry) const
{
    if (entry < 0 || entry >= static_cast<int>(GetCount()) || GetString(entry).empty())
        return false;
    const ComboBox* combo = Combo();
    return !combo || combo->IsItemEnabled(entry);
}

std::vector<ComboEntryState> ComboBoxPopup::EntryStates() const
{
    std::vector<ComboEntryState> states;
    const ComboBox* combo = Combo();
    for (unsigned int i = 0; i < GetCount(); ++i)
        states.push_back({GetString(i).empty(), !combo || combo->IsItemEnabled(i), false});
    return states;
}

// The event is queued and not handled at once, so receivers run after the current mouse or key
// handling has ended, and several events arrive in the order they were queued. The entry's client
// data goes along, as wxWidgets' own selection events carry it.
void ComboBoxPopup::QueueSelection(int entry)
{
    auto* owner = static_cast<wxOwnerDrawnComboBox*>(m_combo);
    wxCommandEvent event(wxEVT_COMMAND_COMBOBOX_SELECTED, m_combo->GetId());
    event.SetInt(entry);
    event.SetEventObject(m_combo);
    if (owner->HasClientObjectData())
        event.SetClientObject(owner->GetClientObject(entry));
    else if (owner->HasClientUntypedData())
        event.SetClientData(owner->GetClientData(entry));
    m_combo->GetEventHandler()->AddPendingEvent(event);
}

void ComboBoxPopup::SendItemEvent(int entry)
{
    if (!detached_ && Choosable(entry))
        QueueSelection(entry);
}

// Moves the highlight and leaves m_value alone. The call names wxVListBox because the combo
// popup's own SetSelection would also change the committed entry. The number is remembered first,
// so that Highlighted can answer before the list window has its rows.
void ComboBoxPopup::Highlight(int entry)
{
    pendingHighlight_ = entry;
    // The list window and its length exist once the list was first shown.
    if (GetHandle() && GetItemCount() == GetCount())
        wxVListBox::SetSelection(entry);
}

int ComboBoxPopup::Highlighted() const
{
    return GetHandle() && GetItemCount() == GetCount() ? wxVListBox::GetSelection() : pendingHighlight_;
}

void ComboBoxPopup::DismissWithEvent()
{
    // The highlight is read before Dismiss. Closing runs OnDismiss, which queues the old m_value,
    // so with entry 2 committed and 5 highlighted the receiver gets 2 and then 5, and ends on the
    // right one.
    const int entry = wxVListBox::GetSelection();
    Dismiss();
    if (!Choosable(entry))
        return;
    m_value = entry;
    const wxString text = GetString(entry);
    if (m_combo->GetValue() != text)
        m_combo->SetValue(text);
    // SetValue makes the popup look the entry up by its text, which can land on an earlier entry
    // with the same text. If entries 1 and 4 are both "A" and 4 was picked, m_value may now be 1,
    // so it is set to 4 again.
    m_value = entry;
    QueueSelection(entry);
    if (notebook_)
        notebook_->SelectPage(entry);
}

// A negative height from the box, or no box at all, falls back to the toolkit's default row
// height.
wxCoord ComboBoxPopup::OnMeasureItem(size_t item) const
{
    const ComboBox* combo = Combo();
    const wxCoord height = combo ? combo->OnMeasureItem(item) : -1;
    return height < 0 ? m_itemHeight : height;
}

wxCoord ComboBoxPopup::OnMeasureItemWidth(size_t item) const
{
    const ComboBox* combo = Combo();
    return combo ? combo->OnMeasureItemWidth(item) : -1;
}

void ComboBoxPopup::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    if (const ComboBox* combo = Combo())
        combo->OnDrawItem(dc, rect, item, flags);
}

void ComboBoxPopup::OnDrawBg(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    const ComboBox* combo = Combo();
    if (!combo)
        return;
    if (item >= 0 && IsCurrent(size_t(item)) && !(flags & wxODCB_PAINTING_CONTROL))
        flags |= wxODCB_PAINTING_SELECTED;
    combo->OnDrawBackground(dc, rect, item, flags);
}

// Reports the committed entry whenever the list closes. If entry 2 is committed and the pointer
// has previewed 5, closing without a choice queues 2 again, so the receiver can return from the
// preview.
void ComboBoxPopup::OnDismiss()
{
    if (!detached_)
        SendItemEvent(m_value);
}

void ComboBoxPopup::PaintComboControl(wxDC& dc, const wxRect& rect)
{
    if (m_combo->GetWindowStyle() & wxODCB_STD_CONTROL_PAINT) {
        wxVListBoxComboPopup::PaintComboControl(dc, rect);
        return;
    }
    auto* combo = static_cast<wxOwnerDrawnComboBox*>(m_combo);
    ComboBox* ours = Combo();
    if (ours)
        ours->OnDrawBackground(dc, rect, m_value, wxODCB_PAINTING_CONTROL);
    // The background is drawn without the selected flag; only the item drawing learns about the
    // focus. m_value may be -1 here, which OnDrawItem turns into an empty text.
    int flags = wxODCB_PAINTING_CONTROL;
    if (combo->ShouldDrawFocus())
        flags |= wxODCB_PAINTING_SELECTED;
    if (ours)
        ours->OnDrawItem(dc, rect, m_value, flags);
}

// The rules are given both the highlighted and the committed entry and answer with the entry to go
// to. A key can be handled without moving the highlight; then no event is queued, but the key
// still counts as used. A move queues a preview and does not commit.
bool ComboBoxPopup::HandleEntryKey(int keyCode, bool saturate)
{
    const ComboKeyResult r = ComboHandleKey(EntryStates(), Highlighted(), m_value, keyCode, saturate);
    if (!r.handled)
        return false;
    if (r.highlight) {
        Highlight(r.index);
        SendItemEvent(r.index);
    }
    return true;
}

void ComboBoxPopup::OnComboKeyEvent(wxKeyEvent& event)
{
    if (!HandleEntryKey(event.GetKeyCode(), true))
        event.Skip();
}

void ComboBoxPopup::OnComboCharEvent(wxKeyEvent& event)
{
    // No search by typed letters.
    event.Skip();
}

// Steps through the entries as an arrow key would, backwards with Shift. The Shift state comes
// from the click stored by the box, since the live keyboard state may have changed by now.
void ComboBoxPopup::OnComboDoubleClick()
{
    const ComboBox* combo = Combo();
    const bool shift = combo ? combo->ShiftOnDoubleClick() : wxGetKeyState(WXK_SHIFT);
    HandleEntryKey(shift ? WXK_UP : WXK_DOWN, false);
}

// The preferred and maximum heights offered by the toolkit are ignored; the height follows from
// the measured rows.
wxSize ComboBoxPopup::GetAdjustedSize(int minWidth, int, int)
{
    std::vector<int> heights;
    for (unsigned int i = 0; i < GetCount(); ++i)
        heights.push_back(OnMeasureItem(i));
    // The popup window's border takes a pixel on either side; without them
    // the list would scroll by a row once its last entry is highlighted.
    return wxSize(ComboPopupWidth(minWidth, GetWidestItemWidth()), ComboPopupHeight(heights) + 2);
}

// Takes row heights off y until it falls below zero. With row 3 at the top, rows 20 high and y =
// 45, the rest is 25, 5 and then -15, so the answer is row 5. A y of exactly 20 belongs to row 4,
// as zero is not yet below.
int ComboBoxPopup::RowAt(int y) const
{
    const int count = static_cast<int>(GetCount());
    for (int line = static_cast<int>(GetVisibleRowsBegin()); line < count; ++line) {
        y -= OnMeasureItem(line);
        if (y < 0)
            return line;
    }
    return wxNOT_FOUND;
}

void ComboBoxPopup::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    const int line = RowAt(event.GetPosition().y);
    if (line == wxNOT_FOUND)
        return;
    ComboBox* combo = Combo();
    // The tip is set only when the pointer reaches another row, not on each motion within the same
    // one.
    if (combo && combo->SizeToWidest() && line != tipEntry_) {
        tipEntry_ = line;
        SetToolTip(combo->GetItemToolTip(line));
    }
    // Comparing with the highlight gives one preview event per row entered, however many motions
    // arrive inside it. A separator can still be highlighted, but SendItemEvent stays silent for
    // it.
    if (IsRowVisible(line) && line != Highlighted()) {
        wxVListBox::SetSelection(line);
        SendItemEvent(line);
    }
}

void ComboBoxPopup::OnLeave(wxMouseEvent& event)
{
    // Forgetting the row lets the tip be set again when the pointer comes back to the same one.
    tipEntry_ = -1;
    SetToolTip(wxString());
    event.Skip();
}

void ComboBoxPopup::OnLeftUp(wxMouseEvent& event)
{
    // The entry under the pointer, even when no motion reached the list
    // before the release: the toolkit holds motions and presses back from
    // a list until it has seen the release of the press that opened it,
    // which a slow click gives to the list instead.
    const int line = GetClientRect().Contains(event.GetPosition()) ? RowAt(event.GetPosition().y) : wxNOT_FOUND;
    if (line != wxNOT_FOUND && IsRowVisible(line) && line != Highlighted())
        wxVListBox::SetSelection(line);
    DismissWithEvent();
}

void ComboBoxPopup::OnKeyDown(wxKeyEvent& event)
{
    // A toggle key closes the list without choosing the highlighted entry, so OnDismiss reports
    // the committed one. This test comes before the Alt test because combinations with Alt can be
    // toggle keys too.
    if (m_combo->IsKeyPopupToggle(event)) {
        Dismiss();
        return;
    }
    if (event.AltDown())
        return;
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        DismissWithEvent();
        return;
    }
    OnComboKeyEvent(event);
}

bool CloseFocusedList()
{
    // The popup object is itself the list window, so the focused window can be tested directly.
    // The cast also gives null when no window has the focus.
    auto* list = dynamic_cast<ComboBoxPopup*>(wxWindow::FindFocus());
    if (!list)
        return false;
    list->Dismiss();
    return true;
}

// ---------------------------------------------------------------- control

wxIMPLEMENT_DYNAMIC_CLASS(ComboBox, wxOwnerDrawnComboBox);

wxBEGIN_EVENT_TABLE(ComboBox, wxOwnerDrawnComboBox)
    EVT_PAINT(ComboBox::OnPaint)
    EVT_CHAR(ComboBox::OnChar)
    EVT_LEFT_DCLICK(ComboBox::OnDoubleClick)
    EVT_MOUSEWHEEL(ComboBox::OnWheel)
wxEND_EVENT_TABLE()

ComboBox::ComboBox() { SetSkin(0); }

ComboBox::ComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxArrayString& choices, int skin,
                   bool sizeToWidest, const wxPoint& pos, const wxSize& size, const wxString& name)
    : sizeToWidest_(sizeToWidest)
{
    // The pictures first: creating the window asks for the best size.
    SetSkin(skin);
    // Created with an empty value; the wanted entry is selected below, once the flags exist.
    Create(parent, id, wxString(), pos, size, choices, kComboStyle, wxDefaultValidator, name);
    const int height = middles_[0].GetHeight();
    SetMinSize(wxSize(-1, height));
    SetMaxSize(wxSize(-1, height));
    SetSize(wxSize(-1, height));
    Init(choices);
    // The match is case-sensitive. A value that is not among the choices leaves the box without a
    // selection and raises no error.
    const int found = choices.Index(value, true);
    if (found != wxNOT_FOUND)
        SelectTab(found);
}

ComboBox::ComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxArrayString& choices,
                   const wxArrayString& tips, int skin, bool sizeToWidest, const wxPoint& pos, const wxSize& size,
                   const wxString& name)
    : ComboBox(parent, id, value, choices, skin, sizeToWidest, pos, size, name)
{
    keepsTips_ = true;
    tips_ = tips;
}

ComboBox::~ComboBox()
{
    // The base destructors run after this part of the object is gone and still deal with the
    // popup. Detaching it first keeps it from calling back into the box or queueing events for it.
    if (m_popupInterface)
        static_cast<ComboBoxPopup*>(m_popupInterface)->Detach();
}

void ComboBox::Init(const wxArrayString& choices) { enabled_.assign(choices.size(), 1); }

// Also runs before the window exists, from the constructors, so the size limits are set only when
// there is a handle. The pictures of all face states are loaded at once and painting only picks
// among them.
void ComboBox::SetSkin(int skin)
{
    skin_ = ComboSkinNumber(skin);
    for (int s = 0; s < kComboFaceStates; ++s) {
        const auto state = static_cast<ComboFaceState>(s);
        // Caps are stored in pairs, left at 2 * s and right at 2 * s + 1: kPressed is state 2, so
        // its caps are 4 and 5. Piece reads them by the same formula.
        caps_[2 * s] = MaskedBitmapFromXpm(ComboPieceArt(skin_, state, ComboFacePiece::kLeft).Lines());
        caps_[2 * s + 1] = MaskedBitmapFromXpm(ComboPieceArt(skin_, state, ComboFacePiece::kRight).Lines());
        middles_[s] = MiddleImage(skin_, state);
    }
    colours_ = SkinColourSet(skin_);
    const int height = middles_[0].GetHeight();
    if (GetHandle()) {
        SetMinSize(wxSize(-1, height));
        SetMaxSize(wxSize(-1, height));
    }
    showName_ = skin_ == 2;
    notebook_ = nullptr;
}

// Only the height changes: rows are repeated or dropped by the row map and widths stay. Pixels are
// copied and never blended, because a blended edge would no longer match the mask colour and would
// show up as a fringe.
void ComboBox::ResizeSkin(int height)
{
    auto resize = [height](const wxImage& source) {
        const std::vector<int> rows = SkinRowMap(source.GetHeight(), height);
        wxImage out(source.GetWidth(), height);
        if (source.HasMask())
            out.SetMaskColour(source.GetMaskRed(), source.GetMaskGreen(), source.GetMaskBlue());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < source.GetWidth(); ++x)
                out.SetRGB(x, y, source.GetRed(x, rows[y]), source.GetGreen(x, rows[y]), source.GetBlue(x, rows[y]));
        return out;
    };
    for (wxBitmap& cap : caps_)
        cap = wxBitmap(resize(cap.ConvertToImage()));
    for (wxImage& middle : middles_)
        middle = resize(middle);
    SetMinSize(wxSize(-1, height));
    SetMaxSize(wxSize(-1, height));
}

const wxBitmap& ComboBox::Piece(ComboFaceState state, ComboFacePiece piece) const
{
    return caps_[2 * static_cast<int>(state) + (piece == ComboFacePiece::kRight ? 1 : 0)];
}

const wxImage& ComboBox::Middle(ComboFaceState state) const { return middles_[static_cast<int>(state)]; }

void ComboBox::SetItemEnabled(int entry, bool enabled)
{
    if (entry >= 0 && entry < static_cast<int>(enabled_.size()))
        enabled_[entry] = enabled ? 1 : 0;
}

// An entry without a flag, such as a number out of range, counts as enabled.
bool ComboBox::IsItemEnabled(int entry) const
{
    if (entry >= 0 && entry < static_cast<int>(enabled_.size()))
        return enabled_[entry] != 0;
    return true;
}

void ComboBox::SetItemToolTip(int entry, const wxString& text)
{
    if (!keepsTips_ || entry < 0)
        return;
    if (entry < static_cast<int>(tips_.size())) {
        tips_[entry] = text;
    } else {
        tips_.push_back(text);
        enabled_.push_back(1);
    }
}

wxString ComboBox::GetItemToolTip(int entry) const
{
    if (keepsTips_ && entry >= 0 && entry < static_cast<int>(tips_.size()))
        return tips_[entry];
    return wxString();
}

// Measures all entries whatever sizeToWidest_ says. With a widest text of 60 and a right cap of 20
// the result is 60 + 18 + 20 = 98. caps_[1] is the right cap of the normal state.
int ComboBox::GetBestWidth() const
{
    int widest = 0;
    for (unsigned int i = 0; i < GetCount(); ++i)
        widest = std::max(widest, GetTextExtent(GetString(i)).x);
    return widest + 18 + caps_[1].GetWidth();
}

// Widths are measured only as the mode needs them: the name when it is shown, all entries when
// sizing to the widest. The height is that of the face picture, so the skin must be loaded by now.
wxSize ComboBox::DoGetBestSize() const
{
    ComboBestWidthInput in;
    in.showName = showName_;
    in.sizeToWidest = sizeToWidest_;
    if (showName_)
        in.nameWidth = GetTextExtent(GetName()).x;
    for (unsigned int i = 0; sizeToWidest_ && i < GetCount(); ++i)
        in.widestWidth = std::max(in.widestWidth, GetTextExtent(GetString(i)).x);
    const int selected = GetSelection();
    if (selected >= 0)
        in.selectedWidth = GetTextExtent(GetString(selected)).x;
    in.rightCapWidth = caps_[1].GetWidth();
    return wxSize(ComboBestWidth(in), middles_[0].GetHeight());
}

void ComboBox::OnWheel(wxMouseEvent& event)
{
    // An open list scrolls. Over a closed one the toolkit would turn the
    // wheel into the arrow keys, which open the list: a list opened by a
    // wheel the user meant for the panel then takes the next click, OK's
    // among them. The wheel goes to what holds the list instead.
    if (IsPopupShown()) {
        event.Skip();
        return;
    }
    // Each holder gets its own copy, so what one handler does to the event does not reach the
    // next. The walk ends at the first holder that handles it, or after the top-level window.
    for (wxWindow* holder = GetParent(); holder; holder = holder->GetParent()) {
        wxMouseEvent passed(event);
        passed.SetEventObject(holder);
        if (holder->GetEventHandler()->ProcessEvent(passed))
            return;
        if (holder->IsTopLevel())
            return;
    }
}

bool ComboBox::IsKeyPopupToggle(const wxKeyEvent& event) const
{
    // Up and Down open a closed list. Once it is open this test fails and the keys reach
    // HandleEntryKey as movement.
    const int key = event.GetKeyCode();
    if (!IsPopupShown() && (key == WXK_UP || key == WXK_DOWN))
        return true;
    return wxOwnerDrawnComboBox::IsKeyPopupToggle(event);
}

// ListPopup and the destructor cast the popup without a check, so any popup passed in must derive
// from ComboBoxPopup.
void ComboBox::DoSetPopupControl(wxComboPopup* popup)
{
    if (!popup)
        popup = new ComboBoxPopup();
    wxOwnerDrawnComboBox::DoSetPopupControl(popup);
}

ComboBoxPopup* ComboBox::ListPopup() { return static_cast<ComboBoxPopup*>(GetPopupControl()); }

// SelectTab on its own does not call the notebook, so a notebook can use it to update the box
// without being called back.
void ComboBox::Select(int entry)
{
    if (notebook_)
        notebook_->SelectPage(entry);
    SelectTab(entry);
}

void ComboBox::DoDeleteOneItem(unsigned int n)
{
    wxOwnerDrawnComboBox::DoDeleteOneItem(n);
    if (keepsTips_ && n < tips_.size())
        tips_.RemoveAt(n);
    if (keepsTips_ && n < enabled_.size())
        enabled_.erase(enabled_.begin() + n);
}

// A number out of range or a separator changes nothing, and the earlier selection stays.
void ComboBox::SelectTab(int entry)
{
    ComboBoxPopup* popup = ListPopup();
    if (entry >= 0 && entry < static_cast<int>(GetCount()) && !GetString(entry).empty()) {
        popup->SetStringValue(GetString(entry));
        // The popup finds the entry by its text; two entries may share it.
        wxOwnerDrawnComboBox::Select(entry);
        popup->Highlight(entry);
        Refresh();
    }
}

void ComboBox::AddTab(const wxString& label) { Insert(label, GetCount()); }

// Both keep the pointer: the popup uses its copy when the user commits an entry, the box uses its
// own in Select. Neither deletes it.
void ComboBox::SetNotebook(NotebookInterface* notebook)
{
    ListPopup()->SetNotebook(notebook);
    notebook_ = notebook;
}

// Unlike FaceState this does not tell pressed from hovered; it chooses the text colour, which is
// hot in either case and while the list is open.
bool ComboBox::FaceHot() const { return (m_btnState & (wxCONTROL_PRESSED | wxCONTROL_CURRENT)) != 0 || IsPopupShown(); }

ComboFaceState ComboBox::FaceState() const
{
    if (!IsEnabled())
        return ComboFaceState::kDisabled;
    const bool over = (m_btnState & wxCONTROL_CURRENT) != 0;
    if (IsPopupShown() || (m_btnState & wxCONTROL_PRESSED))
        return over ? ComboFaceState::kPressedHover : ComboFaceState::kPressed;
    return over ? ComboFaceState::kHover : ComboFaceState::kNormal;
}

void ComboBox::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetFont(GetFont());
    const wxSize size = GetClientSize();
    ListPopup()->PaintComboControl(dc, wxRect(0, 0, size.x, size.y));
}

void ComboBox::OnChar(wxKeyEvent& event)
{
    // Escape is used up only while the list is open; otherwise it is passed on, so that a dialog
    // can still react to it.
    if (event.GetKeyCode() == WXK_ESCAPE && !IsPopupWindowState(Hidden)) {
        HidePopup(true);
        return;
    }
    event.Skip();
}

void ComboBox::OnDoubleClick(wxMouseEvent& event)
{
    // Stored before the popup is called, because OnComboDoubleClick reads it back.
    shiftOnDoubleClick_ = event.ShiftDown();
    if (IsPopupWindowState(Hidden)) {
        ListPopup()->OnComboDoubleClick();
        return;
    }
    event.Skip();
}

void ComboBox::OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    if (flags & wxODCB_PAINTING_CONTROL) {
        const ComboFaceState state = FaceState();
        const wxBitmap& left = Piece(state, ComboFacePiece::kLeft);
        const wxBitmap& right = Piece(state, ComboFacePiece::kRight);
        dc.DrawBitmap(left, rect.x, rect.y, false);
        dc.DrawBitmap(right, rect.x + rect.width - right.GetWidth(), rect.y, false);
        // The caps are drawn without transparency, so the four corner pixels are painted over in
        // the parent's colour to make the face look rounded.
        const wxColour corner = GetParentBackgroundColour(this);
        for (const wxPoint& p : {wxPoint(rect.x, rect.y), wxPoint(rect.x, rect.GetBottom()),
                                 wxPoint(rect.GetRight(), rect.y), wxPoint(rect.GetRight(), rect.GetBottom())})
            FillRect(dc, corner, p.x, p.y, 1, 1);
        const wxImage& middle = Middle(state);
        // The middle is stretched by drawing column 0 of its picture as lines, one per row. With a
        // width of 100 and caps of 5 and 20, the lines start at 5 and are 75 long. On a box
        // narrower than its caps the length is not positive and FillRect skips them.
        const int x = rect.x + left.GetWidth();
        const int w = rect.width - left.GetWidth() - right.GetWidth();
        for (int i = 0; i < middle.GetHeight(); ++i)
            FillRect(dc, wxColour(middle.GetRed(0, i), middle.GetGreen(0, i), middle.GetBlue(0, i)), x, rect.y + i, w,
                     1);
        return;
    }
    const auto* popup = static_cast<const ComboBoxPopup*>(m_popupInterface);
    // Separators keep the plain background even when they are highlighted.
    const bool hot = popup && item == popup->Highlighted() && !GetString(item).empty();
    DrawListFrame(dc, rect, item, hot, false);
}

// Each row draws its own part of the frame: black outside, listInnerFrame one pixel further in.
// The first row adds the top edge and the last the bottom one. In a first row at 0, 100 wide and
// 30 high, black is at y = 0, the inner line at 1, plain background from 2 to 10, and the fill
// that may be hot from 11 to 29.
void ComboBox::DrawListFrame(wxDC& dc, const wxRect& rect, int item, bool hot, bool keepLastHeight) const
{
    const int count = static_cast<int>(GetCount());
    const bool first = item == 0;
    const bool last = item == count - 1 && !first;
    const int x1 = rect.x + 1;
    const int w1 = rect.width - 2;
    int top = rect.y;
    int height = rect.height;
    if (first) {
        top = rect.y + 1;
        height = rect.height - 1;
    } else if (last) {
        height = rect.height - 1;
    }
    int fillTop = top;
    int fillHeight = height;
    if (first) {
        fillTop += 10;
        fillHeight -= 10;
    } else if (last && !keepLastHeight) {
        fillHeight -= 4;
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    FillRect(dc, hot ? colours_.listHot : colours_.listBackground, x1 + 1, fillTop, w1 - 2, fillHeight);
    FillRect(dc, *wxBLACK, x1 - 1, top, 1, height);
    FillRect(dc, *wxBLACK, x1 + w1, top, 1, height);
    FillRect(dc, colours_.listInnerFrame, x1, top, 1, height);
    FillRect(dc, colours_.listInnerFrame, x1 + w1 - 1, top, 1, height);
    if (first) {
        FillRect(dc, colours_.listInnerFrame, x1, top, w1, 1);
        FillRect(dc, *wxBLACK, x1 - 1, top - 1, w1 + 2, 1);
        FillRect(dc, colours_.listBackground, x1 + 1, top + 1, w1 - 2, 9);
    } else if (last) {
        if (!keepLastHeight) {
            FillRect(dc, colours_.listInnerFrame, x1, top + height - 1, w1, 1);
            FillRect(dc, colours_.listBackground, x1 + 1, top + height - 4, w1 - 2, 3);
        }
        FillRect(dc, *wxBLACK, x1 - 1, top + height, w1 + 2, 1);
    }
}

void ComboBox::DrawFaceText(wxDC& dc, const wxRect& rect, const wxString& text) const
{
    if (text.empty())
        return;
    dc.SetFont(GetFont());
    const int th = dc.GetTextExtent(text).y;
    const int ty = rect.y + (rect.height - th) / 2;
    const bool hot = FaceHot();
    wxColour shadow;
    if (hot && colours_.faceHotShadow.IsOk())
        shadow = colours_.faceHotShadow;
    else if (colours_.faceShadow.IsOk())
        shadow = colours_.faceShadow;
    // The shadow sits one pixel above the text and must be drawn first, so that the text covers
    // it. A hot face without a hot shadow uses the plain one.
    if (shadow.IsOk()) {
        dc.SetTextForeground(shadow);
        dc.DrawText(text, rect.x + 8, ty - 1);
    }
    // Disabled is tested first, so it wins over hot.
    dc.SetTextForeground(!IsEnabled() ? colours_.faceDisabledText : hot ? colours_.faceHotText : colours_.faceText);
    dc.DrawText(text, rect.x + 8, ty);
}

void ComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    if (flags & wxODCB_PAINTING_CONTROL) {
        const wxString text = showName_ ? GetName() : (item >= 0 ? GetString(item) : wxString());
        DrawFaceText(dc, rect, text);
        return;
    }
    const wxString text = GetString(item);
    const int count = static_cast<int>(GetCount());
    // A separator is a dark line with a light one just below, indented like the entry texts.
    if (text.empty()) {
        dc.SetPen(wxPen(colours_.separatorDark));
        dc.DrawLine(rect.x + 15, rect.y + rect.height / 2, rect.x + rect.width - 11, rect.y + rect.height / 2);
        dc.SetPen(wxPen(colours_.separatorLight));
        dc.DrawLine(rect.x + 15, rect.y + rect.height / 2 + 1, rect.x + rect.width - 11, rect.y + rect.height / 2 + 1);
        return;
    }
    const auto* popup = static_cast<const ComboBoxPopup*>(m_popupInterface);
    const bool enabled = IsItemEnabled(item);
    const bool hot = popup && item == popup->Highlighted();
    const wxColour colour = !enabled ? colours_.entryDisabledText : hot ? colours_.entryHotText : colours_.entryText;
    // The text is centred in the part of the row that DrawListFrame can fill as hot, so the 10 and
    // 4 pixels here must match the ones there. In a first row 30 high the box starts at 10 and is
    // 20 high, which puts a text of height 14 at 13.
    int boxTop = rect.y;
    int boxHeight = rect.height;
    if (item == 0) {
        boxTop += 10;
        boxHeight -= 10;
    } else if (item == count - 1) {
        boxHeight -= 4;
    }
    // The dot marks the selected entry, not the highlighted one, and is left out when the face
    // shows the name of the box instead of its entry.
    if (item == GetSelection() && !showName_) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(colour));
        dc.DrawCircle(rect.x + 9, boxTop + boxHeight / 2, 2);
    }
    dc.SetFont(GetFont());
    dc.SetTextForeground(colour);
    const int th = dc.GetTextExtent(text).y;
    dc.DrawText(text, rect.x + 15, boxTop + (boxHeight - th) / 2);
}

// Position and count are passed along because the first and last rows are drawn with extra space
// at the list's edges.
wxCoord ComboBox::OnMeasureItem(size_t item) const
{
    return ComboItemHeight(static_cast<int>(item), static_cast<int>(GetCount()), GetCharHeight());
}

wxCoord ComboBox::OnMeasureItemWidth(size_t item) const { return ComboItemWidth(GetTextExtent(GetString(item)).x); }

}  // namespace fxsuite
