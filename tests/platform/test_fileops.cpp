// Files by name (delete, rename, attributes) and file times with their conversions.
#include "tests/platform/filetest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

namespace {

const WCHAR kA[] = u"C:\\WINDOWS\\Temp\\a.txt";
const WCHAR kB[] = u"C:\\WINDOWS\\Temp\\b.txt";

// Each refusal has its own error, so a caller can tell a missing file from a missing folder, a
// protected file and one in use.
TEST(FileOps, Delete)
{
    TestMachine m;
    PutFile(kA, "a");
    EXPECT_TRUE(DeleteFileW(kA));
    EXPECT_FALSE(HostExists(kA));
    // The folder exists and only the file is missing, which sets this apart from the missing
    // folder below.
    EXPECT_FALSE(DeleteFileW(kA));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(DeleteFileW(u"C:\\NoSuchDir\\a.txt"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(DeleteFileW(u"C:\\WINDOWS\\Temp"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << "a folder";
    EXPECT_FALSE(DeleteFileW(u"\\\\server\\share\\a.txt"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    PutFile(kA, "a");
    ASSERT_TRUE(SetFileAttributesW(kA, FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(DeleteFileW(kA));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << "a read-only file";
    // The read-only state must go first, or it would be a second reason for the refusal tested
    // next.
    ASSERT_TRUE(SetFileAttributesW(kA, FILE_ATTRIBUTE_NORMAL));

    // An open file goes only when every open shares deletion; the open handle still reads it.
    HANDLE h = OpenFile(kA, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_FALSE(DeleteFileW(kA));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(h);
    // The delete takes the name away at once, while the data stays readable until this handle
    // closes.
    h = OpenFile(kA, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING);
    EXPECT_TRUE(DeleteFileW(kA));
    char c = 0;
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(h, &c, 1, &n, nullptr));
    EXPECT_EQ(c, 'a');
    CloseHandle(h);
}

TEST(FileOps, Rename)
{
    TestMachine m;
    PutFile(kA, "a");
    PutFile(kB, "b");
    // A plain move never replaces. The target must still hold its own "b" after the refusal.
    EXPECT_FALSE(MoveFileW(kA, kB));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFile(kB), "b");
    // Allowed to replace, the move leaves the source's content under the target's name and nothing
    // under the old one.
    EXPECT_TRUE(MoveFileExW(kA, kB, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(GetFile(kB), "a");
    EXPECT_FALSE(HostExists(kA));

    EXPECT_FALSE(MoveFileW(kA, kB));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << "the source is gone";
    EXPECT_FALSE(MoveFileW(kB, u"C:\\NoSuchDir\\b.txt"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(MoveFileExW(kB, u"C:\\WINDOWS\\Fonts", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << "a folder is not replaced";
    EXPECT_FALSE(MoveFileExW(kB, kA, 0x4));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "a flag that is not supported";
    EXPECT_FALSE(MoveFileExW(kB, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // Only the case of the name changes.
    EXPECT_TRUE(MoveFileW(kB, u"C:\\WINDOWS\\Temp\\B.TXT"));
    // Looked up with the host's own call, as one that ignores case could not show which spelling
    // is stored.
    EXPECT_EQ(access((m.Root() + "/c/WINDOWS/Temp/B.TXT").c_str(), F_OK), 0);
    EXPECT_NE(access((m.Root() + "/c/WINDOWS/Temp/b.txt").c_str(), F_OK), 0);
    // The file is now stored as B.TXT and is still found under the lower-case name.
    EXPECT_TRUE(MoveFileW(kB, kB)) << "onto itself";

    // Open files: the source must share deletion, an open target is not replaced.
    PutFile(kA, "a");
    HANDLE h = OpenFile(kA, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_FALSE(MoveFileW(kA, u"C:\\WINDOWS\\Temp\\c.txt"));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // The open file is the target this time, and the error is ERROR_ACCESS_DENIED, not the sharing
    // violation that an open source gives.
    EXPECT_FALSE(MoveFileExW(kB, kA, MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // With the handle gone the same replacement succeeds, so the open handle was the only
    // obstacle.
    CloseHandle(h);
    EXPECT_TRUE(MoveFileExW(kB, kA, MOVEFILE_REPLACE_EXISTING));

    // A folder moves too.
    EXPECT_TRUE(MoveFileW(u"C:\\WINDOWS\\Temp", u"C:\\WINDOWS\\Tmp2"));
    EXPECT_EQ(GetFile(u"C:\\WINDOWS\\Tmp2\\a.txt"), "a");
}

TEST(FileOps, Attributes)
{
    TestMachine m;
    PutFile(kA, "abc");
    // FILE_ATTRIBUTE_NORMAL stands for no other attribute being set, so it is reported alone and
    // never as 0.
    EXPECT_EQ(GetFileAttributesW(kA), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesW(u"C:\\WINDOWS"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(u"C:\\"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(u"C:\\WINDOWS\\none.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesW(u"C:\\none\\none.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesW(u"D:\\"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // Read-only: reported, and writing refused even where the host user could write.
    EXPECT_TRUE(SetFileAttributesW(kA, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(GetFileAttributesW(kA), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(OpenFile(kA, GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(SetFileAttributesW(kA, FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(kA), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(SetFileAttributesW(u"C:\\WINDOWS\\none.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // A file created read-only is writable through the handle that created it.
    HANDLE h =
        CreateFileW(kB, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_READONLY, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "xy", 2, &n, nullptr));
    CloseHandle(h);
    EXPECT_EQ(GetFileAttributesW(kB), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(GetFile(kB), "xy");

    WIN32_FILE_ATTRIBUTE_DATA d = {};
    ASSERT_TRUE(GetFileAttributesExW(kA, GetFileExInfoStandard, &d));
    EXPECT_EQ(d.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(d.nFileSizeLow, 3u);
    EXPECT_EQ(d.nFileSizeHigh, 0u);
    // The last write time read through a handle must equal the one found by name, or callers that
    // compare the two would see changes that never happened.
    h = OpenFile(kA, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    FILETIME written;
    ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
    CloseHandle(h);
    EXPECT_EQ(CompareFileTime(&written, &d.ftLastWriteTime), 0);
    // This value only marks the end of the enumeration and is no level to ask for.
    EXPECT_FALSE(GetFileAttributesExW(kA, GetFileExMaxInfoLevel, &d));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(GetFileAttributesExW(u"C:\\WINDOWS\\none.txt", GetFileExInfoStandard, &d));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Splits a 64-bit count of 100 ns ticks into the two halves: 0x100000000 becomes low 0, high 1.
FILETIME Ft(ULONGLONG t)
{
    FILETIME ft = {(DWORD)t, (DWORD)(t >> 32)};
    return ft;
}

// The reverse of Ft. The cast must come before the shift, because a 32-bit value cannot be shifted
// by 32.
ULONGLONG Ticks(const FILETIME &ft)
{
    return ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
}

// The ticks from 1601, where file times start, to 1970: 11644473600 seconds at 10000000 ticks
// each.
const ULONGLONG k1970 = 116444736000000000ull;

TEST(FileTime, SetAndReadBackThroughTheHost)
{
    TestMachine m;
    PutFile(kA, "abc");
    HANDLE h = OpenFile(kA, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The third field is the day of the week. It is left at 0, which does not fit the date,
    // because the conversion to a file time ignores it.
    SYSTEMTIME st = {2001, 8, 0, 24, 12, 34, 56, 789};
    // The access time is set to 1000 seconds after 1970, far from the write time, so swapping the
    // two would be noticed.
    FILETIME when, access = Ft(k1970 + 10000000ull * 1000), got, gotAccess, created;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &when));
    FILETIME zero = {};
    ASSERT_TRUE(SetFileTime(h, &zero, &access, &when)) << "a zero creation time is left alone";
    ASSERT_TRUE(GetFileTime(h, &created, &gotAccess, &got));
    EXPECT_EQ(Ticks(got), Ticks(when));
    EXPECT_EQ(Ticks(gotAccess), Ticks(access));
    EXPECT_NE(Ticks(created), 0u);

    struct stat64 hs;
    ASSERT_EQ(stat64(HostOf(kA).c_str(), &hs), 0);
    EXPECT_EQ((ULONGLONG)hs.st_mtime, (Ticks(when) - k1970) / 10000000u)
        << "the host sees the same time in seconds since 1970";
    // The fraction must survive as well: 789 milliseconds are 789000000 nanoseconds.
    EXPECT_EQ(hs.st_mtim.tv_nsec, 789000000);

    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, nullptr)) << "nothing to change";
    ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &got));
    EXPECT_EQ(Ticks(got), Ticks(when));
    // The top bit is set, so the value is negative as a signed 64-bit number and is refused as a
    // time.
    FILETIME bad = Ft(0x8000000000000000ull);
    EXPECT_FALSE(SetFileTime(h, nullptr, nullptr, &bad));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(h);

    h = OpenFile(kA, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_FALSE(SetFileTime(h, nullptr, nullptr, &when));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << "setting times needs write access";
    CloseHandle(h);
}

// An instant in both forms. The test converts each way, so st must be complete, with the right day
// of the week.
struct TimeCase {
    const char *name;
    ULONGLONG ticks;
    SYSTEMTIME st;
};

TEST(FileTime, CalendarConversion)
{
    // 86400 seconds of 10000000 ticks.
    const ULONGLONG day = 864000000000ull;
    // Day 10957 after 1970 is 1 January 2000, and 59 days later comes 29 February, hence 11016.
    // The 3723004 milliseconds are 1 h 2 min 3.004 s. The year 2100 is no leap year, so 59 days
    // after its 1 January, day 47482, it is already 1 March.
    const TimeCase cases[] = {
        {"the first instant", 0, {1601, 1, 1, 1, 0, 0, 0, 0}},
        {"1970", k1970, {1970, 1, 4, 1, 0, 0, 0, 0}},
        {"a leap day", k1970 + day * 11016 + 10000ull * 3723004, {2000, 2, 2, 29, 1, 2, 3, 4}},
        {"not a leap year", k1970 + day * 47541, {2100, 3, 1, 1, 0, 0, 0, 0}},
        {"the last millisecond of 1999",
         k1970 + day * 10957 - 10000,
         {1999, 12, 5, 31, 23, 59, 59, 999}},
    };
    for (const TimeCase &c : cases) {
        FILETIME ft = Ft(c.ticks), back;
        SYSTEMTIME st;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &st)) << c.name;
        // The structure is eight 16-bit fields without padding, so one comparison covers them all,
        // the day of the week included.
        EXPECT_EQ(memcmp(&st, &c.st, sizeof st), 0)
            << c.name << ": " << st.wYear << "-" << st.wMonth << "-" << st.wDay << " dow "
            << st.wDayOfWeek << " " << st.wHour << ":" << st.wMinute << ":" << st.wSecond << "."
            << st.wMilliseconds;
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &back)) << c.name;
        EXPECT_EQ(Ticks(back), c.ticks) << c.name;
    }
    // 1234567 ticks are 123.4567 ms. The fraction is cut, not rounded, so 123 ms or 1230000 ticks
    // come back.
    FILETIME ft = Ft(k1970 + 1234567), cut;
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    ASSERT_TRUE(SystemTimeToFileTime(&st, &cut));
    EXPECT_EQ(Ticks(cut), k1970 + 1230000) << "a system time keeps whole milliseconds";

    // Each has one field out of range: 29 February in a common year, month 13, a year before 1601,
    // day 0, hour 24 and millisecond 1000. They must be refused, not carried over into the next
    // field.
    const SYSTEMTIME bad[] = {
        {2100, 2, 0, 29, 0, 0, 0, 0}, {2001, 13, 0, 1, 0, 0, 0, 0}, {1600, 12, 0, 31, 0, 0, 0, 0},
        {2001, 1, 0, 0, 0, 0, 0, 0},  {2001, 1, 0, 1, 24, 0, 0, 0}, {2001, 1, 0, 1, 0, 0, 0, 1000},
    };
    for (const SYSTEMTIME &b : bad) {
        EXPECT_FALSE(SystemTimeToFileTime(&b, &ft)) << b.wYear << "-" << b.wMonth << "-" << b.wDay;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    FILETIME huge = Ft(0x8000000000000000ull);
    EXPECT_FALSE(FileTimeToSystemTime(&huge, &st));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(FileTime, CompareAndTheClock)
{
    // b has a low part of 0 and a high part of 1, so comparing the low parts first would wrongly
    // put it before a.
    FILETIME a = Ft(5), b = Ft(0x100000000ull), c = Ft(5);
    EXPECT_EQ(CompareFileTime(&a, &b), -1) << "the high part counts";
    EXPECT_EQ(CompareFileTime(&b, &a), 1);
    EXPECT_EQ(CompareFileTime(&a, &c), 0);

    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // Both counts are unsigned, so the smaller is taken from the larger; a plain difference could
    // wrap to a huge number.
    ULONGLONG secs = (Ticks(now) - k1970) / 10000000u, host = (ULONGLONG)time(nullptr);
    EXPECT_LE(secs > host ? secs - host : host - secs, 2u);
    SYSTEMTIME sys, local;
    GetSystemTime(&sys);
    GetLocalTime(&local);
    EXPECT_GE(sys.wYear, 2024);
    FILETIME localNow, sysFt, localFt;
    ASSERT_TRUE(FileTimeToLocalFileTime(&now, &localNow));
    ASSERT_TRUE(SystemTimeToFileTime(&sys, &sysFt));
    ASSERT_TRUE(SystemTimeToFileTime(&local, &localFt));
    // The local clock is the system clock moved by the zone's offset.
    LONGLONG offset = (LONGLONG)(Ticks(localNow) - Ticks(now));
    // The two clocks were read by separate calls, so a small difference remains after the offset
    // is taken off. 20000000 ticks are the two seconds allowed for it.
    LONGLONG diff = (LONGLONG)(Ticks(localFt) - Ticks(sysFt)) - offset;
    EXPECT_LE(diff < 0 ? -diff : diff, 20000000) << "within two seconds";
}

}  // namespace
