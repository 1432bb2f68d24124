/*
 * Checks a blur that has two ways of working: radii below 2.5 use a weighted kernel with integer
 * division, and radii from 2.5 up use repeated moving averages along rows, then along columns. The
 * fixture makes locked buffers on a fake host, the tests fill them by sample position, blur them
 * and read single channels back as planes. Expected values come from hand-worked numbers, from a
 * plain reference blur, or from a second run that must give identical bytes. GaussianBlur writes
 * back into its BlurParams, so a fresh one is needed for each run. Kernel building and the
 * division behind the weighted path are also tested on their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ExactDivision.h"
#include "PlaneBuffer.h"
#include "RectHelpers.h"
#include "testing/FakeImagingHost.h"
#include "testing/TestBuffers.h"

namespace singlefx {
namespace {

using namespace singlefx::testing;
using Plane = std::vector<std::vector<int>>;

// Owns the buffers a test makes. Tests hold plain references and never destroy anything
// themselves, so leaving a test early through a failed ASSERT still frees them in TearDown.
class GaussianBlurTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake host's state is reached through global functions and outlives a test.
        // MissingWorkingMemoryIsReported leaves failFrom set, for example, so the next test
        // depends on this reset, and it has to come before the context is taken.
        ResetFakeHost();
        context = FakeContext();
    }
    void TearDown() override
    {
        for (PlaneBuffer* b : made) {
            PlaneBuffer::Destroy(context, b);
        }
        // Must follow the loop above: once the test's own buffers are gone, whatever is still live
        // was left behind by the blur, such as a working copy not released on an error path.
        EXPECT_EQ(FakeMemory().live, 0);
    }
    // Width and height are in pixels and include the border on both sides. One sample stands for
    // step by step pixels, so 15 by 15 at step 3 holds 5 by 5 samples. The buffer is returned
    // locked and stays so unless the test unlocks it.
    PlaneBuffer& Make(int32_t w, int32_t h, int32_t bpp = 3, int32_t border = 0, int32_t step = 1)
    {
        PlaneBuffer* b = NewBuffer(context, w, h, bpp, border, step, plugInModeRGBColor);
        EXPECT_NE(b, nullptr);
        made.push_back(b);
        PlaneBuffer::Lock(context, *b);
        return *b;
    }
    // An image given as one channel, repeated in the first three bytes.
    PlaneBuffer& MakeFrom(const Plane& plane, int32_t bpp = 3, int32_t border = 0, int32_t step = 1)
    {
        // The plane must have at least one row, since the column count is read from the first. Its
        // size is in samples, so it is multiplied by the step to get pixels.
        const int32_t rows = int32_t(plane.size()), columns = int32_t(plane[0].size());
        PlaneBuffer& b = Make(columns * step, rows * step, bpp, border, step);
        // A fourth byte gets 5, a value that FourthByteStaysAsTheDestinationHeldIt can tell from
        // the 123 it puts in the destination.
        FillBuffer(b, [&](int c, int r, int byte) { return byte < 3 ? plane[size_t(r)][size_t(c)] : 5; });
        return b;
    }
    ImagingContext context;
    // Holds pointers, so references handed out by Make stay valid when the vector grows.
    std::vector<PlaneBuffer*> made;
};

// An odd size puts the bright sample exactly in the middle, which the symmetry checks need.
Plane Impulse(int size, int value = 255)
{
    Plane p(size_t(size), std::vector<int>(size_t(size), 0));
    p[size_t(size / 2)][size_t(size / 2)] = value;
    return p;
}

// The expected weights agree with 255 * exp(-j * j / (2 * s)) cut to an integer, where s is the
// argument. For 4.04, j = 6 gives 2.96, kept as 2, and j = 7 gives 0.59, cut to 0, so the reach is
// 6. For 0.22, j = 1 gives 26.3 and so 26.
TEST(GaussianKernelTest, WeightsEndAtTheFirstZero)
{
    const GaussianKernel small = BuildGaussianKernel(0.22);
    EXPECT_EQ(small.reach, 1);
    EXPECT_EQ(small.weights[0], 255);
    EXPECT_EQ(small.weights[1], 26);
    const GaussianKernel wide = BuildGaussianKernel(4.04);
    ASSERT_EQ(wide.reach, 6);
    EXPECT_EQ((std::vector<int>(wide.weights, wide.weights + 7)), (std::vector<int>{255, 225, 155, 83, 35, 11, 2}));
}

// One requested radius with what GaussianBlur must leave in the parameters. In each case the
// margin is the whole part of the written radius: 4.04 gives 4, 2.5 gives 2 and 0.22 gives 0.
struct RadiusCase {
    double radius;
    int32_t margin;
    double written;  // the radius the chosen path works with
};

TEST_F(GaussianBlurTest, RadiusChoosesThePathAndRewritesTheParameters)
{
    const RadiusCase cases[] = {
        {0.0, 0, 0.22},                                           // raised to 0.2 first
        {-3.0, 0, 0.22}, {1.2, 2, 2.02},         {2.4, 4, 4.04},  // by the formula
        {2.5, 2, 2.5},   {3.4, 3, double(3.4f)},                  // single precision on the large path
    };
    for (const RadiusCase& c : cases) {
        PlaneBuffer& source = Make(8, 8);
        PlaneBuffer& destination = Make(8, 8);
        FillBuffer(source, [](int, int, int) { return 0; });
        // The margins start at 99, which no case expects, so a path that forgot to write them
        // would fail.
        BlurParams params{99, 99, c.radius};
        ASSERT_EQ(PlaneBuffer::GaussianBlur(params, source, destination, 0, 0, context), noErr);
        EXPECT_EQ(params.marginX, c.margin) << c.radius;
        EXPECT_EQ(params.marginY, c.margin) << c.radius;
        // The tolerance is tight enough to tell the two precisions apart: 3.4 held in single
        // precision differs from the double 3.4 by about 1e-7, far more than 1e-12.
        EXPECT_NEAR(params.radius, c.written, 1e-12) << c.radius;
    }
}

TEST_F(GaussianBlurTest, SmallRadiusReplicatesTheEdges)
{
    // Radius 0: weights 26, 255, 26 over 307. A bright left column.
    Plane plane(4, std::vector<int>(5, 0));
    for (auto& row : plane) {
        row[0] = 200;
    }
    PlaneBuffer& source = MakeFrom(plane);
    PlaneBuffer& destination = Make(5, 4);
    BlurParams params{0, 0, 0.0};
    ASSERT_EQ(PlaneBuffer::GaussianBlur(params, source, destination, 0, 0, context), noErr);
    // Column 0 reads the replicated column on its left: (26 + 255) * 200 / 307.
    for (const auto& row : Channel(destination, 1)) {
        // Column 1 sees the bright column only through its left tap: 26 * 200 / 307 = 16.9, cut to
        // 16. All rows are alike, so the vertical pass divides an exact multiple of 307 and
        // changes nothing.
        EXPECT_EQ(row, (std::vector<int>{183, 16, 0, 0, 0}));
    }
}

TEST_F(GaussianBlurTest, SmallRadiusTakesTapsAtTheStep)
{
    // Radius 1.2: s = 2.02, reach 4. At step 3 the taps are -3, 0 and 3,
    // weights 27, 255, 27 over 309.
    PlaneBuffer& source = MakeFrom(Impulse(5), 3, 0, 3);
    PlaneBuffer& destination = Make(15, 15, 3, 0, 3);
    BlurParams params{0, 0, 1.2};
    ASSERT_EQ(PlaneBuffer::GaussianBlur(params, source, destination, 0, 0, context), noErr);
    // Each pass cuts to an integer. Along the row, 255 becomes 255 * 255 / 309 = 210 in the middle
    // and 27 * 255 / 309 = 22 beside it. Down the columns, 210 gives 173 and 18, while 22 gives 18
    // and 1.
    const Plane expected = {
        {0, 0, 0, 0, 0}, {0, 1, 18, 1, 0}, {0, 18, 173, 18, 0}, {0, 1, 18, 1, 0}, {0, 0, 0, 0, 0},
    };
    EXPECT_EQ(Channel(destination, 0), expected);
}

TEST_F(GaussianBlurTest, SmallRadiusVerticalPassIsSymmetric)
{
    // Reading rows already written would smear the impulse downwards.
    PlaneBuffer& source = MakeFrom(Impulse(9));
    PlaneBuffer& destination = Make(9, 9);
    BlurParams params{0, 0, 2.0};
    ASSERT_EQ(PlaneBuffer::GaussianBlur(params, source, destination, 0, 0, context), noErr);
    const Plane out = Channel(destination, 2);
    for (int d = 1; d <= 4; ++d) {
        EXPECT_EQ(out[size_t(4 - d)], out[size_t(4 + d)]) << d;
        // Values must fall strictly from the middle row to the edge row, so a kernel that stopped
        // short of four rows, leaving equal zeros, would fail as well.
        EXPECT_GT(out[size_t(4 - d + 1)][4], out[size_t(4 - d)][4]);
    }
}

// A flat area sums to the level times the weight sum, so the division is exact and no level may be
// lost, whatever the step or radius. The three channels hold 91, 141 and 191, so a mix-up between
// bytes would show too.
TEST_F(GaussianBlurTest, FlatAreaStaysFlatOnTheSmallPath)
{
    for (int step : {1, 2, 3}) {
        for (double radius : {0.0, 0.7, 1.4, 2.0, 2.49}) {
            PlaneBuffer& source = Make(12 * step, 10 * step, 3, 0, step);
            PlaneBuffer& destination = Make(12 * step, 10 * step, 3, 0, step);
            FillBuffer(source, [](int, int, int b) { return 91 + 50 * b; });
            BlurParams params{0, 0, radius};
            ASSERT_EQ(PlaneBuffer::GaussianBlur(params, source, destination, 0, 0, context), noErr);
            for (int b = 0; b < 3; ++b) {
                for (const auto& row : Channel(destination, b)) {
                    for (int v : row) {
                        ASSERT_EQ(v, 91 + 50 * b) << "step " << step << " radius " << radius;
                    }
                }
            }
        }
    }
}

// Reference: P moving averages along rows, then P along columns, each with
// replicated edges and the single-precision reciprocal.
Plane BoxReference(Plane p, int k, int passes)
{
    const int rows = int(p.size()), columns = int(p[0].size());
    const float reciprocal = 1.0f / float(2 * k + 1);
    auto at = [](int i, int n) { return i < 0 ? 0 : i >= n ? n - 1 : i; };
    for (int pass = 0; pass < passes; ++pass) {
        // Sums are read from p and written to next, so a pass never reads its own output.
        Plane next = p;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                int sum = 0;
                for (int j = -k; j <= k; ++j) {
                    sum += p[size_t(r)][size_t(at(c + j, columns))];
                }
                next[size_t(r)][size_t(c)] = int(float(sum) * reciprocal);
            }
        }
        p = next;
    }
    for (int pass = 0; pass < passes; ++pass) {
        Plane next = p;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                int sum = 0;
                for (int j = -k; j <= k; ++j) {
                    sum += p[size_t(at(r + j, rows))][size_t(c)];
                }
                next[size_t(r)][size_t(c)] = int(float(sum) * reciprocal);
            }
        }
        p = next;
    }
    return p;
}

// A radius and step with the moving averages they must lead to. In these cases k is the whole part
// of the radius divided by the step, rounding down: 5.0 at step 2 gives 2, and 2.5 at step 3 gives
// 0. A fraction of one half or more means three passes, otherwise two.
struct LargeCase {
    double radius;
    int step;
    int k;
    int passes;
};

TEST_F(GaussianBlurTest, LargeRadiusRunsTwoOrThreeMovingAverages)
{
    const LargeCase cases[] = {
        {2.5, 1, 2, 3}, {3.0, 1, 3, 2}, {3.4, 1, 3, 2}, {3.5, 1, 3, 3}, {5.0, 2, 2, 2}, {2.5, 3, 0, 3},
    };
    Plane image(11, std::vector<int>(13, 0));
    for (int r = 0; r < 11; ++r) {
        for (int c = 0; c < 13; ++c) {
            // The lone 255 shows the shape of the blur, the flat band of 120 at the left tests
            // edge replication, and the remaining pattern of 0 to 40 makes rounding differences
            // visible.
            image[size_t(r)][size_t(c)] = (r == 5 && c == 6) ? 255 : (c < 3 ? 120 : 10 * ((r * 7 + c * 3) % 5));
        }
    }
    for (const LargeCase& c : cases) {
        PlaneBuffer& source = MakeFrom(image, 3, 0, c.step);
        PlaneBuffer& destination = Make(13 * c.step, 11 * c.step, 3, 0, c.step);
        BlurParams params{0, 0, c.radius};
        ASSERT_EQ(PlaneBuffer::GaussianBlur(params, source, destination, 0, 0, context), noErr);
        EXPECT_EQ(Channel(destination, 1), BoxReference(image, c.k, c.passes)) << c.radius << " step " << c.step;
        EXPECT_EQ(Channel(source, 1), image) << "the source is not changed";
    }
}

TEST_F(GaussianBlurTest, LargePathKeepsTheSinglePrecisionProduct)
{
    PlaneBuffer& source = Make(50, 50);
    PlaneBuffer& destination = Make(50, 50);
    // Window 5: every level survives. Window 41: 8 and 7 each lose a level
    // in a pass (1/41 rounds down in single precision), 6 survives.
    FillBuffer(source, [](int, int, int) { return 8; });
    BlurParams params{0, 0, 2.5};
    ASSERT_EQ(PlaneBuffer::GaussianBlur(params, source, destination, 0, 0, context), noErr);
    EXPECT_EQ(Channel(destination, 0)[25][25], 8);
    // The first run has rewritten params, so it is set afresh. Window 41 runs two passes each way:
    // 8 * 41 = 328 times the reciprocal falls just under 8 and is cut to 7, then 287 gives 6,
    // where the two column passes leave it.
    params = BlurParams{0, 0, 20.0};
    ASSERT_EQ(PlaneBuffer::GaussianBlur(params, source, destination, 0, 0, context), noErr);
    EXPECT_EQ(Channel(destination, 0)[25][25], 6);
}

TEST_F(GaussianBlurTest, WorksOverTheGrownInnerRectangleOnlyAndRestoresIt)
{
    for (double radius : {1.0, 4.0}) {
        PlaneBuffer& source = Make(10, 10, 3, 3);
        PlaneBuffer& destination = Make(10, 10, 3, 3);
        // Source levels are at most 40, so a blurred sample can never equal the 77 that marks an
        // untouched destination sample.
        FillBuffer(source, [](int c, int r, int) { return 20 * ((c + r) % 3); });
        FillBuffer(destination, [](int, int, int) { return 77; });
        const Rect inner = source.innerRect;
        BlurParams params{0, 0, radius};
        ASSERT_EQ(PlaneBuffer::GaussianBlur(params, source, destination, 1, 2, context), noErr);
        EXPECT_TRUE(SameRect(source.innerRect, inner));
        EXPECT_TRUE(SameRect(destination.innerRect, inner));
        const Plane out = Channel(destination, 0);
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) {
                // The inner rectangle covers samples 3 to 6 both ways. Growing it by 1 across and
                // 2 down gives columns 2 to 7 and rows 1 to 8.
                const bool covered = r >= 1 && r < 9 && c >= 2 && c < 8;
                EXPECT_EQ(out[size_t(r)][size_t(c)] == 77, !covered) << radius << " at " << c << "," << r;
            }
        }
    }
}

TEST_F(GaussianBlurTest, FourthByteStaysAsTheDestinationHeldIt)
{
    for (double radius : {1.0, 3.0}) {
        PlaneBuffer& source = MakeFrom(Impulse(7), 4);
        PlaneBuffer& destination = Make(7, 7, 4);
        FillBuffer(destination, [](int, int, int b) { return b == 3 ? 123 : 0; });
        BlurParams params{0, 0, radius};
        ASSERT_EQ(PlaneBuffer::GaussianBlur(params, source, destination, 0, 0, context), noErr);
        for (const auto& row : Channel(destination, 3)) {
            for (int v : row) {
                EXPECT_EQ(v, 123) << radius;
            }
        }
        EXPECT_GT(Channel(destination, 0)[3][3], 0);
    }
}

TEST_F(GaussianBlurTest, SourceAndDestinationMayBeOneBuffer)
{
    Plane image(9, std::vector<int>(11, 0));
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 11; ++c) {
            image[size_t(r)][size_t(c)] = (c * 37 + r * 91) % 256;
        }
    }
    for (double radius : {0.5, 2.0, 2.7, 6.0}) {
        PlaneBuffer& source = MakeFrom(image);
        PlaneBuffer& destination = MakeFrom(image);
        PlaneBuffer& both = MakeFrom(image);
        BlurParams separate{0, 0, radius};
        // Each run needs its own parameters because the blur replaces the radius; a radius of 1.2,
        // for instance, comes back as 2.02 and would then select a different blur.
        BlurParams inPlace{0, 0, radius};
        ASSERT_EQ(PlaneBuffer::GaussianBlur(separate, source, destination, 0, 0, context), noErr);
        ASSERT_EQ(PlaneBuffer::GaussianBlur(inPlace, both, both, 0, 0, context), noErr);
        EXPECT_EQ(Channel(both, 0), Channel(destination, 0)) << radius;
    }
}

// One buffer as both source and destination must be grown once, not twice,
// and get its inner rectangle back.
TEST_F(GaussianBlurTest, OneBufferWithABorderIsGrownOnceAndRestored)
{
    Plane image(30, std::vector<int>(30, 0));
    for (int r = 0; r < 30; ++r) {
        for (int c = 0; c < 30; ++c) {
            image[size_t(r)][size_t(c)] = (c * 37 + r * 91) % 256;
        }
    }
    for (double radius : {1.0, 3.0}) {
        PlaneBuffer& source = MakeFrom(image, 3, 8);
        // The destination starts with the same image as the shared buffer, so samples outside the
        // grown rectangle match too. The inner side is 30 - 16 = 14, grown once to 16 by 18;
        // growing it twice would blur 18 by 22 and the channels would differ.
        PlaneBuffer& destination = MakeFrom(image, 3, 8);
        PlaneBuffer& both = MakeFrom(image, 3, 8);
        const Rect inner = both.innerRect;
        BlurParams separate{0, 0, radius};
        BlurParams inPlace{0, 0, radius};
        ASSERT_EQ(PlaneBuffer::GaussianBlur(separate, source, destination, 1, 2, context), noErr);
        ASSERT_EQ(PlaneBuffer::GaussianBlur(inPlace, both, both, 1, 2, context), noErr);
        EXPECT_TRUE(SameRect(both.innerRect, inner)) << radius;
        EXPECT_EQ(Channel(both, 0), Channel(destination, 0)) << radius;
    }
}

TEST_F(GaussianBlurTest, MissingWorkingMemoryIsReported)
{
    PlaneBuffer& source = MakeFrom(Impulse(9));
    PlaneBuffer& destination = Make(9, 9);
    FillBuffer(destination, [](int, int, int) { return 3; });
    // Set after the buffers are made, so that failures begin with the next allocation, which is
    // the blur's own. The setting stays in force for the second call, which checks the weighted
    // path after the moving-average path.
    FakeMemory().failFrom = FakeMemory().allocations;
    BlurParams params{0, 0, 4.0};
    EXPECT_EQ(PlaneBuffer::GaussianBlur(params, source, destination, 0, 0, context), memFullErr);
    EXPECT_EQ(Channel(destination, 0)[4][4], 3);
    PlaneBuffer::Unlock(context, destination);
    params = BlurParams{0, 0, 1.0};
    EXPECT_EQ(PlaneBuffer::GaussianBlur(params, source, destination, 0, 0, context), memFullErr);
}

// Both buffers are validly made and locked, so the difference in size is the only reason for the
// error.
TEST_F(GaussianBlurTest, BuffersOfDifferentGeometryAreRefused)
{
    PlaneBuffer& source = Make(9, 9);
    PlaneBuffer& smaller = Make(5, 5);
    BlurParams params{0, 0, 1.0};
    EXPECT_EQ(PlaneBuffer::GaussianBlur(params, source, smaller, 0, 0, context), filterBadParameters);
}

// Bands of rows and of columns on several threads give the bytes of one
// thread, on both paths, with a grown inner rectangle and in place; the
// large path's vertical passes by bands of rows, and by bands of columns
// where its reach is longer than a band (20 on four threads, 40 on two).
TEST_F(GaussianBlurTest, EveryThreadCountGivesTheOneThreadBytes)
{
    // Removes the variable however the test is left, so the thread count does not carry over into
    // later tests.
    struct Restore {
        ~Restore() { unsetenv("FX_THREADS"); }
    } restore;
    const auto blurred = [&](double radius, bool inPlace, int threads) {
        setenv("FX_THREADS", std::to_string(threads).c_str(), 1);
        // The grown inner rectangle has 67 - 12 + 4 = 59 rows, about 15 per band on four threads,
        // which is less than a reach of 20. Neither its 295 columns nor its 59 rows divide evenly
        // by 3 or 4, so bands of unequal size are covered.
        PlaneBuffer& source = Make(301, 67, 4, 6);
        FillBuffer(source, [](int c, int r, int byte) { return (c * 37 + r * 91 + byte * 53 + c * r) % 256; });
        PlaneBuffer& destination = inPlace ? source : Make(301, 67, 4, 6);
        // In place, destination is the source itself, and filling it would wipe out the pattern.
        if (!inPlace)
            FillBuffer(destination, [](int, int, int) { return 77; });
        BlurParams params{0, 0, radius};
        // The lambda returns a value, and gtest's ASSERT macros work only in functions returning
        // void, so EXPECT is used here.
        EXPECT_EQ(PlaneBuffer::GaussianBlur(params, source, destination, 3, 2, context), noErr);
        std::vector<Plane> channels;
        for (int channel = 0; channel < 4; ++channel)
            channels.push_back(Channel(destination, channel));
        return channels;
    };
    for (double radius : {0.5, 2.0, 6.0, 6.7, 20.0, 40.0}) {
        for (bool inPlace : {false, true}) {
            const std::vector<Plane> one = blurred(radius, inPlace, 1);
            for (int threads : {3, 4})
                EXPECT_EQ(blurred(radius, inPlace, threads), one)
                    << radius << (inPlace ? " in place" : "") << " on " << threads << " threads";
        }
    }
}

// The large path's working buffers are the run's spare copies as they
// were left: what a spare held before must not reach the result, with a
// grown inner rectangle, a border and preview steps.
TEST_F(GaussianBlurTest, LargePathIgnoresWhatItsWorkingBuffersHeld)
{
    const auto blurred = [&](int held, double radius, int32_t step) {
        PlaneBuffer& source = Make(90 * step, 70 * step, 4, 9 * step, step);
        FillBuffer(source, [](int c, int r, int b) { return (c * 37 + r * 91 + b * 53 + c * r) % 256; });
        PlaneBuffer& destination = Make(90 * step, 70 * step, 4, 9 * step, step);
        FillBuffer(destination, [](int, int, int) { return 77; });
        // Two spares, as dirty as asked, given back to the context's places.
        PlaneBuffer* spares[2] = {};
        ImagingContext withSpares = context;
        // The places are a local array, so this copy of the context must not be used after the
        // lambda returns. The fixture's own context is left as it was.
        withSpares.spareCopies = spares;
        withSpares.spareCopyCount = 2;
        for (int i = 0; i < 2; ++i) {
            PlaneBuffer& dirty = Make(90 * step, 70 * step, 4, 9 * step, step);
            FillBuffer(dirty, [held](int, int, int) { return held; });
            PlaneBuffer::GiveBackCopy(withSpares, PlaneBuffer::TakeCopy(context, dirty));
        }
        BlurParams params{0, 0, radius};
        EXPECT_EQ(PlaneBuffer::GaussianBlur(params, source, destination, 4, 3, withSpares), noErr);
        // The spares are not listed in made, so they have to be released here, while the array
        // still exists; otherwise the live count in TearDown would not come back to zero.
        PlaneBuffer::ReleaseSpareCopies(withSpares);
        std::vector<Plane> channels;
        for (int channel = 0; channel < 4; ++channel)
            channels.push_back(Channel(destination, channel));
        return channels;
    };
    for (int32_t step : {1, 2}) {
        for (double radius : {6.0, 6.7, 11.5}) {
            // Only the spares' former content differs between the two runs. With 0 against 255,
            // even a small share of an old sample in a sum is likely to change the result.
            EXPECT_EQ(blurred(0, radius, step), blurred(255, radius, step)) << radius << " step " << step;
        }
    }
}

// A pass that prepares the blur's source only as far as the blur reads
// relies on the reach: samples wholly beyond it, in either direction, must
// not change the destination. Both paths, both pass counts, radii just
// under a whole number in single precision, and preview steps.
TEST_F(GaussianBlurTest, NothingBeyondTheReachReachesTheDestination)
{
    // Must exceed the largest reach, or nothing would be left to poison. Two averages of 40
    // samples each side carry a sample 80 pixels at step 1.
    constexpr int32_t kBorder = 100;
    for (int32_t step : {1, 2, 3}) {
        // In single precision 29.99999999 becomes 30, so a reach worked out from the double's
        // whole part, 29, would not describe the blur that runs.
        for (double radius : {0.3, 1.2, 2.4, 2.5, 3.7, 12.0, 12.5, 29.99999999, 30.0, 40.0}) {
            const int32_t reach = PlaneBuffer::GaussianBlurReach(radius, step);
            const int32_t size = 2 * kBorder + 60 * step;
            PlaneBuffer& plain = Make(size, size, 3, kBorder, step);
            PlaneBuffer& poisoned = Make(size, size, 3, kBorder, step);
            const Rect inner = plain.innerRect;
            // A sample covers x up to, but not including, x + step, and counts as beyond only if
            // all of it lies outside. At step 3 the border of 100 is not a whole number of
            // samples, so one sample can straddle the limit, and the blur may still read it.
            const auto beyond = [&](int c, int r) {
                const int32_t x = plain.rect.left + c * step, y = plain.rect.top + r * step;
                return x + step <= inner.left - reach || x >= inner.right + reach || y + step <= inner.top - reach ||
                       y >= inner.bottom + reach;
            };
            const auto pattern = [](int c, int r, int b) { return (c * 37 + r * 101 + b * 59 + (c * r) % 13) % 256; };
            FillBuffer(plain, pattern);
            FillBuffer(poisoned,
                       [&](int c, int r, int b) { return beyond(c, r) ? 255 - pattern(c, r, b) : pattern(c, r, b); });
            PlaneBuffer& fromPlain = Make(size, size, 3, kBorder, step);
            PlaneBuffer& fromPoisoned = Make(size, size, 3, kBorder, step);
            FillBuffer(fromPlain, [](int, int, int) { return 7; });
            FillBuffer(fromPoisoned, [](int, int, int) { return 7; });
            BlurParams a{0, 0, radius};
            BlurParams b{0, 0, radius};
            ASSERT_EQ(PlaneBuffer::GaussianBlur(a, plain, fromPlain, 0, 0, context), noErr);
            ASSERT_EQ(PlaneBuffer::GaussianBlur(b, poisoned, fromPoisoned, 0, 0, context), noErr);
            EXPECT_EQ(Channel(fromPlain, 0), Channel(fromPoisoned, 0)) << "radius " << radius << " step " << step;
            EXPECT_EQ(Channel(fromPlain, 2), Channel(fromPoisoned, 2)) << "radius " << radius << " step " << step;
        }
    }
}

// The small path divides its weighted sums by the kernel's weight sum
// through ExactDivision: every sum of every kernel that path builds
// (preview steps 1 to 3), and each quotient's edges for the
// largest sums any kernel can have, give the plain quotient.
TEST(ExactDivisionTest, GivesThePlainQuotientOfEverySum)
{
    std::vector<uint32_t> divisors = {1, 2, 3, 255, 65537, 255 * 601};
    // The small path's kernels have sigmas from 0.22 to just above 4.
    for (int hundredths = 20; hundredths <= 450; ++hundredths) {
        const GaussianKernel kernel = BuildGaussianKernel(hundredths / 100.0);
        for (int step = 1; step <= 3; ++step) {
            uint32_t sum = 0;
            // The middle weight counts once and the others twice, for both sides, taking only
            // every step-th weight. For 4.04 at step 1 this is 255 + 2 * 511 = 1277.
            for (int j = 0; j * step <= kernel.reach; ++j)
                sum += uint32_t(j == 0 ? kernel.weights[0] : 2 * kernel.weights[j * step]);
            divisors.push_back(sum);
        }
    }
    // Sorting brings equal sums together, since unique removes only neighbouring duplicates; many
    // kernels share a sum and need testing once.
    std::sort(divisors.begin(), divisors.end());
    divisors.erase(std::unique(divisors.begin(), divisors.end()), divisors.end());
    int wrong = 0;
    for (uint32_t d : divisors) {
        // The second argument is the largest dividend: bytes of at most 255 under weights adding
        // up to d cannot sum to more than 255 * d.
        const ExactDivision divide(d, 255 * d);
        if (d <= 4096) {
            for (uint32_t n = 0; n <= 255 * d; ++n)
                wrong += divide(n) != n / d;
        } else {
            // For large divisors only the first, last and middle dividend of each quotient are
            // tried, since n / d changes only at multiples of d. At q = 255 just the first is
            // within the limit, and the test below skips the others.
            for (uint32_t q = 0; q <= 255; ++q)
                for (uint32_t n : {q * d, q * d + d - 1, q * d + d / 2})
                    if (n <= 255 * d)
                        wrong += divide(n) != n / d;
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace singlefx
