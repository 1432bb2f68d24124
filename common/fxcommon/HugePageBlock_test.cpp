#include "fxcommon/HugePageBlock.h"

#include <gtest/gtest.h>

namespace {

// Counts of free blocks by order, per zone; a block above a huge page's
// order holds several huge pages, blocks below hold none.
TEST(HugePagesAtHand, CountsTheFreeBlocksOfAHugePageOrMore)
{
    struct Case {
        const char* name;
        const char* text;
        int order;
        std::size_t pages;
    } cases[] = {
        {"one machine's zones",
         "Node 0, zone      DMA      0      0      0      0      0      0      0      0      1      1      3 \n"
         "Node 0, zone    DMA32      3      4      4      1      5      3      2      1      2      1    752 \n"
         "Node 0, zone   Normal  11254  38636  14841   6479   5116   2931   1878   1063    601    346    573 \n",
         9, (1 + 2 * 3) + (1 + 2 * 752) + (346 + 2 * 573)},
        {"only small blocks free", "Node 0, zone   Normal  90000  40000  100  3  0  0  0  0  0  0  0\n", 9, 0},
        {"another page size's order", "Node 0, zone   Normal  0 0 0 0 0 5 1\n", 5, 5 + 2},
        {"a second node", "Node 0, zone Normal 0 0 1\nNode 1, zone Normal 0 0 0 4\n", 2, 1 + 8},
        {"no zone lines", "garbage\n\n", 9, 0},
        {"a line cut short", "Node 0, zone   Normal  1 2", 9, 0},
        {"nothing", "", 9, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fxcommon::FreeHugePagesIn(c.text, c.order), c.pages) << c.name;
}

// This machine's own lists never hold a store beyond its memory.
TEST(HugePagesAtHand, RefusesMoreThanTheMachineHolds) { EXPECT_FALSE(fxcommon::HugePagesAtHand(std::size_t(1) << 50)); }

}  // namespace
