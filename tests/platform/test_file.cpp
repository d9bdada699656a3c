// File handles: creation modes, bad names, reading, writing and seeking, sharing between
// handles, and calls on handles that are not open files.
#include "tests/platform/filetest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

const WCHAR kFile[] = u"C:\\WINDOWS\\Temp\\data.bin";

// One call on kFile: the state before it, the disposition and access asked for, and what must be
// true after it.
struct ModeCase {
    const char *name;
    DWORD disp;
    DWORD access;
    // When set, the file holds "old" before the call, so the content afterwards tells a kept file
    // from an emptied one.
    bool existsBefore;
    bool ok;
    DWORD error;  // last error after the call, success or not
    const char *content;  // the file's content afterwards; NULL: the file does not exist
};

TEST(File, CreationModes)
{
    TestMachine m;
    const DWORD rw = GENERIC_READ | GENERIC_WRITE;
    // CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file and still report
    // ERROR_ALREADY_EXISTS, so callers can tell the two outcomes apart. CREATE_ALWAYS empties the
    // file even with read access only, while TRUNCATE_EXISTING insists on write access. Valid
    // dispositions run from 1 to 5, so 0 and 6 are the values just outside.
    const ModeCase cases[] = {
        {"create new, missing", CREATE_NEW, rw, false, true, 0, ""},
        {"create new, existing", CREATE_NEW, rw, true, false, ERROR_FILE_EXISTS, "old"},
        {"create always, missing", CREATE_ALWAYS, GENERIC_WRITE, false, true, 0, ""},
        {"create always, existing", CREATE_ALWAYS, GENERIC_WRITE, true, true, ERROR_ALREADY_EXISTS,
         ""},
        {"create always, read access only", CREATE_ALWAYS, GENERIC_READ, true, true,
         ERROR_ALREADY_EXISTS, ""},
        {"open existing, missing", OPEN_EXISTING, GENERIC_READ, false, false, ERROR_FILE_NOT_FOUND,
         nullptr},
        {"open existing, existing", OPEN_EXISTING, GENERIC_READ, true, true, 0, "old"},
        {"open always, missing", OPEN_ALWAYS, rw, false, true, 0, ""},
        {"open always, existing", OPEN_ALWAYS, rw, true, true, ERROR_ALREADY_EXISTS, "old"},
        {"truncate existing, missing", TRUNCATE_EXISTING, GENERIC_WRITE, false, false,
         ERROR_FILE_NOT_FOUND, nullptr},
        {"truncate existing, existing", TRUNCATE_EXISTING, GENERIC_WRITE, true, true, 0, ""},
        {"truncate without write access", TRUNCATE_EXISTING, GENERIC_READ, true, false,
         ERROR_INVALID_PARAMETER, "old"},
        {"disposition 0", 0, GENERIC_READ, true, false, ERROR_INVALID_PARAMETER, "old"},
        {"disposition 6", 6, GENERIC_READ, true, false, ERROR_INVALID_PARAMETER, "old"},
        {"unknown access bit", OPEN_EXISTING, GENERIC_READ | 0x1, true, false,
         ERROR_INVALID_PARAMETER, "old"},
    };
    // Taken before the loop and compared after it, so a handle leaked by a successful or a refused
    // open shows up.
    LONG handles = PLAT_LiveHandles();
    for (const ModeCase &c : cases) {
        // Removes what the previous case left. The result is ignored because the file may not be
        // there.
        unlink(HostOf(kFile).c_str());
        if (c.existsBefore)
            PutFile(kFile, "old");
        // A value no case expects: a success that listed error 0 must have written that 0 itself,
        // not merely left the old error in place.
        SetLastError(12345);
        HANDLE h = OpenFile(kFile, c.access, FILE_SHARE_READ, c.disp);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.ok) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        if (h != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(h)) << c.name;
        }
        // Existence is checked apart from the content, because a refused open must neither create
        // a missing file nor remove an existing one.
        EXPECT_EQ(HostExists(kFile), c.content != nullptr) << c.name;
        if (c.content) {
            EXPECT_EQ(GetFile(kFile), c.content) << c.name;
        }
    }
    EXPECT_EQ(PLAT_LiveHandles(), handles);
}

// One open that must fail, with the exact last error it has to leave. The path may be null.
struct NameCase {
    const char *name;
    const char16_t *path;
    DWORD access;
    DWORD disp;
    DWORD flags;
    DWORD error;
};

TEST(File, NamesThatCannotBeOpened)
{
    TestMachine m;
    PutFile(u"C:\\WINDOWS\\plain.txt", "x");
    PutFile(u"C:\\WINDOWS\\locked.txt", "x");
    // The file is made read-only on the host side, not through SetFileAttributesW, so the refusal
    // must come from the host's mode bits.
    chmod(HostOf(u"C:\\WINDOWS\\locked.txt").c_str(), 0444);
    // Opening a FIFO on the host normally waits for the other end, so the two pipe cases would
    // hang instead of failing if the open did not guard against it.
    ASSERT_EQ(mkfifo((m.Root() + "/c/WINDOWS/pipe").c_str(), 0666), 0);
    // A missing folder, a file in a folder's place, a UNC name and an unknown drive all give
    // ERROR_PATH_NOT_FOUND, whatever the disposition. A folder or a pipe exists but is no regular
    // file, so it gives ERROR_ACCESS_DENIED. A wildcard is refused as a name, before any question
    // of whether something matches it.
    const NameCase cases[] = {
        {"missing folder", u"C:\\NoSuchDir\\a.txt", GENERIC_READ, OPEN_EXISTING, 0,
         ERROR_PATH_NOT_FOUND},
        {"missing folder, creating", u"C:\\NoSuchDir\\a.txt", GENERIC_WRITE, CREATE_ALWAYS, 0,
         ERROR_PATH_NOT_FOUND},
        {"a file used as a folder", u"C:\\WINDOWS\\plain.txt\\a", GENERIC_READ, OPEN_EXISTING, 0,
         ERROR_PATH_NOT_FOUND},
        {"unc name", u"\\\\server\\share\\a.txt", GENERIC_READ, OPEN_EXISTING, 0,
         ERROR_PATH_NOT_FOUND},
        {"drive that does not exist", u"Q:\\a.txt", GENERIC_WRITE, CREATE_ALWAYS, 0,
         ERROR_PATH_NOT_FOUND},
        {"wildcard", u"C:\\WINDOWS\\*.txt", GENERIC_READ, OPEN_EXISTING, 0, ERROR_INVALID_NAME},
        {"empty", u"", GENERIC_READ, OPEN_EXISTING, 0, ERROR_PATH_NOT_FOUND},
        {"null", nullptr, GENERIC_READ, OPEN_EXISTING, 0, ERROR_PATH_NOT_FOUND},
        {"a folder", u"C:\\WINDOWS", GENERIC_READ, OPEN_EXISTING, 0, ERROR_ACCESS_DENIED},
        {"a folder, open always", u"C:\\WINDOWS\\Fonts", GENERIC_READ, OPEN_ALWAYS, 0,
         ERROR_ACCESS_DENIED},
        {"a pipe", u"C:\\WINDOWS\\pipe", GENERIC_READ, OPEN_EXISTING, 0, ERROR_ACCESS_DENIED},
        {"a pipe, for writing", u"C:\\WINDOWS\\pipe", GENERIC_WRITE, OPEN_EXISTING, 0,
         ERROR_ACCESS_DENIED},
        {"read-only file for writing", u"C:\\WINDOWS\\locked.txt", GENERIC_WRITE, OPEN_EXISTING, 0,
         ERROR_ACCESS_DENIED},
        {"read-only file, create always", u"C:\\WINDOWS\\locked.txt", GENERIC_READ, CREATE_ALWAYS,
         0, ERROR_ACCESS_DENIED},
        {"overlapped", u"C:\\WINDOWS\\plain.txt", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
         ERROR_NOT_SUPPORTED},
    };
    LONG handles = PLAT_LiveHandles();
    for (const NameCase &c : cases) {
        SetLastError(0);
        // Called directly because these cases also vary the flags and include a null path.
        HANDLE h =
            CreateFileW(c.path, c.access, FILE_SHARE_READ, nullptr, c.disp, c.flags, nullptr);
        EXPECT_EQ(h, INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    EXPECT_EQ(PLAT_LiveHandles(), handles);
    EXPECT_EQ(GetFile(u"C:\\WINDOWS\\locked.txt"), "x")
        << "a refused create-always truncates nothing";
    // CREATE_ALWAYS creates the file only, never the folders that lead to it.
    EXPECT_FALSE(HostExists(u"C:\\NoSuchDir"));

    HANDLE h = OpenFile(u"C:\\WINDOWS\\locked.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << "a read-only file opens for reading";
    CloseHandle(h);
    // The name also uses forward slashes, which must work as separators like backslashes.
    h = OpenFile(u"c:/windows/PLAIN.TXT", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << "names are looked up without regard to case";
    CloseHandle(h);
}

TEST(File, ReadWriteSeekAndSize)
{
    TestMachine m;
    // One handle is used for the whole test, so each step below starts from the file position the
    // step before it left.
    HANDLE h = OpenFile(kFile, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);
    // Starts nonzero so that the 0 expected below proves the high part was written.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 11u);
    EXPECT_EQ(high, 0u);

    char buf[32] = {};
    // The write left the position at 11, so without this the first read would find the end of the
    // file.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    EXPECT_TRUE(ReadFile(h, buf, 5, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "hello");
    // The read stopped at 5; one more skips the space, so the next read starts at the "w".
    EXPECT_EQ(SetFilePointer(h, 1, nullptr, FILE_CURRENT), 6u);
    // Asks for 32 bytes where 5 remain. A short read is a success, and the count is the only sign
    // of it.
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr)) << "a read past the end is short";
    EXPECT_EQ(std::string(buf, n), "world");
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(n, 0u) << "at the end a read succeeds with 0 bytes";
    // Offsets from the end are negative to go back: 11 - 5 = 6.
    EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);

    SetLastError(0);
    // From 6 this would land at -94. The position must still be 6 afterwards, which the query two
    // lines down confirms.
    EXPECT_EQ(SetFilePointer(h, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 6u) << "a failed seek does not move";
    // The three valid origins are 0 to 2, so 3 is the first value outside them.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, 3), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // Past the end: nothing changes until a write, which leaves zeros in the gap.
    EXPECT_EQ(SetFilePointer(h, 20, nullptr, FILE_BEGIN), 20u);
    EXPECT_EQ(GetFileSize(h, nullptr), 11u);
    // One byte at position 20 makes the size 21: 11 bytes of text, 9 zeros and the "!".
    EXPECT_TRUE(WriteFile(h, "!", 1, &n, nullptr));
    EXPECT_EQ(GetFileSize(h, nullptr), 21u);
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_EQ(GetFile(kFile), std::string("hello world") + std::string(9, '\0') + "!");

    // Positions beyond 32 bits go through the high part; a low part of 0xFFFFFFFF is told
    // from a failure by the last error.
    LONG hi = 1;
    // The success below returns the same value as a failure, so it has to clear this 99 to
    // NO_ERROR for callers to tell them apart.
    SetLastError(99);
    EXPECT_EQ(SetFilePointer(h, -1, &hi, FILE_BEGIN), 0xFFFFFFFFu);
    EXPECT_EQ(GetLastError(), NO_ERROR);
    EXPECT_EQ(hi, 1);
    // A zero distance from the current position is a query. The variable goes in as 0 and must
    // come back as the position's high part.
    hi = 0;
    EXPECT_EQ(SetFilePointer(h, 0, &hi, FILE_CURRENT), 0xFFFFFFFFu);
    EXPECT_EQ(hi, 1) << "the high part of the current position";
    // The move would reach 0x200000000, and with no high part there is nowhere to return the upper
    // bits.
    EXPECT_EQ(SetFilePointer(h, 1, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER)
        << "without a high part the position must fit 32 bits";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    LARGE_INTEGER to, now;
    // 5 GiB lies above the 32-bit limit. Going back 6 GiB from there would end at -1 GiB, which
    // the second call must refuse.
    to.QuadPart = 5LL << 30;
    EXPECT_TRUE(SetFilePointerEx(h, to, &now, FILE_BEGIN));
    EXPECT_EQ(now.QuadPart, 5LL << 30);
    to.QuadPart = -(6LL << 30);
    EXPECT_FALSE(SetFilePointerEx(h, to, &now, FILE_CURRENT));
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    LARGE_INTEGER size;
    EXPECT_TRUE(GetFileSizeEx(h, &size));
    // Seeking gigabytes past the end has not grown the file, as nothing was written there.
    EXPECT_EQ(size.QuadPart, 21);
    EXPECT_TRUE(CloseHandle(h));
}

TEST(File, EachHandleHasItsOwnPointerAndAccess)
{
    TestMachine m;
    // Both handles need both sharing bits: the first must allow the reader and the second must
    // allow the writer that is already open.
    const DWORD shareRw = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE w = OpenFile(kFile, GENERIC_WRITE, shareRw, CREATE_ALWAYS);
    HANDLE r = OpenFile(kFile, GENERIC_READ, shareRw, OPEN_EXISTING);
    ASSERT_NE(w, INVALID_HANDLE_VALUE);
    ASSERT_NE(r, INVALID_HANDLE_VALUE);
    DWORD n = 99;
    char buf[8] = {};
    // The position moves to 6 on the writer's handle only. A position shared between the handles
    // would make the read below return nothing.
    EXPECT_TRUE(WriteFile(w, "abcdef", 6, &n, nullptr));
    EXPECT_TRUE(ReadFile(r, buf, 3, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "abc") << "the reader starts at 0 whatever the writer did";

    // Reset so that the 0 below shows the refused read cleared the count, and a caller cannot take
    // the old value for bytes read.
    n = 99;
    EXPECT_FALSE(ReadFile(w, buf, 3, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(WriteFile(r, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Flushing counts as writing and needs write access.
    EXPECT_FALSE(FlushFileBuffers(r));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // The count may be left out only for overlapped calls, and those are refused too, as the next
    // call shows.
    EXPECT_FALSE(ReadFile(r, buf, 3, nullptr, nullptr)) << "no count";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    OVERLAPPED ov = {};
    EXPECT_FALSE(ReadFile(r, buf, 3, &n, &ov));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    // A null buffer is reported as an error, not touched. With a length of 0, as in the write
    // below, the buffer is never needed and null is accepted.
    EXPECT_FALSE(ReadFile(r, nullptr, 3, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_NOACCESS);
    EXPECT_TRUE(WriteFile(w, nullptr, 0, &n, nullptr)) << "writing nothing";
    CloseHandle(w);
    CloseHandle(r);
}

// Two opens of the same file, one after the other; ok tells whether the second succeeds while the
// first is still open.
struct ShareCase {
    const char *name;
    DWORD access1, share1, access2, share2;
    bool ok;
};

TEST(File, SharingBetweenHandles)
{
    TestMachine m;
    PutFile(kFile, "content");
    const DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = R | W;
    const DWORD sR = FILE_SHARE_READ, sW = FILE_SHARE_WRITE, sRW = sR | sW;
    // The check runs both ways: the second open's access must be within the first's sharing, and
    // the first's access within the second's. For RW/sR followed by R/sR the read is allowed, but
    // the first handle writes and the second shares only reads, so it fails. Access 0 asks for
    // nothing, so it neither conflicts nor blocks, even with a file opened exclusively.
    const ShareCase cases[] = {
        {"two readers sharing reads", R, sR, R, sR, true},
        {"a writer where the reader shares no writes", R, sR, W, sRW, false},
        {"a writer where the reader shares writes", R, sRW, W, sR, true},
        {"a writer that shares no reads with a reader", R, sRW, W, sW, false},
        {"a reader where the writer shares reads", RW, sR, R, sRW, true},
        {"a reader that shares no writes with a writer", RW, sR, R, sR, false},
        {"exclusive, then a reader", RW, 0, R, sRW, false},
        {"attribute-only opens take no part", 0, 0, RW, 0, true},
        {"an attribute-only open of an exclusive file", RW, 0, 0, 0, true},
    };
    for (const ShareCase &c : cases) {
        HANDLE a = OpenFile(kFile, c.access1, c.share1, OPEN_EXISTING);
        ASSERT_NE(a, INVALID_HANDLE_VALUE) << c.name;
        // Cleared so that a violation seen below comes from the second open.
        SetLastError(0);
        HANDLE b = OpenFile(kFile, c.access2, c.share2, OPEN_EXISTING);
        EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << c.name;
        }
        if (b != INVALID_HANDLE_VALUE)
            CloseHandle(b);
        // Both handles are closed before the next case, since one left open would take part in its
        // sharing check.
        CloseHandle(a);
    }

    // A refused create-always truncates nothing; once the first handle closes it succeeds.
    HANDLE a = OpenFile(kFile, R, sR, OPEN_EXISTING);
    // The sharing check has to come before the truncation, otherwise the failed call would already
    // have destroyed the content.
    EXPECT_EQ(OpenFile(kFile, W, sRW, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(GetFile(kFile), "content");
    CloseHandle(a);
    // Sharing 0 demands that nobody else has the file open, so this also shows that closing the
    // first handle released its claim.
    HANDLE b = OpenFile(kFile, W, 0, CREATE_ALWAYS);
    EXPECT_NE(b, INVALID_HANDLE_VALUE);
    CloseHandle(b);
    EXPECT_EQ(GetFile(kFile), "");
}

// Every call that takes a file handle refuses what is not an open file handle.
TEST(File, HandlesThatAreNotOpenFiles)
{
    TestMachine m;
    // A real handle that has been closed, to check that a stale value is recognised and not only
    // obvious nonsense.
    HANDLE closed = OpenFile(kFile, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(closed, INVALID_HANDLE_VALUE);
    CloseHandle(closed);
    // A live handle of another kind: the calls must check the object's type, not just that the
    // handle exists. It is created after the close above and is still open at the second close
    // below, so that close would wrongly succeed if the mutex had been given the old value.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
    int local = 0;
    const struct {
        const char *name;
        HANDLE h;
    } handles[] = {
        {"null", nullptr},     {"invalid handle value", INVALID_HANDLE_VALUE},
        {"closed", closed},    {"a mutex", mutex},
        {"a pointer", &local},
    };
    for (const auto &c : handles) {
        char buf[4];
        // The count starts at 5 so that the 0 expected after the failed read is seen to be
        // written.
        DWORD n = 5, high = 0;
        LONG hi = 0;
        FILETIME ft = {};
        LARGE_INTEGER li = {};
        // Reset before the calls whose error is checked, as the same code left by an earlier
        // failure would hide one that sets none.
        SetLastError(0);
        EXPECT_FALSE(ReadFile(c.h, buf, 4, &n, nullptr)) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.name;
        EXPECT_EQ(n, 0u) << c.name;
        SetLastError(0);
        EXPECT_FALSE(WriteFile(c.h, buf, 4, &n, nullptr)) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.name;
        SetLastError(0);
        EXPECT_EQ(SetFilePointer(c.h, 0, &hi, FILE_BEGIN), INVALID_SET_FILE_POINTER) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.name;
        EXPECT_FALSE(SetFilePointerEx(c.h, li, &li, FILE_BEGIN)) << c.name;
        SetLastError(0);
        EXPECT_EQ(GetFileSize(c.h, &high), INVALID_FILE_SIZE) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.name;
        EXPECT_FALSE(GetFileSizeEx(c.h, &li)) << c.name;
        EXPECT_FALSE(FlushFileBuffers(c.h)) << c.name;
        EXPECT_FALSE(GetFileTime(c.h, &ft, &ft, &ft)) << c.name;
        EXPECT_FALSE(SetFileTime(c.h, nullptr, nullptr, &ft)) << c.name;
        SetLastError(0);
        EXPECT_EQ(CreateFileMappingW(c.h, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr)
            << c.name;
        // INVALID_HANDLE_VALUE has a meaning of its own here: in Win32 it asks for a mapping
        // without a file. That is not supported, so the error differs from that of a bad handle.
        EXPECT_EQ(GetLastError(),
                  c.h == INVALID_HANDLE_VALUE ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE)
            << c.name;
    }
    EXPECT_FALSE(CloseHandle(closed)) << "closed twice";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(mutex);
}

}  // namespace
