// Caller identification: the record of a registered executable and of one without a version
// record, the size rules of its getters, and a file name that tries to start a PJL command.
#include "settings/callerid.h"
#include "tests/settings/drvlibtest.h"
#include "tests/support/allocsweep.h"
#include "tests/support/child.h"
#include "tests/support/hostfile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

namespace {

// The path the process's executable is known by.
std::u16string OwnPath()
{
    WCHAR path[1024];
    DWORD cch = GetModuleFileNameW(nullptr, path, 1024);
    return cch && cch < 1024 ? std::u16string(path, cch) : std::u16string();
}

std::u16string BaseName(const std::u16string &path)
{
    size_t at = path.find_last_of(u"/\\");
    return at == std::u16string::npos ? path : path.substr(at + 1);
}

PLAT_FILEVERSION AppVersion()
{
    PLAT_FILEVERSION v = {};
    v.dwFileVersionMS = 0x00030004;
    v.dwFileVersionLS = 0x00050006;
    v.dwProductVersionMS = 0x00070008;
    v.dwProductVersionLS = 0x0009000A;
    return v;
}

// Run as the child of NameKeepsNoControlCharacters: identify this process and print the
// module name, in UTF-8, on one line of its own.
int ReportCallerIfAsked()
{
    if (!getenv("KTQ_CALLERID_CHILD"))
        return 0;
    PLAT_FILEVERSION v = AppVersion();
    PLAT_RegisterFileVersion(OwnPath().c_str(), &v);
    CallerInfo *p = CALLERID_InitAppInfo();
    WCHAR name[CALLERID_PATHSIZE];
    DWORD cch = CALLERID_PATHSIZE;
    char utf8[CALLERID_PATHSIZE * 3];
    if (!p || !CALLERID_GetModName(p, name, &cch) || !PLAT_ToUtf8(name, utf8, sizeof utf8))
        _exit(2);
    CALLERID_FreeAppInfo(p);
    fwrite(utf8, 1, strlen(utf8), stdout);
    fflush(stdout);
    _exit(0);
}
const int s_child = ReportCallerIfAsked();

class CallerId : public DrvLibTest {
protected:
    void SetUp() override
    {
        DrvLibTest::SetUp();
        self_ = OwnPath();
        ASSERT_FALSE(self_.empty());
    }
    void TearDown() override
    {
        PLAT_RegisterFileVersion(self_.c_str(), nullptr);
        DrvLibTest::TearDown();
    }
    void Register()
    {
        PLAT_FILEVERSION v = AppVersion();
        ASSERT_TRUE(PLAT_RegisterFileVersion(self_.c_str(), &v));
    }
    std::u16string self_;
};

TEST_F(CallerId, RegisteredExecutable)
{
    Register();
    CallerInfo *p = CALLERID_InitAppInfo();
    ASSERT_NE(p, nullptr);
    WCHAR buf[CALLERID_PATHSIZE];
    DWORD cch = CALLERID_PATHSIZE;
    ASSERT_TRUE(CALLERID_GetModName(p, buf, &cch));
    EXPECT_EQ(std::u16string(buf), BaseName(self_));
    EXPECT_EQ(cch, BaseName(self_).size() + 1);
    cch = CALLERID_PATHSIZE;
    ASSERT_TRUE(CALLERID_GetExePath(p, buf, &cch));
    EXPECT_EQ(std::u16string(buf), self_);

    WORD w[4] = {};
    ASSERT_TRUE(CALLERID_GetAppVersion(p, &w[0], &w[1], &w[2], &w[3]));
    EXPECT_EQ(w[0], 7) << "the product version";
    EXPECT_EQ(w[1], 8);
    EXPECT_EQ(w[2], 9);
    EXPECT_EQ(w[3], 10);
    WORD minor = 0;
    EXPECT_TRUE(CALLERID_GetAppVersion(p, nullptr, &minor, nullptr, nullptr));
    EXPECT_EQ(minor, 8);
    EXPECT_EQ(CALLERID_FreeAppInfo(p), nullptr);
    EXPECT_EQ(CALLERID_FreeAppInfo(nullptr), nullptr);
}

TEST_F(CallerId, ExecutableWithoutAVersionRecordIsNotIdentified)
{
    EXPECT_EQ(CALLERID_InitAppInfo(), nullptr);
    // Nor on a system whose version calls read none.
    Register();
    SetSystemCode(WVC_NT351);
    EXPECT_EQ(CALLERID_InitAppInfo(), nullptr);
}

TEST_F(CallerId, EveryAllocationFailureGivesNoRecord)
{
    Register();
    AllocSweep s;
    while (s.Next()) {
        CallerInfo *p = s.Run([] { return CALLERID_InitAppInfo(); });
        if (s.Failed()) {
            EXPECT_EQ(p, nullptr) << "allocation " << s.K() << " failed";
            EXPECT_EQ(PLAT_GlobalLiveBlocks(), live_) << "allocation " << s.K() << " failed: a leak";
        } else {
            ASSERT_NE(p, nullptr);
        }
        CALLERID_FreeAppInfo(p);
    }
    EXPECT_EQ(s.Allocations(), 6) << "the record, two work buffers, two texts and the version block";
}

TEST_F(CallerId, ReadingTheVersionIntoARecord)
{
    CallerInfo info = {};
    EXPECT_FALSE(CALLERID_GetExeVersion(&info, self_.c_str()));
    EXPECT_EQ(info.fVersionValid, 0);
    EXPECT_FALSE(CALLERID_GetAppVersion(&info, nullptr, nullptr, nullptr, nullptr));
    Register();
    EXPECT_TRUE(CALLERID_GetExeVersion(&info, self_.c_str()));
    EXPECT_EQ(info.fVersionValid, 1);
    EXPECT_EQ(info.wVersion[0], 7);
    EXPECT_FALSE(CALLERID_GetExeVersion(&info, u""));
    EXPECT_FALSE(CALLERID_GetExeVersion(&info, nullptr));
    EXPECT_FALSE(CALLERID_GetExeVersion(nullptr, self_.c_str()));
    EXPECT_FALSE(CALLERID_GetAppVersion(nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(CallerIdText, SizeRulesOfTheGetters)
{
    WCHAR name[] = u"APP.EXE", path[] = u"C:\\APPS\\APP.EXE", empty[] = u"";
    CallerInfo info = {name, path, 1, {1, 2, 3, 4}};
    CallerInfo bare = {empty, nullptr, 0, {}};
    typedef BOOL (*PFNGET)(const CallerInfo *, LPWSTR, LPDWORD);
    struct Row {
        const char *name;
        PFNGET pfn;
        const CallerInfo *info;
        BOOL fBuffer, fSize;
        DWORD cchIn;
        BOOL fOk;
        DWORD cchOut;
        const char16_t *text;  // what the buffer holds after, NULL: untouched
    } rows[] = {
        {"name, size length + 1", CALLERID_GetModName, &info, TRUE, TRUE, 8, TRUE, 8, u"APP.EXE"},
        {"name, size length", CALLERID_GetModName, &info, TRUE, TRUE, 7, FALSE, 8, nullptr},
        {"name, size 0", CALLERID_GetModName, &info, TRUE, TRUE, 0, FALSE, 8, nullptr},
        {"name, no buffer", CALLERID_GetModName, &info, FALSE, TRUE, 8, FALSE, 0, nullptr},
        {"name, no size", CALLERID_GetModName, &info, TRUE, FALSE, 0, FALSE, 0, nullptr},
        {"name, no record", CALLERID_GetModName, nullptr, TRUE, TRUE, 8, FALSE, 0, nullptr},
        {"name, empty", CALLERID_GetModName, &bare, TRUE, TRUE, 8, FALSE, 0, nullptr},
        {"path, size length + 1", CALLERID_GetExePath, &info, TRUE, TRUE, 16, TRUE, 16,
         u"C:\\APPS\\APP.EXE"},
        {"path, size length", CALLERID_GetExePath, &info, TRUE, TRUE, 15, FALSE, 16, nullptr},
        {"path, none", CALLERID_GetExePath, &bare, TRUE, TRUE, 16, FALSE, 0, nullptr},
    };
    for (const Row &r : rows) {
        WCHAR buf[32];
        for (WCHAR &c : buf)
            c = u'#';
        buf[31] = 0;
        DWORD cch = r.cchIn;
        EXPECT_EQ(r.pfn(r.info, r.fBuffer ? buf : nullptr, r.fSize ? &cch : nullptr), r.fOk)
            << r.name;
        if (r.fSize) {
            EXPECT_EQ(cch, r.cchOut) << r.name;
        }
        EXPECT_EQ(buf[0] == u'#', r.text == nullptr) << r.name;
        if (r.text) {
            EXPECT_EQ(std::u16string(buf), r.text) << r.name;
        }
    }
}

TEST(CallerIdText, FileNameOfAPath)
{
    struct Row {
        const char *name;
        std::u16string path;
        DWORD cchDest;
        std::u16string result;
    } rows[] = {
        {"no separator", u"APP.EXE", 64, u"APP.EXE"},
        {"drive and directories", u"C:\\Program Files\\Tools\\APP.EXE", 64, u"APP.EXE"},
        {"forward slashes", u"/usr/local/bin/app", 64, u"app"},
        {"mixed separators", u"C:\\dir/sub\\app.exe", 64, u"app.exe"},
        {"a separator first only", u"\\APP", 64, u"\\APP"},
        {"a trailing separator", u"C:\\dir\\", 64, u""},
        {"fits exactly", u"C:\\APP.EXE", 8, u"APP.EXE"},
        {"does not fit", u"C:\\APP.EXE", 7, u""},
    };
    for (const Row &r : rows) {
        WCHAR buf[64];
        DWORD cch = FilenameFromPath(buf, r.cchDest, r.path.c_str(), (DWORD)r.path.size());
        EXPECT_EQ(std::u16string(buf), r.result) << r.name;
        EXPECT_EQ(cch, r.result.size()) << r.name;
    }
    // Only the characters of the path length count.
    WCHAR buf[16];
    EXPECT_EQ(FilenameFromPath(buf, 16, u"C:\\A\\B.EXE\\C", 10), 5u);
    EXPECT_EQ(std::u16string(buf), u"B.EXE");
}

// Runs a copy of this program at a path below a new directory as the child above; its output.
std::string RunCopyNamed(const std::string &name, int *pStatus)
{
    HostTempFolder dir("ktqcaller");
    if (dir.Path().empty())
        return "";
    std::string copy = dir.Path() + "/" + name;
    HostMakeFolders(copy);
    HostWrite(copy, HostRead("/proc/self/exe"));
    std::string out;
    if (chmod(copy.c_str(), 0755) == 0) {
        ChildResult r = RunChild(copy, {}, ChildSetup{{"KTQ_CALLERID_CHILD=1"}, {}, ""});
        *pStatus = r.status;
        out = r.out;
    }
    return out;
}

TEST(CallerIdName, NameKeepsNoControlCharacters)
{
    // A file name holding line ends would otherwise end the job's comment line and start a
    // command of its own.
    int status = -1;
    std::string out = RunCopyNamed("app\n@PJL SET COPIES=99\r\x1b\x7f.bin", &status);
    ASSERT_EQ(status, 0) << "the copy could not identify itself";
    EXPECT_EQ(out, "app?@PJL SET COPIES=99???.bin");
    EXPECT_EQ(out.find_first_of("\r\n\x1b\x7f"), std::string::npos);
}

TEST(CallerIdName, PathTooLongToHoldWholeIdentifiesNothing)
{
    // More than the 512 characters of the work buffer: a cut path would name another file.
    const std::string part(200, 'd');
    int status = -1;
    std::string out = RunCopyNamed(part + "/" + part + "/" + part + "/app.bin", &status);
    EXPECT_EQ(status, 2) << "identified as " << out;
    EXPECT_EQ(out, "");
}

}  // namespace
