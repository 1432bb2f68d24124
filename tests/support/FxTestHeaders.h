// The standard and GoogleTest headers most test units include, compiled
// once for every test of a build (fx_test_precompiled). Only headers of
// the system: the compiled form then holds no path of the tree.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
