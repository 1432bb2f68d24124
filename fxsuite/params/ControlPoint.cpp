/*
 * Keeps a control point's numbers as doubles and cuts them toward zero only where a caller asks
 * for whole ones. Value access is bounds-checked, and storing a reference also refreshes the
 * display colour derived from it.
 */
#include "ControlPoint.h"

namespace fxsuite {

ControlPoint::ControlPoint() = default;

ControlPoint::ControlPoint(const ControlPoint& other) = default;

ControlPoint& ControlPoint::operator=(const ControlPoint& other) = default;

ControlPoint::ControlPoint(int count, const wxPoint& position, int size, int scale, const int* values)
    : x_(position.x), y_(position.y), size_(size), scale_(scale)
{
    if (count > 0) {
        values_.assign(size_t(count), 0.0);
        if (values) {
            for (int i = 0; i < count; ++i)
                values_[size_t(i)] = values[i];
        }
    }
}

ControlPoint::~ControlPoint() = default;

int ControlPoint::GetSize() const { return TruncateToInt32(size_); }

int ControlPoint::GetScale() const { return TruncateToInt32(scale_); }

void ControlPoint::SetRelativeSize(double relative) { size_ = TruncateToInt32(relative * scale_); }

double ControlPoint::GetValue(unsigned index) const { return index < values_.size() ? values_[index] : 0.0; }

int ControlPoint::GetValueRounded(unsigned index) const { return TruncateToInt32(GetValue(index)); }

void ControlPoint::SetValue(unsigned index, double value)
{
    // The count is fixed at construction; writing past it is ignored and never grows the list.
    if (index < values_.size())
        values_[index] = value;
}

void ControlPoint::SetReference(const ControlPointReference& reference)
{
    reference_ = reference;
    referenceColour_.Set(uint8_t(reference.values[0] & 0xff), uint8_t(reference.values[1] & 0xff),
                         uint8_t(reference.values[2] & 0xff), 255);
    hasReference_ = true;
}

}  // namespace fxsuite
