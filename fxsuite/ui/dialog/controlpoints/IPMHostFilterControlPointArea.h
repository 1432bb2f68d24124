// The standard control-point area at the bottom of an effect's panel: add
// buttons (armed by the dialog), the base-effect slider, the list of the
// effect's points with their opacities, Reset and Delete, all in a twirler.
// The area creates and deletes nothing itself: its controls are bound and
// connected through the builder like any built control. It follows the
// effect's child list to show the points and mirror their selection.
#pragma once

#include "ui/controls/buttons/BigIconicButton.h"
#include "ui/controls/lists/ListBox.h"
#include "ui/controls/sliders/Slider.h"
#include "ui/controls/buttons/TextualButton.h"
#include "ui/controls/pages/Twirler.h"
#include "ui/dialog/builder/IPMHostXMLBuilder.h"
#include "ui/preview/children/PreviewChildObjectList.h"
#include "ui/preview/children/PreviewUpdateListener.h"

#include <wx/panel.h>

#include <vector>

namespace fxsuite {

class IPMHostFilterControlPointArea : public wxPanel, public PreviewUpdateListener {
public:
    // Listens to (*childLists)[index] when the array is given.
    IPMHostFilterControlPointArea(wxWindow* parent, wxWindowID id, IPMHostXMLBuilder* builder, const wxPoint& pos,
                                  const wxSize& size, long style, const wxString& name,
                                  std::vector<PreviewChildObjectList*>* childLists, int index);
    // Leaves the child list's listeners, so a list that outlives the area
    // never calls into freed memory.
    ~IPMHostFilterControlPointArea() override;

    void OnPreviewUpdate(PreviewChildObjectList* list, PreviewChildEvent* event, PreviewChildObject* child,
                         const wxRect& rect) override;

    // For a dialog that deletes the child lists before its panels.
    void DetachFromList();

    ListBox* GetListBox() const { return listBox_; }
    BigIconicButton* GetAddButton(bool fullOpacity, bool small) const;
    Slider* GetSlider() const { return slider_; }
    TextualButton* GetResetButton() const { return resetButton_; }
    TextualButton* GetDeleteButton() const { return deleteButton_; }
    Twirler* GetTwirler() const { return twirler_; }

private:
    BigIconicButton* MakeAddButton(wxWindow* parent, bool fullOpacity, bool small);
    void BindAddButton(wxWindow* panel, BigIconicButton* button);
    TextualButton* MakeTextButton(wxWindow* parent, wxWindow* panel, const char* name, const char* key);
    void RebuildList();
    void MirrorSelection();
    void OnListSelected(wxCommandEvent& event);
    void UpdateDeleteButton();

    ListBox* listBox_ = nullptr;
    BigIconicButton* add100_ = nullptr;
    BigIconicButton* add0_ = nullptr;
    BigIconicButton* add100Small_ = nullptr;
    BigIconicButton* add0Small_ = nullptr;
    Slider* slider_ = nullptr;
    wxWindow* sliderLabel_ = nullptr;
    TextualButton* resetButton_ = nullptr;
    TextualButton* deleteButton_ = nullptr;
    Twirler* twirler_ = nullptr;
    wxString itemFormat_;
    wxString emptyText_;
    IPMHostXMLBuilder* builder_;
    std::vector<PreviewChildObjectList*>* childLists_;
    PreviewChildObjectList* listened_ = nullptr;
    PreviewChildObject* changingChild_ = nullptr;
    int index_;
};

// The builder's factory for a description without "cpdescription".
wxWindow* MakeControlPointArea(wxWindow* panel, const XMLBuildContext& context,
                               std::vector<PreviewChildObjectList*>* childLists, int filterIndex);

// One line of the list: the format with "%d" the number, "%0.f" the
// opacity to the nearest whole number, "%%" a single percent sign.
wxString ControlPointListLine(const wxString& format, int number, double opacity);

}  // namespace fxsuite
