// Gallery pages of the dialog frame: the button bar under each flag set,
// the four frame kinds and every message box style. A dialog is its own
// page: it is shown beside the gallery's frame, so nothing covers it.
#include "GalleryRegistry.h"
#include "ui/controls/frame/DialogBase.h"
#include "ui/controls/frame/DialogButtonPanel.h"
#include "ui/controls/frame/MessageDialog.h"
#include "ui/controls/testing/TestIcons.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace fxsuite {

namespace {

// Builds a panel of button bars and, for frames and message boxes, pages that are top-level
// dialogs instead of child panels. FramePage and MessagePage create a dialog with the gallery's
// frame as parent and pass it to ShowBeside, which moves it clear of that frame, shows it and
// returns it as the page. The registrations wrap these two in lambdas that fix the kind or style,
// since a builder receives only the parent. DialogBarOf keys descriptions by slot, so the order
// given does not matter, and a slot listed twice keeps its last description.
std::map<int, DialogButtonDesc> DialogBarOf(std::initializer_list<DialogButtonDesc> descriptions)
{
    std::map<int, DialogButtonDesc> map;
    for (const DialogButtonDesc& d : descriptions)
        map[d.slot] = d;
    return map;
}

// Lays out three bars under three flag values, nine panels in one column, so a change in either
// can be compared at a glance.
wxWindow* ButtonBarsPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    page->SetBackgroundColour(wxColour(128, 128, 132));
    auto* column = new wxBoxSizer(wxVERTICAL);
    const auto mainBar = DialogBarOf({{kSlotHelp, 5009, "Help"},
                                      {kSlotSettings, 1003, "Settings"},
                                      {kSlotBrush, 5102, "Brush", "", 0},
                                      {kSlotCancel, 5101, "Cancel"},
                                      {kSlotOk, 5100, "OK"},
                                      {kSlotGrip, -1}});
    // This bar and the next use fewer slots than mainBar, which shows how the panel arranges
    // itself when slots are missing.
    const auto messageBar =
        DialogBarOf({{kSlotYes, 5103, "Yes"}, {kSlotNo, 5104, "No"}, {kSlotCheckBox, -1, "Do not show again"}});
    const auto settingsBar = DialogBarOf({{kSlotOk, 5100, "OK"}, {kSlotCancel, 5101, "Cancel"}});
    struct Row {
        const char* caption;
        int flags;
    };
    for (const Row& row : {Row{"flags 0 (39 pixels)", 0}, Row{"flags 2 (34 pixels)", kDialogBarCompact},
                           Row{"flags 1 (34 pixels, small buttons)", kDialogBarSmall}}) {
        column->Add(new wxStaticText(page, wxID_ANY, row.caption), 0, wxLEFT | wxTOP, 6);
        for (const auto& bar : {mainBar, messageBar, settingsBar}) {
            auto* panel = new DialogButtonPanel(page, bar, row.flags);
            // Only the width is fixed; -1 leaves the height to the panel, so the bar heights named
            // in the captions stay visible.
            panel->SetMinSize(wxSize(620, -1));
            column->Add(panel, 0, wxEXPAND | wxTOP, 4);
        }
    }
    // Bottom margin, as the panels themselves only have a border at the top.
    column->AddSpacer(6);
    page->SetSizerAndFit(column);
    return page;
}

// Shown to the right of the gallery's frame, which takes the dialog's size.
wxWindow* ShowBeside(wxWindow* parent, DialogBase* dialog)
{
    // The gallery's frame sits at (0, 0) and gets the dialog's size as its client size. A dialog
    // 360 wide therefore moves to x = 420, leaving 60 pixels for the frame's borders and a gap.
    // Moving before Show avoids a visible jump.
    dialog->Move(dialog->GetSize().x + 60, 40);
    // Show returns at once, where ShowModal would block the builder until the dialog was closed.
    // The gallery attaches its paint counter only after the builder returns.
    dialog->Show();
    (void)parent;
    return dialog;
}

wxWindow* FramePage(wxWindow* parent, int kind)
{
    // Two-step creation: the object is made empty, and the window exists only after Create.
    // Children such as the text below need that window as parent.
    auto* dialog = new DialogBase;
    // Kind 0 shows the bitmap as its title, so it gets a wide one, 192 by 30; the other kinds get
    // a 12 by 12 icon.
    const wxBitmap icon = kind == 0 ? TestIconBitmap(192, 30, {90, 110, 160}) : TestIconBitmap(12, 12, {200, 200, 200});
    dialog->Create(parent, wxID_ANY, icon, "Frame kind " + std::to_string(kind), kind, wxDefaultPosition,
                   wxSize(360, 220));
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(dialog, wxID_ANY, "Content of a kind-" + std::to_string(kind) + " frame");
    text->SetForegroundColour(wxColour(220, 220, 220));
    content->Add(text, 0, wxALL, 12);
    dialog->SetBackgroundColour(wxColour(72, 72, 76));
    dialog->AddContent(content);
    // The content was added after the dialog got its size, so no size event is due that would
    // place it.
    dialog->Layout();
    return ShowBeside(parent, dialog);
}

// style indexes messages and must lie between 0 and 6; there is no range check.
wxWindow* MessagePage(wxWindow* parent, int style)
{
    // One text per style, in order. Styles 2 and 3 share a text, as do 4 and 5, because those
    // pairs differ only in the "not again" box. A further style needs an entry here and a
    // registration below.
    const char* messages[] = {
        "The file could not be read.",
        "This effect works on a layer of its own. The result is placed on a new layer above the current one.",
        "Reset every control point of this filter?",
        "Reset every control point of this filter?",
        "Delete the selected control point?",
        "Delete the selected control point?",
        "Name of the new quick-save slot:",
    };
    // Style 6 asks for a name, so its title is not a warning.
    auto* box = new MessageDialog(parent, style == 6 ? "Save" : "Warning", messages[style], style);
    return ShowBeside(parent, box);
}

// The first string becomes the picture's file name, so it must be unique among all gallery pages;
// a repeated one would overwrite the earlier picture.
const GalleryRegistration gDialogBars({"dialogbuttonbar", "Dialog button bar under each flag set", ButtonBarsPage});
// The lambda captures nothing and just supplies the kind, turning the two-argument FramePage into
// a builder.
const GalleryRegistration gFrame0({"dialogframe0", "Dialog frame kind 0 (title icon)",
                                   [](wxWindow* p) { return FramePage(p, 0); }});
const GalleryRegistration gFrame1({"dialogframe1", "Dialog frame kind 1 (title text)",
                                   [](wxWindow* p) { return FramePage(p, 1); }});
const GalleryRegistration gFrame2({"dialogframe2", "Dialog frame kind 2 (title-bar buttons)",
                                   [](wxWindow* p) { return FramePage(p, 2); }});
const GalleryRegistration gFrame3({"dialogframe3", "Dialog frame kind 3", [](wxWindow* p) { return FramePage(p, 3); }});
// The number in the name, the title and the call must agree, or the index page would label the
// wrong style.
const GalleryRegistration gMessage0({"messagebox0", "Message box style 0: OK",
                                     [](wxWindow* p) { return MessagePage(p, 0); }});
const GalleryRegistration gMessage1({"messagebox1", "Message box style 1: OK, not again",
                                     [](wxWindow* p) { return MessagePage(p, 1); }});
const GalleryRegistration gMessage2({"messagebox2", "Message box style 2: OK, Cancel",
                                     [](wxWindow* p) { return MessagePage(p, 2); }});
const GalleryRegistration gMessage3({"messagebox3", "Message box style 3: OK, Cancel, not again",
                                     [](wxWindow* p) { return MessagePage(p, 3); }});
const GalleryRegistration gMessage4({"messagebox4", "Message box style 4: Yes, No",
                                     [](wxWindow* p) { return MessagePage(p, 4); }});
const GalleryRegistration gMessage5({"messagebox5", "Message box style 5: Yes, No, not again",
                                     [](wxWindow* p) { return MessagePage(p, 5); }});
const GalleryRegistration gMessage6({"messagebox6", "Message box style 6: text entry",
                                     [](wxWindow* p) { return MessagePage(p, 6); }});

}  // namespace

}  // namespace fxsuite
