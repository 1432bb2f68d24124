// Controls that show a text set from a short format.
#pragma once

#include <initializer_list>

#include "SkinControl.h"

namespace singlefx {

// One argument of a text format: a whole number, a number with decimals or
// a string, each read by its own specifier.
struct TextArg {
    enum class Kind { kInt, kDouble, kString };
    TextArg(int32_t value) : kind(Kind::kInt), integer(value) {}
    TextArg(double value) : kind(Kind::kDouble), real(value) {}
    TextArg(const char* value) : kind(Kind::kString), string(value) {}

    Kind kind;
    int32_t integer = 0;
    double real = 0.0;
    const char* string = nullptr;
};

class SkinTextControl : public SkinControl {
public:
    using SkinControl::SkinControl;
    virtual void SetText(const char* format, std::initializer_list<TextArg> args = {}) = 0;
};

}  // namespace singlefx
