/*
 * Builds the panel where a filter's control points are added, listed, selected and deleted, and
 * keeps its list box matching the child list it listens to. The constructor attaches the listener,
 * creates the controls, ties them to their parameters and connects their events to the parent
 * window. After that OnPreviewUpdate turns list events into a rebuild or a selection update, while
 * OnListSelected carries a choice in the list box back to the children. changingChild_ keeps the
 * second path from setting off the first. Both paths rely on line n of the list box standing for
 * child n of the list.
 */
#include "IPMHostFilterControlPointArea.h"

#include "host/filterlist/DialogNames.h"
#include "params/DynamicParameters.h"
#include "ui/controls/art/XpmArt.h"
#include "ui/preview/children/PreviewChildEvent.h"
#include "ui/preview/controlpoints/PreviewChildGenericControlPoint.h"

#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

namespace fxsuite {

namespace {

const wxColour kAreaText(157, 157, 157);
const wxColour kListBackground(51, 51, 51);

// A control point's mark beside a plus sign: a filled disc for a point at
// full opacity, a ring for one at none. Alpha-coded, as the button takes it.
XpmText AddButtonPicture(int width, int height, bool fullOpacity, bool disabled)
{
    XpmArt art(width, height);
    const uint8_t alpha = disabled ? 90 : 230;
    // The margin shrinks with the small picture: height 25 gives a radius of 12.5 - 4 = 8.5,
    // height 14 gives 7 - 2 = 5. The centre is moved right by 0.6 of the radius to make room for
    // the plus sign.
    const double radius = height * 0.5 - (height > 20 ? 4.0 : 2.0);
    const double cx = width * 0.5 + radius * 0.6;
    const double cy = height * 0.5 - 0.5;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            // The ring reaches 0.9 to either side of the radius and overlaps the inside by a
            // little. It is tested first, so the rim of a filled disc keeps the brighter 255 and
            // only the rest gets 215.
            const bool ring = std::abs(d - radius) < 0.9;
            const bool inside = d < radius - 0.5;
            if (ring)
                art.AlphaCoded(x, y, 255, alpha);
            else if (inside && fullOpacity)
                art.AlphaCoded(x, y, 215, alpha);
        }
    }
    // The plus sign to the left of the mark.
    const int arm = std::max(2, height / 5);
    // Leaves four pixels between the plus sign's arm and the mark. In a 60 by 25 picture the arm
    // is 5 and the mark's left edge is at 26, so the plus is centred at 17 and spans 12 to 22.
    const int px = int(cx - radius) - arm - 4;
    const int py = int(cy + 0.5);
    for (int k = -arm; k <= arm; ++k) {
        art.AlphaCoded(px + k, py, 255, alpha);
        art.AlphaCoded(px, py + k, 255, alpha);
    }
    return art.Text();
}

}  // namespace

// Fills in a translated line by text replacement, so a translation that lacks a placeholder or
// puts the two in another order does no harm. "%%" comes last: with the format "%d: %0.f%%",
// number 2 and opacity 75 give "2: 75%".
wxString ControlPointListLine(const wxString& format, int number, double opacity)
{
    wxString line = format;
    line.Replace("%d", wxString::Format("%d", number));
    line.Replace("%0.f", wxString::Format("%0.f", opacity));
    line.Replace("%%", "%");
    return line;
}

IPMHostFilterControlPointArea::IPMHostFilterControlPointArea(wxWindow* parent, wxWindowID id,
                                                             IPMHostXMLBuilder* builder, const wxPoint& pos,
                                                             const wxSize& size, long style, const wxString& name,
                                                             std::vector<PreviewChildObjectList*>* childLists,
                                                             int index)
    : wxPanel(parent, id, pos, size, style, name), builder_(builder), childLists_(childLists), index_(index)
{
    // A missing list vector, an index outside it or a null entry is accepted: the panel is built
    // all the same but follows no list.
    if (childLists_ != nullptr && index_ >= 0 && size_t(index_) < childLists_->size() &&
        (*childLists_)[size_t(index_)] != nullptr) {
        listened_ = (*childLists_)[size_t(index_)];
        listened_->AddListener(this);
    }
    itemFormat_ = builder_->Translate("@IPMHost.Toolbar.ControlPointsCtrl.Info.Item");
    emptyText_ = builder_->Translate("@IPMHost.Toolbar.ControlPointsCtrl.Info.Label");
    // The text for the empty list has its count filled in once here, since it is shown only when
    // there are no points.
    emptyText_.Replace("%d", "0");
    DynamicParameters& parameters = builder_->GetParameters();

    twirler_ = new Twirler(this, builder_->NewId(), 22);
    auto* header = new wxPanel(twirler_, wxID_ANY);
    auto* content = new wxPanel(twirler_, wxID_ANY);
    auto* areaSizer = new wxBoxSizer(wxVERTICAL);
    areaSizer->Add(twirler_, 0, wxEXPAND);
    SetSizer(areaSizer);

    // Content: the add row, the slider and the list with its buttons.
    auto* contentSizer = new wxBoxSizer(wxVERTICAL);
    add0_ = MakeAddButton(content, false, false);
    add100_ = MakeAddButton(content, true, false);
    auto* addRow = new wxBoxSizer(wxHORIZONTAL);
    addRow->Add(add0_, 0, wxLEFT, 24);
    addRow->AddStretchSpacer();
    addRow->Add(add100_, 0, wxRIGHT, 22);
    contentSizer->Add(addRow, 0, wxEXPAND);
    contentSizer->Add(8, 8);
    contentSizer->Add(4, 4);

    auto* label = new wxStaticText(content, wxID_ANY,
                                   builder_->Translate("@IPMHost.Toolbar.ControlPointsCtrl.EffectSlider.Label"));
    label->SetForegroundColour(kAreaText);
    label->SetFont(GetFont());
    sliderLabel_ = label;
    contentSizer->Add(label, 0, wxEXPAND | wxLEFT, 24);

    const wxString sliderName = builder_->ParamName(kBaseEffectSliderName);
    int base = 0;
    // A filter without a stored base effect gets 100, and the value is stored at once so that
    // slider and parameter agree from the start.
    if (!parameters.GetInt(sliderName, &base)) {
        base = 100;
        parameters.SetInt(sliderName, base, false);
    }
    const wxWindowID sliderId = builder_->NewId();
    // Kind 7 names none of the looks, so the slider takes the plain one.
    slider_ =
        new Slider(content, sliderId, {.a = 0, .value = base, .b = 100, .label = "no effect", .unit = "%", .style = 7});
    slider_->Enable(true);
    slider_->SetName(kBaseEffectSliderName);
    slider_->SetDescriptions(true, builder_->Translate("@IPMHost.Toolbar.ControlPointsCtrl.Slider.LabelLeft"),
                             builder_->Translate("@IPMHost.Toolbar.ControlPointsCtrl.Slider.LabelRight"));
    contentSizer->Add(slider_, 0, wxEXPAND | wxLEFT | wxRIGHT, 19);
    contentSizer->Add(8, 8);

    auto* inner = new wxPanel(content, wxID_ANY);
    auto* innerSizer = new wxBoxSizer(wxVERTICAL);
    // The list starts with just the placeholder line and is disabled, so that line cannot be
    // picked as if it were a point. RebuildList enables it once there are children.
    listBox_ = new ListBox(inner, builder_->NewId(), wxDefaultPosition, wxSize(200, 200), {emptyText_},
                           wxLB_EXTENDED | wxBORDER_NONE, wxDefaultValidator, "listBox");
    listBox_->SetName("ControlPointsListBox");
    listBox_->SetForegroundColour(kAreaText);
    listBox_->SetBackgroundColour(kListBackground);
    listBox_->Enable(false);
    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    listRow->Add(24, 24);
    listRow->Add(listBox_, 1, wxEXPAND);
    listRow->Add(22, 22);
    innerSizer->Add(listRow, 0, wxEXPAND);
    innerSizer->Add(4, 4);
    resetButton_ = MakeTextButton(inner, parent, "BtnClearControlPoints", "ResetButton");
    deleteButton_ = MakeTextButton(inner, parent, "BtnDeleteControlPoint", "DeleteButton");
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(24, 24);
    buttonRow->Add(resetButton_, 0);
    buttonRow->AddStretchSpacer();
    buttonRow->Add(deleteButton_, 0);
    buttonRow->Add(22, 22);
    innerSizer->Add(buttonRow, 0, wxEXPAND);
    innerSizer->Add(4, 4);
    inner->SetSizer(innerSizer);
    contentSizer->Add(inner, 0, wxEXPAND);
    contentSizer->Add(4, 4);
    content->SetSizer(contentSizer);

    // Header: the small add buttons, shown while the twirler is closed.
    add0Small_ = MakeAddButton(header, false, true);
    add100Small_ = MakeAddButton(header, true, true);
    auto* headerSizer = new wxBoxSizer(wxVERTICAL);
    auto* headerRow = new wxBoxSizer(wxHORIZONTAL);
    headerRow->Add(add0Small_, 0, wxLEFT, 24);
    headerRow->AddStretchSpacer();
    headerRow->Add(add100Small_, 0, wxRIGHT, 22);
    headerSizer->Add(headerRow, 0, wxEXPAND);
    headerSizer->Add(8, 8);
    header->SetSizer(headerSizer);

    // Registers the slider and, in BindAddButton, the buttons as listeners of their parameters.
    // The starting values have been stored or read by the time each is bound.
    parameters.BindListener(sliderName, slider_, 0);
    // Clicks are connected to the parent window, not to this panel. The large and small buttons
    // each have a name and parameter of their own, so all four are bound separately.
    for (BigIconicButton* button : {add100_, add0_, add100Small_, add0Small_})
        BindAddButton(parent, button);
    builder_->ConnectEvent(parent, sliderId, wxEVT_COMMAND_SLIDER_UPDATED);
    builder_->RememberControl(sliderId, sliderName);

    const wxString tabName = builder_->ParamName(kControlPointFoldName);
    bool open = false;
    if (!parameters.GetBool(tabName + ".open", &open))
        open = false;
    builder_->RememberControl(twirler_->GetId(), tabName);
    builder_->ConnectEvent(parent, twirler_->GetId(), wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED);
    // Comes after content and header have received their sizers and children, as the twirler takes
    // both over here together with the stored open state.
    twirler_->Setup(builder_->Translate("@IPMHost.Toolbar.ControlPointsCtrl.Title.Label"), content, header, false, open,
                    true);

    // List box selections are command events, which travel up through the enclosing windows, so
    // binding on this panel is enough to receive them.
    Bind(wxEVT_COMMAND_LISTBOX_SELECTED, &IPMHostFilterControlPointArea::OnListSelected, this);
    UpdateDeleteButton();
    resetButton_->Enable(false);
}

IPMHostFilterControlPointArea::~IPMHostFilterControlPointArea() { DetachFromList(); }

// Clearing the pointer makes a second call do nothing, so the destructor may run after an earlier
// detach. The list must still exist when this is called with a listener attached.
void IPMHostFilterControlPointArea::DetachFromList()
{
    if (listened_ != nullptr)
        listened_->RemoveListener(this);
    listened_ = nullptr;
}

BigIconicButton* IPMHostFilterControlPointArea::GetAddButton(bool fullOpacity, bool small) const
{
    if (fullOpacity)
        return small ? add100Small_ : add100_;
    return small ? add0Small_ : add0_;
}

BigIconicButton* IPMHostFilterControlPointArea::MakeAddButton(wxWindow* parent, bool fullOpacity, bool small)
{
    const int width = small ? 62 : 60;
    const int height = small ? 14 : 25;
    // Both pictures are drawn at the same size and differ only in alpha, so the button does not
    // shift when it is disabled.
    const XpmText icon = AddButtonPicture(width, height, fullOpacity, false);
    const XpmText disabled = AddButtonPicture(width, height, fullOpacity, true);
    const wxString tooltip =
        builder_->Translate(fullOpacity ? "@IPMHost.Toolbar.ControlPointsCtrl.AddFullOpacityLocusButton.Tooltip"
                                        : "@IPMHost.Toolbar.ControlPointsCtrl.AddNoOpacityLocusButton.Tooltip");
    auto* button = new BigIconicButton(parent, builder_->NewId(), icon.Lines(), disabled.Lines(), tooltip, small);
    button->SetToggleButton(true);
    // The name has to be set before BindAddButton runs, which builds the parameter's name from it.
    button->SetName(AddPointButtonName(fullOpacity, small));
    button->SetCommandString(small ? "controlpointSmall" : "controlpoint");
    return button;
}

void IPMHostFilterControlPointArea::BindAddButton(wxWindow* panel, BigIconicButton* button)
{
    builder_->ConnectEvent(panel, button->GetId(), wxEVT_COMMAND_BUTTON_CLICKED);
    const wxString fullName = builder_->ParamName(button->GetName());
    builder_->RememberControl(button->GetId(), fullName);
    DynamicParameters& parameters = builder_->GetParameters();
    bool pressed = false;
    // A stored state is shown on the button; a missing one is created as not pressed, which leaves
    // the button as it is.
    if (parameters.GetBool(fullName, &pressed))
        button->SetPressed(pressed);
    else
        parameters.SetBool(fullName, false, false);
    parameters.BindListener(fullName, button, 0);
}

TextualButton* IPMHostFilterControlPointArea::MakeTextButton(wxWindow* parent, wxWindow* panel, const char* name,
                                                             const char* key)
{
    // The key selects both texts: "ResetButton" leads to the entries ending in "ResetButton.Label"
    // and "ResetButton.Tooltip".
    const wxString prefix = wxString("@IPMHost.Toolbar.ControlPointsCtrl.") + key;
    auto* button = new TextualButton(parent, builder_->NewId(), builder_->Translate(prefix + ".Label"),
                                     builder_->Translate(prefix + ".Tooltip"), 0);
    button->SetName(name);
    button->SetCommandString(name);
    // Two windows are involved: parent holds the button, while panel is the one its click is
    // connected to.
    builder_->ConnectEvent(panel, button->GetId(), wxEVT_COMMAND_BUTTON_CLICKED);
    builder_->RememberControl(button->GetId(), builder_->ParamName(name));
    return button;
}

void IPMHostFilterControlPointArea::OnPreviewUpdate(PreviewChildObjectList* list, PreviewChildEvent* event,
                                                    PreviewChildObject* child, const wxRect&)
{
    // OnListSelected is changing this child's state right now, and the list box shows the new
    // state already. Reacting would alter the selection in the middle of its loop.
    if (child != nullptr && child == changingChild_)
        return;
    if (list != listened_ || event == nullptr)
        return;
    listBox_->Freeze();
    // Events that change a line's number or text need a rebuild; a named value is among them
    // because the opacity is part of the text. Selection events leave the lines standing and only
    // mark them anew. Each case ends in a break, so the Thaw below is reached and matches the
    // Freeze.
    switch (event->GetType()) {
    case PreviewChildEvent::kAdded:
    case PreviewChildEvent::kRemoved:
    case PreviewChildEvent::kNamedValue: RebuildList(); break;
    case PreviewChildEvent::kSelected:
    case PreviewChildEvent::kDeselected: MirrorSelection(); break;
    default: break;
    }
    listBox_->Thaw();
}

// Uses listened_ without a check, so it may be called only while a list is attached.
void IPMHostFilterControlPointArea::RebuildList()
{
    listened_->Lock();
    const size_t count = listened_->GetCount();
    listBox_->Clear();
    if (count == 0) {
        listBox_->Append(emptyText_);
        listBox_->Enable(false);
        slider_->Enable(true);
    } else {
        int number = 1;
        for (auto it = listened_->Begin(); it != listened_->End(); ++it, ++number) {
            double opacity = 0;
            // A child that is not a control point still gets a line, with opacity 0. Leaving it
            // out would shift the lines after it away from their children.
            if (auto* point = dynamic_cast<PreviewChildGenericControlPoint*>(*it))
                opacity = point->GetValue(wxString("opacity"));
            const int entry = listBox_->Append(ControlPointListLine(itemFormat_, number, opacity));
            // Clear has dropped the list box's selection, so it is restored from the children's
            // states.
            if ((*it)->GetState() != 0)
                listBox_->SelectIndex(entry);
        }
        listBox_->Enable(true);
        slider_->Enable(true);
    }
    listened_->Unlock();
    resetButton_->Enable(count > 0);
    UpdateDeleteButton();
    Layout();
    Refresh();
}

void IPMHostFilterControlPointArea::MirrorSelection()
{
    listened_->Lock();
    int i = 0;
    // Stops at the shorter of the two, so an update that arrives while lines and children differ
    // in number touches no line that does not exist.
    for (auto it = listened_->Begin(); it != listened_->End() && i < listBox_->GetCount(); ++it, ++i) {
        if ((*it)->GetState() != 0)
            listBox_->SelectIndex(i);
        else
            listBox_->DeselectIndex(i);
    }
    listened_->Unlock();
    UpdateDeleteButton();
    Layout();
    listBox_->Refresh();
}

void IPMHostFilterControlPointArea::OnListSelected(wxCommandEvent&)
{
    if (listened_ == nullptr)
        return;
    listened_->Lock();
    int position = 0;
    for (auto it = listened_->Begin(); it != listened_->End(); ++it, ++position) {
        // Lines are made in list order, so a child's line is its place in
        // the list (its point number too, while no stored group is missing).
        PreviewChildObject* child = *it;
        // A child beyond the last line counts as not selected and is deselected below if it was.
        const bool selected = position < listBox_->GetCount() && listBox_->IsSelected(position);
        // Set before SetState, because the list may report the change back to OnPreviewUpdate
        // during that call. It is cleared after the loop, or later events of the last child would
        // be ignored.
        changingChild_ = child;
        // Only children whose state really differs are touched, so an unchanged selection sets off
        // no events.
        if (selected != (child->GetState() != 0))
            child->SetState(selected ? 1 : 0);
    }
    changingChild_ = nullptr;
    listened_->Unlock();
    UpdateDeleteButton();
}

void IPMHostFilterControlPointArea::UpdateDeleteButton()
{
    std::vector<int> selections;
    // A disabled list holds only the placeholder line, so its selection does not count and the
    // delete button stays off.
    const bool any = listBox_->IsEnabled() && listBox_->GetSelections(selections) > 0;
    deleteButton_->Enable(any);
}

wxWindow* MakeControlPointArea(wxWindow* panel, const XMLBuildContext& context,
                               std::vector<PreviewChildObjectList*>* childLists, int filterIndex)
{
    if (context.builder == nullptr)
        return nullptr;
    // The new area becomes a child window of panel, which destroys it along with itself, so the
    // caller must not delete the returned pointer while panel owns it.
    return new IPMHostFilterControlPointArea(panel, wxID_ANY, context.builder, wxDefaultPosition, wxDefaultSize,
                                             wxTAB_TRAVERSAL, "ControlPointArea", childLists, filterIndex);
}

}  // namespace fxsuite
