// The graphics module itself, loaded through the platform's loader from a test machine's driver
// directory: its exports, its hook table, and the spool-side module it loads beside itself.
#include "host/hostdrive.h"
#include "platform/engine/plat_ddihook.h"
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_test.h"
#include "platform/kernel/platform.h"
#include "tests/support/leakcheck.h"
#include "tests/support/modproc.h"
#include "tests/support/printer.h"
#include "tests/testmachine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GdModuleTest : public GlobalBlockTest {
protected:
    void SetUp() override
    {
        GlobalBlockTest::SetUp();
        handles_ = PLAT_LiveHandles();
        gd_ = machine_.Install(KTQ_MODULE_DIR "/KTQLGa3.DLL", KTQ_DRIVER_DIR u"KTQLGa3.DLL");
    }
    void TearDown() override
    {
        EXPECT_EQ(GetModuleHandleW(KTQ_DRIVER_DIR u"KTQLGa3.DLL"), nullptr) << "the module was unloaded";
        EXPECT_EQ(GetModuleHandleW(KTQ_DRIVER_DIR u"KTQLDSa3.DLL"), nullptr) << "and so was the spool side";
        EXPECT_EQ(PLAT_LiveHandles(), handles_);
        GlobalBlockTest::TearDown();
    }
    void InstallSpoolSide(const std::string &file)
    {
        machine_.Install(file, KTQ_DRIVER_DIR u"KTQLDSa3.DLL");
    }

    TestMachine machine_;
    std::u16string gd_;
    LONG handles_ = 0;
};

// The host loads and enables the module as the engine does; the module loads its spool-side
// module from its own directory at enable and lets it go at disable.
TEST_F(GdModuleTest, EnablesThroughTheHostAndBindsTheSpoolSideBesideItself)
{
    InstallSpoolSide(KTQ_SPLREC_PATH);
    HOST_DRIVER *drv = nullptr;
    std::string failure;
    ASSERT_TRUE(HOST_LoadDriver(gd_.c_str(), &drv, &failure)) << failure;
    EXPECT_TRUE(drv->fUserMode);
    EXPECT_EQ(drv->ded.iDriverVersion, 0x20000u);
    EXPECT_EQ(drv->ded.c, 29u);
    const ULONG indices[29] = {0,  7,  1,  2,  3,  4,  8,  35, 34, 33, 32, 57, 58, 18, 69,
                               20, 19, 23, 37, 26, 27, 28, 47, 53, 14, 15, 16, 12, 24};
    for (ULONG i = 0; i < 29 && i < drv->ded.c; i++) {
        EXPECT_EQ(drv->ded.pdrvfn[i].iFunc, indices[i]) << "row " << i;
        EXPECT_NE(drv->ded.pdrvfn[i].pfn, nullptr) << "row " << i;
    }
    EXPECT_EQ(drv->aHooks[INDEX_DrvDisableDriver],
              PLAT_ProcCast<PFN>(GetProcAddress(drv->hModule, "DrvDisableDriver")))
        << "the table's DrvDisableDriver is the export";
    HMODULE spool = GetModuleHandleW(KTQ_DRIVER_DIR u"KTQLDSa3.DLL");
    EXPECT_NE(spool, nullptr) << "the spool-side module is loaded";
    EXPECT_NE(GetProcAddress(spool, "SplRecEventCount"), nullptr) << "and it is the one installed";

    // A damaged PDEV is refused by a hook of the table.
    std::vector<BYTE> fake(4876, 0);
    memcpy(fake.data(), "XLCP", 4);
    SURFOBJ so = {};
    so.dhpdev = (DHPDEV)fake.data();
    SetLastError(0);
    EXPECT_FALSE(PLAT_HookCast<PFN_DrvStartPage>(drv->aHooks[INDEX_DrvStartPage])(&so));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    HOST_UnloadDriver(drv);
}

// The module enables without a spool-side module, and with one that lacks an entry point;
// enabling again keeps the one module loaded; disabling unloads it. Each case installs the
// graphics module under a name of its own, which derives a spool-side name of its own.
TEST_F(GdModuleTest, EnablesWithoutOrWithAnIncompleteSpoolSide)
{
    struct Case {
        const char16_t *gd, *spool;
        std::string file;  // empty: none installed
    } cases[] = {
        {u"KTQLGc0.DLL", u"KTQLDSc0.DLL", ""},
        {u"KTQLGc1.DLL", u"KTQLDSc1.DLL", KTQ_SPLREC_DIR "/SPLREC_NO_DrvSplWritePrinter.DLL"},
        {u"KTQLGc2.DLL", u"KTQLDSc2.DLL", KTQ_SPLREC_DIR "/SPLREC_NO_DrvSplStartDoc.DLL"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.empty() ? "no spool-side module" : c.file);
        std::u16string gd = machine_.Install(KTQ_MODULE_DIR "/KTQLGa3.DLL", KTQ_DRIVER_DIR + std::u16string(c.gd));
        std::u16string spoolPath = KTQ_DRIVER_DIR + std::u16string(c.spool);
        if (!c.file.empty())
            machine_.Install(c.file, spoolPath);
        HMODULE h = LoadLibraryW(gd.c_str());
        ASSERT_NE(h, nullptr);
        auto enable = Proc<PFN_DrvEnableDriver>(h, "DrvEnableDriver");
        auto disable = Proc<PFN_DrvDisableDriver>(h, "DrvDisableDriver");
        DRVENABLEDATA ded = {};
        EXPECT_TRUE(enable(0x20000, sizeof ded, &ded));
        EXPECT_EQ(ded.c, 29u);
        EXPECT_TRUE(enable(0x30100, sizeof ded, &ded)) << "again";
        EXPECT_EQ(GetModuleHandleW(spoolPath.c_str()) != nullptr, !c.file.empty());
        // Had the second enable loaded it again, one unload would leave it loaded.
        disable();
        EXPECT_EQ(GetModuleHandleW(spoolPath.c_str()), nullptr) << "disable unloads it";
        EXPECT_TRUE(FreeLibrary(h));
    }
}

TEST_F(GdModuleTest, DetachUnloadsTheSpoolSideWhenTheDriverWasNotDisabled)
{
    InstallSpoolSide(KTQ_SPLREC_PATH);
    HMODULE h = LoadLibraryW(gd_.c_str());
    ASSERT_NE(h, nullptr);
    DRVENABLEDATA ded = {};
    ASSERT_TRUE(Proc<PFN_DrvEnableDriver>(h, "DrvEnableDriver")(0x20000, sizeof ded, &ded));
    ASSERT_NE(GetModuleHandleW(KTQ_DRIVER_DIR u"KTQLDSa3.DLL"), nullptr);
    EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(GdModuleTest, EnableRefusesAnOldEngineOrASmallRecord)
{
    InstallSpoolSide(KTQ_SPLREC_PATH);
    HMODULE h = LoadLibraryW(gd_.c_str());
    ASSERT_NE(h, nullptr);
    auto enable = Proc<PFN_DrvEnableDriver>(h, "DrvEnableDriver");
    struct Case {
        const char *name;
        ULONG version, cj;
        BOOL ok;
        DWORD error;
    } cases[] = {
        {"engine too old", 0x1FFFF, 12, FALSE, ERROR_BAD_DRIVER_LEVEL},
        {"record too small", 0x20000, 11, FALSE, ERROR_BAD_DRIVER_LEVEL},
        {"both too small", 0x10000, 0, FALSE, ERROR_BAD_DRIVER_LEVEL},
        {"the oldest accepted", 0x20000, 12, TRUE, 0},
        {"a newer engine and a larger record", 0x30100, 64, TRUE, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DRVENABLEDATA ded[2] = {};
        SetLastError(0);
        EXPECT_EQ(enable(c.version, c.cj, ded), c.ok);
        if (!c.ok) {
            EXPECT_EQ(GetLastError(), c.error);
            EXPECT_EQ(ded[0].pdrvfn, nullptr) << "nothing handed over";
            EXPECT_EQ(GetModuleHandleW(KTQ_DRIVER_DIR u"KTQLDSa3.DLL"), nullptr) << "nothing loaded";
        } else {
            EXPECT_EQ(ded[0].c, 29u);
        }
    }
    SetLastError(0);
    EXPECT_FALSE(enable(0x20000, 12, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    Proc<PFN_DrvDisableDriver>(h, "DrvDisableDriver")();
    EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(GdModuleTest, QueryDriverInfoSaysUserMode)
{
    HMODULE h = LoadLibraryW(gd_.c_str());
    ASSERT_NE(h, nullptr);
    auto query = Proc<PFN_DrvQueryDriverInfo>(h, "DrvQueryDriverInfo");
    struct Case {
        const char *name;
        DWORD mode;
        DWORD cb;       // of an 8-byte buffer
        BOOL buffer;
        BOOL ok;
        DWORD error;
        DWORD needed;   // 0xEEEEEEEE: left alone
    } cases[] = {
        {"user mode, 4 bytes", DRVQUERY_USERMODE, 4, TRUE, TRUE, 0, 4},
        {"user mode, 8 bytes", DRVQUERY_USERMODE, 8, TRUE, TRUE, 0, 4},
        {"user mode, 3 bytes", DRVQUERY_USERMODE, 3, TRUE, FALSE, ERROR_INSUFFICIENT_BUFFER, 4},
        {"user mode, no buffer", DRVQUERY_USERMODE, 4, FALSE, FALSE, ERROR_INSUFFICIENT_BUFFER, 4},
        {"another query", 2, 8, TRUE, FALSE, ERROR_INVALID_PARAMETER, 0xEEEEEEEE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DWORD buf[2] = {0xEEEEEEEE, 0xEEEEEEEE};
        DWORD needed = 0xEEEEEEEE;
        SetLastError(0);
        EXPECT_EQ(query(c.mode, c.buffer ? buf : nullptr, c.cb, &needed), c.ok);
        EXPECT_EQ(needed, c.needed);
        if (c.ok) {
            EXPECT_EQ(buf[0], 1u);
            EXPECT_EQ(buf[1], 0xEEEEEEEEu) << "only 4 bytes written";
        } else {
            EXPECT_EQ(GetLastError(), c.error);
            EXPECT_EQ(buf[0], 0xEEEEEEEEu);
        }
    }
    DWORD value = 0;
    EXPECT_TRUE(query(DRVQUERY_USERMODE, &value, 4, nullptr)) << "no needed count asked for";
    EXPECT_EQ(value, 1u);
    EXPECT_TRUE(FreeLibrary(h));
}

}  // namespace
