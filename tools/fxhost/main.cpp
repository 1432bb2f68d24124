#include <string>
#include <vector>

#include "FxhostCli.h"

int main(int argc, char** argv) { return fxhost::FxhostMain(std::vector<std::string>(argv + 1, argv + argc)); }
