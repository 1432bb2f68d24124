/*
 * Checks, as plain tables of numbers, how a recorded 'dRes' becomes a replay flag and result id,
 * and how these become the number recorded again.
 */
#include "ScriptingRecord.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace {

TEST(RecordedResults, ReplayCommandsAndValuesAsRead)
{
    struct Row {
        int32_t recorded;
        uint8_t replay;
        int32_t lastResult;
        bool dabtoolError;
    };
    // Only 1 to 4 are replay commands; other numbers, even -7, pass through with flag 0. Commands
    // 2 and 3 both give 5103, and only the last column tells them apart.
    const Row rows[] = {{1, 1, 5102, false}, {2, 1, 5103, false}, {3, 1, 5103, true},     {4, 1, 5104, false},
                        {0, 0, 0, false},    {5, 0, 5, false},    {5104, 0, 5104, false}, {-7, 0, -7, false}};
    for (const Row& r : rows) {
        const RecordedResult read = TranslateRecordedResult(r.recorded);
        EXPECT_EQ(read.replayFlag, r.replay) << r.recorded;
        EXPECT_EQ(read.lastResultId, r.lastResult) << r.recorded;
        EXPECT_EQ(read.dabtoolError, r.dabtoolError) << r.recorded;
    }
}

TEST(RecordedResults, ResultsAsRecorded)
{
    struct Row {
        int32_t last;
        uint8_t replay;
        int32_t recorded;
    };
    // The flag matters for 5102 and 5103 alone. 5104 must map to itself, since
    // WriteScriptingDescriptor stores the translated id back in the block and may meet it again.
    const Row rows[] = {{5100, 0, 5104}, {5100, 1, 5104}, {5102, 1, 5105}, {5103, 1, 5106}, {5102, 0, 5102},
                        {5103, 0, 5103}, {5101, 1, 5101}, {5104, 1, 5104}, {0, 0, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(TranslateResultForRecording(r.last, r.replay), r.recorded) << r.last << " " << int(r.replay);
}

}  // namespace

}  // namespace fxsuite
