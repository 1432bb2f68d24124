#include "ColorCache.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "testing/FakeImagingHost.h"

namespace singlefx {
namespace {

using namespace singlefx::testing;
using Key = std::array<uint8_t, 4>;

class ColorCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ResetFakeHost(); }
    void TearDown() override { EXPECT_EQ(FakeMemory().live, 0) << "host memory left behind"; }

    static std::unique_ptr<ColorCache> Make(int keySize, int valueSize, int32_t slots = ColorCache::kSlotCount,
                                            bool exact = false)
    {
        return std::make_unique<ColorCache>(FakeHandleProcs(), slots, ColorCache::kProbeCount, keySize + valueSize,
                                            keySize, exact);
    }
};

struct HashCase {
    Key key;
    int keySize;
    bool reduced;
    uint32_t general;
    uint32_t exact;  // an exact cache: one formula, whatever the precision asked
};

TEST_F(ColorCacheTest, HashTakesBytesAsSignedAndReducesModuloTheSlots)
{
    const HashCase cases[] = {
        {{0, 0, 0, 0}, 4, false, 0, 0},
        {{2, 4, 6, 8}, 4, false, 108476, 16937},
        {{2, 4, 6, 8}, 4, true, 107960, 16937},
        {{255, 0, 0, 0}, 4, false, 40350, 40350},  // -1 >> 1 stays -1
        {{1, 2, 3, 0}, 3, false, 66051, 66051},
        {{1, 2, 3, 0}, 3, true, 257, 66051},
        {{200, 100, 50, 0}, 3, false, 172745, 172745},
        {{200, 100, 50, 0}, 3, true, 194865, 172745},
    };
    for (const HashCase& c : cases) {
        for (const bool exact : {false, true}) {
            auto cache = Make(c.keySize, 3, ColorCache::kSlotCount, exact);
            cache->SetReducedPrecision(c.reduced);
            EXPECT_EQ(cache->Hash(c.key.data()), exact ? c.exact : c.general)
                << int(c.key[0]) << "," << int(c.key[1]) << " exact " << exact;
        }
    }
}

// Small caches of 11 slots: the three-byte key (1, 0, 2 + t + 11 m) hashes
// to t, since 65536 mod 11 = 9.
Key KeyWithHash(int t, int m = 0) { return Key{1, 0, static_cast<uint8_t>(2 + t + 11 * m), 0}; }

TEST_F(ColorCacheTest, ProbesMultiplesOfTheHashAtMostSevenTimes)
{
    auto cache = Make(3, 3, 11);
    ASSERT_EQ(cache->Hash(KeyWithHash(1).data()), 1u);
    const uint8_t value[3] = {7, 8, 9};
    // Slots 1..6 taken by keys whose first probe they are.
    for (int t = 1; t <= 6; ++t) {
        ASSERT_EQ(cache->Insert(KeyWithHash(t).data(), value), 1);
    }
    // The seventh probe of hash 1 is slot 7: still free.
    const Key seventh = KeyWithHash(1, 1);
    EXPECT_EQ(cache->Insert(seventh.data(), value), 1);
    ASSERT_NE(cache->Lookup(seventh.data()), nullptr);
    EXPECT_EQ(cache->Lookup(seventh.data())[0], 7);
    // With slots 1..7 taken there is no eighth probe: not stored, a miss.
    const Key eighth = KeyWithHash(1, 2);
    EXPECT_EQ(cache->Insert(eighth.data(), value), 0);
    EXPECT_EQ(cache->Lookup(eighth.data()), nullptr);
}

TEST_F(ColorCacheTest, KeyWithHashZeroProbesSlotZeroOnly)
{
    auto cache = Make(3, 3, 11);
    const Key first = KeyWithHash(0);
    const Key second = KeyWithHash(0, 1);
    const uint8_t value[3] = {1, 2, 3};
    EXPECT_EQ(cache->Insert(first.data(), value), 1);
    EXPECT_EQ(cache->Insert(second.data(), value), 0);
    EXPECT_NE(cache->Lookup(first.data()), nullptr);
    EXPECT_EQ(cache->Lookup(second.data()), nullptr);
}

TEST_F(ColorCacheTest, LookupStopsAtAnEmptySlot)
{
    auto cache = Make(3, 3, 11);
    const uint8_t value[3] = {1, 2, 3};
    // Hash 1: probe 1 taken by another key, probe 2 empty, probe 3 holds the key.
    ASSERT_EQ(cache->Insert(KeyWithHash(1).data(), value), 1);
    ASSERT_EQ(cache->Insert(KeyWithHash(3).data(), value), 1);
    const Key wanted = KeyWithHash(1, 1);
    EXPECT_EQ(cache->Lookup(wanted.data()), nullptr);
}

struct ZeroClassCase {
    Key key;
    int keySize;
    bool reduced;
    bool exact;
};

// An empty slot holds zero bytes, as does a stored zero key with a zero
// value: only the stored one may answer.
TEST_F(ColorCacheTest, EmptySlotNeverAnswersForTheZeroKey)
{
    const ZeroClassCase cases[] = {
        {{0, 0, 0, 0}, 4, false, false}, {{0, 0, 0, 0}, 3, false, false}, {{0, 0, 0, 0}, 1, false, false},
        {{1, 1, 1, 0}, 4, false, false},  // same comparison class as the zero key
        {{0, 0, 3, 1}, 4, true, false},  {{1, 0, 1, 0}, 3, true, false},  {{0, 0, 0, 0}, 4, false, true},
        {{0, 0, 0, 0}, 3, true, true},   {{0, 0, 0, 0}, 1, false, true},
    };
    for (const ZeroClassCase& c : cases) {
        auto cache = Make(c.keySize, 4, ColorCache::kSlotCount, c.exact);
        cache->SetReducedPrecision(c.reduced);
        const Key zero{0, 0, 0, 0};
        const uint8_t value[4] = {0, 0, 0, 0};
        const std::string label = "key size " + std::to_string(c.keySize) + " reduced " + std::to_string(c.reduced) +
                                  " exact " + std::to_string(c.exact) + " key " + std::to_string(c.key[0]) + "," +
                                  std::to_string(c.key[1]) + "," + std::to_string(c.key[2]) + "," +
                                  std::to_string(c.key[3]);
        EXPECT_EQ(cache->Lookup(c.key.data()), nullptr) << label;
        ASSERT_EQ(cache->Insert(zero.data(), value), 1) << label;
        EXPECT_NE(cache->Lookup(c.key.data()), nullptr) << label;
        cache->Clear();
        EXPECT_EQ(cache->Lookup(c.key.data()), nullptr) << label << " after emptying";
    }
}

TEST_F(ColorCacheTest, EmptiesOnTheFirstInsertionThatFindsTheCountAboveTheLimit)
{
    auto cache = Make(3, 3);
    EXPECT_EQ(cache->Limit(), 180006);
    const uint8_t value[3] = {9, 9, 9};
    std::vector<Key> stored;
    for (int a = 1; a < 256 && cache->Count() <= cache->Limit(); ++a) {
        for (int b = 0; b < 256 && cache->Count() <= cache->Limit(); ++b) {
            for (int c = 0; c < 256 && cache->Count() <= cache->Limit(); ++c) {
                const Key key{uint8_t(a), uint8_t(b), uint8_t(c), 0};
                if (cache->Insert(key.data(), value) == 1 && stored.size() < 4) {
                    stored.push_back(key);
                }
            }
        }
    }
    ASSERT_EQ(cache->Count(), cache->Limit() + 1);
    EXPECT_NE(cache->Lookup(stored[0].data()), nullptr);
    // The next insertion that finds a free slot (the limit plus two after an
    // emptying) empties the table and stores; one with all probes taken
    // stores nothing and empties nothing.
    Key next{0, 0, 0, 0};
    int answer = 0;
    for (int c = 0; c < 256 && answer == 0; ++c) {
        next = Key{uint8_t(128 + c / 2), uint8_t(c * 7), uint8_t(c * 13), 0};
        answer = cache->Insert(next.data(), value);
        if (answer == 0) {
            ASSERT_EQ(cache->Count(), cache->Limit() + 1);
        }
    }
    ASSERT_EQ(answer, 1);
    EXPECT_EQ(cache->Count(), 1);
    EXPECT_NE(cache->Lookup(next.data()), nullptr);
    for (const Key& old : stored) {
        EXPECT_EQ(cache->Lookup(old.data()), nullptr);
    }
}

struct ShareCase {
    Key stored;
    Key probe;
    bool reduced;
    bool shared;
};

TEST_F(ColorCacheTest, CmykKeysShareEntriesByComparisonClass)
{
    const ShareCase cases[] = {
        {{10, 20, 30, 40}, {11, 20, 30, 40}, false, true},
        {{10, 20, 30, 40}, {10, 21, 30, 40}, false, true},
        {{10, 20, 30, 40}, {10, 20, 31, 40}, false, true},
        {{10, 20, 30, 40}, {10, 20, 30, 41}, false, false},  // last byte exact
        {{10, 20, 30, 40}, {12, 20, 30, 40}, false, false},
        {{10, 20, 28, 40}, {10, 20, 31, 40}, true, true},  // two lowest bits of the third byte
        {{10, 20, 28, 40}, {10, 20, 32, 40}, true, false},
        {{10, 20, 30, 40}, {11, 21, 30, 41}, true, true},
        {{10, 20, 30, 40}, {10, 20, 30, 42}, true, false},
    };
    for (const ShareCase& c : cases) {
        auto cache = Make(4, 3);
        cache->SetReducedPrecision(c.reduced);
        const uint8_t value[3] = {1, 2, 3};
        ASSERT_EQ(cache->Insert(c.stored.data(), value), 1);
        EXPECT_EQ(cache->Lookup(c.probe.data()) != nullptr, c.shared)
            << int(c.probe[0]) << "," << int(c.probe[1]) << "," << int(c.probe[2]) << "," << int(c.probe[3])
            << " reduced " << c.reduced;
    }
}

TEST_F(ColorCacheTest, ThreeByteKeysInReducedModeIgnoreEachLowestBit)
{
    auto cache = Make(3, 4);
    cache->SetReducedPrecision(true);
    const Key stored{100, 150, 200, 0};
    const uint8_t value[4] = {1, 2, 3, 4};
    ASSERT_EQ(cache->Insert(stored.data(), value), 1);
    const Key near{101, 151, 201, 0};
    const Key far{102, 150, 200, 0};
    EXPECT_NE(cache->Lookup(near.data()), nullptr);
    EXPECT_EQ(cache->Lookup(far.data()), nullptr);
}

TEST_F(ColorCacheTest, SwitchingPrecisionKeepsTheEntries)
{
    auto cache = Make(4, 3);
    const Key key{10, 20, 30, 40};
    const uint8_t value[3] = {1, 2, 3};
    ASSERT_EQ(cache->Insert(key.data(), value), 1);
    cache->SetReducedPrecision(true);
    // The reduced hash starts elsewhere and finds an empty slot first.
    EXPECT_EQ(cache->Lookup(key.data()), nullptr);
    cache->SetReducedPrecision(false);
    EXPECT_NE(cache->Lookup(key.data()), nullptr);
}

TEST_F(ColorCacheTest, ExactCacheComparesWholeKeysAndNeverEmpties)
{
    auto cache = Make(4, 3, ColorCache::kSlotCount, true);
    // Acceleration asks nearby colours to share an entry; an exact cache
    // keeps its keys whole all the same.
    cache->SetReducedPrecision(true);
    EXPECT_FALSE(cache->ReducedPrecision());
    const Key key{10, 20, 30, 40};
    const uint8_t value[3] = {1, 2, 3};
    ASSERT_EQ(cache->Insert(key.data(), value), 1);
    const Key lowBit{11, 20, 30, 40};
    EXPECT_EQ(cache->Lookup(lowBit.data()), nullptr);
    // Far more insertions than 90 % of the slots: the first entry stays.
    int stored = 0;
    for (int a = 1; a < 256 && stored < 190000; ++a) {
        for (int b = 0; b < 256; ++b) {
            for (int c = 0; c < 4; ++c) {
                const Key k{uint8_t(a), uint8_t(b), uint8_t(c), 7};
                stored += cache->Insert(k.data(), value);
            }
        }
    }
    EXPECT_NE(cache->Lookup(key.data()), nullptr);
    EXPECT_EQ(cache->Count(), 0);
}

TEST_F(ColorCacheTest, CacheWithoutTableAlwaysMisses)
{
    FakeMemory().failFrom = 0;
    auto cache = Make(4, 3);
    EXPECT_FALSE(cache->HasTable());
    cache->Lock();
    const Key key{0, 0, 0, 0};
    const uint8_t value[3] = {1, 2, 3};
    EXPECT_EQ(cache->Insert(key.data(), value), 0);
    EXPECT_EQ(cache->Lookup(key.data()), nullptr);
    cache->Clear();
    cache->Unlock();
}

TEST_F(ColorCacheTest, LockTakesTheTableAndUnlockForgetsIt)
{
    auto cache = Make(4, 3);
    ASSERT_TRUE(cache->IsLocked());  // a new cache is locked
    const Key key{50, 60, 70, 80};
    const uint8_t value[3] = {4, 5, 6};
    ASSERT_EQ(cache->Insert(key.data(), value), 1);
    cache->Unlock();
    EXPECT_FALSE(cache->IsLocked());
    cache->Lock();
    cache->Lock();  // a second lock does nothing
    ASSERT_NE(cache->Lookup(key.data()), nullptr);
    EXPECT_EQ(cache->Lookup(key.data())[2], 6);
    cache->Release();
    EXPECT_FALSE(cache->HasTable());
    EXPECT_EQ(FakeMemory().live, 0);
}

struct StreamCase {
    int keySize;
    int valueSize;
    int32_t slots;
    bool exact = false;
};

// The memo in front of Lookup must give Lookup's answer at every step of a
// long stream that stores, overwrites keys whose first byte is 0, fills and
// empties the table, fills whole probe sequences, switches precision and
// unlocks. Each stored value is new, so an answer kept too long shows.
TEST_F(ColorCacheTest, RememberedLookupAnswersAsLookupThroughALongStream)
{
    const StreamCase cases[] = {{4, 3, 101}, {3, 4, 101},       {4, 3, 1009},     {3, 4, 211},
                                {1, 3, 7},   {4, 3, 101, true}, {3, 4, 211, true}};
    for (const StreamCase& c : cases) {
        SCOPED_TRACE("key size " + std::to_string(c.keySize) + " slots " + std::to_string(c.slots) + " exact " +
                     std::to_string(c.exact));
        auto cache = Make(c.keySize, c.valueSize, c.slots, c.exact);
        std::mt19937 random(76);
        // Few byte values, so that keys repeat and share comparison classes.
        const uint8_t bytes[] = {0, 0, 1, 2, 3, 4, 127, 128, 129, 254, 255};
        std::map<Key, std::vector<uint8_t>> lastAnswer;
        int changedAnswers = 0, hits = 0, emptyings = 0;
        uint8_t next = 1;
        for (int step = 0; step < 100000; ++step) {
            const uint32_t dice = random() % 1000;
            if (dice == 0) {
                cache->SetReducedPrecision(!cache->ReducedPrecision());
                continue;
            }
            if (dice == 1) {
                cache->Unlock();
            } else if (dice == 2 || dice == 3) {
                cache->Lock();
            } else if (dice == 4) {
                cache->Clear();
            }
            Key key{0, 0, 0, 0};
            for (int i = 0; i < c.keySize; ++i) {
                key[i] = bytes[random() % sizeof(bytes)];
            }
            const uint8_t* plain = cache->Lookup(key.data());
            std::vector<uint8_t> expected;
            if (plain != nullptr) {
                expected.assign(plain, plain + c.valueSize);
            }
            const uint8_t* remembered = cache->LookupRemembered(key.data());
            ASSERT_EQ(remembered != nullptr, plain != nullptr) << "step " << step;
            if (remembered == nullptr) {
                uint8_t value[4] = {next, uint8_t(next + 1), uint8_t(next + 2), uint8_t(next + 3)};
                next = static_cast<uint8_t>(next + 4);
                const int32_t countBefore = cache->Count();
                const bool stored = cache->Insert(key.data(), value) == 1;
                if (stored && !c.exact && cache->Count() <= countBefore) {
                    ++emptyings;
                }
                continue;
            }
            ++hits;
            ASSERT_EQ(std::vector<uint8_t>(remembered, remembered + c.valueSize), expected) << "step " << step;
            auto [it, isNew] = lastAnswer.emplace(key, expected);
            if (!isNew && it->second != expected) {
                ++changedAnswers;
                it->second = expected;
            }
        }
        // The stream reached the cases that make a remembered answer stale.
        EXPECT_GT(hits, 500);
        EXPECT_GT(changedAnswers, 10);
        // A counted cache filled up and emptied itself.
        if (!c.exact)
            EXPECT_GT(emptyings, 0);
    }
}

// Every emptying makes the memo forget, and the memo's generations come round
// again after a few hundred: an answer remembered generations ago must not
// come back, and an entry never written must not answer for the zero key.
TEST_F(ColorCacheTest, RememberedLookupForgetsThroughManyEmptyings)
{
    const StreamCase cases[] = {{4, 3, 1009}, {3, 4, 1009}, {1, 3, 1009}};
    for (const StreamCase& c : cases) {
        SCOPED_TRACE("key size " + std::to_string(c.keySize));
        auto cache = Make(c.keySize, c.valueSize, c.slots);
        const Key zero{0, 0, 0, 0};
        std::vector<Key> earlier;
        for (int round = 0; round < 600; ++round) {
            cache->Clear();
            ASSERT_EQ(cache->LookupRemembered(zero.data()), nullptr) << "round " << round;
            for (const Key& old : earlier) {
                ASSERT_EQ(cache->LookupRemembered(old.data()), nullptr) << "round " << round;
            }
            const Key key{static_cast<uint8_t>(1 + round % 200), static_cast<uint8_t>(1 + round / 200), 7, 9};
            const uint8_t value[4] = {static_cast<uint8_t>(round), static_cast<uint8_t>(round >> 8), 3, 4};
            ASSERT_EQ(cache->Insert(key.data(), value), 1);
            // The first answer is looked up and remembered, the second comes
            // from the memo.
            for (int ask = 0; ask < 2; ++ask) {
                const uint8_t* hit = cache->LookupRemembered(key.data());
                ASSERT_NE(hit, nullptr) << "round " << round;
                EXPECT_EQ(std::vector<uint8_t>(hit, hit + 2), std::vector<uint8_t>(value, value + 2));
            }
            earlier.push_back(key);
            if (earlier.size() > 300) {
                earlier.erase(earlier.begin());
            }
        }
    }
}

TEST_F(ColorCacheTest, PrimedPairAnswersTheZeroColoursAtOnce)
{
    const ImagingContext context = FakeContext();
    ColorCache* toRgb = nullptr;
    ColorCache* toImage = nullptr;
    ASSERT_TRUE(CreateColorCachePair(context, plugInModeCMYKColor, &toRgb, &toImage));
    ASSERT_NE(toRgb, nullptr);
    ASSERT_NE(toImage, nullptr);
    EXPECT_FALSE(toRgb->IsLocked());
    EXPECT_FALSE(toImage->IsLocked());
    EXPECT_EQ(toRgb->KeySize(), 4);
    EXPECT_EQ(toRgb->SlotSize(), 7);
    EXPECT_EQ(toImage->KeySize(), 3);
    EXPECT_EQ(toImage->SlotSize(), 7);
    EXPECT_EQ(FakeColour().calls, 2);

    toRgb->Lock();
    toImage->Lock();
    // Full ink in the fake host is black.
    const Key zero{0, 0, 0, 0};
    const uint8_t* rgb = toRgb->Lookup(zero.data());
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);
    const uint8_t nearBlack[3] = {0, 0, 1};
    const uint8_t* cmyk = toImage->Lookup(nearBlack);
    ASSERT_NE(cmyk, nullptr);
    EXPECT_EQ(cmyk[2], 1);
    EXPECT_EQ(cmyk[3], 255);
    toRgb->Unlock();
    toImage->Unlock();
    DeleteColorCache(&toRgb);
    DeleteColorCache(&toImage);
    EXPECT_EQ(toRgb, nullptr);
}

// A data block handed back damaged holds cache pointers this module never
// made; releasing them must not free or touch them.
TEST_F(ColorCacheTest, PointerToNoCacheIsOnlyEmptied)
{
    ColorCache* made = nullptr;
    ColorCache* other = nullptr;
    ASSERT_TRUE(CreateColorCachePair(FakeContext(), plugInModeRGBColor, &made, &other));
    alignas(ColorCache) unsigned char stray[sizeof(ColorCache)] = {};
    for (ColorCache* pointer : {reinterpret_cast<ColorCache*>(stray), reinterpret_cast<ColorCache*>(0x41414141)}) {
        ColorCache* cache = pointer;
        DeleteColorCache(&cache);
        EXPECT_EQ(cache, nullptr);
    }
    DeleteColorCache(&made);
    DeleteColorCache(&other);
    EXPECT_EQ(made, nullptr);
}

TEST_F(ColorCacheTest, PairWithoutColourServicesIsMadeWithoutCallingTheHost)
{
    ImagingContext context = FakeContext();
    context.colorServices = nullptr;
    ColorCache* toRgb = nullptr;
    ColorCache* toImage = nullptr;
    ASSERT_TRUE(CreateColorCachePair(context, plugInModeLabColor, &toRgb, &toImage));
    EXPECT_NE(toRgb, nullptr);
    EXPECT_NE(toImage, nullptr);
    DeleteColorCache(&toRgb);
    DeleteColorCache(&toImage);
}

TEST_F(ColorCacheTest, PairWithoutHostMemoryIsMadeOfCachesThatMiss)
{
    FakeMemory().failFrom = 0;
    ColorCache* toRgb = nullptr;
    ColorCache* toImage = nullptr;
    ASSERT_TRUE(CreateColorCachePair(FakeContext(), plugInModeCMYKColor, &toRgb, &toImage));
    ASSERT_NE(toRgb, nullptr);
    EXPECT_FALSE(toRgb->HasTable());
    EXPECT_FALSE(toImage->HasTable());
    DeleteColorCache(&toRgb);
    DeleteColorCache(&toImage);
}

TEST_F(ColorCacheTest, ModeWithoutChannelsGetsNoCaches)
{
    ColorCache* toRgb = nullptr;
    ColorCache* toImage = nullptr;
    ASSERT_TRUE(CreateColorCachePair(FakeContext(), plugInModeMultichannel, &toRgb, &toImage));
    EXPECT_EQ(toRgb, nullptr);
    EXPECT_EQ(toImage, nullptr);
}

}  // namespace
}  // namespace singlefx
