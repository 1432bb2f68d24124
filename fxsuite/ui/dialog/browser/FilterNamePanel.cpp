/*
 * Builds a panel with the filter's name on a shaded label and two stacked step buttons beside it.
 * Class names and shown names are kept as parallel arrays, and filters are looked up in them by
 * class name, so SetList has to come before SetCurrentFilter. SetCurrentFilter shows the name and
 * loads each button with its neighbour's class name. A click then moves the panel itself first and
 * is passed on as a single click event from the panel.
 */
#include "FilterNamePanel.h"

#include "FilterBrowserArt.h"
#include "FilterNamePanelRules.h"

#include "ui/controls/buttons/IconicButton.h"
#include "ui/controls/panels/ShadowLabel.h"
#include "ui/controls/art/XpmReader.h"
#include "ui/controls/art/BitmapAdapter.h"

#include <wx/sizer.h>

#include <string>
#include <vector>

namespace fxsuite {

namespace {

// The lookup rules work on UTF-8 std::string, so the lists are converted at each lookup.
std::vector<std::string> Utf8(const wxArrayString& names)
{
    std::vector<std::string> out;
    for (const wxString& name : names)
        out.push_back(name.utf8_string());
    return out;
}

IconicButton* MakeStepButton(wxWindow* parent, int id, bool next, const wxString& text, const wxString& name)
{
    const std::array<XpmText, 3> art = DrawStepButtonArt(next);
    // Three pictures serve four looks; the down picture is given twice.
    auto* button = new IconicButton(parent, id, art[0].Lines(), art[1].Lines(), art[2].Lines(), art[2].Lines(), text);
    button->SetName(name);
    button->SetBackgroundColour(wxColour(53, 53, 53));
    return button;
}

}  // namespace

IPMHostFilterNamePanel::IPMHostFilterNamePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                               long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    SetForegroundColour(wxColour(158, 158, 158));
    SetBackgroundColour(*wxBLACK);
    previous_ = MakeStepButton(this, kPreviousFilterId, false, "previous filter", "btnPrevFilter");
    next_ = MakeStepButton(this, kNextFilterId, true, "next filter", "btnNextFilter");

    const wxImage background = ToWxImage(ReadXpm(DrawNameLabelBackground().Lines()));
    // The label is 54 pixels high, the same as two stacked buttons of 27.
    label_ = new ShadowLabel(this, wxID_ANY, wxString(), background, wxColour(158, 158, 158), wxColour(28, 28, 28),
                             wxPoint(1, 1), wxSize(-1, kNameLabelHeight));
    label_->SetCaption(wxString());
    label_->SetBackgroundColour(wxColour(53, 53, 53));
    wxFont font = GetFont();
    font.SetFaceName("Arial");
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    // Width 0 lets wxWidgets choose the width that suits the height of 11.
    font.SetPixelSize(wxSize(0, 11));
    label_->SetFont(font);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(previous_);
    buttons->Add(next_);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 1 gives the label all the spare width; the buttons keep their own.
    row->Add(label_, 1, wxEXPAND);
    row->Add(buttons);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(row, 0, wxEXPAND);
    SetSizer(outer);

    // Catches clicks from the whole id range. The panel's own id must lie outside it, or the event
    // OnStep sends would come straight back to OnStep.
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &IPMHostFilterNamePanel::OnStep, this, kPreviousFilterId, kNextFilterId);
}

void IPMHostFilterNamePanel::SetList(const wxArrayString& classNames, const wxArrayString& displayNames,
                                     const wxString& category)
{
    // The shown name, current_ and the buttons' targets still belong to the old lists until
    // SetCurrentFilter runs.
    classNames_ = classNames;
    displayNames_ = displayNames;
    label_->SetCaption(category);
}

void IPMHostFilterNamePanel::SetFilter(const wxString& className)
{
    const int index = NamePanelIndexOf(Utf8(classNames_), Utf8(displayNames_), className.utf8_string());
    if (index < 0)
        return;
    const int position = classNames_.Index(className, true);
    label_->SetText(displayNames_[size_t(position)]);
    current_ = index;
    Refresh();
    // Refresh only marks the panel for painting; Update paints it at once.
    Update();
}

void IPMHostFilterNamePanel::SetCurrentFilter(const wxString& className)
{
    SetFilter(className);
    // Lists that do not hold the effect leave the targets as they were.
    if (NamePanelIndexOf(Utf8(classNames_), Utf8(displayNames_), className.utf8_string()) < 0)
        return;
    // Relies on current_, which SetFilter has just set for this effect.
    const auto targets = NamePanelStepTargets(static_cast<int>(classNames_.size()), current_);
    // The targets are worked out from the number of class names, so they are checked against the
    // shown names, whose count is set separately.
    if (!targets || size_t(targets->previous) >= displayNames_.size() || size_t(targets->next) >= displayNames_.size())
        return;
    previous_->SetToolTip(displayNames_[size_t(targets->previous)]);
    previous_->SetCommandString(classNames_[size_t(targets->previous)]);
    next_->SetToolTip(displayNames_[size_t(targets->next)]);
    next_->SetCommandString(classNames_[size_t(targets->next)]);
}

void IPMHostFilterNamePanel::OnStep(wxCommandEvent& event)
{
    const wxString target = event.GetString();
    SetCurrentFilter(target);
    wxCommandEvent step(wxEVT_COMMAND_BUTTON_CLICKED, GetId());
    step.SetEventObject(this);
    step.SetString(target);
    step.SetInt(0);
    // Handlers run before this returns and find the panel already on the new filter. The button's
    // own event is not skipped, so it goes no further.
    GetEventHandler()->ProcessEvent(step);
}

}  // namespace fxsuite
