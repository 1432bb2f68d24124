/*
 * Checks the handle wrappers on both of their routes: through a host's proc table, and through the
 * fallback store when that table is missing or unusable. Stub procs with fixed answers fill a
 * complete table, and one field at a time is altered to see which tables are accepted. Handles are
 * then made, locked, measured and disposed of along the route the table selects, with a fake host
 * counting its own handles and locks. The last test drives the fallback store through its own proc
 * table.
 */
#include "HostHandles.h"

#include <gtest/gtest.h>

#include <cstring>

#include "testing/FakeHost.h"

namespace singlefx {
namespace {

Handle NewStub(int32_t) { return nullptr; }
void DisposeStub(Handle) {}
int32_t SizeStub(Handle) { return 0; }
OSErr SetSizeStub(Handle, int32_t) { return noErr; }
Ptr LockStub(Handle, Boolean) { return nullptr; }
void UnlockStub(Handle) {}

// Declares eight procs but leaves the last two pointers null, which still counts as usable because
// only the first six are required. The table is returned by value, so a test can alter its copy
// freely.
HandleProcs FullProcs()
{
    return HandleProcs{1, 8, &NewStub, &DisposeStub, &SizeStub, &SetSizeStub, &LockStub, &UnlockStub, nullptr, nullptr};
}

TEST(HandleProcsAvailable, AcceptsOnlyVersionOneWithTheNeededProcs)
{
    struct Case {
        const char* name;
        void (*change)(HandleProcs&);
        bool available;
        bool newer;
    };
    const Case cases[] = {
        {"all eight", [](HandleProcs&) {}, true, false},
        {"seven procs", [](HandleProcs& p) { p.numHandleProcs = 7; }, true, false},
        {"six procs", [](HandleProcs& p) { p.numHandleProcs = 6; }, false, false},
        {"version 0", [](HandleProcs& p) { p.handleProcsVersion = 0; }, false, false},
        {"version 2", [](HandleProcs& p) { p.handleProcsVersion = 2; }, false, true},
        {"no set-size", [](HandleProcs& p) { p.setSizeProc = nullptr; }, false, false},
        {"no get-size", [](HandleProcs& p) { p.getSizeProc = nullptr; }, false, false},
        {"no new", [](HandleProcs& p) { p.newProc = nullptr; }, false, false},
        {"no dispose", [](HandleProcs& p) { p.disposeProc = nullptr; }, false, false},
        {"no lock", [](HandleProcs& p) { p.lockProc = nullptr; }, false, false},
    };
    for (const Case& c : cases) {
        HandleProcs procs = FullProcs();
        c.change(procs);
        bool newer = false;
        EXPECT_EQ(HandleProcsAvailable(&procs, &newer), c.available) << c.name;
        EXPECT_EQ(newer, c.newer) << c.name;
        // Asks again without the out-parameter, since the answer must not depend on whether the
        // caller wants to know about a newer version.
        EXPECT_EQ(HandleProcsAvailable(&procs), c.available) << c.name;
    }
    EXPECT_FALSE(HandleProcsAvailable(nullptr));
}

TEST(FallbackHandles, HoldZeroedMemoryBehindATaggedRecord)
{
    HandleProcs procs = FullProcs();
    // One below the minimum of seven, so the calls below take the fallback store although every
    // needed pointer is set. Had NewStub been used, the handle would be null.
    procs.numHandleProcs = 6;
    Handle h = HostNewHandle(&procs, 64);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FallbackErrorWord(), noErr);
    // The handle is the record's own address; with the data address as first field, dereferencing
    // the handle yields the data.
    const auto* record = reinterpret_cast<const FallbackHandleRecord*>(h);
    EXPECT_EQ(record->tag, kFallbackHandleTag);
    uint32_t tagBytes = 0;
    std::memcpy(&tagBytes, &record->tag, 4);
    EXPECT_EQ(std::memcmp(&tagBytes, "OTOF", 4), 0);  // 'FOTO' little-endian in memory
    auto* bytes = static_cast<uint8_t*>(HostLockHandle(&procs, h, true));
    ASSERT_EQ(bytes, record->data);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(bytes[i], 0);
    EXPECT_EQ(HostHandleSize(&procs, h), 64);
    HostUnlockHandle(&procs, h);
    HostDisposeHandle(&procs, h);
    // Disposing of null is not silent: it leaves -109 in the module-wide error word, which is read
    // before another call can change it.
    HostDisposeHandle(&procs, nullptr);
    EXPECT_EQ(FallbackErrorWord(), nilHandleErr);
}

TEST(FallbackHandles, RefuseAHandleThatIsNotTheirs)
{
    // Right shape, wrong tag. Null procs select the fallback store, which must go by the tag and
    // answer -1, not the 100 held here.
    FallbackHandleRecord foreign{nullptr, 0x12345678u, 100, nullptr, nullptr};
    Handle h = reinterpret_cast<Handle>(&foreign);
    EXPECT_EQ(HostLockHandle(nullptr, h, false), nullptr);
    EXPECT_EQ(HostHandleSize(nullptr, h), -1);
}

TEST(HostHandles, GoThroughTheHostProcsWhenOffered)
{
    testing::FakeHost host(4, 4, 3);
    host.Call([](int16_t, void*, intptr_t*, int16_t*) {}, 99);  // makes the host current
    Handle h = HostNewHandle(&host.procs, 32);
    ASSERT_TRUE(host.IsHostHandle(h));
    EXPECT_EQ(HostHandleSize(&host.procs, h), 32);
    EXPECT_NE(HostLockHandle(&host.procs, h, true), nullptr);
    EXPECT_EQ(host.LockedHandles(), 1);
    HostUnlockHandle(&host.procs, h);
    EXPECT_EQ(host.LockedHandles(), 0);
    HostDisposeHandle(&host.procs, h);
    EXPECT_EQ(host.LiveHandles(), 0u);
}

}  // namespace
}  // namespace singlefx

namespace singlefx {
namespace {

// Code that takes a proc table (the plane buffers) gets the fallback store
// in the host's table shape.
TEST(FallbackHandles, ServeAProcTableOfTheHostsShape)
{
    const HandleProcs& procs = FallbackHandleProcs();
    ASSERT_TRUE(HandleProcsAvailable(&procs));
    Handle h = procs.newProc(8);
    ASSERT_NE(h, nullptr);
    auto* bytes = reinterpret_cast<uint8_t*>(procs.lockProc(h, 1));
    ASSERT_NE(bytes, nullptr);
    // Marks the last of the 8 bytes, to show that growing to 100 keeps the old contents and zeroes
    // the new ones up to byte 99.
    bytes[7] = 42;
    EXPECT_EQ(procs.setSizeProc(h, 100), noErr);
    EXPECT_EQ(procs.getSizeProc(h), 100);
    // Locked again for a fresh address, because resizing may move the data while the handle stays
    // the same.
    bytes = reinterpret_cast<uint8_t*>(procs.lockProc(h, 1));
    EXPECT_EQ(bytes[7], 42);
    EXPECT_EQ(bytes[99], 0);
    procs.unlockProc(h);
    procs.disposeProc(h);

    HandleProcs old = FullProcs();
    old.handleProcsVersion = 2;
    // Compared by address: MemoryProcs hands back the very table it chose, so a host table must
    // outlive the use of the result.
    EXPECT_EQ(MemoryProcs(&old), &procs);
    EXPECT_EQ(MemoryProcs(nullptr), &procs);
    const HandleProcs full = FullProcs();
    EXPECT_EQ(MemoryProcs(&full), &full);
}

}  // namespace
}  // namespace singlefx
