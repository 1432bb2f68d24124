// A slider on a control point as a filter declares it, and the size slider
// that every point carries.
#pragma once

#include "imaging/pixels/BitmapImage.h"

#include <wx/string.h>

namespace fxsuite {

// One slider of a control-point type: its label (text or icon), range,
// proposed range, unit, end descriptions and step.
class ControlPointItem {
public:
    struct Range {
        double min;
        double max;
    };

    // Without a proposed range the proposed range is the range itself.
    ControlPointItem(const wxString& name, const wxString& text, const BitmapImage& bitmap, const wxString& tooltip,
                     Range range, const Range* proposed, const wxString& unit, const wxString& minDescription,
                     const wxString& maxDescription, bool integerValues, double increment);

    const wxString& GetName() const { return name_; }
    const wxString& GetText() const { return text_; }
    const wxString& GetTooltip() const { return tooltip_; }
    const wxString& GetUnit() const { return unit_; }
    // The icon of an item without text; an empty image otherwise.
    const BitmapImage& GetBitmap() const { return bitmap_; }
    double GetMin() const { return min_; }
    double GetMax() const { return max_; }
    double GetProposedMin() const { return proposedMin_; }
    double GetProposedMax() const { return proposedMax_; }
    bool HasProposedRange() const { return hasProposedRange_; }
    const wxString& GetMinDescription() const { return minDescription_; }
    const wxString& GetMaxDescription() const { return maxDescription_; }
    bool HasIntegerValues() const { return integerValues_; }
    double GetIncrement() const { return increment_; }

    // Sets the upper end and the proposed upper end.
    void SetMaximum(double value);

private:
    wxString name_;
    wxString text_;
    wxString tooltip_;
    wxString unit_;
    BitmapImage bitmap_;
    double min_;
    double max_;
    double proposedMin_;
    double proposedMax_;
    bool hasProposedRange_;
    wxString minDescription_;
    wxString maxDescription_;
    bool integerValues_;
    double increment_;
};

// The size slider shared by every control point of every type: "size",
// 0 to 1 until the dialog sets its maximum from the filter rectangle.
ControlPointItem* GetDefaultSizeItem();
void SetDefaultSizeItemMaximum(double value);

}  // namespace fxsuite
