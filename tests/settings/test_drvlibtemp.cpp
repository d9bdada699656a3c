// The temporary directory: kept on a drive that can hold files, else the Windows directory;
// a full disk, a missing drive and drives of each type.
#include "tests/settings/drvlibtest.h"

#include <sys/stat.h>

#include <string>

namespace {

class TempPath : public DrvLibTest {
protected:
    void TearDown() override
    {
        PLAT_SetTempPath(nullptr);
        for (WCHAR c : std::u16string(u"DEFNQRU"))
            PLAT_SetDriveType(c, PLAT_DRIVE_DEFAULT);
        PLAT_SetDiskFree(-1);
        DrvLibTest::TearDown();
    }
    // Makes a drive exist in the machine root.
    void MakeDrive(char letter)
    {
        ASSERT_EQ(mkdir((machine_.Root() + "/" + letter).c_str(), 0755), 0);
    }
};

TEST_F(TempPath, ChoiceByDrive)
{
    MakeDrive('e');
    MakeDrive('n');
    MakeDrive('r');
    MakeDrive('d');
    PLAT_SetDriveType(u'E', DRIVE_REMOVABLE);
    PLAT_SetDriveType(u'N', DRIVE_REMOTE);
    PLAT_SetDriveType(u'R', DRIVE_RAMDISK);
    PLAT_SetDriveType(u'D', DRIVE_CDROM);
    PLAT_SetDriveType(u'U', DRIVE_UNKNOWN);
    PLAT_SetDriveType(u'F', DRIVE_FIXED);  // a fixed drive that is not there
    struct Row {
        const char *name;
        LPCWSTR temp;  // NULL: the machine's own
        LONGLONG cbFree;
        const char16_t *result;
    } rows[] = {
        {"the machine's own", nullptr, -1, u"C:\\WINDOWS\\Temp"},
        {"C:\\TEMP\\", u"C:\\TEMP\\", -1, u"C:\\TEMP"},
        {"full disk: the drive still answers", nullptr, 0, u"C:\\WINDOWS\\Temp"},
        {"nearly full disk", u"C:\\TEMP\\", 512, u"C:\\TEMP"},
        {"removable", u"E:\\TMP\\", -1, u"E:\\TMP"},
        {"remote", u"N:\\SCRATCH\\", -1, u"N:\\SCRATCH"},
        {"RAM disk", u"R:\\", -1, u"R:"},
        {"CD-ROM", u"D:\\TEMP\\", -1, u"C:\\WINDOWS"},
        {"missing drive", u"Q:\\TEMP\\", -1, u"C:\\WINDOWS"},
        {"unknown drive type", u"U:\\TEMP\\", -1, u"C:\\WINDOWS"},
        {"no free-space answer", u"F:\\TEMP\\", -1, u"C:\\WINDOWS"},
        {"missing drive, full disk", u"Q:\\TEMP\\", 0, u"C:\\WINDOWS"},
        {"not a drive path", u"\\\\server\\share\\tmp\\", -1, u"C:\\WINDOWS"},
    };
    for (const Row &r : rows) {
        PLAT_SetTempPath(r.temp);
        PLAT_SetDiskFree(r.cbFree);
        WCHAR buf[MAX_PATH];
        DWORD cch = DRVLIB_GetTempPathW(MAX_PATH, buf);
        EXPECT_EQ(std::u16string(buf), r.result) << r.name;
        EXPECT_EQ(cch, std::u16string(r.result).size()) << r.name;
    }
}

TEST_F(TempPath, ShortBufferGivesTheSystemsAnswer)
{
    // The temporary path does not fit: the size it needs comes back, as the system gives it.
    PLAT_SetTempPath(u"C:\\TEMP\\");
    WCHAR buf[MAX_PATH];
    EXPECT_EQ(DRVLIB_GetTempPathW(5, buf), 9u);
    // The temporary path fits but the Windows directory that replaces it does not.
    MakeDrive('d');
    PLAT_SetDriveType(u'D', DRIVE_CDROM);
    PLAT_SetTempPath(u"D:\\T\\");
    EXPECT_EQ(DRVLIB_GetTempPathW(8, buf), 11u);
}

}  // namespace
