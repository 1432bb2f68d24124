/*
 * Defines the converter interface's virtual destructor out of line.
 */
#include "ColourConverter.h"

namespace fxsuite {

ColourConverter::~ColourConverter() = default;

}  // namespace fxsuite
