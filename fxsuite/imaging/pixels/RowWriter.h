// The row writer for one-plane images: masks and single-channel passes.
#pragma once

#include "PlanarRowWriter.h"

namespace fxsuite {

// The one-plane form of the row writer.
template <class Sample, class Path = PlainStore>
using RowWriter = BasicRowWriter<1, Sample, Path>;

}  // namespace fxsuite
