// The printer's stored default DEVMODE as the graphics module reads it: what the interface
// module stored comes back byte for byte but for what the graphics module's own process sets,
// and a stored DEVMODE that is damaged, of another size or of another driver version is no
// default at all.
#include "graphics/gddefaults.h"
#include "settings/envchk.h"
#include "settings/envstore.h"
#include "tests/graphics/gdcfgfix.h"

namespace {

class GdDefaults : public GdStoredCfg {
protected:
    void TearDown() override
    {
        ENV_FreeDevmode(got_);
        GdStoredCfg::TearDown();
    }
    // A default DEVMODE with plug-in data, paper and flags set, and run-time fields holding what
    // another process left in them.
    static DmBuilder Stored()
    {
        DmBuilder b;
        b.Model(GDCFG_MODEL).DeviceName(u"Old Name").CustData(24);
        PrivateDevmode &d = b.Dm();
        d.dmPublic.dmPaperSize = 9;
        d.dmPublic.dmPrintQuality = d.dmPublic.dmYResolution = 600;
        d.iPaper = 2;
        d.wWinVersion = WVC_WINXP;
        d.dwFlags = DMF_POSTER;
        d.bOverride = 7;
        d.bFontSubOpen = 1;
        d.hSession = (HANDLE)0x1111;
        d.hPrinter = (HANDLE)0x2222;
        d.hCfg = (HGLOBAL)0x3333;
        d.pDevice = (void *)0x4444;
        d.pCustData = (BYTE *)0x5555;
        d.hJobName = (HGLOBAL)0x6666;
        d.pszLongName = (WCHAR *)0x7777;
        d.pFuncTable = (void *)0x8888;
        return b;
    }
    // Stores the image as the printer's default the way the interface module does (its
    // checksums set), or as it is.
    void Store(std::vector<BYTE> image, bool fAsInterface = true)
    {
        PrivateDevmode *pdm = DmView(image);
        // The interface module's store reports the result of a later step (the module name
        // in printer data), not of the store itself.
        if (fAsInterface)
            (void)ENV_SetPrinterDefaults(hAdmin_, pdm);
        else
            ASSERT_TRUE(StoreDefaultDevmode(pdm, hAdmin_));
    }
    PrivateDevmode *Get()
    {
        ENV_FreeDevmode(got_);
        got_ = ENV_GetPrinterDefaults(hPrinter_, DRVLIBTEST_DATAFILE, nullptr);
        return got_;
    }
    PrivateDevmode *got_ = nullptr;
};

// Everything but the device name, the run-time section and the fields the refresh clears comes
// back as stored; those carry this process's values.
TEST_F(GdDefaults, StoredDefaultReadBackAndRefreshed)
{
    StoreAsInterface(false);
    std::vector<BYTE> image = Stored().Image();
    Store(image);
    DmSetChkSums(image);  // what was stored
    PrivateDevmode *pdm = Get();
    ASSERT_NE(pdm, nullptr);
    ASSERT_EQ(ENV_DevmodeTotal(pdm), image.size());
    const BYTE *b = (const BYTE *)pdm;
    struct Span {
        size_t from, to;
    } refreshed[] = {{0, 64},      {316, 322}, {350, 351}, {388, 396},
                     {620, 672}};  // name; font session; override; sessions; run-time section
    for (size_t i = 0; i < image.size(); i++) {
        bool fRefreshed = false;
        for (const Span &s : refreshed)
            fRefreshed |= i >= s.from && i < s.to;
        if (!fRefreshed) {
            ASSERT_EQ(b[i], image[i]) << "offset " << i;
        }
    }
    EXPECT_EQ(std::u16string(pdm->dmPublic.dmDeviceName), DRVLIBTEST_PRINTER);
    EXPECT_EQ(pdm->hPrinter, hPrinter_);
    EXPECT_EQ(pdm->hCfg, ghCfg) << "the configuration made current";
    EXPECT_NE(ghCfg, nullptr);
    EXPECT_EQ(pdm->pCustData, b + DM_CUSTDATA_OFFSET);
    for (void *p : {(void *)pdm->pDevice, (void *)pdm->hJobName, (void *)pdm->pszLongName,
                    (void *)pdm->pFuncTable, (void *)pdm->hSession})
        EXPECT_EQ(p, nullptr);
    EXPECT_EQ(pdm->bOverride, 0);
    EXPECT_EQ(pdm->bFontSubOpen, 0);
}

// A printer name beyond 30 characters is kept whole in the long-name block; dmDeviceName has
// its first 31 characters.
TEST_F(GdDefaults, LongPrinterNameAttached)
{
    const std::u16string name = u"KTQ Laser 5100 on the third floor east";
    ASSERT_TRUE(AddTestPrinter({.name = name.c_str(), .output = nullptr, .dataFile = DRVLIBTEST_DATAFILE}));
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(name.c_str(), &h, &all));
    std::vector<BYTE> image = Stored().Image();
    (void)ENV_SetPrinterDefaults(h, DmView(image));
    PrivateDevmode *pdm = ENV_GetPrinterDefaults(h, nullptr, nullptr);
    ASSERT_NE(pdm, nullptr);
    EXPECT_EQ(std::u16string(pdm->dmPublic.dmDeviceName), name.substr(0, 31));
    ASSERT_NE(pdm->pszLongName, nullptr);
    EXPECT_EQ(std::u16string(pdm->pszLongName), name);
    ENV_FreeDevmode(pdm);
    ClosePrinter(h);
}

// Each damage of the stored DEVMODE leaves the printer without defaults in this module, and
// nothing behind.
TEST_F(GdDefaults, DamagedOrForeignDefaultsRefused)
{
    struct Row {
        const char *name;
        void (*damage)(std::vector<BYTE> &image);
        WindowsVersionCode system;
    } rows[] = {
        {"marker", [](std::vector<BYTE> &b) { DmPut16(b, 220, 687); }, WVC_WINXP},
        {"public size", [](std::vector<BYTE> &b) { DmPut16(b, 68, 212); }, WVC_WINXP},
        {"driver data 467 bytes", [](std::vector<BYTE> &b) { DmSetTotal(b, 687); }, WVC_WINXP},
        {"header end", [](std::vector<BYTE> &b) { DmPut16(b, 222, 301); }, WVC_WINXP},
        {"header checksum", [](std::vector<BYTE> &b) { b[420] ^= 1; }, WVC_WINXP},
        {"section 1 data", [](std::vector<BYTE> &b) { b[530] ^= 1; }, WVC_WINXP},
        {"section 0 signature", [](std::vector<BYTE> &b) { DmPut16(b, 306, 0x5A5B); }, WVC_WINXP},
        {"another driver version", [](std::vector<BYTE> &b) { DmPut16(b, 66, 0x0520); }, WVC_WINXP},
        {"stored before the move to Vista", [](std::vector<BYTE> &) {}, WVC_VISTA},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<BYTE> image = Stored().Image();
        r.damage(image);
        Store(image, false);
        SetSystemCode(r.system);
        const LONG live = PLAT_GlobalLiveBlocks();
        EXPECT_EQ(Get(), nullptr);
        EXPECT_EQ(PLAT_GlobalLiveBlocks(), live);
        SetSystemCode(WVC_WINXP);
    }
    // The same DEVMODE undamaged is taken.
    Store(Stored().Image(), false);
    EXPECT_NE(Get(), nullptr);
}

TEST_F(GdDefaults, NoStoredDefaultIsNoDefault)
{
    EXPECT_EQ(Get(), nullptr);
    EXPECT_EQ(ENV_GetPrinterDefaults(nullptr, nullptr, nullptr), nullptr);
}

}  // namespace
