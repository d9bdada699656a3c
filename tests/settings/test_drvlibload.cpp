// Loading modules: the driver directory's folders in their order by system, and nothing from
// anywhere else.
#include "tests/settings/drvlibtest.h"

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Where a copy of the probe module can lie.
enum Place : unsigned {
    IN_3 = 1,        // the driver directory's folder 3
    IN_2 = 2,        // its folder 2
    IN_TOP = 4,      // the driver directory itself
    ELSEWHERE = 8,   // C:\ELSEWHERE
    IN_SYSTEM = 16,  // the system directory, which a bare name's search would reach
    IN_CWD = 32,     // C:\, the process's current directory
};

const struct {
    Place place;
    const char16_t *dir;
} kPlaces[] = {
    {IN_3, PLAT_DRIVER_DIR u"\\3"}, {IN_2, PLAT_DRIVER_DIR u"\\2"}, {IN_TOP, PLAT_DRIVER_DIR},
    {ELSEWHERE, u"C:\\ELSEWHERE"},  {IN_SYSTEM, PLAT_SYSTEM_DIR},   {IN_CWD, u"C:"},
};

#define PROBE u"DRVPROBE.DLL"

class LoadLibraryTest : public DrvLibTest {
protected:
    // Puts copies of the probe module at the places given, and only there.
    void PlaceCopies(unsigned places)
    {
        for (const auto &p : kPlaces) {
            std::u16string path = std::u16string(p.dir) + u"\\" + PROBE;
            std::string host = HostOf(path);
            if (places & p.place) {
                HostMakeFolders(host);
                machine_.Install(KTQ_DRVPROBE_PATH, path);
            } else {
                unlink(host.c_str());
            }
        }
    }
    // The place a module was loaded from, 0 for none; the module is unloaded again.
    unsigned PlaceOf(HMODULE h)
    {
        if (!h)
            return 0;
        WCHAR name[MAX_PATH];
        DWORD cch = GetModuleFileNameW(h, name, MAX_PATH);
        FreeLibrary(h);
        if (cch == 0 || cch >= MAX_PATH)
            return ~0u;
        for (const auto &p : kPlaces) {
            std::u16string path = std::u16string(p.dir) + u"\\" + PROBE;
            if (lstrcmpiW(path.c_str(), name) == 0)
                return p.place;
        }
        ADD_FAILURE() << "loaded from an unknown place";
        return ~0u;
    }
};

TEST_F(LoadLibraryTest, DriverDirectoryFoldersInOrder)
{
    const std::u16string drv = PLAT_DRIVER_DIR;
    struct Row {
        const char *name;
        WindowsVersionCode code;
        unsigned copies;
        std::u16string path;
        unsigned loaded;  // 0: nothing loads
    } rows[] = {
        {"XP: folder 3 first", WVC_WINXP, IN_3 | IN_2 | IN_TOP, PROBE, IN_3},
        {"XP: then folder 2", WVC_WINXP, IN_2 | IN_TOP, PROBE, IN_2},
        {"XP: then the top", WVC_WINXP, IN_TOP, PROBE, IN_TOP},
        {"2000: folder 3", WVC_WIN2000, IN_3 | IN_2, PROBE, IN_3},
        {"Vista: folder 3", WVC_VISTA, IN_3 | IN_TOP, PROBE, IN_3},
        {"NT 4.0 has no folder 3", WVC_NT40, IN_3 | IN_2, PROBE, IN_2},
        {"NT 4.0, only in folder 3", WVC_NT40, IN_3, PROBE, 0},
        {"other system: NT rules", WVC_OTHER, IN_3 | IN_TOP, PROBE, IN_TOP},
        {"98: folder 2", WVC_WIN98, IN_3 | IN_2 | IN_TOP, PROBE, IN_2},
        {"98: then the top", WVC_WIN98, IN_3 | IN_TOP, PROBE, IN_TOP},
        {"a path in the driver directory loads as given", WVC_WINXP, IN_3 | IN_2,
         drv + u"\\2\\" PROBE, IN_2},
        {"written in another case", WVC_WINXP, IN_3 | IN_2,
         u"c:\\windows\\SYSTEM32\\Spool\\Drivers\\W32X86\\2\\drvprobe.dll", IN_2},
        {"with forward slashes", WVC_WINXP, IN_3 | IN_2,
         u"C:/WINDOWS/system32/spool/drivers/w32x86/2/DRVPROBE.DLL", IN_2},
        {"a missing path in the driver directory: its name", WVC_WINXP, IN_2 | IN_TOP,
         drv + u"\\3\\" PROBE, IN_2},
        {"98: a path in the driver directory loads as given", WVC_WIN98, IN_3, drv + u"\\3\\" PROBE,
         IN_3},
        {"a path elsewhere: its name from the driver directory", WVC_WINXP, ELSEWHERE | IN_TOP,
         u"C:\\ELSEWHERE\\" PROBE, IN_TOP},
        {"a path elsewhere is never loaded", WVC_WINXP, ELSEWHERE, u"C:\\ELSEWHERE\\" PROBE, 0},
        {"98: a path elsewhere has no fallbacks", WVC_WIN98, ELSEWHERE | IN_2,
         u"C:\\ELSEWHERE\\" PROBE, 0},
        {"a relative path: its name", WVC_WINXP, IN_3 | ELSEWHERE, u"ELSEWHERE\\" PROBE, IN_3},
        {"never the search path or current directory", WVC_WINXP, IN_SYSTEM | IN_CWD, PROBE, 0},
        {"a '..' part is refused", WVC_WINXP, IN_3, drv + u"\\3\\..\\3\\" PROBE, 0},
        {"a '..' part is refused, relative", WVC_WINXP, IN_3, u"..\\" PROBE, 0},
    };
    for (const Row &r : rows) {
        SetSystemCode(r.code);
        PlaceCopies(r.copies);
        EXPECT_EQ(PlaceOf(DRVLIB_LoadLibrary(r.path.c_str())), r.loaded) << r.name;
    }
    EXPECT_EQ(DRVLIB_LoadLibrary(u""), nullptr);
    EXPECT_EQ(DRVLIB_LoadLibrary(nullptr), nullptr);
}

TEST_F(LoadLibraryTest, NamedModulesOnlyByBareName)
{
    const std::u16string drv = PLAT_DRIVER_DIR;
    PlaceCopies(IN_3 | IN_2 | ELSEWHERE | IN_SYSTEM | IN_CWD);
    struct Row {
        const char *name;
        std::u16string module;
        unsigned loaded;
    } rows[] = {
        {"bare name", PROBE, IN_3},
        {"bare name in another case", u"drvprobe.dll", IN_3},
        {"a directory", u"ELSEWHERE\\" PROBE, 0},
        {"a forward slash", u"3/" PROBE, 0},
        {"a full path, even in the driver directory", drv + u"\\3\\" PROBE, 0},
        {"a drive", u"C:" PROBE, 0},
        {"a parent", u"..\\" PROBE, 0},
        {"a root", u"\\" PROBE, 0},
        {"dot dot alone", u"..", 0},
        {"dot alone", u".", 0},
        {"a name no file has", u"NOSUCH.DLL", 0},
    };
    for (const Row &r : rows)
        EXPECT_EQ(PlaceOf(DRVLIB_LoadDriverModule(r.module.c_str())), r.loaded) << r.name;
    EXPECT_EQ(DRVLIB_LoadDriverModule(u""), nullptr);
    EXPECT_EQ(DRVLIB_LoadDriverModule(nullptr), nullptr);
}

TEST_F(LoadLibraryTest, LoadedModuleWorks)
{
    PlaceCopies(IN_3);
    HMODULE h = DRVLIB_LoadDriverModule(PROBE);
    ASSERT_NE(h, nullptr) << GetLastError();
    typedef LONG(WINAPI * PFNANSWER)(void);
    PFNANSWER pfn = PLAT_ProcCast<PFNANSWER>(GetProcAddress(h, "ProbeAnswer"));
    ASSERT_NE(pfn, nullptr);
    EXPECT_EQ(pfn(), 42);
    EXPECT_TRUE(FreeLibrary(h));
}

}  // namespace
