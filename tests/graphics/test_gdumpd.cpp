// Finding the spool-side module by the name derived from the graphics module's own, loading it
// from the same directory, and binding its seven entry points.
#include "graphics/gdumpd.h"
#include "tests/graphics/gdfixture.h"

namespace {

struct NameCase {
    const char *name;
    const char16_t *own;
    const char16_t *derived;  // NULL: no name
};

const NameCase kNames[] = {
    {"the module's own name", u"C:\\DRV\\3\\KTQLGa3.DLL", u"C:\\DRV\\3\\KTQLDSa3.DLL"},
    {"prefix in lower case", u"C:\\DRV\\ktqlgx9.dll", u"C:\\DRV\\KTQLDSx9.dll"},
    {"prefix in mixed case", u"C:\\DRV\\KtQlGa3.Dll", u"C:\\DRV\\KTQLDSa3.Dll"},
    {"only two characters after the prefix are kept", u"C:\\DRV\\KTQLGa3xyz.DLL", u"C:\\DRV\\KTQLDSa3.DLL"},
    {"one character after the prefix", u"C:\\DRV\\KTQLGx.DLL", u"C:\\DRV\\KTQLDSx.DLL"},
    {"the prefix alone", u"C:\\DRV\\KTQLG.DLL", u"C:\\DRV\\KTQLDS.DLL"},
    {"no extension keeps none", u"C:\\DRV\\KTQLGa3", u"C:\\DRV\\KTQLDSa3"},
    {"any other name", u"C:\\DRV\\printer.dll", u"C:\\DRV\\printer.UPD"},
    {"shorter than the prefix", u"C:\\DRV\\KTQL.DLL", u"C:\\DRV\\KTQL.UPD"},
    {"a prefix inside the name is not one", u"C:\\DRV\\XKTQLGa3.DLL", u"C:\\DRV\\XKTQLGa3.UPD"},
    {"a dot in the directory is no extension", u"C:\\DRV.X\\printer", u"C:\\DRV.X\\printer.UPD"},
    {"the last dot starts the extension", u"C:\\DRV\\KTQLGa3.old.DLL", u"C:\\DRV\\KTQLDSa3.DLL"},
    {"forward slashes", u"C:/drv/KTQLGa3.so", u"C:/drv/KTQLDSa3.so"},
    {"a drive and no directory", u"C:KTQLGa3.DLL", u"C:KTQLDSa3.DLL"},
    {"a bare name", u"KTQLGa3.DLL", u"KTQLDSa3.DLL"},
};

// Each own path is handed over in a block of exactly its size, so reading past the name (for
// the characters after a prefix that is not all there) is caught.
TEST(UmpdName, DerivedFromTheModulesOwnName)
{
    for (const NameCase &c : kNames) {
        SCOPED_TRACE(c.name);
        std::u16string own = c.own;
        std::vector<WCHAR> exact(own.begin(), own.end());
        exact.push_back(0);
        WCHAR out[600];
        ASSERT_TRUE(DeriveUMPDModName(exact.data(), out, 600));
        EXPECT_EQ(std::u16string(out), std::u16string(c.derived));
    }
}

TEST(UmpdName, ANameThatDoesNotFitIsRefused)
{
    WCHAR out[16];
    EXPECT_FALSE(DeriveUMPDModName(u"C:\\DRV\\KTQLGa3.DLL", out, 16));
    EXPECT_TRUE(DeriveUMPDModName(u"C:\\KTQLGa3.DLL", out, 16)) << "15 characters and the terminator";
    EXPECT_EQ(std::u16string(out), u"C:\\KTQLDSa3.DLL");
    EXPECT_FALSE(DeriveUMPDModName(u"C:\\KTQLGa3.DLL", out, 15));
    EXPECT_TRUE(DeriveUMPDModName(u"C:\\printer.DLL", out, 15));
    EXPECT_FALSE(DeriveUMPDModName(u"C:\\printer.DLL", out, 14)) << "C:\\printer.UPD needs 15";
    EXPECT_FALSE(DeriveUMPDModName(nullptr, out, 16));
}

const char *const kEntries[] = {"DrvSplStartDoc", "DrvSplStartPage", "DrvSplEndPage",     "DrvSplEndDoc",
                                "DrvSplClose",    "DrvSplAbort",     "DrvSplWritePrinter"};

// The slots in UMPDfn order.
std::vector<bool> Slots()
{
    return {UMPDfn.pfnStartDoc != nullptr, UMPDfn.pfnStartPage != nullptr, UMPDfn.pfnEndPage != nullptr,
            UMPDfn.pfnEndDoc != nullptr,   UMPDfn.pfnClose != nullptr,     UMPDfn.pfnAbort != nullptr,
            UMPDfn.pfnWritePrinter != nullptr};
}

class UmpdBindTest : public GdMachine {};

// The recording module and each variant that lacks one entry point, loaded for real under the
// derived name beside the installed graphics module.
TEST_F(UmpdBindTest, TheSevenEntryPointsAreBoundAndAMissingOneStaysNull)
{
    struct Variant {
        std::string file;
        int missing;  // slot, -1 none
    };
    std::vector<Variant> variants = {{KTQ_SPLREC_PATH, -1}};
    for (int i = 0; i < 7; i++)
        variants.push_back({std::string(KTQ_SPLREC_DIR) + "/SPLREC_NO_" + kEntries[i] + ".DLL", i});
    // Each pair under names of its own, so no module file is replaced while loaded.
    for (size_t i = 0; i < variants.size(); i++) {
        const Variant &v = variants[i];
        SCOPED_TRACE(v.file);
        std::u16string tag = u"v";
        tag += (char16_t)(u'0' + i);
        std::u16string gdName = KTQ_DRIVER_DIR u"KTQLG" + tag + u".DLL";
        std::u16string spoolName = KTQ_DRIVER_DIR u"KTQLDS" + tag + u".DLL";
        std::u16string gd = machine_.Install(KTQ_MODULE_DIR "/KTQLGa3.DLL", gdName);
        machine_.Install(v.file, spoolName);
        HMODULE h = LoadLibraryW(gd.c_str());
        ASSERT_NE(h, nullptr);
        ghInstance = (HINSTANCE)h;
        BindUMPDMod();
        ASSERT_NE(hUMPDMod, nullptr);
        std::vector<bool> want(7, true);
        if (v.missing >= 0)
            want[(size_t)v.missing] = false;
        EXPECT_EQ(Slots(), want);
        // Each bound slot is that module's own export of the name.
        if (UMPDfn.pfnStartDoc) {
            EXPECT_EQ(UMPDfn.pfnStartDoc,
                      PLAT_ProcCast<PFN_UMPDStartDoc>(GetProcAddress(hUMPDMod, "DrvSplStartDoc")));
        }
        if (UMPDfn.pfnWritePrinter) {
            EXPECT_EQ(UMPDfn.pfnWritePrinter,
                      PLAT_ProcCast<PFN_UMPDWritePrinter>(GetProcAddress(hUMPDMod, "DrvSplWritePrinter")));
        }
        UnbindUMPDMod();
        EXPECT_EQ(hUMPDMod, nullptr);
        EXPECT_EQ(Slots(), std::vector<bool>(7, false)) << "unloading clears the slots";
        EXPECT_EQ(GetModuleHandleW(spoolName.c_str()), nullptr) << "and unloads the module";
        FreeLibrary(h);
    }
}

TEST_F(UmpdBindTest, BindingCallsTheBoundModule)
{
    Bind();
    HANDLE job = UMPDfn.pfnStartDoc(hPrinter_, 1);
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(UMPDfn.pfnStartPage(job));
    UMPDfn.pfnClose(job);
    EXPECT_EQ(spool_->Calls(),
              (std::vector<std::string>{"DrvSplStartDoc", "DrvSplStartPage", "DrvSplClose"}));
    EXPECT_EQ(spool_->Events()[0].hPrinter, hPrinter_);
}

TEST_F(UmpdBindTest, AMissingModuleLeavesEverySlotNull)
{
    ghInstance = (HINSTANCE)hGd_;
    BindUMPDMod();
    EXPECT_EQ(hUMPDMod, nullptr);
    EXPECT_EQ(Slots(), std::vector<bool>(7, false));
    EXPECT_FALSE(InitUmpdSplFuncs(nullptr));
    EXPECT_EQ(LoadUMPDMod((HINSTANCE)(UINT_PTR)0x1234), nullptr) << "a handle that is no module";
}

// Graphics modules installed under other names find their spool-side modules by the same rule.
TEST_F(UmpdBindTest, OtherOwnNamesLoadTheirDerivedNames)
{
    struct Case {
        const char16_t *gd;
        const char16_t *spool;
    } cases[] = {
        {u"ktqlgy7.dll", u"KTQLDSy7.dll"},
        {u"printer.dll", u"printer.UPD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.gd, c.gd + std::u16string(c.gd).size()));
        std::u16string gd =
            machine_.Install(KTQ_MODULE_DIR "/KTQLGa3.DLL", KTQ_DRIVER_DIR + std::u16string(c.gd));
        machine_.Install(KTQ_SPLREC_PATH, KTQ_DRIVER_DIR + std::u16string(c.spool));
        HMODULE h = LoadLibraryW(gd.c_str());
        ASSERT_NE(h, nullptr);
        HMODULE spool = LoadUMPDMod((HINSTANCE)h);
        ASSERT_NE(spool, nullptr);
        WCHAR path[600];
        ASSERT_NE(GetModuleFileNameW(spool, path, 600), 0u);
        EXPECT_EQ(std::u16string(path), KTQ_DRIVER_DIR + std::u16string(c.spool));
        FreeUMPDMod(spool);
        FreeLibrary(h);
    }
}

}  // namespace
