// The command line of `fxhost run` into the options, and the help text.
#pragma once

#include <string>
#include <vector>

#include "filterhost/HostOptions.h"

namespace fxhost {

// Parses the arguments after "run". False with a one-line reason.
bool ParseRunOptions(const std::vector<std::string>& args, HostOptions* options, std::string* error);

// What a user needs: commands, everyday options, examples, exit codes.
std::string HelpText();
// The help and every test switch of the host.
std::string HelpAllText();
// The few lines shown for a call without arguments.
const char* UsageText();

}  // namespace fxhost
