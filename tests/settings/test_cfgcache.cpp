// The process configuration cache: one configuration reused for DEVMODEs of its model or
// calls naming its description, rebuilt for another, failing cleanly when it cannot be
// built or memory runs out, section access that never leaves the configuration lock held,
// and two threads using the cache at once (process mutex, then configuration mutex).
#include "platform/kernel/plat_test.h"
#include "settings/cfgblock.h"
#include "settings/cfgcache.h"
#include "settings/cfgcachepaper.h"
#include "settings/cfgcacheread.h"
#include "settings/cfgglobals.h"
#include "settings/cfglock.h"
#include "settings/cfgsect.h"
#include "settings/cfgstore.h"
#include "settings/cfgupdate.h"
#include "settings/ddistartup.h"
#include "settings/paperid.h"
#include "settings/envmem.h"
#include "tests/settings/drvlibtest.h"
#include "tests/support/allocsweep.h"
#include "tests/support/cfgbuild.h"
#include "tests/support/dmbuild.h"

#include <atomic>
#include <thread>

namespace {

#define CACHETEST_MODEL "KTV Hollis 24"

HANDLE g_hPrinter = nullptr;
std::atomic<int> g_cBuilds{0};
bool g_fFailBuild = false;

// What the plug-in bridge does: the start-up call on ghCfg, then the stored forms.
BOOL TestBuild(PrivateDevmode *pdm, LPCWSTR *, DWORD)
{
    g_cBuilds++;
    HGLOBAL h = DDIStartup();
    if (!h)
        return FALSE;
    pdm->hCfg = h;
    return !g_fFailBuild && DDIReadCfgFile(h, g_hPrinter, pdm, &pdm->bCfgFlags);
}

class CfgCache : public DrvLibPrinterTest {
protected:
    void SetUp() override
    {
        DrvLibPrinterTest::SetUp();
        g_hPrinter = hAdmin_;
        machine_.InstallDriverFile(KTQ_EXAMPLES_DIR "/hollis-common.pdd");
        machine_.Install(KTQ_EXAMPLES_DIR "/hollis24.pdd", DRVLIBTEST_DATAFILE);
        old_ = CfgSetConfigBuilder(TestBuild);
        oldPaper_ = CfgSetPaperIDUpdate(UpdatePaperIDs);
        g_cBuilds = 0;
        g_fFailBuild = false;
        dmA_ = DmBuilder().Model(CACHETEST_MODEL).Build();
        dmB_ = DmBuilder().Model(CACHETEST_MODEL).Build();
        dmOther_ = DmBuilder().Model("KTV Other").Build();
        dmEmpty_ = DmBuilder().Build();
    }
    void TearDown() override
    {
        DiscardDeviceInfo(nullptr, TRUE);
        EXPECT_EQ(ghCfg, nullptr);
        for (PrivateDevmode *p : {dmA_, dmB_, dmOther_, dmEmpty_})
            ENV_FreeDevmode(p);
        CfgSetConfigBuilder(old_);
        CfgSetPaperIDUpdate(oldPaper_);
        g_hPrinter = nullptr;
        DrvLibPrinterTest::TearDown();
    }

    CfgMutexScope mutexes_;
    PFNCFGBUILD old_ = nullptr;
    PFNCFGUPDATE oldPaper_ = nullptr;
    PrivateDevmode *dmA_ = nullptr, *dmB_ = nullptr, *dmOther_ = nullptr, *dmEmpty_ = nullptr;
};

TEST_F(CfgCache, ReusedForItsModelOrPathRebuiltOtherwise)
{
    ASSERT_TRUE(RetrieveDeviceInfo(dmA_, nullptr));
    EXPECT_EQ(dmA_->hCfg, ghCfg);
    EXPECT_NE(ghCfg, nullptr);
    EXPECT_EQ(g_cBuilds, 1);
    ASSERT_TRUE(RetrieveDeviceInfo(dmB_, nullptr)) << "same model, another DEVMODE";
    EXPECT_EQ(dmB_->hCfg, ghCfg);
    EXPECT_EQ(g_cBuilds, 1);

    // Another model without a path: rebuilt every time (the description's model stays).
    ASSERT_TRUE(RetrieveDeviceInfo(dmOther_, nullptr));
    ASSERT_TRUE(RetrieveDeviceInfo(dmOther_, nullptr));
    EXPECT_EQ(g_cBuilds, 3);
    // Naming the same description, in another case, reuses it.
    ASSERT_TRUE(RetrieveDeviceInfo(dmOther_, DRVLIBTEST_DATAFILE));
    EXPECT_EQ(g_cBuilds, 4);
    ASSERT_TRUE(RetrieveDeviceInfo(dmOther_, u"c:\\windows\\SYSTEM32\\spool\\drivers\\w32x86\\3\\model.pdd"));
    EXPECT_EQ(g_cBuilds, 4);
    ASSERT_TRUE(RetrieveDeviceInfo(dmEmpty_, nullptr));
    ASSERT_TRUE(RetrieveDeviceInfo(dmEmpty_, nullptr));
    EXPECT_EQ(g_cBuilds, 6) << "an empty model and no path always rebuild";
    EXPECT_TRUE(ValidCfgModel(dmA_));
    EXPECT_FALSE(ValidCfgModel(dmOther_));
    EXPECT_FALSE(ValidCfgFileName(nullptr));
    EXPECT_FALSE(ValidCfgFileName(u""));
}

TEST_F(CfgCache, FailedBuildLeavesNoConfigurationUntilTheNextSucceeds)
{
    ASSERT_TRUE(RetrieveDeviceInfo(dmA_, DRVLIBTEST_DATAFILE));
    g_fFailBuild = true;
    EXPECT_FALSE(RetrieveDeviceInfo(dmOther_, nullptr));
    EXPECT_EQ(dmOther_->hCfg, nullptr);
    EXPECT_EQ(CfgModel, nullptr);
    EXPECT_EQ(CfgFileName, nullptr);
    EXPECT_EQ(GetAndLockSection(dmA_, CFGSECT_MODEL), nullptr) << "the old model is not reused";
    EXPECT_EQ(GetAndHoldSectionData(dmA_, 0, CFGSECT_PAPER_ID), nullptr);
    EXPECT_EQ(+(CfgSlot(ghCfg, CFGSECT_PAPER_ID).nCount), 0);
    g_fFailBuild = false;
    ASSERT_TRUE(RetrieveDeviceInfo(dmA_, nullptr));
    SectInfo *s = GetAndLockSection(dmA_, CFGSECT_MODEL);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(+(s->nCount), 1);
    ReleaseSectionLock(dmA_);
    // A handle the DEVMODE brought along is never locked.
    CfgSetConfigBuilder([](PrivateDevmode *pdm, LPCWSTR *, DWORD) -> BOOL {
        pdm->hCfg = (HGLOBAL)0x1234;
        return TRUE;
    });
    EXPECT_FALSE(RetrieveDeviceInfo(dmOther_, nullptr));
    EXPECT_EQ(dmOther_->hCfg, nullptr);
}

TEST_F(CfgCache, SectionAccessReleasesTheConfigurationLock)
{
    struct Row {
        const char *name;
        LONG i, k;
        bool found;
    } rows[] = {{"first paper", 0, CFGSECT_PAPER_ID, true},
                {"last paper", 13, CFGSECT_PAPER_ID, true},
                {"past the papers", 14, CFGSECT_PAPER_ID, false},
                {"negative", -1, CFGSECT_PAPER_ID, false},
                {"empty section", 0, CFGSECT_FONTMAP_CODE, false},
                {"no such section", 0, CFG_NUM_SECTIONS, false}};
    for (const Row &r : rows) {
        void *p = GetAndHoldSectionData(dmA_, r.i, r.k);
        EXPECT_EQ(p != nullptr, r.found) << r.name;
        // Another thread can take the configuration lock meanwhile.
        std::thread t([] {
            LockCFGMutex();
            UnLockCFGMutex();
        });
        t.join();
        if (p)
            ReleaseSectionData(dmA_, r.k);
    }
    WORD w;
    const WORD *pw = (const WORD *)GetAndHoldSectionData(dmA_, 0, CFGSECT_PAPER_ID);
    ASSERT_NE(pw, nullptr);
    memcpy(&w, pw, 2);
    EXPECT_EQ(w, 1) << "the first paper, Letter, is the spooler's form 1";
    ReleaseSectionData(dmA_, CFGSECT_PAPER_ID);
    EXPECT_EQ(GetAndLockSection(nullptr, CFGSECT_MODEL), nullptr);
}

TEST_F(CfgCache, MemoryRunsOutWhileRetrieving)
{
    ASSERT_TRUE(RetrieveDeviceInfo(dmA_, nullptr));  // stores the printer data once
    AllocSweep s;
    while (s.Next()) {
        DiscardDeviceInfo(dmA_, TRUE);
        LONG live = PLAT_GlobalLiveBlocks();
        BOOL ok = s.Run([&] { return RetrieveDeviceInfo(dmA_, DRVLIBTEST_DATAFILE); });
        if (!ok) {
            EXPECT_TRUE(s.Failed()) << "every allocation succeeded";
            EXPECT_EQ(dmA_->hCfg, nullptr) << s.K();
            EXPECT_EQ(CfgModel, nullptr) << s.K();
            DiscardDeviceInfo(dmA_, TRUE);
            EXPECT_EQ(PLAT_GlobalLiveBlocks(), live) << s.K();
        } else {
            EXPECT_EQ(dmA_->hCfg, ghCfg) << s.K();
        }
    }
    EXPECT_GT(s.Allocations(), 20);
}

TEST_F(CfgCache, TwoThreadsRebuildAndReadWithoutDeadlock)
{
    ASSERT_TRUE(RetrieveDeviceInfo(dmA_, nullptr));
    std::atomic<int> cReads{0};
    std::thread rebuild([&] {
        for (int i = 0; i < 30; i++)
            EXPECT_TRUE(RetrieveDeviceInfo(i & 1 ? dmOther_ : dmB_, nullptr));
    });
    std::thread read([&] {
        for (int i = 0; i < 200; i++) {
            SectInfo *s = GetAndLockSection(dmA_, CFGSECT_PAPER_ID);
            if (s) {
                EXPECT_EQ(+(s->nCount), 14);
                ReleaseSectionLock(dmA_);
                cReads++;
            }
        }
    });
    rebuild.join();
    read.join();
    EXPECT_GT(cReads, 0);
}


// The readers against the sample description's values, and their failure values without a
// configuration.
TEST_F(CfgCache, ReadersGiveTheSampleValues)
{
    struct Row {
        const char *name;
        LONG (*read)(PrivateDevmode *);
        LONG want, fail;
    } rows[] = {
        {"paper select 3", [](PrivateDevmode *d) { return GetPaperSelect(d, 3, nullptr, 0); }, 16, 0},
        {"paper select past", [](PrivateDevmode *d) { return GetPaperSelect(d, 14, nullptr, 0); }, 0, 0},
        {"tray select 2", [](PrivateDevmode *d) { return GetTraySelect(d, 2); }, 4, 0},
        {"bin select 2", [](PrivateDevmode *d) { return GetDstTraySelect(d, 2); }, 3, 0},
        {"bin 1 reverse", [](PrivateDevmode *d) { return GetDstTrayStackOrder(d, 1); }, 1, 0},
        {"bin 0 reverse", [](PrivateDevmode *d) { return GetDstTrayStackOrder(d, 0); }, 0, 0},
        {"paper id 2", [](PrivateDevmode *d) { return GetPaperID(d, 2); }, 9, 0},
        {"paper index of 13", [](PrivateDevmode *d) { return GetPaperIndex(d, 13); }, 5, 0},
        {"feed of 3", [](PrivateDevmode *d) { return GetFeed(d, 3); }, 1, 0},
        {"threshold", [](PrivateDevmode *d) { return CfgGetWMPtSizeThreshhold(d); }, 48, 999},
        {"watermark font", [](PrivateDevmode *d) { return CfgGetDefaultWMarkFontType(d); }, 1, -1},
        {"custom 11", [](PrivateDevmode *d) { return (LONG)IsCustomPaperIndex(d, 11); }, 1, 0},
        {"custom -1", [](PrivateDevmode *d) { return (LONG)IsCustomPaperIndex(d, -1); }, 0, 0},
    };
    for (const Row &r : rows)
        EXPECT_EQ(r.read(dmA_), r.want) << r.name;
    g_fFailBuild = true;
    for (const Row &r : rows)
        EXPECT_EQ(r.read(dmOther_), r.fail) << r.name << " without a configuration";
    for (const Row &r : rows)
        EXPECT_EQ(r.read(nullptr), r.fail) << r.name << " without a DEVMODE";
}

TEST_F(CfgCache, ReaderTextsStayInTheirBuffers)
{
    char buf[64];
    memset(buf, 'x', sizeof buf);
    dmA_->dmPublic.dmOrientation = 1;
    EXPECT_EQ(GetPJLOrientString(dmA_, buf, sizeof buf), 30);
    EXPECT_STREQ(buf, "@PJL SET ORIENTATION=PORTRAIT\n");
    EXPECT_EQ(GetPJLOrientString(dmA_, buf, 30), 0) << "no room for the terminator";
    dmA_->dmPublic.dmOrientation = 3;
    EXPECT_EQ(GetPJLOrientString(dmA_, buf, sizeof buf), 0);

    memset(buf, 'x', sizeof buf);
    EXPECT_TRUE(GetInsertionKey(dmA_, buf, sizeof buf));
    EXPECT_EQ(std::string(buf, 24), "KTVPAGESET Insertion = x") << "no terminator, tail kept";
    EXPECT_FALSE(GetInsertionKey(dmA_, buf, 10));
    EXPECT_TRUE(GetInsertionCode(dmA_, 17, buf, sizeof buf));
    EXPECT_EQ(std::string(buf, 2), "E1");
    EXPECT_FALSE(GetInsertionCode(dmA_, 18, buf, sizeof buf));

    char ver[41];
    memset(ver, 'x', sizeof ver);
    EXPECT_EQ(GetPDDVersionString(dmA_, ver), 40);
    EXPECT_EQ(std::string(ver, 5), std::string("1.04\0", 5));
    EXPECT_EQ(ver[39], 0);
    EXPECT_EQ(ver[40], 'x');

    EXPECT_EQ(GetPaperSelect(dmA_, 3, buf, 2), 16);
    EXPECT_STREQ(buf, "1") << "cut to the buffer";

    WCHAR w[65];
    EXPECT_EQ(GetPlugInName(dmA_, w, 65), 12);
    EXPECT_EQ(std::u16string(w), u"KTQLDSa3.DLL");
    EXPECT_EQ(GetDefaultPlugInName(w, 12), 0) << "no room for the terminator";
    EXPECT_EQ(GetDefaultPlugInName(w, 13), 12);

    LPSTR e = GetEnvironmentEntry(dmA_, "FontCacheSize");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e, "2000");
    FreeEnvironmentEntry(e);
    EXPECT_EQ(GetEnvironmentEntry(dmA_, "fontcachesize"), nullptr) << "exact names";
    dmOther_->hCfg = (HGLOBAL)0x1234;
    EXPECT_EQ(GetEnvironmentEntry(dmOther_, "FontCacheSize"), nullptr) << "a foreign handle";
    dmOther_->hCfg = nullptr;
}


TEST_F(CfgCache, PaperSizesAndPixels)
{
    LONG w = 0, l = 0, pw = 0, pl = 0, x = 0, y = 0;
    ASSERT_TRUE(GetPaperDimensionsEx(dmA_, 0, &w, &l, &pw, &pl, &x, &y, 1));
    EXPECT_EQ(w, 6120);
    EXPECT_EQ(l, 7920);
    EXPECT_EQ(pw, 5880);
    EXPECT_EQ(pl, 7680);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 120);
    EXPECT_FALSE(GetPaperDimensionsEx(dmA_, 14, &w, nullptr, nullptr, nullptr, nullptr, nullptr, 1));
    EXPECT_FALSE(GetPaperDimensionsEx(dmA_, -1, &w, nullptr, nullptr, nullptr, nullptr, nullptr, 1));

    dmA_->dmPublic.dmOrientation = 1;
    EXPECT_EQ(GetPaperIndexFromLengthAndWidthEx(dmA_, 2159, 2794, 0), 0);
    EXPECT_EQ(GetPaperIndexFromLengthAndWidthEx(dmA_, 2158, 2794, 0), -1);
    EXPECT_EQ(GetPaperIndexFromLengthAndWidthEx(dmA_, 2158, 2795, 1), 0);

    // 300 and 600 dpi: the stored pairs agree with the computed size.
    for (WORD res : {0, 1}) {
        dmA_->iResolution = res;
        ASSERT_TRUE(GetPaperPixels(dmA_, 0, &x, &y, 1));
        EXPECT_EQ(x, 5880 * (res ? 600 : 300) / 720);
        EXPECT_EQ(y, 7680 * (res ? 600 : 300) / 720);
    }
    dmA_->iResolution = 7;
    EXPECT_FALSE(GetPaperPixels(dmA_, 0, &x, &y, 1)) << "no such resolution";
    EXPECT_FALSE(GetPaperPixels(dmA_, 0, nullptr, nullptr, 1));
    LONG m[4] = {-1, -1, -1, -1};
    EXPECT_TRUE(GetCustPaperMargins(dmA_, 0, &m[0], &m[1], &m[2], &m[3]));
    EXPECT_GE(m[0], 0);

    g_fFailBuild = true;
    EXPECT_FALSE(GetPaperDimensionsEx(dmOther_, 0, &w, nullptr, nullptr, nullptr, nullptr, nullptr, 1));
    EXPECT_EQ(GetPaperIndexFromLengthAndWidthEx(dmOther_, 2159, 2794, 0), -1);
    EXPECT_FALSE(GetCustPaperMargins(dmOther_, 0, &m[0], &m[1], &m[2], &m[3]));
}

}  // namespace
