// The command line of fxhost: `info`, `run` and the help.
#pragma once

#include <string>
#include <vector>

namespace fxhost {

// Exit status: 0 success, 1 file, memory or host failure, 2 bad usage,
// 3 the module returned an error, 4 cancelled (the module answered -128).
int FxhostMain(const std::vector<std::string>& args);

}  // namespace fxhost
