/*
 * Runs KeepWorkingBlocksInHeap before FxhostMain, which gets the arguments without the program
 * name.
 */
#include <string>
#include <vector>

#include "FxhostCli.h"
#include "filterhost/HeapKeeping.h"

int main(int argc, char** argv)
{
    fxhost::KeepWorkingBlocksInHeap();
    return fxhost::FxhostMain(std::vector<std::string>(argv + 1, argv + argc));
}
