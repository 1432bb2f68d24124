/*
 * Builds a message box whose buttons, icon and text field follow from its style, and turns clicks
 * and keys into result ids with EndModal. The constructor creates the children, lays them out,
 * wraps the message to the width it was given, shrinks the dialog to fit and then binds the
 * handlers. A result can come from a button's command event, from the key hook or from the text
 * field's Enter navigation event. ShowTextEntryDialog runs the text-entry style from start to end
 * and hands the text back.
 */
#include "MessageDialog.h"

#include "DialogArt.h"
#include "DialogButtonPanel.h"
#include "ui/controls/text/EditText.h"
#include "ui/controls/text/TextCtrl.h"
#include "ui/controls/art/XpmBitmaps.h"
#include "localization/LocalizationTable.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <map>

namespace fxsuite {

namespace {

// The toolkit's label may lay its text out wider than the window's text
// extent measures it, so the wrapping width is narrowed until the label
// really fits the width.
void WrapMessage(wxStaticText* text, const wxString& message, int width)
{
    int target = width;
    for (int round = 0; round < 4; ++round) {
        // Wrap puts line breaks into the label itself, so every round starts again from the
        // unbroken message.
        text->SetLabel(message);
        text->Wrap(target);
        const int laidOut = text->GetBestSize().x;
        if (laidOut <= width || target <= 20)
            return;
        // Shrinks the target by the overshoot: for a width of 300 laid out as 330, the next target
        // is 300 * 300 / 330 = 272. The floor of 20 and the limit of four rounds end the loop even
        // when one long word can never fit.
        target = std::max(20, target * width / laidOut);
    }
}

}  // namespace

MessageDialog::MessageDialog(wxWindow* parent, const wxString& title, const wxString& message, int style)
    : style_(style)
{
    Create(parent, wxID_ANY, wxNullBitmap, title, 1, wxDefaultPosition, wxDefaultSize, 0);
    SetBackgroundColour(wxColour(233, 233, 233));
    icon_ = AlphaBitmapFromXpm(DrawMessageIcon().Lines());

    message_ = new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    message_->SetForegroundColour(wxColour(1, 1, 1));
    message_->SetFont(GetFont());
    const bool textEntry = style_ == kMessageTextEntry;
    if (textEntry)
        textField_ = new TextCtrl(this, wxID_ANY, wxString(), 0);

    // In the text-entry style the OK button carries the Yes id, so clicking it is told apart from
    // Return in the field, which ends with kMessageResultOk.
    const DialogButtonDesc ok{kSlotOk, textEntry ? kMessageResultYes : kMessageResultOk,
                              TranslateKey("@CommonCtrl.DialogButtons.OK.Label")};
    const DialogButtonDesc cancel{kSlotCancel, kMessageResultCancel,
                                  TranslateKey("@CommonCtrl.DialogButtons.Cancel.Label")};
    const DialogButtonDesc yes{kSlotYes, kMessageResultYes, TranslateKey("@CommonCtrl.DialogButtons.Yes.Label")};
    const DialogButtonDesc no{kSlotNo, kMessageResultNo, TranslateKey("@CommonCtrl.DialogButtons.No.Label")};
    const DialogButtonDesc notAgain{kSlotCheckBox, -1, TranslateKey("@CommonCtrl.DialogButtons.NotAgain.Label")};
    std::vector<DialogButtonDesc> chosen;
    switch (style_) {
    case kMessageOk: chosen = {ok}; break;
    case kMessageOkNotAgain: chosen = {ok, notAgain}; break;
    case kMessageOkCancel: chosen = {ok, cancel}; break;
    case kMessageOkCancelNotAgain: chosen = {ok, cancel, notAgain}; break;
    case kMessageYesNo: chosen = {yes, no}; break;
    case kMessageYesNoNotAgain: chosen = {yes, no, notAgain}; break;
    case kMessageTextEntry: chosen = {ok, cancel}; break;
    // An unknown style gets a panel without descriptions; Escape and Return still end the box
    // through the key hook.
    default: break;
    }
    // Keyed by slot, so the order in the lists above has no effect on the panel.
    std::map<int, DialogButtonDesc> descriptions;
    for (const DialogButtonDesc& d : chosen)
        descriptions[d.slot] = d;
    panel_ = new DialogButtonPanel(this, descriptions, kDialogBarCompact);

    const int iconWidth = icon_.IsOk() ? icon_.GetWidth() : 38, iconHeight = icon_.IsOk() ? icon_.GetHeight() : 38;
    auto* messageRow = new wxBoxSizer(wxHORIZONTAL);
    // Reserves the place where PaintClientArea draws the icon, as the icon is no child window. A
    // 38 pixel icon takes 38 + 17 = 55; the text-entry style keeps the row's height but no width.
    messageRow->Add(textEntry ? 0 : iconWidth + 17, iconHeight);
    messageRow->Add(message_, 1);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(1, 22, 0, wxEXPAND);
    column->Add(messageRow, 0, wxEXPAND);
    if (textField_) {
        column->Add(10, 10);
        column->Add(textField_, 1, wxEXPAND);
    }
    column->Add(1, 30, 0, wxEXPAND);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(17, 1, 0, wxEXPAND);
    body->Add(column, 1, wxEXPAND);
    body->Add(17, 1, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(body, 1, wxEXPAND);
    outer->Add(panel_, 0, wxEXPAND);
    AddContent(outer);

    // Wrapped to the width the message has at the default size, then the
    // dialog takes the size its content needs.
    SetSize(kMessageDefaultWidth, kMessageDefaultHeight);
    // The message has its real width only after this layout, and the wrapping below reads it.
    Layout();
    WrapMessage(message_, message, message_->GetSize().x);
    Fit();
    Centre(wxBOTH);

    // NotAgain appears in none of the descriptions above, yet it is what a click on OK gives when
    // the check box is ticked.
    for (int id : {kMessageResultNotAgain, kMessageResultYes, kMessageResultNo})
        Bind(wxEVT_COMMAND_BUTTON_CLICKED, &MessageDialog::OnEndingButton, this, id);
    Bind(wxEVT_CHAR_HOOK, &MessageDialog::OnCharHook, this);
    // Keys reach the box only through a focused child: the text field, or
    // else the default button.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown())
            FocusFirst();
        event.Skip();
    });
    Bind(wxEVT_NAVIGATION_KEY, &MessageDialog::OnNavigation, this);
}

MessageDialog::~MessageDialog() = default;

void MessageDialog::FocusFirst()
{
    if (textField_) {
        textField_->SetFocus();
        return;
    }
    // Yes comes second because the styles that have it have no OK button; a slot without a window
    // is passed over.
    for (int slot : {kSlotOk, kSlotYes})
        if (wxWindow* button = panel_->SlotWindow(slot)) {
            button->SetFocus();
            return;
        }
}

wxString MessageDialog::GetValue() const { return textField_ ? textField_->GetValue() : wxString(); }

void MessageDialog::OnEndingButton(wxCommandEvent& event) { EndModal(event.GetId()); }

// The hook sees keys before the focused child does, and a key that is not skipped goes no further.
// Escape therefore cancels even while the text field has the focus.
void MessageDialog::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE) {
        EndModal(kMessageResultCancel);
    } else if (key == WXK_RETURN) {
        // Left to the field, whose Enter navigation event then reaches OnNavigation.
        if (textField_ && FindFocus() == textField_) {
            event.Skip();
            return;
        }
        const bool yesStyle = style_ == kMessageYesNo || style_ == kMessageYesNoNotAgain || style_ == kMessageTextEntry;
        EndModal(yesStyle ? kMessageResultYes : kMessageResultOk);
    } else {
        event.Skip();
    }
}

void MessageDialog::OnNavigation(wxNavigationKeyEvent& event)
{
    // Other navigation, such as Tab, has to be skipped or the focus could no longer move between
    // the children.
    if (textField_ && event.GetEventObject() == textField_ && event.GetId() == kEnterNavigationId) {
        EndModal(kMessageResultOk);
        return;
    }
    event.Skip();
}

void MessageDialog::PaintClientArea(wxDC& dc, const wxRect& area)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(53, 53, 53)));
    // With the pen transparent, each line is a filled rectangle one pixel thick. The top, left and
    // right edges are drawn; the background then fills the inside down to the last row, so the
    // bottom has no line.
    dc.DrawRectangle(area.x, area.y, area.width, 1);
    dc.DrawRectangle(area.x, area.y, 1, area.height);
    dc.DrawRectangle(area.x + area.width - 1, area.y, 1, area.height);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(area.x + 1, area.y + 1, area.width - 2, area.height - 1);
    if (style_ >= kMessageOk && style_ <= kMessageYesNoNotAgain && icon_.IsOk())
        dc.DrawBitmap(icon_, area.x + 18, area.y + 20, true);
}

int ShowTextEntryDialog(wxWindow* parent, const wxString& title, const wxString& message, wxString& text)
{
    MessageDialog dialog(parent, title, message, kMessageTextEntry);
    dialog.TextField()->SetValue(text);
    const int result = dialog.ShowModal();
    // Has to be read while the dialog still exists; its field keeps the text after the modal loop
    // has ended.
    text = dialog.GetValue();
    return result;
}

}  // namespace fxsuite
