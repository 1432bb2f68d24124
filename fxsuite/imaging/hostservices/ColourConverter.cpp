#include "ColourConverter.h"

ColourConverter::~ColourConverter() = default;
