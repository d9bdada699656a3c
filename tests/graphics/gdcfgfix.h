// What the tests of the graphics module's configuration loading share: a printer of the
// sample description in a test machine (Windows XP), the module's loader and paper routine in
// the configuration cache, and the stored forms written as the other modules write them.
#pragma once
#include "graphics/gdcfg.h"
#include "platform/kernel/plat_test.h"
#include "settings/cfgcache.h"
#include "settings/cfgglobals.h"
#include "settings/cfgstore.h"
#include "settings/cfgupdate.h"
#include "settings/envmem.h"
#include "settings/paperid.h"
#include "tests/settings/drvlibtest.h"
#include "tests/support/cfgbuild.h"
#include "tests/support/cfgdamage.h"
#include "tests/support/dmbuild.h"

#include <sys/stat.h>
#include <utime.h>

#include <string>
#include <vector>

#define GDCFG_BINARY KTQ_DRIVER_DIR u"MODEL.bdd"
#define GDCFG_MODEL "KTV Hollis 24"

class GdStoredCfg : public DrvLibPrinterTest {
protected:
    void SetUp() override
    {
        DrvLibPrinterTest::SetUp();
        machine_.InstallDriverFile(KTQ_EXAMPLES_DIR "/hollis-common.pdd");
        machine_.Install(KTQ_EXAMPLES_DIR "/hollis24.pdd", DRVLIBTEST_DATAFILE);
        // Older than any cache file written by the tests.
        struct utimbuf t;
        t.actime = t.modtime = time(nullptr) - 1000;
        ASSERT_EQ(utime(HostOf(DRVLIBTEST_DATAFILE).c_str(), &t), 0);
        GdCfgAttach();
    }
    void TearDown() override
    {
        for (PrivateDevmode *pdm : settings_)
            ENV_FreeDevmode(pdm);
        DiscardDeviceInfo(nullptr, TRUE);
        GdCfgDetach();
        DrvLibPrinterTest::TearDown();
    }

    // Settings of the printer recorded on a system, freed with the test.
    PrivateDevmode *Settings(WORD code = WVC_WINXP, const char *model = GDCFG_MODEL)
    {
        DmBuilder b;
        b.Model(model);
        PrivateDevmode *pdm = b.Build();
        EXPECT_NE(pdm, nullptr);
        if (!pdm)
            return nullptr;
        pdm->wWinVersion = code;
        pdm->hPrinter = hPrinter_;
        settings_.push_back(pdm);
        return pdm;
    }

    // Compiles the description and stores the form the interface module stores on this system
    // (printer data) or on a system without printer data (the cache file), as it does it, its
    // paper numbers resolved with forms added unless fNoPaperRoutine. The content of the
    // block that module then holds.
    std::string StoreAsInterface(bool fFile, bool fNoPaperRoutine = false)
    {
        PFNCFGUPDATE old = CfgSetPaperIDUpdate(fNoPaperRoutine ? nullptr : UpdatePaperIDs);
        HGLOBAL h = CfgNewBlock();
        BYTE flags = 0;
        BOOL ok = h && (fFile ? BDD_ReadFile(h, hAdmin_, nullptr, &flags)
                              : DDIReadCfgFile(h, hAdmin_, nullptr, &flags));
        EXPECT_TRUE(ok) << (fFile ? "cache file" : "printer data");
        std::string c = h ? CfgContent(h) : "";
        CfgFreeBlock(h);
        CfgSetPaperIDUpdate(old);
        return c;
    }
    // A built configuration stored in printer data, in the form the interface module writes.
    void StoreBuilt(const CfgBuilder &b) { PutRegData(b.RegImage()); }

    std::vector<BYTE> RegData() { return CfgPrinterData(hAdmin_, CFGVAL_BDDDATA); }
    void PutRegData(const std::vector<BYTE> &b)
    {
        ASSERT_EQ(DRVLIB_SetPrinterData(hAdmin_, CFGVAL_BDDDATA, REG_BINARY, b.data(), (DWORD)b.size()),
                  0u);
    }
    std::vector<BYTE> FileData()
    {
        std::string s = HostRead(HostOf(GDCFG_BINARY));
        return std::vector<BYTE>(s.begin(), s.end());
    }
    void PutFileData(const std::vector<BYTE> &b) { HostWrite(HostOf(GDCFG_BINARY), std::string(b.begin(), b.end())); }
    // Both stored forms made unusable.
    void BreakStoredForms()
    {
        PutRegData({1});
        DeleteFileW(GDCFG_BINARY);
    }
    // The printer's forms.
    DWORD FormCount()
    {
        DWORD c = 0;
        DRVLIB_FreeBlock(GetDatabaseForms(hPrinter_, &c));
        return c;
    }

    CfgMutexScope mutexes_;
    std::vector<PrivateDevmode *> settings_;
};
