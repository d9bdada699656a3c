// The Windows, system and temporary directories with their size protocol, drive types, and
// free space with the nearly-full-disk switch, and the switch that fails one chosen write.
#include "platform/kernel/plat_hostfile.h"
#include "platform/kernel/plat_profile.h"
#include "platform/spooler/plat_spoolhost.h"
#include "tests/platform/filetest.h"
#include "tests/support/hostfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <functional>
#include <string>

namespace {

struct DirCase {
    const char *name;
    const char16_t *want;
    UINT(WINAPI *query)(LPWSTR, UINT);
};

UINT WINAPI TempPath(LPWSTR p, UINT n)
{
    return GetTempPathW(n, p);
}

TEST(Dirs, SizeProtocol)
{
    TestMachine m;
    const DirCase cases[] = {
        {"windows", u"C:\\WINDOWS", GetWindowsDirectoryW},
        {"system", u"C:\\WINDOWS\\system32", GetSystemDirectoryW},
        {"temp", u"C:\\WINDOWS\\Temp\\", TempPath},
    };
    for (const DirCase &c : cases) {
        const UINT len = (UINT)std::u16string(c.want).size();
        WCHAR buf[64];
        EXPECT_EQ(c.query(nullptr, 0), len + 1) << c.name << ": the size with the terminator";
        buf[0] = u'#';
        EXPECT_EQ(c.query(buf, len), len + 1) << c.name << ": no room for the terminator";
        EXPECT_EQ(buf[0], u'#') << c.name << ": a short buffer is left alone";
        EXPECT_EQ(c.query(buf, len + 1), len) << c.name;
        EXPECT_EQ(std::u16string(buf), c.want) << c.name;
        EXPECT_EQ(GetFileAttributesW(buf), FILE_ATTRIBUTE_DIRECTORY) << c.name << ": it exists";
    }
}

TEST(Dirs, SettableTempPath)
{
    TestMachine m;
    FileSwitchGuard guard;
    WCHAR buf[MAX_PATH];
    PLAT_SetTempPath(u"C:\\TEMP");
    EXPECT_EQ(GetTempPathW(MAX_PATH, buf), 8u);
    EXPECT_EQ(std::u16string(buf), u"C:\\TEMP\\") << "the trailing separator is added";
    PLAT_SetTempPath(u"E:\\Scratch\\");
    EXPECT_EQ(GetTempPathW(MAX_PATH, buf), 11u);
    EXPECT_EQ(std::u16string(buf), u"E:\\Scratch\\");
    PLAT_SetTempPath(nullptr);
    EXPECT_EQ(GetTempPathW(MAX_PATH, buf), 16u);
}

TEST(Dirs, DriveTypes)
{
    TestMachine m;
    FileSwitchGuard guard;
    const struct {
        const char *name;
        const char16_t *root;
        UINT type;
    } cases[] = {
        {"C:\\", u"C:\\", DRIVE_FIXED},
        {"c:/", u"c:/", DRIVE_FIXED},
        {"C:", u"C:", DRIVE_FIXED},
        {"null", nullptr, DRIVE_FIXED},
        {"a drive with no folder", u"D:\\", DRIVE_NO_ROOT_DIR},
        {"a folder, not a root", u"C:\\WINDOWS\\", DRIVE_NO_ROOT_DIR},
        {"unc", u"\\\\server\\share\\", DRIVE_NO_ROOT_DIR},
        {"empty", u"", DRIVE_NO_ROOT_DIR},
        {"not a letter", u"1:\\", DRIVE_NO_ROOT_DIR},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetDriveTypeW(c.root), c.type) << c.name;

    ASSERT_EQ(mkdir((m.Root() + "/d").c_str(), 0777), 0);
    EXPECT_EQ(GetDriveTypeW(u"D:\\"), DRIVE_FIXED) << "a drive exists once its folder does";

    PLAT_SetDriveType(u'e', DRIVE_CDROM);
    PLAT_SetDriveType(u'C', DRIVE_REMOTE);
    EXPECT_EQ(GetDriveTypeW(u"E:\\"), DRIVE_CDROM);
    EXPECT_EQ(GetDriveTypeW(u"C:\\"), DRIVE_REMOTE);
    ULARGE_INTEGER avail;
    EXPECT_FALSE(GetDiskFreeSpaceExW(u"E:\\", &avail, nullptr, nullptr))
        << "a typed drive without a folder answers no free-space query";
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    PLAT_SetDriveType(u'C', PLAT_DRIVE_DEFAULT);
    EXPECT_EQ(GetDriveTypeW(u"C:\\"), DRIVE_FIXED);
}

TEST(Dirs, FreeSpace)
{
    TestMachine m;
    ULARGE_INTEGER avail, total, free;
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"C:\\", &avail, &total, &free));
    struct statvfs v;
    ASSERT_EQ(statvfs(m.Root().c_str(), &v), 0);
    EXPECT_EQ(total.QuadPart, (ULONGLONG)v.f_blocks * v.f_frsize) << "the host's own numbers";
    EXPECT_LE(avail.QuadPart, free.QuadPart);
    EXPECT_LE(free.QuadPart, total.QuadPart);
    EXPECT_TRUE(GetDiskFreeSpaceExW(nullptr, nullptr, nullptr, nullptr)) << "drive C:, no outputs";
    EXPECT_TRUE(GetDiskFreeSpaceExW(u"C:\\WINDOWS\\Temp", &avail, nullptr, nullptr));

    DWORD spc = 0, bps = 0, freeC = 0, totalC = 0;
    ASSERT_TRUE(GetDiskFreeSpaceW(u"C:\\", &spc, &bps, &freeC, &totalC));
    EXPECT_EQ((ULONGLONG)spc * bps, 4096u);
    EXPECT_LE(freeC, totalC);

    PutFile(u"C:\\WINDOWS\\file.txt", "x");
    EXPECT_FALSE(GetDiskFreeSpaceExW(u"C:\\WINDOWS\\file.txt", &avail, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    EXPECT_FALSE(GetDiskFreeSpaceExW(u"C:\\NoSuchDir\\", &avail, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(GetDiskFreeSpaceExW(u"\\\\server\\share\\", &avail, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(Dirs, NearlyFullDisk)
{
    TestMachine m;
    FileSwitchGuard guard;
    ULARGE_INTEGER avail, total, free, realTotal;
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"C:\\", nullptr, &realTotal, nullptr));
    PLAT_SetDiskFree(1000);
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"C:\\", &avail, &total, &free));
    EXPECT_EQ(avail.QuadPart, 1000u);
    EXPECT_EQ(free.QuadPart, 1000u);
    EXPECT_EQ(total.QuadPart, realTotal.QuadPart);

    const std::string block(600, 'b');
    HANDLE h =
        OpenFile(u"C:\\WINDOWS\\Temp\\big.srt", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, block.data(), 600, &n, nullptr));
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"C:\\", &avail, nullptr, nullptr));
    EXPECT_EQ(avail.QuadPart, 400u) << "growing a file uses up the space";
    n = 99;
    EXPECT_FALSE(WriteFile(h, block.data(), 600, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(n, 0u) << "a write that does not fit writes nothing";
    EXPECT_EQ(GetFileSize(h, nullptr), 600u);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    EXPECT_TRUE(WriteFile(h, block.data(), 600, &n, nullptr)) << "overwriting needs no space";
    EXPECT_TRUE(WriteFile(h, block.data(), 400, &n, nullptr)) << "exactly what is left";
    EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
    CloseHandle(h);

    PLAT_SetDiskFree(-1);
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"C:\\", &avail, nullptr, nullptr));
    EXPECT_GT(avail.QuadPart, 1000u) << "the real numbers again";
}

// Every kind of write the platform makes obeys both disk switches: the chosen write fails as a
// full disk does and changes nothing, the writes before it go through.
TEST(Dirs, EveryWriteObeysTheDiskSwitches)
{
    TestMachine m;
    FileSwitchGuard guard;
    ASSERT_TRUE(PLAT_SpoolAddPort(u"KTQ1:", u"C:\\ktq1.prn"));
    const std::string hostFile = m.Root() + "/c/host.bin";
    struct Writer {
        const char *name;
        std::function<DWORD(int)> write;  // the n-th write of this kind: NO_ERROR or the error
        std::function<std::string()> content;
    } writers[] = {
        {"WriteFile",
         [](int n) {
             HANDLE h = OpenFile(u"C:\\file.bin", GENERIC_WRITE, 0, OPEN_ALWAYS);
             SetFilePointer(h, 0, nullptr, FILE_END);
             DWORD done = 0;
             std::string text = "write " + std::to_string(n) + "\n";
             DWORD err = WriteFile(h, text.data(), (DWORD)text.size(), &done, nullptr) ? 0 : GetLastError();
             CloseHandle(h);
             return err;
         },
         [] { return GetFile(u"C:\\file.bin"); }},
        {"PLAT_HostWrite",
         [&](int n) {
             int fd = open(hostFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
             std::string text = "write " + std::to_string(n) + "\n";
             DWORD err = PLAT_HostWrite(fd, text.data(), text.size());
             close(fd);
             return err;
         },
         [&] { return HostRead(hostFile); }},
        {"a profile",
         [](int n) {
             std::u16string key = u"Key" + std::u16string(1, (char16_t)(u'0' + n));
             return WritePrivateProfileStringW(u"S", key.c_str(), u"v", u"C:\\x.ini") ? 0 : GetLastError();
         },
         [] { return GetFile(u"C:\\x.ini"); }},
        {"the spooler's store",
         [](int n) {
             std::u16string port = u"P" + std::u16string(1, (char16_t)(u'0' + n)) + u":";
             return PLAT_SpoolAddPort(port.c_str(), u"C:\\p.prn") ? 0 : GetLastError();
         },
         [&] { return HostRead(m.Root() + "/spooler/state.dat"); }},
    };
    for (const Writer &w : writers) {
        ASSERT_EQ(w.write(1), NO_ERROR) << w.name;
        std::string before = w.content();
        PLAT_FailWrite(2);
        EXPECT_EQ(w.write(2), NO_ERROR) << w.name << ": the write before the chosen one";
        std::string second = w.content();
        EXPECT_NE(second, before) << w.name;
        EXPECT_EQ(w.write(3), ERROR_DISK_FULL) << w.name << ": the chosen write";
        EXPECT_EQ(w.content(), second) << w.name << ": the failed write changed nothing";
        EXPECT_EQ(w.write(4), NO_ERROR) << w.name << ": one write only fails";

        PLAT_SetDiskFree(0);
        std::string full = w.content();
        EXPECT_EQ(w.write(5), ERROR_DISK_FULL) << w.name << ": no space";
        EXPECT_EQ(w.content(), full) << w.name;
        PLAT_SetDiskFree(-1);
    }
}

}  // namespace
