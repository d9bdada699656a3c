// Mutexes are recursive for their owner and released by the owner only; critical sections
// can be tried from another thread.
#include "platform/kernel/plat_test.h"
#include "platform/kernel/platform.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Mutex, RecursiveForOwnerAndReleasedByOwnerOnly)
{
    LONG handles = PLAT_LiveHandles();
    HANDLE m = CreateMutexW(nullptr, FALSE, nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(PLAT_LiveHandles(), handles + 1);

    EXPECT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0) << "the owner takes it again";

    BOOL otherReleased = TRUE;
    DWORD otherErr = 0, otherWait = 0;
    std::thread([&] {
        otherReleased = ReleaseMutex(m);
        otherErr = GetLastError();
        otherWait = WaitForSingleObject(m, 20);
    }).join();
    EXPECT_FALSE(otherReleased);
    EXPECT_EQ(otherErr, ERROR_NOT_OWNER);
    EXPECT_EQ(otherWait, WAIT_TIMEOUT);

    EXPECT_TRUE(ReleaseMutex(m));
    std::thread([&] { otherWait = WaitForSingleObject(m, 20); }).join();
    EXPECT_EQ(otherWait, WAIT_TIMEOUT) << "taken twice, released once: still held";

    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m)) << "no longer owned";
    std::thread([&] {
        otherWait = WaitForSingleObject(m, 1000);
        ReleaseMutex(m);
    }).join();
    EXPECT_EQ(otherWait, WAIT_OBJECT_0);

    EXPECT_TRUE(CloseHandle(m));
    EXPECT_EQ(PLAT_LiveHandles(), handles);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_FAILED) << "a closed handle";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(m));
}

TEST(Mutex, InitialOwnerAndNamesRefused)
{
    HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
    DWORD wait = 0;
    std::thread([&] { wait = WaitForSingleObject(m, 10); }).join();
    EXPECT_EQ(wait, WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(m));
    CloseHandle(m);
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"Global\\Named"), nullptr);
}

TEST(Mutex, NotAHandle)
{
    int x;
    EXPECT_EQ(WaitForSingleObject(&x, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_FALSE(ReleaseMutex(nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(CriticalSection, TryEnterFromSecondThreadFailsWhileHeld)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EXPECT_TRUE(TryEnterCriticalSection(&cs)) << "recursive for the owner";
    BOOL other = TRUE;
    std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
    EXPECT_FALSE(other);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    std::thread([&] {
        other = TryEnterCriticalSection(&cs);
        if (other)
            LeaveCriticalSection(&cs);
    }).join();
    EXPECT_TRUE(other);
    DeleteCriticalSection(&cs);
}

TEST(LastError, PerThread)
{
    SetLastError(1234);
    DWORD other = 0;
    std::thread([&] {
        SetLastError(99);
        other = GetLastError();
    }).join();
    EXPECT_EQ(GetLastError(), 1234u);
    EXPECT_EQ(other, 99u);
}

TEST(TickCount, FixedForTestsThenRunningAgain)
{
    DWORD before = GetTickCount();
    PLAT_SetTickCount(TRUE, 0xFFFFFFF0u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u) << "it does not move while fixed";
    PLAT_SetTickCount(FALSE, 0);
    EXPECT_LT(GetTickCount() - before, 0x80000000u) << "the running count again, not the fixed one";
}

}  // namespace
