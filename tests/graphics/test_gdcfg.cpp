// The graphics module's loading of the stored configuration: the bytes the interface module
// stored read back into the same configuration, the form chosen by the settings' recorded
// system, damaged forms refused with nothing left behind, the cache reused and reloaded, and
// paper numbers resolved without adding forms.
#include "graphics/gdpdev.h"
#include "settings/cfgcacheread.h"
#include "tests/graphics/gdcfgfix.h"
#include "tests/support/allocsweep.h"
#include "tests/support/cfgdamage.h"

#include <functional>
#include <set>

namespace {

class GdCfgLoad : public GdStoredCfg {};

// Whether the process block holds no section block.
bool NoSections()
{
    if (!ghCfg)
        return true;
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++)
        if (CfgSlot(ghCfg, k).hData)
            return false;
    return true;
}

// What the interface module stored, in either form, is what the graphics module holds after
// loading it, section for section.
TEST_F(GdCfgLoad, StoredFormsReadBackAsTheInterfaceModuleHoldsThem)
{
    struct Row {
        const char *name;
        bool fFile;
        WORD code;
    } rows[] = {{"printer data", false, WVC_WINXP}, {"cache file", true, WVC_WINME}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const std::string stored = StoreAsInterface(r.fFile);
        PrivateDevmode *pdm = Settings(r.code);
        ASSERT_TRUE(RetrieveDeviceInfo(pdm, DRVLIBTEST_DATAFILE));
        EXPECT_EQ(pdm->hCfg, ghCfg);
        EXPECT_EQ(CfgContent(ghCfg), stored);
        // The readers of the module answer from it.
        EXPECT_EQ(CfgGetROMFontCount(pdm), 80);
        DiscardDeviceInfo(nullptr, TRUE);
    }
}

// The form follows the system the settings were recorded on, not the running one (Windows
// XP): with only that form stored the load works, with only the other one it fails.
TEST_F(GdCfgLoad, FormChosenBySystemRecordedInTheSettings)
{
    struct Row {
        WORD code;
        bool fRegistry;
    } rows[] = {{WVC_NT40, true},  {WVC_WIN2000, true}, {WVC_WINXP, true},  {WVC_WIN2003, true},
                {WVC_VISTA, true}, {WVC_WIN95, false},  {WVC_WIN98, false}, {WVC_WINME, false},
                {WVC_NT351, false}, {WVC_WIN32S, false}, {WVC_OTHER, false}};
    for (const Row &r : rows) {
        for (bool fOnlyItsForm : {true, false}) {
            SCOPED_TRACE(testing::Message() << "code " << r.code << (fOnlyItsForm ? ", its form" : ", the other form"));
            BreakStoredForms();
            StoreAsInterface(r.fRegistry != fOnlyItsForm);
            if (r.fRegistry != fOnlyItsForm)
                PutRegData({1});
            else
                DeleteFileW(GDCFG_BINARY);
            PrivateDevmode *pdm = Settings(r.code);
            EXPECT_EQ(RetrieveDeviceInfo(pdm, DRVLIBTEST_DATAFILE), fOnlyItsForm);
            DiscardDeviceInfo(nullptr, TRUE);
        }
    }
}

// Every damage to either stored form is refused: no configuration, no section block, the
// settings' handle cleared; the good form then loads again.
TEST_F(GdCfgLoad, DamagedStoredFormsRefused)
{
    struct Form {
        const char *name;
        WORD code;
        size_t slots, stride;
        std::function<std::vector<BYTE>()> get;
        std::function<void(const std::vector<BYTE> &)> put;
    } forms[] = {
        {"printer data", WVC_WINXP, CFGDAMAGE_REG_SLOTS, CFGDAMAGE_REG_STRIDE, [&] { return RegData(); },
         [&](const std::vector<BYTE> &b) { PutRegData(b); }},
        {"cache file", WVC_WINME, CFGDAMAGE_FILE_SLOTS, CFGDAMAGE_FILE_STRIDE, [&] { return FileData(); },
         [&](const std::vector<BYTE> &b) { PutFileData(b); }},
    };
    for (const Form &f : forms) {
        const std::string stored = StoreAsInterface(f.code == WVC_WINME);
        const std::vector<BYTE> good = f.get();
        for (const CfgDamage &d : kCfgDamage) {
            SCOPED_TRACE(std::string(f.name) + ", " + d.name);
            std::vector<BYTE> bad = good;
            d.apply(bad, f.slots, f.stride);
            f.put(bad);
            PrivateDevmode *pdm = Settings(f.code);
            EXPECT_FALSE(RetrieveDeviceInfo(pdm, DRVLIBTEST_DATAFILE));
            EXPECT_EQ(pdm->hCfg, nullptr);
            EXPECT_TRUE(NoSections());
            EXPECT_EQ(CfgGetROMFontCount(pdm), 0) << "no reader answers";
            f.put(good);
            ASSERT_TRUE(RetrieveDeviceInfo(pdm, DRVLIBTEST_DATAFILE));
            EXPECT_EQ(CfgContent(ghCfg), stored);
            DiscardDeviceInfo(nullptr, TRUE);
        }
    }
}

// A cache file one byte short leaves no configuration at all.
TEST_F(GdCfgLoad, ShortCacheFileLeavesNoConfiguration)
{
    StoreAsInterface(true);
    std::vector<BYTE> b = FileData();
    b.pop_back();
    PutFileData(b);
    PrivateDevmode *pdm = Settings(WVC_WINME);
    EXPECT_FALSE(RetrieveDeviceInfo(pdm, DRVLIBTEST_DATAFILE));
    EXPECT_EQ(ghCfg, nullptr);
    EXPECT_EQ(pdm->hCfg, nullptr);
}

// Further settings of the same printer (same model or same path) find the configuration valid
// and load nothing: they work with both stored forms gone.
TEST_F(GdCfgLoad, SecondSettingsOfThePrinterLoadNothing)
{
    const std::string stored = StoreAsInterface(false);
    ASSERT_TRUE(RetrieveDeviceInfo(Settings(), DRVLIBTEST_DATAFILE));
    BreakStoredForms();
    PrivateDevmode *sameModel = Settings(WVC_WINXP);
    EXPECT_TRUE(RetrieveDeviceInfo(sameModel, nullptr));
    EXPECT_EQ(sameModel->hCfg, ghCfg);
    PrivateDevmode *samePath = Settings(WVC_WINXP, "KTV Other");
    EXPECT_TRUE(RetrieveDeviceInfo(samePath, DRVLIBTEST_DATAFILE));
    EXPECT_EQ(CfgContent(ghCfg), stored);
    // Another model and no path: a reload, which now fails.
    EXPECT_FALSE(RetrieveDeviceInfo(Settings(WVC_WINXP, "KTV Other"), nullptr));
}

// A load that fails for another description forgets whose configuration the block held: the
// first description's settings then load it again instead of finding an empty block valid.
TEST_F(GdCfgLoad, FailedLoadForAnotherPrinterForgetsTheFirst)
{
    const std::string stored = StoreAsInterface(false);
    PrivateDevmode *a = Settings();
    ASSERT_TRUE(RetrieveDeviceInfo(a, DRVLIBTEST_DATAFILE));
    PrivateDevmode *b = Settings(WVC_WINME, "KTV Other");
    EXPECT_FALSE(RetrieveDeviceInfo(b, KTQ_DRIVER_DIR u"OTHER.PDD"));
    EXPECT_TRUE(RetrieveDeviceInfo(a, DRVLIBTEST_DATAFILE));
    EXPECT_EQ(CfgContent(ghCfg), stored);
    EXPECT_EQ(CfgGetROMFontCount(a), 80);
}

// Without a path the description path is the one of the PDEV the settings name, and only a
// PDEV block of this module is followed.
TEST_F(GdCfgLoad, PathOfTheSettingsPdev)
{
    StoreAsInterface(false);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PDEV));
    PDEV *pdev = (PDEV *)GlobalLock(h);
    ASSERT_NE(pdev, nullptr);
    WCHAR szPath[] = DRVLIBTEST_DATAFILE;
    pdev->pwszDataFile = szPath;
    struct Row {
        const char *name;
        void *pDevice;
        bool fSigned;
        bool fLoads;
    } rows[] = {{"a PDEV", pdev, true, true},
                {"a block without signatures", pdev, false, false},
                {"no PDEV", nullptr, true, false},
                {"not a block", szPath, true, false}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        pdev->dwSignature = pdev->dwSignature2 = r.fSigned ? PDEV_SIGNATURE : 0;
        PrivateDevmode *pdm = Settings(WVC_WINXP, "");
        pdm->pDevice = r.pDevice;
        EXPECT_EQ(RetrieveDeviceInfo(pdm, nullptr), r.fLoads);
        DiscardDeviceInfo(nullptr, TRUE);
    }
    GlobalUnlock(h);
    GlobalFree(h);
}

// The graphics module numbers the papers from the spooler's forms and its own numbers, and
// never adds a form.
TEST_F(GdCfgLoad, PaperNumbersResolvedWithoutAddingForms)
{
    StoreAsInterface(false, true);  // stored, no form added
    const DWORD cForms = FormCount();
    PrivateDevmode *pdm = Settings();
    ASSERT_TRUE(RetrieveDeviceInfo(pdm, DRVLIBTEST_DATAFILE));
    EXPECT_EQ(FormCount(), cForms);
    const SectInfo s = CfgSlot(ghCfg, CFGSECT_PAPER_ID);
    EXPECT_EQ(s.nUpdateType, CFGUPD_NONE);
    ASSERT_GT(s.nCount, 5);
    std::vector<BYTE> b = CfgSectionBytes(ghCfg, CFGSECT_PAPER_ID);
    std::set<SHORT> ids;
    for (LONG i = 0; i < s.nCount; i++) {
        SHORT id;
        memcpy(&id, b.data() + 2 * i, 2);
        EXPECT_NE(id, 0) << "paper " << i;
        EXPECT_TRUE(ids.insert(id).second) << "paper " << i << " number " << id;
    }
    // The two papers no built-in form matches get numbers of their own, not added forms.
    EXPECT_TRUE(ids.count(PAPERID_PRIVATE) && ids.count(PAPERID_PRIVATE + 1));
    EXPECT_EQ(GetPaperID(pdm, 0), 1) << "Letter is the first built-in form";
}

// Memory running out at every allocation of either load: the load fails with no section block
// and nothing else left behind, and the run with every allocation granted loads.
TEST_F(GdCfgLoad, MemoryRunsOutWhileLoadingEitherForm)
{
    for (WORD code : {(WORD)WVC_WINXP, (WORD)WVC_WINME}) {
        SCOPED_TRACE(code);
        const std::string stored = StoreAsInterface(code == WVC_WINME);
        PrivateDevmode *pdm = Settings(code);
        AllocSweep sweep;
        int cFailed = 0;
        while (sweep.Next()) {
            const LONG live = PLAT_GlobalLiveBlocks();
            BOOL ok = sweep.Run([&] { return RetrieveDeviceInfo(pdm, DRVLIBTEST_DATAFILE); });
            // Whole or nothing: a load that survives a failure (the path it records is kept
            // from before) holds the whole configuration.
            if (ok)
                EXPECT_EQ(CfgContent(ghCfg), stored) << "allocation " << sweep.K();
            else
                EXPECT_TRUE(NoSections()) << "allocation " << sweep.K();
            EXPECT_TRUE(ok || sweep.Failed());
            cFailed += !ok;
            DiscardDeviceInfo(nullptr, TRUE);
            EXPECT_EQ(PLAT_GlobalLiveBlocks(), live) << "allocation " << sweep.K();
        }
        EXPECT_GT(sweep.Allocations(), 53);
        EXPECT_GT(cFailed, 53);
    }
}

}  // namespace
