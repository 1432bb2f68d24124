/*
 * Fills the table at construction, three draws to an entry: 38, 7719 and 21238 give 38 + 119 + 38
 * - 300 = -105.
 */
#include "NoiseTable.h"

#include "fxcommon/StandardRandom.h"

namespace qvr3 {

NoiseTable::NoiseTable()
{
    fxcommon::StandardRandom random(0);
    for (int32_t& entry : entries_) {
        const int32_t d1 = random.Next();
        const int32_t d2 = random.Next();
        const int32_t d3 = random.Next();
        entry = d1 % 200 + d2 % 200 + d3 % 200 - 300;
    }
}

}  // namespace qvr3
