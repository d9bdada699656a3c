// The three modules load through the platform's loader, answer their exports, and keep their
// process-wide state to themselves.
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_test.h"
#include "platform/kernel/platform.h"
#include "tests/testmachine.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TestMachine &Machine()
{
    static TestMachine machine;
    return machine;
}

// Installs the module into the driver directory of the test machine; returns its path there.
std::u16string ModulePath(const char *file)
{
    return Machine().InstallDriverFile(std::string(KTQ_MODULE_DIR) + "/" + file);
}

struct ModuleCase {
    const char *file;
    const char *exported;  // a name the .def lists
};

const ModuleCase kModules[] = {
    {"KTQLGa3.DLL", "DllEntryPoint"},
    {"KTQLDSa3.DLL", nullptr},
    {"KTQLIFa3.DLL", "DllInitialize"},
};

TEST(Modules, EachLoadsAndExportsItsDefNames)
{
    for (const ModuleCase &c : kModules) {
        LONG handles = PLAT_LiveHandles();
        HMODULE h = LoadLibraryW(ModulePath(c.file).c_str());
        ASSERT_NE(h, nullptr) << c.file << ": error " << GetLastError();
        EXPECT_EQ(PLAT_LiveHandles(), handles + 2) << c.file << ": attach creates two mutexes";
        if (c.exported) {
            EXPECT_NE(GetProcAddress(h, c.exported), nullptr) << c.file;
        }
        EXPECT_EQ(GetProcAddress(h, "ghCfg"), nullptr) << c.file;
        EXPECT_TRUE(FreeLibrary(h)) << c.file;
        EXPECT_EQ(PLAT_LiveHandles(), handles) << c.file << ": detach closes what attach made";
    }
}

// Each module holds its own configuration mutexes. Were the globals shared between modules,
// the later attach would overwrite the earlier one's handles, and the detaches would close one
// pair twice and leak the other.
TEST(Modules, StateIsNotSharedBetweenModules)
{
    LONG handles = PLAT_LiveHandles();
    HMODULE a = LoadLibraryW(ModulePath("KTQLDSa3.DLL").c_str());
    HMODULE b = LoadLibraryW(ModulePath("KTQLIFa3.DLL").c_str());
    HMODULE c = LoadLibraryW(ModulePath("KTQLGa3.DLL").c_str());
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_EQ(PLAT_LiveHandles(), handles + 6);

    // No global of a subsystem library is visible from outside a module.
    std::string dir = Machine().Root() + "/c/WINDOWS/system32/spool/drivers/w32x86/3";
    for (const char *file : {"KTQLDSa3.DLL", "KTQLIFa3.DLL", "KTQLGa3.DLL"}) {
        void *dl = dlopen((dir + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        ASSERT_NE(dl, nullptr) << file;
        EXPECT_EQ(dlsym(dl, "ghCfg"), nullptr) << file;
        EXPECT_EQ(dlsym(dl, "ghCFGMutex"), nullptr) << file;
        EXPECT_NE(dlsym(dl, "KTQ_ExportTable"), nullptr) << file;
        dlclose(dl);
    }

    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(PLAT_LiveHandles(), handles + 4);
    EXPECT_TRUE(FreeLibrary(c));
    EXPECT_TRUE(FreeLibrary(b));
    EXPECT_EQ(PLAT_LiveHandles(), handles);
}

}  // namespace
