/*
 * Checks the tone curve's operations against worked numbers and against each other. A
 * parameterised suite takes an untouched curve for each case, applies a short recipe and compares
 * selected entries. The plain tests after it sweep the whole index range for properties that must
 * hold on every entry. Together they pin the bounds, the rounding and the outcome of extreme
 * arguments, so a change in the arithmetic shows up as a differing entry.
 */
#include "ToneCurve.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fxsuite {

namespace {

// The name becomes part of the generated test name, so it must be unique and hold only letters,
// digits and underscores.
struct CurveCase {
    std::string name;
    std::function<void(ToneCurve&)> build;
    std::vector<std::pair<int32_t, int32_t>> expected;  // index, entry
};

class ToneCurveValues : public testing::TestWithParam<CurveCase> {};

TEST_P(ToneCurveValues, GivesTheWorkedEntries)
{
    const CurveCase& c = GetParam();
    ToneCurve curve;
    c.build(curve);
    // EXPECT rather than ASSERT, so one run reports every differing entry of the case.
    for (const auto& [index, entry] : c.expected)
        EXPECT_EQ(curve[index], entry) << "index " << index;
}

// The scaling cases fit (distance * percent + 50) / 100 with division truncating toward zero.
// Halving around 1024 takes entry 0 to (-1024 * 50 + 50) / 100 = -511, hence 513, and entry 2047
// to 51200 / 100 = 512, hence 1536. The upper bound depends on the operation: Clamp stops at 2047,
// the linear and pivot forms at 2048.
const CurveCase kCurveCases[] = {
    {"ClampBoundsAt2047",
     [](ToneCurve& t) { t.Clamp(); },
     {{-2048, 0}, {-1, 0}, {0, 0}, {2046, 2046}, {2047, 2047}, {2048, 2047}, {4094, 2047}}},
    {"SetLinearTruncatesTowardZeroAndBoundsAt2048",
     [](ToneCurve& t) { t.SetLinear(1024, 100); },
     {{-2048, 0}, {-2, 0}, {-1, 0}, {0, 1}, {1023, 1024}, {1024, 1024}, {2048, 2048}, {2049, 2048}, {4094, 2048}}},
    {"ScaleAroundPivotHalvesTowardThePivot",
     [](ToneCurve& t) { t.ScaleAroundPivot(1024, 50); },
     {{0, 513}, {1024, 1024}, {2047, 1536}, {-2048, 0}, {4094, 2048}}},
    {"ScaleAroundPivotBoundsAt2048",
     [](ToneCurve& t) { t.ScaleAroundPivot(0, 300); },
     {{-1, 0}, {1, 3}, {682, 2046}, {683, 2048}, {1000, 2048}}},
    {"AddOffsetShiftsEveryEntry", [](ToneCurve& t) { t.AddOffset(-100); }, {{-2048, -2148}, {0, -100}, {4094, 3994}}},
    {"Gamma100IsNotTheIdentity",
     [](ToneCurve& t) {
         t.ApplyGamma(100);
         t.Clamp();
     },
     {{-2048, 0}, {-50, 0}, {0, 49}, {1, 50}, {1024, 1048}, {2047, 2047}, {4094, 2047}}},
    {"GammaOfNegativeBaseWithFractionalExponent",
     [](ToneCurve& t) { t.ApplyGamma(150); },
     {{-2048, INT32_MIN}, {-51, INT32_MIN}, {-50, 0}}},
    {"GammaOfNegativeBaseWithWholeExponent", [](ToneCurve& t) { t.ApplyGamma(200); }, {{-2048, 1857}, {-50, 0}}},
    {"GammaThenClampTurnsTheMissingPowerInto0",
     [](ToneCurve& t) {
         // Below index -50 the base is negative and a fractional exponent has no real power, which
         // leaves INT32_MIN; Clamp has to come second to bring that to 0.
         t.ApplyGamma(150);
         t.Clamp();
     },
     {{-2048, 0}, {-51, 0}}},
    {"MidtoneBendReachesOutsideTheWorkingRange",
     [](ToneCurve& t) { t.AddMidtoneBend(100); },
     {{1024, 1124}, {512, 587}, {1536, 1611}, {0, 0}, {2048, 2048}, {-2048, -2848}, {4094, 3295}}},
    {"SCurveLowersBelowAndRaisesAboveTheSplit",
     [](ToneCurve& t) { t.AddSCurve(300, 1600); },
     {{0, 0},
      {1, 0},
      {400, 175},
      {800, 500},
      {1600, 1600},
      {1601, 1604},
      {1824, 2124},
      {2047, 2050},
      {2048, 2048},
      {-5, -5},
      {3000, 3000}}},
    {"SCurveWithSplit0OnlyRaises", [](ToneCurve& t) { t.AddSCurve(100, 0); }, {{0, 0}, {1024, 1124}, {2048, 2048}}},
    {"SCurveWithSplit2048OnlyLowers",
     [](ToneCurve& t) { t.AddSCurve(100, 2048); },
     {{1024, 924}, {2047, 2047}, {2048, 2048}}},
    {"Smooth0RaisesNegativeEntriesByTruncation",
     [](ToneCurve& t) { t.Smooth(0); },
     {{-2048, -2046}, {-1, 0}, {0, 0}, {1, 1}, {4094, 4094}}},
    {"Smooth3LowersOnlyTheTop", [](ToneCurve& t) { t.Smooth(3); }, {{0, 0}, {4092, 4092}, {4093, 4092}, {4094, 4093}}},
    {"Smooth100", [](ToneCurve& t) { t.Smooth(100); }, {{2000, 2000}, {4094, 4050}}},
    {"NegativeReachActsAs0", [](ToneCurve& t) { t.Smooth(-7); }, {{-2048, -2046}, {-1, 0}, {100, 100}}},
    {"ResetRestoresTheIdentity",
     [](ToneCurve& t) {
         // Either step alone would leave a trace: the S-curve takes 800 to 500, and the gamma
         // takes -51 to INT32_MIN.
         t.AddSCurve(300, 1600);
         t.ApplyGamma(150);
         t.Reset();
     },
     {{-2048, -2048}, {-51, -51}, {800, 800}, {4094, 4094}}},
};

INSTANTIATE_TEST_SUITE_P(ToneCurve, ToneCurveValues, testing::ValuesIn(kCurveCases),
                         [](const auto& info) { return info.param.name; });

TEST(ToneCurve, StartsAsTheIdentityOverTheWholeRange)
{
    ToneCurve curve;
    // ASSERT stops at the first mismatch instead of reporting thousands of entries.
    for (int32_t i = ToneCurve::kFirst; i <= ToneCurve::kLast; ++i)
        ASSERT_EQ(curve[i], i);
    // Both ends are included: 4094 - (-2048) + 1 = 6143.
    EXPECT_EQ(ToneCurve::kCount, 6143);
    // Table() is indexed from entry 0, so negative indices reach the part below it.
    EXPECT_EQ(curve.Table()[-2048], -2048);
    EXPECT_EQ(curve.Table()[4094], 4094);
}

TEST(ToneCurve, SetWritesOnlyTheEntryNamed)
{
    // Covers both ends, both sides of zero and 2047. A fresh curve for each position keeps an
    // earlier write from hiding a stray one.
    for (int32_t at : {ToneCurve::kFirst, -1, 0, 2047, ToneCurve::kLast}) {
        ToneCurve curve;
        curve.Set(at, 77);
        for (int32_t i = ToneCurve::kFirst; i <= ToneCurve::kLast; ++i)
            ASSERT_EQ(curve[i], i == at ? 77 : i) << "set " << at << " index " << i;
    }
}

TEST(ToneCurve, SetLinearDependsOnTheIndexNotTheOldEntry)
{
    ToneCurve a, b;
    // Gives the two curves different entries beforehand, so any use of the old entry would make
    // them differ afterwards.
    b.AddOffset(500);
    a.SetLinear(1000, 150);
    b.SetLinear(1000, 150);
    for (int32_t i = ToneCurve::kFirst; i <= ToneCurve::kLast; ++i)
        ASSERT_EQ(a[i], b[i]) << i;
}

// An S-curve followed by a bend is far from monotone; the one-sided forms
// must keep to their side on every entry.
TEST(ToneCurve, SmoothUpNeverLowersAndSmoothDownNeverRaises)
{
    // Reach 0 is not a no-op: on the identity, Smooth(0) already turns -1 into 0.
    for (int32_t reach : {0, 3, 50, 100}) {
        ToneCurve before, up, down, plain;
        for (ToneCurve* t : {&before, &up, &down, &plain}) {
            t->AddSCurve(400, 900);
            t->AddMidtoneBend(-150);
        }
        up.SmoothUp(reach);
        down.SmoothDown(reach);
        plain.Smooth(reach);
        for (int32_t i = ToneCurve::kFirst; i <= ToneCurve::kLast; ++i) {
            // Comparing with the plain form pins the exact value, not just the direction: an entry
            // takes the smoothed value if that lies on the permitted side and otherwise keeps its
            // old one.
            ASSERT_EQ(up[i], std::max(before[i], plain[i])) << "reach " << reach << " index " << i;
            ASSERT_EQ(down[i], std::min(before[i], plain[i])) << "reach " << reach << " index " << i;
        }
    }
}

// Huge reaches keep every tap inside the table (AddressSanitizer watches),
// and extreme entries wrap instead of overflowing (UndefinedBehaviorSanitizer).
TEST(ToneCurve, ExtremeArgumentsStayInsideTheTable)
{
    ToneCurve curve;
    // Puts INT32_MIN at index -2048, the operand the next call needs to force a wrap.
    curve.ApplyGamma(150);
    curve.AddOffset(INT32_MIN);
    EXPECT_EQ(curve[-2048], 0);  // -2147483648 + -2147483648 wraps to 0
    curve.Smooth(INT32_MAX);
    curve.SmoothUp(INT32_MAX - 1);
    curve.ApplyGamma(100000);
    curve.AddMidtoneBend(INT32_MAX);
    curve.AddSCurve(INT32_MAX, INT32_MAX);
    curve.AddSCurve(INT32_MIN, INT32_MIN);
    curve.SetLinear(INT32_MIN, INT32_MAX);
    curve.ScaleAroundPivot(INT32_MAX, INT32_MIN);
    curve.Smooth(5);
    // Has to be the last operation: it is what guarantees the range checked below, whatever the
    // calls before it left behind.
    curve.Clamp();
    for (int32_t i = ToneCurve::kFirst; i <= ToneCurve::kLast; ++i) {
        ASSERT_GE(curve[i], 0);
        ASSERT_LE(curve[i], 2047);
    }
}

}  // namespace

}  // namespace fxsuite
