// The lock protocol: SecureCFGHandle holds the configuration mutex until ReleaseCFGHandle,
// nests for its own thread, and holds nothing when there is no configuration.
#include "settings/cfgglobals.h"
#include "settings/cfglock.h"
#include "tests/support/cfgbuild.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Whether another thread can take the configuration mutex right now.
BOOL MutexFreeForOtherThread()
{
    DWORD wait = WAIT_FAILED;
    std::thread([&] {
        wait = WaitForSingleObject(ghCFGMutex, 0);
        if (wait == WAIT_OBJECT_0)
            ReleaseMutex(ghCFGMutex);
    }).join();
    return wait == WAIT_OBJECT_0;
}

class CfgLock : public ::testing::Test {
protected:
    CfgMutexScope mutexes_;
};

TEST_F(CfgLock, NoConfigurationLeavesTheMutexFree)
{
    ASSERT_NE(ghCFGMutex, nullptr);
    EXPECT_EQ(SecureCFGHandle(nullptr), nullptr);
    EXPECT_TRUE(MutexFreeForOtherThread());

    HGLOBAL hSmall = GlobalAlloc(GHND, 16);
    EXPECT_EQ(SecureCFGHandle(hSmall), nullptr) << "a block smaller than a CfgInfo";
    EXPECT_TRUE(MutexFreeForOtherThread());
    EXPECT_EQ(GlobalFlags(hSmall) & GMEM_LOCKCOUNT, 0u);
    GlobalFree(hSmall);
    EXPECT_EQ(SecureCFGHandle(hSmall), nullptr) << "a freed handle";
    EXPECT_TRUE(MutexFreeForOtherThread());
}

TEST_F(CfgLock, HeldFromSecureToReleaseAndNestedByItsOwner)
{
    HGLOBAL hCfg = CfgBuilder().Build();
    CfgInfo *p = SecureCFGHandle(hCfg);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->CfgVersion, CFG_VERSION);
    EXPECT_FALSE(MutexFreeForOtherThread());

    // A reader that calls another reader takes the lock again on the same thread.
    EXPECT_EQ(SecureCFGHandle(hCfg), p);
    EXPECT_TRUE(ReleaseCFGHandle(hCfg));
    EXPECT_FALSE(MutexFreeForOtherThread()) << "taken twice, released once";
    EXPECT_TRUE(ReleaseCFGHandle(hCfg));
    EXPECT_TRUE(MutexFreeForOtherThread());
    EXPECT_EQ(GlobalFlags(hCfg) & GMEM_LOCKCOUNT, 0u) << "every lock of the block undone";
    CfgFreeBlock(hCfg);
}

TEST_F(CfgLock, TwoThreadsNeverInterleaveInsideTheLock)
{
    HGLOBAL hCfg = CfgBuilder().Build();
    const int kRounds = 500;
    auto work = [&] {
        for (int i = 0; i < kRounds; i++) {
            CfgInfo *p = SecureCFGHandle(hCfg);
            LONG v = p->CfgThroughput;
            std::this_thread::yield();
            p->CfgThroughput = v + 1;
            ReleaseCFGHandle(hCfg);
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    CfgInfo *p = (CfgInfo *)GlobalLock(hCfg);
    EXPECT_EQ(p->CfgThroughput, 6 + 2 * kRounds) << "an update was lost";
    GlobalUnlock(hCfg);
    CfgFreeBlock(hCfg);
}

TEST(CfgLockNoMutex, NullMutexHandlesDoNothing)
{
    ASSERT_EQ(ghCFGMutex, nullptr);
    LockMutex(nullptr);
    UnLockMutex(nullptr);
    HGLOBAL hCfg = CfgBuilder().Build();
    EXPECT_NE(SecureCFGHandle(hCfg), nullptr);
    EXPECT_TRUE(ReleaseCFGHandle(hCfg));
    CfgFreeBlock(hCfg);
}

}  // namespace
