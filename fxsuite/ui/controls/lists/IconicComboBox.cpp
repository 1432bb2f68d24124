/*
 * Draws and fills a combo box whose entries can carry pictures and can be grouped under heading
 * entries, which are recognised by an "@" in their text. The popup marks headings for the key
 * rules and refuses to choose them, while the control measures its entries and passes the numbers
 * to the size rules. Pictures live in the entries' client data, and the first one set fixes the
 * picture size and skin height for the whole control. Constructors store the group data before
 * InitIconic, which loads the art and selects the starting value. Painting has two paths, one for
 * the closed control and one for the open list.
 */
#include "IconicComboBox.h"

#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/art/XpmBitmaps.h"

#include <wx/dcclient.h>

#include <algorithm>

namespace fxsuite {

namespace {

// The "@" may stand anywhere in the text. This test knows nothing of grouping, so callers that
// care about it check grouped_ themselves.
bool IsHeaderText(const wxString& text) { return text.Find('@') != wxNOT_FOUND; }

}  // namespace

// ---------------------------------------------------------------- popup

bool IconicComboBoxPopup::Choosable(int entry) const
{
    return ComboBoxPopup::Choosable(entry) && !IsHeaderText(GetString(entry));
}

std::vector<ComboEntryState> IconicComboBoxPopup::EntryStates() const
{
    std::vector<ComboEntryState> states = ComboBoxPopup::EntryStates();
    // Added on top of the base states, so the key rules can highlight a heading but never report
    // it.
    for (size_t i = 0; i < states.size(); ++i)
        states[i].header = IsHeaderText(GetString(i));
    return states;
}

void IconicComboBoxPopup::SetScrollbar(int, int, int, int, bool refresh)
{
    // The caller's numbers are dropped and a zero range is passed on, which in wxWidgets means
    // there is nothing to scroll.
    ComboBoxPopup::SetScrollbar(wxVERTICAL, 0, 0, 0, refresh);
}

void IconicComboBoxPopup::SendItemEvent(int entry)
{
    // Headings and entries the base refuses are dropped here, and once detached_ is set nothing is
    // queued.
    if (!detached_ && Choosable(entry))
        QueueSelection(entry);
}

void IconicComboBoxPopup::PaintComboControl(wxDC& dc, const wxRect& rect)
{
    ComboBox* combo = Combo();
    if (!combo)
        return;
    // The background goes first because the text and picture are drawn over it.
    combo->OnDrawBackground(dc, rect, m_value, wxODCB_PAINTING_CONTROL);
    combo->OnDrawItem(dc, rect, m_value, wxODCB_PAINTING_CONTROL);
}

// ---------------------------------------------------------------- control

IconicComboBox::IconicComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxArrayString& choices,
                               const wxArrayString& tips, int, bool sizeToWidest, const wxString& name)
    : ComboBox(parent, id, wxString(), choices, tips, 3, sizeToWidest, wxDefaultPosition, wxDefaultSize, name)
{
    // The base receives an empty value and the real one is selected here. During the base
    // constructor virtual calls do not reach this class, so its popup and its SelectTab would not
    // be used yet.
    InitIconic(value);
}

IconicComboBox::IconicComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxArrayString& choices,
                               int, bool sizeToWidest, const wxString& name)
    : ComboBox(parent, id, wxString(), choices, 3, sizeToWidest, wxDefaultPosition, wxDefaultSize, name)
{
    InitIconic(value);
}

IconicComboBox::IconicComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxArrayString& choices,
                               int, bool sizeToWidest, const wxArrayString& groupLabels, bool grouped,
                               const wxString& name)
    : ComboBox(parent, id, wxString(), choices, 3, sizeToWidest, wxDefaultPosition, wxDefaultSize, name)
{
    // This must precede InitIconic: SelectTab there reads grouped_ to step off a heading. Without
    // grouped the labels are ignored and the group column stays out of the layout.
    if (grouped) {
        grouped_ = true;
        groupLabels_ = groupLabels;
        for (size_t i = 0; i < choices.size(); ++i)
            if (IsHeaderText(choices[i]))
                headers_.push_back(static_cast<int>(i));
        for (const wxString& label : groupLabels_)
            groupColumnWidth_ = std::max(groupColumnWidth_, GetTextExtent(label).x);
    }
    InitIconic(value);
}

void IconicComboBox::InitIconic(const wxString& value)
{
    hotLeft_ = AlphaBitmapFromXpm(IconicListArt(IconicListPiece::kHotBarLeft).Lines());
    hotRight_ = AlphaBitmapFromXpm(IconicListArt(IconicListPiece::kHotBarRight).Lines());
    // Kept as an image, unlike the end pieces, because OnDrawBackground reads its pixel colours
    // row by row.
    hotMiddle_ = ToWxImage(ReadXpm(IconicListArt(IconicListPiece::kHotBarMiddle).Lines()));
    lightDot_ = AlphaBitmapFromXpm(IconicListArt(IconicListPiece::kLightDot).Lines());
    darkDot_ = AlphaBitmapFromXpm(IconicListArt(IconicListPiece::kDarkDot).Lines());
    // The popup is made only now, so that it is the iconic one.
    const int found = FindString(value, true);
    if (found != wxNOT_FOUND)
        SelectTab(found);
}

// Deletes the pictures only when the control owns them. Entries without one hold null, which
// delete accepts, and each pointer is cleared so that no later step of the teardown finds a
// deleted bitmap.
IconicComboBox::~IconicComboBox()
{
    if (!ownsPictures_ || !hasPictures_)
        return;
    for (unsigned int i = 0; i < GetCount(); ++i) {
        if (grouped_ && IsHeader(static_cast<int>(i)))
            continue;
        delete static_cast<wxBitmap*>(GetClientData(i));
        SetClientData(i, nullptr);
    }
}

bool IconicComboBox::IsHeader(int entry) const
{
    return entry >= 0 && entry < static_cast<int>(GetCount()) && IsHeaderText(GetString(entry));
}

void IconicComboBox::SetItemBitmap(int entry, wxBitmap* picture)
{
    if (entry < 0 || entry >= static_cast<int>(GetCount()))
        return;
    // Runs when the list has no client data yet. Clear drops the selection, so texts and selection
    // are saved first; the texts return in the same order, which keeps entry valid for the call
    // below.
    if (!HasClientUntypedData()) {
        // The list keeps client data only for entries added with some, so
        // the entries are added again with empty data.
        const wxArrayString texts = GetStrings();
        const int selected = GetSelection();
        std::vector<void*> none(texts.size(), nullptr);
        Clear();
        Append(texts, none.data());
        // The base method is called directly, because the saved index must come back unchanged,
        // without the step past a heading.
        if (selected >= 0)
            ComboBox::SelectTab(selected);
    }
    SetClientData(entry, picture);
    // Only the first real picture sets the sizes; later ones are laid out as if they had the same
    // size. A picture 14 high makes the skin 14 + 6 = 20 high.
    if (!picture || hasPictures_)
        return;
    hasPictures_ = true;
    pictureWidth_ = picture->GetWidth();
    pictureHeight_ = picture->GetHeight();
    ResizeSkin(pictureHeight_ + 6);
}

wxBitmap* IconicComboBox::ItemBitmap(int entry) const
{
    // Client data is read only after the list is known to hold some, so before the first
    // SetItemBitmap the answer is null.
    if (entry < 0 || entry >= static_cast<int>(GetCount()) || !HasClientUntypedData())
        return nullptr;
    return static_cast<wxBitmap*>(GetClientData(entry));
}

int IconicComboBox::AddItem(const wxString& text, const wxString& tip, wxBitmap* picture)
{
    // In a grouped list an entry without a picture loses its first two characters, so callers must
    // pass a text with a two-character prefix there. In an ungrouped list the text stays whole,
    // and a null picture still goes through SetItemBitmap, which leaves hasPictures_ as it is.
    const bool stripped = grouped_ && !picture;
    const int index = Append(stripped ? text.Mid(2) : text);
    SetItemToolTip(index, tip);
    if (!stripped)
        SetItemBitmap(index, picture);
    return index;
}

void IconicComboBox::SelectTab(int entry)
{
    if (entry < 0 || entry >= static_cast<int>(GetCount()))
        return;
    // A heading passes the selection to the entry after it: with a heading at 0, asking for 0
    // selects 1. Each heading is expected to be followed by an entry of its group.
    if (grouped_ && IsHeader(entry))
        ++entry;
    ComboBox::SelectTab(entry);
}

bool IconicComboBox::SetParamValue(const wxString&, int type, const void* value)
{
    // The type decides how value is read: for 1 it must point to an int, for 8 to zero-terminated
    // UTF-8 text. Other types are left alone and return false.
    if (type == 1) {
        const int v = *static_cast<const int*>(value);
        if (v != GetSelection())
            Select(v);
        return true;
    }
    if (type == 8) {
        // Read before Clear, which drops it. With entry 2 selected, a refill from "a;b" has no
        // entry 2, so nothing is selected again.
        const int selected = GetSelection();
        Clear();
        for (const std::string& piece : SplitComboValues(static_cast<const char*>(value)))
            AddItem(wxString::FromUTF8(piece), wxString::FromUTF8(piece), nullptr);
        const int keep = SelectionAfterRefill(selected, static_cast<int>(GetCount()));
        if (keep >= 0)
            SetSelection(keep);
        Refresh();
        return true;
    }
    return false;
}

bool IconicComboBox::GetParamValue(const wxString&, int type, void* out)
{
    if (type != 1)
        return false;
    *static_cast<int*>(out) = GetSelection();
    return true;
}

// Collected afresh on each call, so new entries, pictures or a new font count at once. Each call
// measures every text, and the list asks for it once per entry height and width.
IconicMeasureInput IconicComboBox::Measure() const
{
    IconicMeasureInput in;
    in.count = static_cast<int>(GetCount());
    in.charHeight = GetCharHeight();
    in.grouped = grouped_;
    in.hasPictures = hasPictures_;
    in.pictureWidth = pictureWidth_;
    in.pictureHeight = pictureHeight_;
    for (unsigned int i = 0; i < GetCount(); ++i) {
        const int w = GetTextExtent(GetString(i)).x;
        if (IsHeaderText(GetString(i)))
            in.widestHeaderText = std::max(in.widestHeaderText, w);
        else
            in.widestPlainText = std::max(in.widestPlainText, w);
    }
    in.lightDotWidth = lightDot_.IsOk() ? lightDot_.GetWidth() : 5;
    return in;
}

wxCoord IconicComboBox::OnMeasureItem(size_t item) const
{
    // An "@" makes an entry a low heading row only in a grouped list; elsewhere it keeps the full
    // height.
    return IconicItemHeight(Measure(), static_cast<int>(item), grouped_ && IsHeader(static_cast<int>(item)));
}

wxCoord IconicComboBox::OnMeasureItemWidth(size_t item) const
{
    return IconicItemWidth(Measure(), GetTextExtent(GetString(item)).x);
}

wxSize IconicComboBox::DoGetBestSize() const
{
    if (!hasPictures_)
        return ComboBox::DoGetBestSize();
    const IconicMeasureInput in = Measure();
    return wxSize(IconicBestWidth(in, caps_[1].GetWidth()), IconicBestHeight(in, middles_[0].GetHeight()));
}

void IconicComboBox::DoSetPopupControl(wxComboPopup* popup)
{
    // A null popup is the request for the default one, which here must be the iconic popup so that
    // headings are respected. A popup given by the caller is passed on as it is.
    if (!popup)
        popup = new IconicComboBoxPopup();
    ComboBox::DoSetPopupControl(popup);
}

void IconicComboBox::OnPaint(wxPaintEvent& event) { ComboBox::OnPaint(event); }

void IconicComboBox::OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    // The closed control is painted from its own corner, so the position of rect is replaced by 0,
    // 0 and only its size is used.
    if (flags & wxODCB_PAINTING_CONTROL) {
        ComboBox::OnDrawBackground(dc, wxRect(0, 0, rect.width, rect.height), item, flags);
        return;
    }
    DrawListFrame(dc, rect, item, false, hasPictures_);
    const auto* popup = static_cast<const ComboBoxPopup*>(m_popupInterface);
    const wxString text = GetString(item);
    // The frame is already drawn, so entries that are not highlighted, separators and headings
    // stop here with no hot bar.
    if (!popup || item != popup->Highlighted() || text.empty() || IsHeaderText(text))
        return;
    // The first entry has 10 extra pixels at its top, so its bar starts lower than those of the
    // others.
    const int fillTop = item == 0 ? rect.y + 11 : rect.y;
    const int left = rect.x + (grouped_ ? groupColumnWidth_ : 0) + 4;
    const int right = rect.x + rect.width - 2 - hotRight_.GetWidth();
    dc.SetPen(*wxTRANSPARENT_PEN);
    // Each row of the art becomes a line one pixel high in the colour of its first column, which
    // stretches the bar to any width. The lines run exactly between the two end pieces.
    for (int row = 0; row < hotMiddle_.GetHeight(); ++row) {
        dc.SetBrush(
            wxBrush(wxColour(hotMiddle_.GetRed(0, row), hotMiddle_.GetGreen(0, row), hotMiddle_.GetBlue(0, row))));
        dc.DrawRectangle(left + hotLeft_.GetWidth(), fillTop + row, right - left - hotLeft_.GetWidth(), 1);
    }
    dc.DrawBitmap(hotLeft_, left, fillTop, true);
    dc.DrawBitmap(hotRight_, right, fillTop, true);
}

void IconicComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    dc.SetFont(GetFont());
    if (flags & wxODCB_PAINTING_CONTROL) {
        wxRect box = rect;
        wxBitmap* picture = hasPictures_ && item >= 0 ? ItemBitmap(item) : nullptr;
        if (picture) {
            dc.DrawBitmap(*picture, rect.x + 12, rect.y + (rect.height - pictureHeight_) / 2, true);
            box.x += pictureWidth_ + 12;
        }
        // item can be -1 when nothing is selected; the text is then empty unless the control shows
        // its name.
        const wxString text = showName_ ? GetName() : (item >= 0 ? GetString(item) : wxString());
        DrawFaceText(dc, box, text);
        return;
    }
    const wxString text = GetString(item);
    // A heading's row stays blank, because its label is drawn beside the entry that follows it.
    if (IsHeaderText(text))
        return;
    const int count = static_cast<int>(GetCount());
    const int charHeight = GetCharHeight();
    const int groupColumn = grouped_ ? groupColumnWidth_ : 0;
    const int pictureX = rect.x + (grouped_ ? groupColumn + 5 : 15);
    const int textX = pictureX + pictureWidth_ + (hasPictures_ ? 12 : 0);
    int textTop;
    if (hasPictures_) {
        int t = rect.y + (item == 0 && !grouped_ ? 10 : 0);
        if (wxBitmap* picture = ItemBitmap(item)) {
            // The picture is centred in a box of 18 pixels and the text on the picture's middle.
            // With a picture 14 high and characters 13 high, the picture starts 2 below the top
            // and the text at 2 + 7 - 6 = 3.
            t += (18 - pictureHeight_) / 2;
            dc.DrawBitmap(*picture, pictureX, t, true);
        }
        textTop = t + pictureHeight_ / 2 - charHeight / 2;
    } else {
        int boxTop = rect.y;
        int boxHeight = rect.height;
        // Takes off the extra height that the measuring added at the ends, so the text is centred
        // in the plain part: a first entry 28 high leaves 18, and 13-high text starts 12 below the
        // top.
        if (item == 0) {
            boxTop += 10;
            boxHeight -= 10;
        } else if (item == count - 1) {
            boxHeight -= 4;
        }
        textTop = boxTop + (boxHeight - charHeight) / 2;
    }
    const auto* popup = static_cast<const ComboBoxPopup*>(m_popupInterface);
    const bool enabled = IsItemEnabled(item);
    const bool hot = popup && item == popup->Highlighted();
    // Tested before the highlight, so a disabled entry keeps its grey text even under the hot bar.
    if (!enabled) {
        dc.SetTextForeground(colours_.entryDisabledText);
        dc.DrawText(text, textX, textTop);
    } else if (hot) {
        // The shadow is drawn first, one pixel below, so that the text covers it. Entries that are
        // not hot have theirs one pixel above, and an unset colour means no shadow.
        if (colours_.entryShadow.IsOk()) {
            dc.SetTextForeground(colours_.entryShadow);
            dc.DrawText(text, textX, textTop + 1);
        }
        dc.SetTextForeground(colours_.entryHotText);
        dc.DrawText(text, textX, textTop);
    } else {
        if (colours_.faceShadow.IsOk()) {
            dc.SetTextForeground(colours_.faceShadow);
            dc.DrawText(text, textX, textTop - 1);
        }
        dc.SetTextForeground(colours_.entryText);
        dc.DrawText(text, textX, textTop);
    }
    // item > 0 guards the look at the entry before. The label is the part after the first "@",
    // placed at this entry's text height in the group column.
    if (grouped_ && item > 0 && IsHeaderText(GetString(item - 1))) {
        const wxString label = GetString(item - 1).AfterFirst('@');
        if (colours_.faceShadow.IsOk()) {
            dc.SetTextForeground(colours_.faceShadow);
            dc.DrawText(label, rect.x + 5, textTop - 1);
        }
        dc.SetTextForeground(colours_.entryText);
        dc.DrawText(label, rect.x + 5, textTop);
    }
    if (item != GetSelection())
        return;
    const wxBitmap& dot = hot ? darkDot_ : lightDot_;
    const int textWidth = dc.GetTextExtent(text).x;
    // The centre of the dot, not its left edge; half its width is taken off when drawing. A text
    // of one space has nothing visible to stand beside, so it gets a fixed place instead.
    int mx;
    if (grouped_)
        mx = hasPictures_ ? textX + textWidth + 12 : rect.x + rect.width - 13;
    else if (hasPictures_)
        mx = text == " " ? pictureWidth_ + 31 : textX + textWidth + 12;
    else
        mx = text == " " ? 19 : 7;
    const int dotTop = textTop + charHeight / 2 - dot.GetHeight() / 2;
    dc.DrawBitmap(dot, mx - dot.GetWidth() / 2, dotTop, true);
}

}  // namespace fxsuite
