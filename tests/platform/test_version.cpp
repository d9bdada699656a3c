// The settable system version, and version records of executables read back through the
// version-information functions.
#include "platform/kernel/plat_setup.h"
#include "platform/kernel/platform.h"
#include "tests/testmachine.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

class Version : public ::testing::Test {
protected:
    void TearDown() override
    {
        PLAT_SetSystemVersion(5, 1, 2600, VER_PLATFORM_WIN32_NT, nullptr);
        PLAT_FailSystemVersion(FALSE);
    }
};

TEST_F(Version, WindowsXPUnlessSet)
{
    OSVERSIONINFOA a;
    memset(&a, 0x55, sizeof a);
    a.dwOSVersionInfoSize = sizeof a;
    ASSERT_TRUE(GetVersionExA(&a));
    EXPECT_EQ(a.dwMajorVersion, 5u);
    EXPECT_EQ(a.dwMinorVersion, 1u);
    EXPECT_EQ(a.dwBuildNumber, 2600u);
    EXPECT_EQ(a.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_STREQ(a.szCSDVersion, "");
}

TEST_F(Version, PosesAsEachSystem)
{
    const struct {
        const char *name;
        DWORD major, minor, build, platform;
        const char16_t *csd;
        WORD spMajor, spMinor;
        BYTE productType;
    } poses[] = {
        {"Windows 95", 4, 0, 950, VER_PLATFORM_WIN32_WINDOWS, u"", 0, 0, 0},
        {"Windows 98", 4, 10, 1998, VER_PLATFORM_WIN32_WINDOWS, u" A ", 0, 0, 0},
        {"Windows Me", 4, 90, 3000, VER_PLATFORM_WIN32_WINDOWS, u"", 0, 0, 0},
        {"Windows NT 4.0", 4, 0, 1381, VER_PLATFORM_WIN32_NT, u"Service Pack 6", 6, 0,
         VER_NT_WORKSTATION},
        {"Windows 2000", 5, 0, 2195, VER_PLATFORM_WIN32_NT, u"Service Pack 4", 4, 0,
         VER_NT_WORKSTATION},
        {"Windows XP", 5, 1, 2600, VER_PLATFORM_WIN32_NT, u"Service Pack 2", 2, 0,
         VER_NT_WORKSTATION},
        {"Windows Server 2003", 5, 2, 3790, VER_PLATFORM_WIN32_NT, u"Service Pack 1", 1, 0,
         VER_NT_SERVER},
        {"Windows Vista", 6, 0, 6000, VER_PLATFORM_WIN32_NT, u"", 0, 0, VER_NT_WORKSTATION},
        {"Win32s", 3, 10, 0, VER_PLATFORM_WIN32s, u"", 0, 0, 0},
    };
    for (const auto &p : poses) {
        PLAT_SetSystemVersion(p.major, p.minor, p.build, p.platform, p.csd);
        OSVERSIONINFOA a = {sizeof a, 0, 0, 0, 0, {}};
        OSVERSIONINFOW w = {sizeof w, 0, 0, 0, 0, {}};
        OSVERSIONINFOEXA ea = {sizeof ea, 0, 0, 0, 0, {}, 9, 9, 9, 9, 9};
        OSVERSIONINFOEXW ew = {sizeof ew, 0, 0, 0, 0, {}, 9, 9, 9, 9, 9};
        ASSERT_TRUE(GetVersionExA(&a)) << p.name;
        ASSERT_TRUE(GetVersionExW(&w)) << p.name;
        ASSERT_TRUE(GetVersionExA(reinterpret_cast<OSVERSIONINFOA *>(&ea))) << p.name;
        ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW *>(&ew))) << p.name;
        DWORD got[4][4] = {
            {a.dwMajorVersion, a.dwMinorVersion, a.dwBuildNumber, a.dwPlatformId},
            {w.dwMajorVersion, w.dwMinorVersion, w.dwBuildNumber, w.dwPlatformId},
            {ea.dwMajorVersion, ea.dwMinorVersion, ea.dwBuildNumber, ea.dwPlatformId},
            {ew.dwMajorVersion, ew.dwMinorVersion, ew.dwBuildNumber, ew.dwPlatformId},
        };
        for (auto &g : got) {
            EXPECT_EQ(g[0], p.major) << p.name;
            EXPECT_EQ(g[1], p.minor) << p.name;
            EXPECT_EQ(g[2], p.build) << p.name;
            EXPECT_EQ(g[3], p.platform) << p.name;
        }
        std::string ansi;
        for (const char16_t *c = p.csd; *c; c++)
            ansi += (char)*c;
        EXPECT_EQ(std::string(a.szCSDVersion), ansi) << p.name;
        EXPECT_EQ(std::string(ea.szCSDVersion), ansi) << p.name;
        EXPECT_EQ(std::u16string(w.szCSDVersion), std::u16string(p.csd)) << p.name;
        for (WORD sp : {ea.wServicePackMajor, ew.wServicePackMajor}) {
            EXPECT_EQ(sp, p.spMajor) << p.name;
        }
        EXPECT_EQ(ew.wServicePackMinor, p.spMinor) << p.name;
        EXPECT_EQ(ew.wProductType, p.productType) << p.name;
        EXPECT_EQ(ea.wSuiteMask, 0) << p.name;
    }
}

TEST_F(Version, SizeFieldIsChecked)
{
    const struct {
        BOOL wide;
        DWORD size;
    } cases[] = {{FALSE, 0}, {FALSE, 147}, {FALSE, 149}, {FALSE, 276}, {TRUE, 148},
                 {TRUE, 275}, {TRUE, 156}};
    for (const auto &c : cases) {
        OSVERSIONINFOEXW buf;
        memset(&buf, 0, sizeof buf);
        buf.dwOSVersionInfoSize = c.size;
        SetLastError(0);
        BOOL ok = c.wide ? GetVersionExW(reinterpret_cast<OSVERSIONINFOW *>(&buf))
                         : GetVersionExA(reinterpret_cast<OSVERSIONINFOA *>(&buf));
        EXPECT_FALSE(ok) << (c.wide ? "W " : "A ") << c.size;
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER) << c.size;
        EXPECT_EQ(buf.dwMajorVersion, 0u) << c.size;
    }
    EXPECT_FALSE(GetVersionExA(nullptr));
}

TEST_F(Version, FailureSwitch)
{
    PLAT_FailSystemVersion(TRUE);
    OSVERSIONINFOA a = {sizeof a, 0, 0, 0, 0, {}};
    EXPECT_FALSE(GetVersionExA(&a));
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
    PLAT_FailSystemVersion(FALSE);
    EXPECT_TRUE(GetVersionExA(&a));
}

// Reads a registered record back the way caller identification does.
std::vector<BYTE> ReadInfo(LPCWSTR path)
{
    DWORD handle = 77;
    DWORD size = GetFileVersionInfoSizeW(path, &handle);
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> block(size);
    if (size) {
        EXPECT_TRUE(GetFileVersionInfoW(path, 0, size, block.data()));
    }
    return block;
}

TEST(VersionRecord, ReadBackLikeTheRealFunctions)
{
    PLAT_FILEVERSION v = {};
    v.dwFileVersionMS = 0x00050001;
    v.dwFileVersionLS = 0x0A280000;
    v.pszProductName = u"Sample Writer";
    v.pszFileDescription = u"Sample Writer Application";
    ASSERT_TRUE(PLAT_RegisterFileVersion(u"C:\\Program Files\\Sample\\writer.exe", &v));

    // Any spelling of the same path finds it.
    std::vector<BYTE> block = ReadInfo(u"c:/program files/SAMPLE/./Writer.EXE");
    ASSERT_FALSE(block.empty());

    VS_FIXEDFILEINFO *ffi = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", (LPVOID *)&ffi, &len));
    EXPECT_EQ(len, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ((BYTE *)ffi - block.data(), 40);  // after the header and "VS_VERSION_INFO"
    EXPECT_EQ(ffi->dwSignature, VS_FFI_SIGNATURE);
    EXPECT_EQ(ffi->dwStrucVersion, VS_FFI_STRUCVERSION);
    EXPECT_EQ(HIWORD(ffi->dwFileVersionMS), 5);
    EXPECT_EQ(LOWORD(ffi->dwFileVersionMS), 1);
    EXPECT_EQ(HIWORD(ffi->dwFileVersionLS), 2600);
    EXPECT_EQ(LOWORD(ffi->dwFileVersionLS), 0);
    EXPECT_EQ(ffi->dwProductVersionMS, 0u);
    EXPECT_EQ(ffi->dwProductVersionLS, 0u);
    EXPECT_EQ(ffi->dwFileType, VFT_APP);

    DWORD *translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", (LPVOID *)&translation,
                               &len));
    EXPECT_EQ(len, 4u);
    EXPECT_EQ(*translation, 0x04B00409u);

    WCHAR *text = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904b0\\productname",
                               (LPVOID *)&text, &len));
    EXPECT_EQ(std::u16string(text), u"Sample Writer");
    EXPECT_EQ(len, 14u);  // characters with the NUL
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904B0\\FileDescription",
                               (LPVOID *)&text, &len));
    EXPECT_EQ(std::u16string(text), u"Sample Writer Application");

    const char16_t *absent[] = {u"\\StringFileInfo\\040904B0\\CompanyName",
                                u"\\StringFileInfo\\04070000\\ProductName", u"\\NoSuchBlock",
                                u"\\StringFileInfo"};
    for (size_t i = 0; i < sizeof absent / sizeof absent[0]; i++) {
        LPVOID p = (LPVOID)1;
        len = 9;
        EXPECT_FALSE(VerQueryValueW(block.data(), absent[i], &p, &len)) << "absent " << i;
        EXPECT_EQ(p, nullptr) << "absent " << i;
        EXPECT_EQ(len, 0u) << "absent " << i;
    }
    PLAT_RegisterFileVersion(u"C:\\Program Files\\Sample\\writer.exe", nullptr);
}

// Where a text of a block lies: the UTF-16 key of a node, or the ANSI copy of a value.
size_t FindBytes(const std::vector<BYTE> &block, const void *pv, size_t cb)
{
    for (size_t i = 0; i + cb <= block.size(); i++)
        if (!memcmp(block.data() + i, pv, cb))
            return i;
    ADD_FAILURE() << "text not in the block";
    return 0;
}

// A block whose lengths were damaged after it was copied out: a query never reads past the
// lengths the block gives (the buffer is exactly the block, so the sanitizer sees any read
// beyond it) and fails cleanly when its value is no longer where the lengths lead.
TEST(VersionRecord, DamagedBlockFailsTheQuery)
{
    PLAT_FILEVERSION v = {};
    v.pszProductName = u"Sample Writer";
    ASSERT_TRUE(PLAT_RegisterFileVersion(u"C:\\Sample\\writer.exe", &v));
    const std::vector<BYTE> good = ReadInfo(u"C:\\Sample\\writer.exe");
    ASSERT_FALSE(good.empty());
    const char16_t key[] = u"ProductName";
    const size_t node = FindBytes(good, key, sizeof key - 2) - 6;
    const size_t ansi = FindBytes(good, "Sample Writer", 14);
    const size_t mark = (((size_t)good[0] | (size_t)good[1] << 8) + 3) & ~(size_t)3;
    struct Row {
        const char *name;
        size_t at;
        WORD value;
        BOOL wide, narrow;  // whether each query still finds the text
    } rows[] = {
        {"the text node longer than its table", node, 0x7FF0, FALSE, FALSE},
        {"the value longer than its node", node + 2, 0x7FFF, FALSE, FALSE},
        {"the key without its end", node, 6 + 22, FALSE, FALSE},
        {"the root shorter than its children", 0, 0x40, FALSE, FALSE},
        {"the ANSI area's mark", mark, 0x0000, FALSE, FALSE},
        {"an ANSI copy longer than the area", ansi - 2, 0xFFFF, TRUE, FALSE},
        {"nothing damaged", 0, (WORD)(good[0] | good[1] << 8), TRUE, TRUE},
    };
    const char16_t kName[] = u"\\StringFileInfo\\040904B0\\ProductName";
    const char kNameA[] = "\\StringFileInfo\\040904B0\\ProductName";
    for (const Row &r : rows) {
        std::vector<BYTE> block = good;
        block[r.at] = (BYTE)r.value;
        block[r.at + 1] = (BYTE)(r.value >> 8);
        LPVOID p = (LPVOID)1;
        UINT len = 9;
        EXPECT_EQ(VerQueryValueW(block.data(), kName, &p, &len), r.wide) << r.name;
        if (r.wide) {
            EXPECT_EQ(std::u16string((const char16_t *)p), u"Sample Writer") << r.name;
        } else {
            EXPECT_EQ(p, nullptr) << r.name;
            EXPECT_EQ(len, 0u) << r.name;
        }
        p = (LPVOID)1;
        EXPECT_EQ(VerQueryValueA(block.data(), kNameA, &p, &len), r.narrow) << r.name;
        if (r.narrow) {
            EXPECT_STREQ((const char *)p, "Sample Writer") << r.name;
        } else {
            EXPECT_EQ(p, nullptr) << r.name;
        }
    }
    PLAT_RegisterFileVersion(u"C:\\Sample\\writer.exe", nullptr);
}

TEST(VersionRecord, AnsiForms)
{
    PLAT_FILEVERSION v = {};
    v.dwProductVersionMS = 0x00020003;
    v.dwProductVersionLS = 0x00040005;
    v.pszProductName = u"Caf\u00E9 \u20AC\u0416";  // the last character has no ANSI form
    ASSERT_TRUE(PLAT_RegisterFileVersion(u"C:\\APPS\\CAFE.EXE", &v));
    DWORD size = GetFileVersionInfoSizeA("c:\\apps\\cafe.exe", nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoA("c:\\apps\\cafe.exe", 0, size, block.data()));
    VS_FIXEDFILEINFO *ffi;
    UINT len;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", (LPVOID *)&ffi, &len));
    EXPECT_EQ(ffi->dwProductVersionMS, 0x00020003u);
    char *text;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\ProductName",
                               (LPVOID *)&text, &len));
    EXPECT_STREQ(text, "Caf\xE9 \x80?");
    EXPECT_EQ(len, 8u);
    // The wide text is still there in the same block.
    WCHAR *wide;
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904B0\\ProductName",
                               (LPVOID *)&wide, &len));
    EXPECT_EQ(std::u16string(wide), std::u16string(v.pszProductName));
    PLAT_RegisterFileVersion(u"C:\\APPS\\CAFE.EXE", nullptr);
}

TEST(VersionRecord, FilesWithoutARecord)
{
    TestMachine m;
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\plain.exe"));  // a file
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeW(u"C:\\plain.exe", nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    EXPECT_EQ(GetFileVersionInfoSizeW(u"C:\\missing.exe", nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    BYTE buf[16];
    EXPECT_FALSE(GetFileVersionInfoW(u"C:\\missing.exe", 0, sizeof buf, buf));

    PLAT_FILEVERSION v = {};
    ASSERT_TRUE(PLAT_RegisterFileVersion(u"C:\\plain.exe", &v));
    DWORD size = GetFileVersionInfoSizeW(u"C:\\plain.exe", nullptr);
    std::vector<BYTE> block(size);
    // A buffer one byte short gets nothing: no reader may meet a cut block.
    EXPECT_FALSE(GetFileVersionInfoW(u"C:\\plain.exe", 0, size - 1, block.data()));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    ASSERT_TRUE(GetFileVersionInfoW(u"C:\\plain.exe", 0, size, block.data()));
    LPVOID p;
    UINT len;
    EXPECT_FALSE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904B0\\ProductName", &p, &len));
    EXPECT_TRUE(VerQueryValueW(block.data(), u"\\", &p, &len));

    ASSERT_TRUE(PLAT_RegisterFileVersion(u"C:\\plain.exe", nullptr));
    EXPECT_EQ(GetFileVersionInfoSizeW(u"C:\\plain.exe", nullptr), 0u);
}

TEST(VersionRecord, TheProcessExecutable)
{
    // The host registers the record under the path the process reports for itself.
    WCHAR exe[1024];
    ASSERT_GT(GetModuleFileNameW(nullptr, exe, 1024), 0u);
    PLAT_FILEVERSION v = {};
    v.dwProductVersionMS = 0x00070000;
    ASSERT_TRUE(PLAT_RegisterFileVersion(exe, &v));
    std::vector<BYTE> block = ReadInfo(exe);
    VS_FIXEDFILEINFO *ffi;
    UINT len;
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", (LPVOID *)&ffi, &len));
    EXPECT_EQ(ffi->dwProductVersionMS, 0x00070000u);
    PLAT_RegisterFileVersion(exe, nullptr);
}

}  // namespace
