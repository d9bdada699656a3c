// PDEV enable to disable on a printer of the sample description: the settings kept, the
// capabilities reported, the fonts and engines built, and nothing left behind; every
// allocation failing in turn; DEVMODEs that fail validation never reaching the PDEV.
#include "graphics/gdenable.h"
#include "graphics/gdoutfn.h"
#include "settings/envchk.h"
#include "settings/envhdr.h"
#include "tests/graphics/gdjobfix.h"
#include "tests/support/allocsweep.h"

#include <string.h>

namespace {

class GdEnable : public GdPrinterJob {};

// The settings of a row, as an application's DEVMODE of this driver.
struct SettingsRow {
    const char *name;
    SHORT dpi;
    WORD iResolution;
    SHORT paper;
    WORD iPaper;
    SHORT orientation;
    BYTE nup;
    DWORD flags;
    BYTE fontMapping;
};

const SettingsRow kRows[] = {
    {"Letter portrait 600 dpi", 600, 1, 1, 0, DMORIENT_PORTRAIT, 0x81, 0, 0},
    {"A4 landscape 600 dpi", 600, 1, 9, 2, DMORIENT_LANDSCAPE, 0x81, 0, 0},
    {"Legal portrait 300 dpi", 300, 0, 5, 1, DMORIENT_PORTRAIT, 0x81, 0, 0},
    {"Letter 1200 dpi", 1200, 2, 1, 0, DMORIENT_PORTRAIT, 0x81, 0, 0},
    {"4 pages a sheet", 600, 1, 9, 2, DMORIENT_PORTRAIT, 0x84, 0, 0},
    {"poster", 600, 1, 1, 0, DMORIENT_PORTRAIT, 0x81, DMF_POSTER, 0},
    {"host fonts only", 600, 1, 1, 0, DMORIENT_PORTRAIT, 0x81, 0, 1},
};

DmBuilder Settings(const SettingsRow &r)
{
    DmBuilder b = GdPrinterJob::Defaults();
    PrivateDevmode &d = b.Dm();
    d.dmPublic.dmPrintQuality = d.dmPublic.dmYResolution = r.dpi;
    d.iResolution = r.iResolution;
    d.dmPublic.dmPaperSize = r.paper;
    d.iPaper = r.iPaper;
    d.dmPublic.dmOrientation = r.orientation;
    d.bNup = r.nup;
    d.dwFlags = r.flags;
    d.bFontMapping = r.fontMapping;
    return b;
}

// Each row's settings reach the PDEV and its capabilities; enabling and disabling leaves the
// memory as it was, the cached configuration aside.
TEST_F(GdEnable, SettingsTableEnablesAndDisablesCleanly)
{
    // The configuration stays cached between PDEVs: loaded once before counting.
    PDEV *warm = Open();
    ASSERT_NE(warm, nullptr) << GetLastError();
    Close(warm);
    const LONG live = PLAT_GlobalLiveBlocks(), objects = PLAT_EngLiveObjects();
    for (const SettingsRow &r : kRows) {
        SCOPED_TRACE(r.name);
        std::vector<BYTE> app = Settings(r).Image();
        PDEV *pdev = Open(&DmView(app)->dmPublic);
        ASSERT_NE(pdev, nullptr) << GetLastError();
        EXPECT_TRUE(bValidatePDEV(pdev));
        // A private copy of the settings given, of their own size.
        ASSERT_NE((void *)pdev->pdm, (void *)app.data());
        EXPECT_EQ(ENV_DevmodeTotal(pdev->pdm), app.size());
        EXPECT_EQ(pdev->pdm->dmPublic.dmPaperSize, r.paper);
        EXPECT_EQ(pdev->pdm->dmPublic.dmOrientation, r.orientation);
        EXPECT_EQ(pdev->pdm->pDevice, pdev);
        EXPECT_EQ(pdev->pdm->hCfg, ghCfg);
        // The paper and the capabilities at the resolution.
        const PaperFormat &pf = pdev->PaperFmt;
        EXPECT_EQ(r.orientation == DMORIENT_LANDSCAPE, pf.lPaperWidth > pf.lPaperLength);
        EXPECT_EQ(gdi_.ulLogPixelsX, (ULONG)r.dpi);
        EXPECT_EQ(gdi_.ulHorzRes, (ULONG)(pf.lPrintableWidth * r.dpi / 720));
        EXPECT_EQ(gdi_.ulVertRes, (ULONG)(pf.lPrintableLength * r.dpi / 720));
        PLAT_SURFINFO si;
        ASSERT_TRUE(PLAT_EngGetSurfaceInfo(hsurf_, &si));
        EXPECT_EQ(si.sizl.cx, (LONG)gdi_.ulHorzRes);
        EXPECT_EQ(si.fBanding, (r.flags & DMF_POSTER) != 0);
        // Fonts: all 80 resident faces, or none for host fonts only.
        EXPECT_EQ(pdev->cResidentFonts, r.fontMapping == 1 ? 0u : 80u);
        EXPECT_EQ(pdev->ppDevFonts == nullptr, r.fontMapping == 1);
        EXPECT_EQ(devinfo_.cFonts, r.fontMapping == 1 ? 0u : 4u);
        // The drawing table is the PCL XL one.
        ASSERT_NE(pdev->pOutFuncs, nullptr);
        EXPECT_EQ(((OutputFunctions *)pdev->pOutFuncs)->pfnFillPath, PDLFillPath);
        Close(pdev);
        EXPECT_EQ(PLAT_GlobalLiveBlocks(), live);
        EXPECT_EQ(PLAT_EngLiveObjects(), objects);
    }
}

// Every allocation of the enable failing in turn: no PDEV, nothing left, the error set. A run
// may still make its PDEV where a failed step is tried again (the configuration is loaded for
// the defaults and again for the PDEV): that PDEV is whole, with the settings asked for.
TEST_F(GdEnable, EveryAllocationFailingInTurn)
{
    std::vector<BYTE> app = Settings(kRows[1]).Image();
    AllocSweep sweep;
    int cRefused = 0;
    while (sweep.Next()) {
        DiscardDeviceInfo(nullptr, TRUE);  // the configuration is loaded by each run
        const LONG live = PLAT_GlobalLiveBlocks(), objects = PLAT_EngLiveObjects();
        SetLastError(0);
        PDEV *pdev = (PDEV *)sweep.Run([&] { return Enable(&DmView(app)->dmPublic); });
        if (pdev) {
            EXPECT_EQ(pdev->pdm->dmPublic.dmPaperSize, 9) << "allocation " << sweep.K();
            EXPECT_EQ(pdev->pdm->dmPublic.dmOrientation, DMORIENT_LANDSCAPE) << "allocation " << sweep.K();
            EXPECT_EQ(pdev->cResidentFonts, 80u) << "allocation " << sweep.K();
            for (DWORD i = 0; i < pdev->cResidentFonts; i++)
                ASSERT_NE(pdev->ppDevFonts[i], nullptr) << "allocation " << sweep.K();
            EXPECT_NE(pdev->pOutFuncs, nullptr) << "allocation " << sweep.K();
            EXPECT_NE(pdev->pCmdBuf, nullptr) << "allocation " << sweep.K();
            DrvDisablePDEV((DHPDEV)pdev);
        } else {
            EXPECT_TRUE(sweep.Failed());
            EXPECT_NE(GetLastError(), 0u) << "allocation " << sweep.K();
            cRefused++;
        }
        DiscardDeviceInfo(nullptr, TRUE);
        EXPECT_EQ(PLAT_GlobalLiveBlocks(), live) << "allocation " << sweep.K();
        EXPECT_EQ(PLAT_EngLiveObjects(), objects) << "allocation " << sweep.K();
    }
    EXPECT_GT(cRefused, 80) << "the font records among them";
}

// A DEVMODE that fails a check of its private part gives the PDEV its public fields only (the
// paper and orientation asked for, the copies), one of another public size nothing; one that
// passes gives its private part too (here the host fonts only), the private fields that follow
// the public ones made right, and never its plug-in data when that is not the defaults' size.
TEST_F(GdEnable, DevmodesFailingValidationNeverReachThePdev)
{
    struct Row {
        const char *name;
        void (*damage)(std::vector<BYTE> &image);
        bool fPublic;   // its paper, orientation and copies are taken
        bool fPrivate;  // its private part is taken
    } rows[] = {
        {"a section checksum", [](std::vector<BYTE> &b) { b[326] ^= 1; }, true, false},
        {"the header checksum", [](std::vector<BYTE> &b) { b[229] ^= 1; }, true, false},
        {"another model",
         [](std::vector<BYTE> &b) {
             memcpy(b.data() + 232, "KTV Other", 10);
             DmSetChkSums(b);
         },
         true, false},
        {"another driver version",
         [](std::vector<BYTE> &b) {
             DmPut16(b, 66, 0x0520);
             DmSetChkSums(b);
         },
         true, false},
        {"a resolution not listed",
         [](std::vector<BYTE> &b) {
             DmPut16(b, 90, 720);
             DmPut16(b, 96, 720);
             DmSetChkSums(b);
         },
         true, true},
        {"a paper index of another paper",
         [](std::vector<BYTE> &b) {
             DmPut16(b, 326, 3);
             DmSetChkSums(b);
         },
         true, true},
        {"a public DEVMODE only", [](std::vector<BYTE> &b) {
             DmPut16(b, 70, 0);
             b.resize(220);
         }, true, false},
        {"another public size", [](std::vector<BYTE> &b) {
             DmPut16(b, 68, 212);
             DmSetChkSums(b);
         }, false, false},
        {"more plug-in data than the defaults'", [](std::vector<BYTE> &b) {
             DmSetTotal(b, 700);
             DmSetChkSums(b);
         }, true, true},
    };
    DmBuilder asked = Settings(kRows[1]);  // A4 landscape
    asked.Dm().dmPublic.dmCopies = 3;
    asked.Dm().bFontMapping = 1;  // host fonts only
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<BYTE> app = asked.Image();
        r.damage(app);
        PDEV *pdev = (PDEV *)Enable(&DmView(app)->dmPublic);
        ASSERT_NE(pdev, nullptr) << GetLastError();
        const DEVMODEW &dm = pdev->pdm->dmPublic;
        EXPECT_EQ(dm.dmPaperSize, r.fPublic ? 9 : 1) << "A4 asked, the defaults' Letter";
        EXPECT_EQ(dm.dmOrientation, r.fPublic ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
        EXPECT_EQ(dm.dmCopies, r.fPublic ? 3 : 1);
        EXPECT_EQ(pdev->pdm->iPaper, r.fPublic ? 2 : 0) << "the paper's own index";
        EXPECT_EQ(dm.dmPrintQuality, 600) << "a listed resolution";
        EXPECT_EQ(pdev->pdm->iResolution, 1);
        EXPECT_EQ(pdev->pdm->bFontMapping, r.fPrivate ? 1 : 0);
        EXPECT_EQ(pdev->cResidentFonts, r.fPrivate ? 0u : 80u);
        EXPECT_EQ(ENV_DevmodeTotal(pdev->pdm), 688u);
        EXPECT_TRUE(ENV_ValidateChkSums(pdev->pdm));
        DrvDisablePDEV((DHPDEV)pdev);
    }
}

// What the settings merge takes of a DEVMODE saved with another model of another plug-in data
// size: the public fields the printer supports, on a printer whose name is neither its driver's
// nor its model's. The PDEV prints A4 landscape, three copies, with the resident fonts of this
// printer's own settings; the application's own private settings stay out.
TEST_F(GdEnable, AnotherModelsDevmodeGivesItsPublicFields)
{
    DRIVER_INFO_2W *pdi = (DRIVER_INFO_2W *)DRVLIB_GetPrinterDriver(hPrinter_, 2);
    ASSERT_NE(pdi, nullptr);
    EXPECT_NE(std::u16string(pdi->pName), std::u16string(GD_PRINTER));
    DRVLIB_FreeBlock(pdi);

    DmBuilder other = Settings(kRows[1]);  // A4 landscape
    other.Model("KTV Hollis 32").CustData(40);
    other.Dm().dmPublic.dmCopies = 3;
    other.Dm().bFontMapping = 1;  // host fonts only
    other.Dm().bNup = 0x84;       // 4 pages a sheet
    std::vector<BYTE> app = other.Image();
    PDEV *pdev = Open(&DmView(app)->dmPublic);
    ASSERT_NE(pdev, nullptr) << GetLastError();
    const PrivateDevmode &pdm = *pdev->pdm;
    EXPECT_EQ(pdm.dmPublic.dmPaperSize, 9);
    EXPECT_EQ(pdm.dmPublic.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(pdm.dmPublic.dmCopies, 3);
    EXPECT_EQ(pdm.iPaper, 2);
    EXPECT_EQ(std::string(pdm.szModelName), GD_SAMPLE_MODEL);
    EXPECT_EQ(pdm.bNup, 0x81);
    EXPECT_EQ(ENV_DevmodeTotal(&pdm), 688u);
    EXPECT_TRUE(ENV_ValidateChkSums(&pdm));
    // The paper turned and the resident fonts reported.
    const PaperFormat &pf = pdev->PaperFmt;
    EXPECT_GT(pf.lPaperWidth, pf.lPaperLength);
    EXPECT_EQ(gdi_.ulHorzRes, (ULONG)(pf.lPrintableWidth * 600 / 720));
    EXPECT_EQ(pdev->cResidentFonts, 80u);
    EXPECT_EQ(devinfo_.cFonts, 4u);
    Close(pdev);
}

// Without a stored configuration, or without stored settings of this driver, no PDEV is made.
TEST_F(GdEnable, NoStoredConfigurationOrDefaultsNoPdev)
{
    DiscardDeviceInfo(nullptr, TRUE);
    ASSERT_EQ(DRVLIB_SetPrinterData(hAdmin_, CFGVAL_BDDDATA, REG_BINARY, "x", 1), 0u);
    EXPECT_EQ(Enable(nullptr), nullptr);
    StoreConfiguration();
    std::vector<BYTE> other = Defaults().Image();
    DmPut16(other, 220, 0);  // another driver's DEVMODE
    (void)StoreDefaultDevmode(DmView(other), hAdmin_);
    EXPECT_EQ(Enable(nullptr), nullptr);
    std::vector<BYTE> app = Settings(kRows[0]).Image();
    EXPECT_EQ(Enable(&DmView(app)->dmPublic), nullptr) << "settings are made from the defaults";
}

}  // namespace
