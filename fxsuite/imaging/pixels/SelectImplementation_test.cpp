/*
 * Tests the selection rule as a pure function over a table, then the stored choice of the real
 * process. Because that choice is made once per process, the effect of the environment variable is
 * checked in child processes that report the kind through their exit code.
 */
#include "SelectImplementation.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fxsuite {

namespace {

TEST(SelectImplementationTest, OverrideMatchesOnlyTheExactNames)
{
    struct Case {
        const char* env;
        uint32_t features;
        int32_t kind;
    };
    const uint32_t all = kCpuMMX | kCpuSSE | kCpuSSE2;
    const Case cases[] = {
        {"ANSIC", all, 1},
        {"SSE", all, 2},
        {"SSE2", all, 3},
        {"ALTIVEC", all, 4},
        {"SSE2", 0, 3},         // used without asking the processor
        {"sse2", kCpuSSE, 2},   // other letter case: detection decides
        {"SSE2 ", kCpuSSE, 2},  // trailing blank
        {"", all, 3},           // empty value
        {"AVX", 0, 1},          // unknown name
        {"ANSICX", all, 3},     // longer than a name
        {nullptr, all, 3},      // unset
        {nullptr, kCpuMMX | kCpuSSE, 2},
        {nullptr, kCpuMMX, 1},
        {nullptr, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseImplementation(c.env, c.features), c.kind)
            << (c.env ? c.env : "(unset)") << " features " << c.features;
}

TEST(SelectImplementationTest, ProcessorReportsItsFeatures)
{
#if defined(__x86_64__)
    // MMX, SSE and SSE2 belong to the x86-64 baseline, so these hold on every such processor.
    EXPECT_EQ(IsCpuidAvailable(), 1);
    const uint32_t f = GetCpuFeatures();
    EXPECT_TRUE(f & kCpuSSE);
    EXPECT_TRUE(f & kCpuSSE2);
    EXPECT_TRUE(f & kCpuMMX);
#endif
}

TEST(SelectImplementationTest, ChoiceIsMadeOnceAndKept)
{
    const int32_t first = SelectImplementation();
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 4);
    // Sets a name whose kind differs from the first answer, so reading the variable again would
    // change the result.
    setenv("VORTAL_IMPLSEL", first == 4 ? "ANSIC" : "ALTIVEC", 1);
    EXPECT_EQ(SelectImplementation(), first);
    unsetenv("VORTAL_IMPLSEL");
}

// A fresh process sees the variable at its first call and ignores later
// changes.
TEST(SelectImplementationDeathTest, FreshProcessReadsTheVariableOnce)
{
    // This style runs the test binary anew for the child; a plain fork would inherit a kind
    // already stored by an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two calls that both give 4 exit with 44; a second look at the variable would give 41.
    EXPECT_EXIT(
        {
            setenv("VORTAL_IMPLSEL", "ALTIVEC", 1);
            const int32_t first = SelectImplementation();
            setenv("VORTAL_IMPLSEL", "ANSIC", 1);
            const int32_t second = SelectImplementation();
            std::_Exit(first * 10 + second);
        },
        testing::ExitedWithCode(44), "");
    // Lower case matches no name, so the child must exit with the kind that detection alone gives.
    EXPECT_EXIT(
        {
            setenv("VORTAL_IMPLSEL", "ansic", 1);
            std::_Exit(SelectImplementation());
        },
        testing::ExitedWithCode(ChooseImplementation(nullptr, GetCpuFeatures())), "");
}

}  // namespace

}  // namespace fxsuite
