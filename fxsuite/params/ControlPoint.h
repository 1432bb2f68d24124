// One control point: where it sits, how far it reaches, its per-point slider
// values and the colour sampled under it.
#pragma once

#include "ParamValues.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <vector>

namespace fxsuite {

// Same layout as the extended colour: red, green, blue (and an unused
// fourth value), the components in the image's colour model, the model.
using ControlPointReference = ColorExtValue;

class ControlPoint {
public:
    ControlPoint();
    ControlPoint(const ControlPoint& other);
    // count values, each the given integer, or 0.0 when values is null.
    ControlPoint(int count, const wxPoint& position, int size, int scale, const int* values);
    ControlPoint& operator=(const ControlPoint& other);
    virtual ~ControlPoint();

    wxPoint GetPosition() const { return wxPoint(x_, y_); }
    void SetPosition(const wxPoint& position)
    {
        x_ = position.x;
        y_ = position.y;
    }

    int GetSize() const;
    void SetSize(int size) { size_ = size; }
    int GetScale() const;
    // The size and its maximum as stored, without cutting to whole numbers.
    double GetExactSize() const { return size_; }
    void SetExactSize(double size) { size_ = size; }
    double GetExactScale() const { return scale_; }
    void SetExactScale(double scale) { scale_ = scale; }
    double GetRelativeSize() const { return size_ / scale_; }
    void SetRelativeSize(double relative);

    int GetTypeIndex() const { return typeIndex_; }
    void SetTypeIndex(int index) { typeIndex_ = index; }

    int GetValueCount() const { return int(values_.size()); }
    double GetValue(unsigned index) const;
    int GetValueRounded(unsigned index) const;
    void SetValue(unsigned index, double value);

    ControlPointReference GetReference() const { return reference_; }
    void SetReference(const ControlPointReference& reference);
    bool HasReference() const { return hasReference_; }
    // A moved point no longer stands on the colour it sampled.
    void ClearReference() { hasReference_ = false; }
    const wxColour& GetReferenceColour() const { return referenceColour_; }

private:
    int x_ = 0;
    int y_ = 0;
    double size_ = 0.0;
    double scale_ = 200.0;
    std::vector<double> values_;
    int typeIndex_ = -1;
    bool hasReference_ = false;
    wxColour referenceColour_;
    ControlPointReference reference_{};
};

}  // namespace fxsuite
