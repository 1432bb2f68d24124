#pragma once

#include "PlanarRowWriter.h"

// The one-plane form of the row writer.
template <class Sample, class Path = PlainStore>
using RowWriter = BasicRowWriter<1, Sample, Path>;
