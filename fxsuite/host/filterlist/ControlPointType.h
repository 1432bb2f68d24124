// The kinds of control point a filter offers, each a named list of sliders
// with the advanced ones last, and the selection kind every filter shares.
#pragma once

#include "ControlPointItem.h"

#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

namespace fxsuite {

// A named, ordered set of control-point sliders. Items after the point
// marked by BeginAdvancedItems are the advanced ones.
class ControlPointType {
public:
    ControlPointType(const wxString& name, const wxString& tooltip);
    ~ControlPointType();
    ControlPointType(const ControlPointType&) = delete;
    ControlPointType& operator=(const ControlPointType&) = delete;

    const wxString& GetName() const { return name_; }
    const wxString& GetTooltip() const { return tooltip_; }

    // A maximum description that starts with "@" is stored translated.
    void AddItem(const wxString& name, const wxString& text, const wxString& tooltip, double min, double max,
                 const wxString& unit, const wxString& minDescription, const wxString& maxDescription,
                 bool integerValues, double increment);
    void AddItemWithProposedRange(const wxString& name, const wxString& text, const wxString& tooltip, double min,
                                  double max, double proposedMin, double proposedMax, const wxString& unit,
                                  const wxString& minDescription, const wxString& maxDescription, bool integerValues,
                                  double increment);
    void AddBitmapItem(const wxString& name, const BitmapImage& bitmap, const wxString& tooltip, double min, double max,
                       const wxString& unit, const wxString& minDescription, const wxString& maxDescription,
                       bool integerValues, double increment);
    void AddBitmapItemWithProposedRange(const wxString& name, const BitmapImage& bitmap, const wxString& tooltip,
                                        double min, double max, double proposedMin, double proposedMax,
                                        const wxString& unit, const wxString& minDescription,
                                        const wxString& maxDescription, bool integerValues, double increment);

    // The advanced items start after as many items as distinct names were
    // added so far.
    void BeginAdvancedItems();
    // -1 while the type has no advanced items.
    int GetAdvancedStart() const { return advancedStart_; }

    // The item at index; the shared size item for -1; null otherwise.
    ControlPointItem* GetItem(int index) const;
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    // Position of the latest item of that name (case-sensitive), or -1.
    int GetItemPosition(const wxString& name) const;

private:
    void Add(const wxString& name, const wxString& text, const BitmapImage& bitmap, const wxString& tooltip,
             ControlPointItem::Range range, const ControlPointItem::Range* proposed, const wxString& unit,
             const wxString& minDescription, const wxString& maxDescription, bool integerValues, double increment);

    wxString name_;
    wxString tooltip_;
    std::map<wxString, int> positions_;
    std::vector<std::unique_ptr<ControlPointItem>> items_;
    int advancedStart_ = -1;
};

// The built-in type "selection" shared by every filter: one item "opacity"
// from 0 to 100 "%". Made on first use, so its tooltip is translated by the
// table of that moment; its icon is image data, no toolkit bitmap.
ControlPointType* GetSelectionControlPointType();
// Deletes the shared type; the next GetSelectionControlPointType makes a new one.
void DeleteSelectionControlPointType();

}  // namespace fxsuite
