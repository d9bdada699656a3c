// Windows paths map into the machine root, without regard to case, and never out of it.
#include "platform/kernel/plat_path.h"
#include "platform/kernel/platform.h"
#include "tests/support/hostfile.h"
#include "tests/testmachine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace {

struct PathCase {
    const char *name;
    const char16_t *path;
    const char *host;  // relative to the root; NULL: the mapping fails
    DWORD error;
};

TEST(Path, MapTable)
{
    TestMachine m;
    HostWrite(m.Root() + "/c/WINDOWS/Fonts/DejaVuSans.ttf", "x");
    const PathCase cases[] = {
        {"plain", u"C:\\WINDOWS\\Fonts", "c/WINDOWS/Fonts", 0},
        {"case and slashes", u"c:/windows/fonts/dejavusans.TTF", "c/WINDOWS/Fonts/DejaVuSans.ttf", 0},
        {"rooted, no drive", u"\\Windows\\TEMP\\new.tmp", "c/WINDOWS/Temp/new.tmp", 0},
        {"relative", u"spool\\x.txt", "c/spool/x.txt", 0},
        {"dots resolved", u"C:\\WINDOWS\\.\\system32\\..\\Fonts", "c/WINDOWS/Fonts", 0},
        {"dot-dot stops at the drive", u"C:\\..\\..\\..\\etc\\passwd", "c/etc/passwd", 0},
        {"linux absolute path", u"/etc/passwd", "c/etc/passwd", 0},
        {"long-path prefix", u"\\\\?\\C:\\WINDOWS", "c/WINDOWS", 0},
        {"missing parts keep their case", u"C:\\WINDOWS\\NewDir\\File.INI", "c/WINDOWS/NewDir/File.INI", 0},
        {"unc name", u"\\\\server\\share\\file", nullptr, ERROR_PATH_NOT_FOUND},
        {"no such drive", u"D:\\file", nullptr, ERROR_PATH_NOT_FOUND},
        {"wildcard", u"C:\\WINDOWS\\*.ini", nullptr, ERROR_INVALID_NAME},
        {"colon in a name", u"C:\\a:b", nullptr, ERROR_INVALID_NAME},
        {"empty", u"", nullptr, ERROR_PATH_NOT_FOUND},
    };
    for (const PathCase &c : cases) {
        char host[4096];
        SetLastError(0);
        BOOL ok = PLAT_MapPath(c.path, host, sizeof host);
        if (!c.host) {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_EQ(GetLastError(), c.error) << c.name;
            continue;
        }
        ASSERT_TRUE(ok) << c.name << ": error " << GetLastError();
        EXPECT_EQ(std::string(host), m.Root() + "/" + c.host) << c.name;
    }
    char small[8];
    EXPECT_FALSE(PLAT_MapPath(u"C:\\WINDOWS", small, sizeof small));
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
}

TEST(Path, FullPath)
{
    WCHAR full[MAX_PATH];
    ASSERT_TRUE(PLAT_FullPath(u"c:/windows//system32/../Fonts/", full, MAX_PATH));
    EXPECT_EQ(std::u16string(full), u"C:\\windows\\Fonts");
    ASSERT_TRUE(PLAT_FullPath(u"\\", full, MAX_PATH));
    EXPECT_EQ(std::u16string(full), u"C:\\");
    EXPECT_FALSE(PLAT_FullPath(u"C:\\WINDOWS", full, 5));
}

TEST(Path, LayoutOfANewMachine)
{
    TestMachine m;
    for (const char *d : {"c/WINDOWS/system32/spool/drivers/w32x86/3", "c/WINDOWS/Fonts",
                          "c/WINDOWS/Temp", "registry", "spooler"}) {
        struct stat st;
        EXPECT_EQ(stat((m.Root() + "/" + d).c_str(), &st), 0) << d;
    }
    EXPECT_EQ(std::string(PLAT_MachineRoot()), m.Root());
}

}  // namespace
