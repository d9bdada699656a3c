// Global memory: zero fill, lock counts, handles of pointers, resizing, injected failures.
#include "platform/kernel/plat_test.h"
#include "platform/kernel/platform.h"
#include "tests/support/leakcheck.h"

#include <gtest/gtest.h>
#include <string.h>

namespace {

class GlobalMemory : public GlobalBlockTest {};

TEST_F(GlobalMemory, MovableZeroFilledBlockLocksAndCounts)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1939);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), live_ + 1);
    EXPECT_EQ(GlobalSize(h), 1939u);

    BYTE *p = (BYTE *)GlobalLock(h);
    ASSERT_NE(p, nullptr);
    EXPECT_NE((void *)p, (void *)h) << "a movable handle is not its pointer";
    for (int i = 0; i < 1939; i++)
        ASSERT_EQ(p[i], 0) << "byte " << i;
    EXPECT_EQ(GlobalLock(h), p) << "a second lock gives the same pointer";
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(GlobalHandle(p), h);

    EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), NO_ERROR);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);

    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalLock(h), nullptr) << "a freed handle is dead";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GlobalFree(h), h);
}

TEST_F(GlobalMemory, FixedBlockIsItsOwnPointer)
{
    HGLOBAL h = GlobalAlloc(GPTR, 16);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalLock(h), (void *)h);
    EXPECT_EQ(GlobalHandle(h), h);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(GlobalMemory, ReAllocKeepsContentAndZeroesGrowth)
{
    HGLOBAL h = GlobalAlloc(GHND, 8);
    BYTE *p = (BYTE *)GlobalLock(h);
    memcpy(p, "ABCDEFGH", 8);
    GlobalUnlock(h);

    ASSERT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), h) << "the handle stays";
    p = (BYTE *)GlobalLock(h);
    EXPECT_EQ(memcmp(p, "ABCDEFGH", 8), 0);
    for (int i = 8; i < 4096; i++)
        ASSERT_EQ(p[i], 0) << "byte " << i;
    EXPECT_EQ(GlobalSize(h), 4096u);

    // Locked and not allowed to move: growing fails and leaves the block as it was.
    EXPECT_EQ(GlobalReAlloc(h, 8192, 0), nullptr);
    EXPECT_EQ(GlobalSize(h), 4096u);
    EXPECT_EQ(GlobalLock(h), p);
    GlobalUnlock(h);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST_F(GlobalMemory, KthAllocationFails)
{
    PLAT_FailAllocation(3);
    HGLOBAL a = GlobalAlloc(GHND, 10);
    HGLOBAL b = GlobalAlloc(GHND, 10);
    SetLastError(0);
    HGLOBAL c = GlobalAlloc(GHND, 10);
    DWORD err = GetLastError();
    HGLOBAL d = GlobalAlloc(GHND, 10);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(err, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_NE(d, nullptr) << "the switch fires once";
    GlobalFree(a);
    GlobalFree(b);
    GlobalFree(d);
}

TEST_F(GlobalMemory, BadHandlesFailCleanly)
{
    int local = 0;
    EXPECT_EQ(GlobalLock(&local), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GlobalSize(&local), 0u);
    EXPECT_EQ(GlobalHandle(&local), nullptr);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
    EXPECT_EQ(GlobalAlloc(GHND, 0x80000000u), nullptr);
}

}  // namespace
