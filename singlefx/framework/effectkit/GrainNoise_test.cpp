// Grain: the draws per pixel, in place or between buffers, and one seed per
// run so the tiles of a run continue one sequence.
#include "GrainNoise.h"

#include <gtest/gtest.h>

#include <climits>

#include "EffectKitFixture.h"
#include "RectHelpers.h"

namespace singlefx::testing {
namespace {

// A constant seed lets a test start its own StandardRandom from the same value and predict the
// draws behind each grained pixel.
uint32_t FixedSeed() { return 4242; }

// Each test runs on the fixed seed and gives the clock back afterwards, because the seed source is
// module-wide state that outlives the fixture.
class GrainNoiseTest : public EffectKitFixture {
protected:
    void SetUp() override
    {
        EffectKitFixture::SetUp();
        // Setting the source also marks a seed as pending, so the first AddGrainNoise of a test
        // seeds afresh even without StartGrainRun.
        SetGrainSeedSource(FixedSeed);
    }
    void TearDown() override
    {
        SetGrainSeedSource(nullptr);
        EffectKitFixture::TearDown();
    }
    // All three channels hold the same level, so one expected row serves for each of them.
    PlaneBuffer* Grey(int32_t level, int32_t step = 1)
    {
        PlaneBuffer* b = Make(6, 4, 3, plugInModeRGBColor, step);
        FillBuffer(*b, [&](int, int, int) { return level; });
        return b;
    }
};

// What AddGrainNoise must write for a buffer of one level, from a
// generator of our own seeded alike.
std::vector<int> ExpectedRow(StandardRandom& random, int32_t amplitude, int32_t level, int32_t step, int columns)
{
    std::vector<int> row;
    for (int c = 0; c < columns; ++c) {
        // The plain % here is the yardstick for the product that AddGrainNoise uses instead. The
        // amplitude must not be 0, and the generator comes by reference, so successive calls
        // continue one sequence.
        const int64_t r1 = random.Next() % (2 * amplitude);
        const int64_t r2 = random.Next() % (2 * amplitude);
        const int64_t r3 = random.Next() % (2 * amplitude);
        const int64_t v = level + GrainOfDraws(amplitude, r1, r2, r3, step);
        row.push_back(int(v < 0 ? 0 : v > 255 ? 255 : v));
    }
    return row;
}

TEST(GrainOfDraws, SpreadAndSamplingStep)
{
    // Draws of 0 give the lowest grain, -3A = -30. The largest draw is 2A - 1 = 19, so the highest
    // is 57 - 30 = 27, not 30.
    EXPECT_EQ(GrainOfDraws(10, 0, 0, 0, 1), -30);
    EXPECT_EQ(GrainOfDraws(10, 19, 19, 19, 1), 27);
    EXPECT_EQ(GrainOfDraws(10, 10, 10, 5, 4), -2);  // n = -5 at step 4: -5 / 2 toward zero
    EXPECT_EQ(GrainOfDraws(10, 10, 10, 14, 4), 2);
    // The amplitude's multiples are formed in 64 bits.
    EXPECT_EQ(GrainOfDraws(INT32_MIN, 0, 0, 0, 1), 3 * (int64_t(1) << 31));
}

// The product gives the remainder of every draw, for the draw ranges of
// ordinary, odd, negative and scripted amplitudes.
TEST(DrawRemainder, GivesTheRemainderOfEveryDraw)
{
    // The list straddles 32768, where the class stops multiplying and returns the draw whole. The
    // last two are twice INT32_MIN and twice INT32_MAX, the ranges of the extreme amplitudes.
    const int64_t ranges[] = {1,
                              2,
                              3,
                              7,
                              20,
                              200,
                              510,
                              16383,
                              32767,
                              32768,
                              40000,
                              -1,
                              -2,
                              -21,
                              -32767,
                              -65534,
                              int64_t(1) << 31,
                              -(int64_t(1) << 32),
                              4294967294};
    for (int64_t d : ranges) {
        const DrawRemainder remainder(d);
        for (int32_t x = 0; x <= 32767; ++x)
            ASSERT_EQ(remainder(x), x % d) << x << " % " << d;
    }
}

TEST(StandardRandomTest, FirstDrawsOfSeedZeroAndOne)
{
    // StateAfter's step x -> 214013 x + 2531011 takes state 0 to 2531011, whose bits from 16 up
    // read 38; state 1 goes to 2745024, giving 41. The jump in AddGrainNoise holds only while
    // Next() steps alike.
    StandardRandom zero(0);
    EXPECT_EQ(zero.Next(), 38);
    EXPECT_EQ(zero.Next(), 7719);
    StandardRandom one(1);
    EXPECT_EQ(one.Next(), 41);
    EXPECT_EQ(one.Next(), 18467);
    EXPECT_EQ(one.Next(), 6334);
}

TEST_F(GrainNoiseTest, DrawsThreePerPixelInWalkOrderAndClamps)
{
    // At amplitude 40 the grain runs from -120 to 117, so 128 stays within 8..245 while 3 and 250
    // can reach the clamp at either end.
    for (int32_t level : {3, 128, 250}) {
        PlaneBuffer* b = Grey(level);
        StartGrainRun();
        GrainParams params{0, 0, 40};
        AddGrainNoise(params, *b, *b, 0, 0);
        // The replica lives across the rows: each row of 6 pixels takes 18 draws, and the next row
        // goes on from there.
        StandardRandom replica(FixedSeed());
        for (int r = 0; r < 4; ++r) {
            const std::vector<int> want = ExpectedRow(replica, 40, level, 1, 6);
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_EQ(Channel(*b, ch)[size_t(r)], want) << "level " << level << " row " << r;
        }
    }
}

TEST_F(GrainNoiseTest, PreviewStepHalvesTheGrainAtFourAndInPlaceEqualsTwoBuffers)
{
    PlaneBuffer* a = Grey(128, 4);
    PlaneBuffer* source = Grey(128, 4);
    PlaneBuffer* target = Grey(0, 4);
    GrainParams params{0, 0, 25};
    StartGrainRun();
    AddGrainNoise(params, *a, *a, 0, 0);
    // Without a second start the two-buffer call would continue the first one's draws, and the
    // results could not be compared.
    StartGrainRun();
    AddGrainNoise(params, *source, *target, 0, 0);
    EXPECT_EQ(Channel(*a, 1), Channel(*target, 1));
    EXPECT_EQ(Channel(*source, 1), Channel(*Grey(128, 4), 1)) << "the source is only read";
    StandardRandom replica(FixedSeed());
    EXPECT_EQ(Channel(*a, 0)[0], ExpectedRow(replica, 25, 128, 4, 1));
}

TEST_F(GrainNoiseTest, OneSeedPerRunSoTilesContinueTheSequence)
{
    PlaneBuffer* first = Grey(128);
    PlaneBuffer* second = Grey(128);
    PlaneBuffer* again = Grey(128);
    GrainParams params{0, 0, 30};
    StartGrainRun();
    AddGrainNoise(params, *first, *first, 0, 0);
    AddGrainNoise(params, *second, *second, 0, 0);  // the next tile of the run
    // The second call starts 72 draws on, 24 pixels of three draws each, because AddGrainNoise
    // stores the advanced state.
    EXPECT_NE(Channel(*first, 0), Channel(*second, 0));
    StartGrainRun();
    AddGrainNoise(params, *again, *again, 0, 0);
    EXPECT_EQ(Channel(*first, 0), Channel(*again, 0));
}

TEST_F(GrainNoiseTest, AmplitudeZeroCopiesAndExtremesStayInRange)
{
    PlaneBuffer* source = Make(6, 4, 3, plugInModeRGBColor);
    // The pattern peaks at 229, so nothing is clamped, and the channels differ by one, so a
    // swapped channel would show.
    FillBuffer(*source, [](int c, int r, int b) { return 40 * c + 9 * r + b; });
    PlaneBuffer* target = Grey(0);
    GrainParams zero{0, 0, 0};
    AddGrainNoise(zero, *source, *target, 0, 0);
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_EQ(Channel(*target, ch), Channel(*source, ch));
    // At the extremes the draws stay whole and sum to at most 98301, far too little to offset 3A,
    // so pixels end at 255 or 0. At -7 the grain is only 21 to 60, hence the exemption below.
    for (int32_t amplitude : {INT32_MIN, INT32_MIN + 1, -7, INT32_MAX}) {
        GrainParams params{0, 0, amplitude};
        AddGrainNoise(params, *source, *target, 0, 0);  // runs under the sanitizers
        for (int ch = 0; ch < 3; ++ch)
            for (const auto& row : Channel(*target, ch))
                for (int v : row)
                    ASSERT_TRUE(v == 0 || v == 255 || amplitude == -7) << amplitude;
    }
}

TEST_F(GrainNoiseTest, OutsetsAreClippedAndTheInnerRectsRestored)
{
    PlaneBuffer* b = Grey(128);
    b->innerRect = Rect{1, 1, 3, 5};
    GrainParams params{0, 0, 50};
    StartGrainRun();
    // The outset of 3 stretches columns 1 to 4 to -2 to 7, which is clipped to 0 to 5.
    AddGrainNoise(params, *b, *b, 3, 0);
    EXPECT_TRUE(SameRect(b->innerRect, Rect{1, 1, 3, 5}));
    // Rows 0 and 3 stay; rows 1 and 2 are grained across the whole width.
    const auto red = Channel(*b, 0);
    // The replica starts at row 1, since the untouched row 0 uses no draws.
    StandardRandom replica(FixedSeed());
    EXPECT_EQ(red[0], std::vector<int>(6, 128));
    EXPECT_EQ(red[1], ExpectedRow(replica, 50, 128, 1, 6));
    EXPECT_EQ(red[2], ExpectedRow(replica, 50, 128, 1, 6));
    EXPECT_EQ(red[3], std::vector<int>(6, 128));
}

}  // namespace
}  // namespace singlefx::testing
