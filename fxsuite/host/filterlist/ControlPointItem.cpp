/*
 * Fills a slider's record from the constructor arguments and keeps one process-wide size slider,
 * whose upper end is the only value changed after construction.
 */
#include "ControlPointItem.h"

namespace fxsuite {

// proposed is read only during construction, so it may point at a caller's local. With null, a
// range of 10 to 90 gives a proposed range of 10 to 90 and a false flag.
ControlPointItem::ControlPointItem(const wxString& name, const wxString& text, const BitmapImage& bitmap,
                                   const wxString& tooltip, Range range, const Range* proposed, const wxString& unit,
                                   const wxString& minDescription, const wxString& maxDescription, bool integerValues,
                                   double increment)
    : name_(name),
      text_(text),
      tooltip_(tooltip),
      unit_(unit),
      bitmap_(bitmap),
      min_(range.min),
      max_(range.max),
      proposedMin_(proposed ? proposed->min : range.min),
      proposedMax_(proposed ? proposed->max : range.max),
      hasProposedRange_(proposed != nullptr),
      minDescription_(minDescription),
      maxDescription_(maxDescription),
      integerValues_(integerValues),
      increment_(increment)
{
}

// The flag stays as built: 0 to 1 set to 900 becomes 0 to 900 for both ranges, still flagged as
// having none proposed.
void ControlPointItem::SetMaximum(double value)
{
    max_ = value;
    proposedMax_ = value;
}

ControlPointItem* GetDefaultSizeItem()
{
    // Lives as long as the module; its maximum is the last one set.
    static ControlPointItem item("size", wxString(), BitmapImage(), wxString(), {0.0, 1.0}, nullptr, wxString(),
                                 wxString(), wxString(), true, 0.0);
    return &item;
}

void SetDefaultSizeItemMaximum(double value) { GetDefaultSizeItem()->SetMaximum(value); }

}  // namespace fxsuite
