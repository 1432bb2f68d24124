/*
 * Finds a host's table row by a linear search for its exact display name.
 */
#include "HostTable.h"

namespace setup {

int FindHostRow(std::string_view displayName)
{
    for (std::size_t i = 0; i < kHostTable.size(); ++i)
        if (kHostTable[i].DisplayName == displayName)
            return static_cast<int>(i);
    return -1;
}

}  // namespace setup
