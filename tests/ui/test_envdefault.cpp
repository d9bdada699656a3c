// The printer-default DEVMODE: every field of a fresh default, the fields a description
// changes, the stored default kept, rebuilt or refused, the defaults section, refreshing a
// stored default, and the failures that give no defaults.
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "ui/envdefault.h"
#include "tests/support/allocsweep.h"
#include "tests/ui/uioemtest.h"

#include <string.h>


namespace {

class EnvDefault : public UiOemTest {
protected:
    PrivateDevmode *Make(const std::u16string &printer)
    {
        PrivateDevmode *pdm = ENV_MakePrinterDefaults(Open(printer));
        if (pdm)
            devmodes_.push_back(pdm);
        return pdm;
    }
    PrivateDevmode *Get(const std::u16string &printer)
    {
        PrivateDevmode *pdm = ENV_GetPrinterDefaults(Open(printer), nullptr, nullptr);
        if (pdm)
            devmodes_.push_back(pdm);
        return pdm;
    }
};

TEST_F(EnvDefault, EveryFieldOfAFreshDefault)
{
    const std::u16string printer = TpPrinter(TP_FULL);
    PrivateDevmode *pdm = Make(printer);
    ASSERT_NE(pdm, nullptr);
    const DEVMODEW &d = pdm->dmPublic;
    const BYTE *b = (const BYTE *)pdm;
    struct Row {
        const char *name;
        LONGLONG got, want;
    } rows[] = {
        {"dmSpecVersion", d.dmSpecVersion, 0x401},
        {"dmDriverVersion", d.dmDriverVersion, 0x051F},
        {"dmSize", d.dmSize, 220},
        {"dmDriverExtra: 468 and 16 bytes of plug-in data", d.dmDriverExtra, 484},
        {"dmFields", d.dmFields, 0x4901 | DM_PAPERSIZE | DM_FORMNAME | DM_DEFAULTSOURCE | DM_YRESOLUTION | DM_NUP},
        {"dmOrientation", d.dmOrientation, 1},
        {"dmPaperSize: Letter, the first", d.dmPaperSize, 1},
        {"dmPaperLength not set", d.dmPaperLength, 0},
        {"dmPaperWidth not set", d.dmPaperWidth, 0},
        {"dmScale", d.dmScale, 100},
        {"dmCopies", d.dmCopies, 1},
        {"dmDefaultSource: tray 1 (Upper) is the upper bin", d.dmDefaultSource, 1},
        {"dmPrintQuality", d.dmPrintQuality, 600},
        {"dmYResolution", d.dmYResolution, 600},
        {"dmColor: monochrome on a monochrome printer", d.dmColor, 1},
        {"dmDuplex: no duplex unit", d.dmDuplex, 0},
        {"dmTTOption", d.dmTTOption, 2},
        {"dmCollate", d.dmCollate, 0},
        {"dmNup", d.dmNup, 1},
        {"dmICMMethod", d.dmICMMethod, 0},
        {"marker", pdm->wCustDataOffset, 688},
        {"header end", pdm->wHeaderEnd, 300},
        {"plug-in data size", pdm->cbCustData, 16},
        {"halftone pattern size at 600 dpi", pdm->lHTPatternSize, 7},
        {"version word", pdm->wPrivVersion, 0x1010},
        {"terminal header's data size", pdm->hdrTerminal.sDataSize, 16},
        {"tray index", pdm->iTray, 0},
        {"paper index", pdm->iPaper, 0},
        {"resolution index", pdm->iResolution, 0},
        {"emulation: PCL XL", pdm->wEmulation, 4},
        {"font mapping", pdm->bFontMapping, 0},
        {"download method", pdm->bTTDownload, 0},
        {"N-up byte", pdm->bNup, 0x81},
        {"output flags", pdm->bOutputFlags, 0},
        {"system code: XP", pdm->wWinVersion, 10},
        {"driver major", pdm->bDrvMajor, 8},
        {"driver minor", pdm->bDrvMinor, 1},
        {"driver build", pdm->wDrvBuild, 2088},
        {"default font size (the compiler's 12)", pdm->bDefFontSize, 12},
        {"font cache size", pdm->lFontCacheSize, 1000},
        {"paper source control", pdm->bPaperSourceCtl, 0},
        {"first-sheet tray", pdm->iFirstSheetTray, 0},
        {"private flags: the compiler's paper locks, scaling and translation", pdm->dwFlags,
         DMF_LOCK_BOOKLET | DMF_LOCK_ZOOM | DMF_LOCK_FITTOSIZE | DMF_LOCK_NUP | DMF_DEVICE_SCALING |
             DMF_DEVICE_TRANSLATION},
        {"layout bits: auto-rotate, lock orientation, best fit", pdm->bLayout, 0x0B},
        {"binder bits", pdm->wBinder, 0},
        {"sub-page options", pdm->wSubPageOptions, 0},
        {"plug-in data filled by its initialisation", b[688], 0xEE},
        {"last byte of plug-in data", b[703], 0xEE},
    };
    for (const Row &r : rows)
        EXPECT_EQ(r.got, r.want) << r.name;
    EXPECT_EQ(std::u16string(d.dmDeviceName), printer);
    EXPECT_EQ(std::u16string(d.dmFormName), u"Letter");
    EXPECT_STREQ(pdm->szModelName, OEMTEST_MODEL);
    EXPECT_EQ(pdm->pCustData, b + 688);
    EXPECT_NE(pdm->hPrinter, nullptr);
    EXPECT_EQ(pdm->hCfg, ghCfg) << "the configuration it was built from";
    EXPECT_EQ(pdm->pszLongName, nullptr) << "a short name";
    EXPECT_TRUE(ENV_ValidateChkSums(pdm));
    EXPECT_TRUE(Stored(printer).empty()) << "made, not stored";
}

TEST_F(EnvDefault, FieldsTheDescriptionDecides)
{
    struct Row {
        const char *name;
        std::string lines;
        std::function<void(const PrivateDevmode &)> check;
    } rows[] = {
        {"colour: ICM, no halftone pattern",
         "*LanguageLevel: xlc21\n*ColorDevice: True\n",
         [](const PrivateDevmode &p) {
             EXPECT_EQ(p.dmPublic.dmICMMethod, 2u);
             EXPECT_TRUE(p.dmPublic.dmFields & DM_ICMMETHOD);
             EXPECT_EQ(p.lHTPatternSize, 0);
             EXPECT_EQ(p.wEmulation, 0xA004 & ~0x3000);
             EXPECT_EQ(p.dmPublic.dmColor, 2);
         }},
        {"no colour maps: one correction record per class, type 0",
         "",
         [](const PrivateDevmode &p) {
             EXPECT_EQ(p.sCCMode, 1);
             for (int c = 0; c < 4; c++) {
                 EXPECT_EQ(p.aColorRec[c].bColorMap, 0) << c;
                 EXPECT_EQ(p.aColorRec[c].bLightness, 100) << c;
                 EXPECT_EQ(p.aColorRec[c].bSaturation, 100) << c;
             }
         }},
        {"colour maps: their default in every record, one record for all objects",
         "*ColorMap A/A: \"1\"\n*ColorMap B/B: \"2\"\n*ColorMap C/C: \"3\"\n*DefaultColorMap: C\n"
         "*ColorSpace sRGB/sRGB: \"0\"\n*ColorSpace Dev/Device: \"1\"\n*DefaultColorSpace: Dev\n",
         [](const PrivateDevmode &p) {
             EXPECT_EQ(p.sCCMode, 0);
             for (int c = 0; c < 4; c++) {
                 EXPECT_EQ(p.aColorRec[c].bColorMap, 2) << c;
                 EXPECT_EQ(p.aColorRec[c].bColorSpace, 1) << c;
             }
         }},
        {"colour without printer dithers: rendering algorithm 1",
         "*LanguageLevel: xlc21\n*ColorDevice: True\n",
         [](const PrivateDevmode &p) {
             for (int c = 0; c < 4; c++) {
                 EXPECT_EQ(p.aColorRec[c].bRendering, 1) << c;
                 EXPECT_EQ(p.aColorRec[c].wRenderKind & DMCC_KIND_MASK, DMCC_KIND_ALGORITHM) << c;
             }
         }},
        {"monochrome with the printer's dithering as the default: its default dither",
         "*Dithering: Both\n*DefaultDithering: Printer\n*PrinterDither A/A: \"1\"\n"
         "*PrinterDither B/B: \"2\"\n*DefaultPrinterDither: B\n*DriverDither: KTV_Fine/Fine\n",
         [](const PrivateDevmode &p) {
             EXPECT_TRUE(p.dwFlags & DMF_MONODITHER_CUR);
             for (int c = 0; c < 4; c++) {
                 EXPECT_EQ(p.aColorRec[c].bRendering, 1) << c;
                 EXPECT_EQ(p.aColorRec[c].wRenderKind & DMCC_KIND_MASK, DMCC_KIND_PRNDITHER) << c;
             }
         }},
        {"monochrome with the driver's halftoning: the default driver halftone",
         "*Dithering: Both\n*DefaultDithering: Driver\n*PrinterDither A/A: \"1\"\n"
         "*DriverDither: KTV_Fine/Fine\n*DriverDither: MS_Coarse/Coarse\n*DefaultDriverDither: MS_Coarse\n",
         [](const PrivateDevmode &p) {
             EXPECT_FALSE(p.dwFlags & DMF_MONODITHER_CUR);
             for (int c = 0; c < 4; c++) {
                 EXPECT_EQ(p.aColorRec[c].bRendering, 1) << c;
                 EXPECT_EQ(p.aColorRec[c].wRenderKind & DMCC_KIND_MASK, DMCC_KIND_DRVHALFTONE) << c;
             }
         }},
        {"duplex and collate",
         "*DuplexDevice: True\n*Collate: True\n",
         [](const PrivateDevmode &p) {
             EXPECT_EQ(p.dmPublic.dmDuplex, 1);
             EXPECT_EQ(p.dmPublic.dmCollate, 1);
             EXPECT_EQ(p.dmPublic.dmFields & (DM_DUPLEX | DM_COLLATE), DM_DUPLEX | DM_COLLATE);
         }},
        {"the custom paper as the default paper",
         "*PageSize UserSize/User Size: \"256\"\n*PaperDimension UserSize: \"612 792\"\n"
         "*ImageableArea UserSize: \"12 12 600 780\"\n*CustomPageSize Custom/Custom: \"216 360 612 1008\"\n"
         "*DefaultCustomPageSize: \"612 792\"\n*CustomPageAlias: UserSize\n*DefaultPageSize: Custom\n",
         [](const PrivateDevmode &p) {
             EXPECT_EQ(p.dmPublic.dmPaperSize, 256);
             EXPECT_EQ(p.wCustomWidth, 6120);
             EXPECT_EQ(p.wCustomLength, 7920);
             EXPECT_EQ(p.dmPublic.dmPaperWidth, 2159) << "8.5 inch in 0.1 mm, cut";
             EXPECT_EQ(p.dmPublic.dmPaperLength, 2794);
             EXPECT_EQ(p.dmPublic.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH), DM_PAPERWIDTH | DM_PAPERLENGTH);
             EXPECT_EQ(p.iPaper, 3) << "the custom size follows the papers";
         }},
        {"custom print and cover sizes",
         "*CustomPrintSize P/Print: \"144 144 612 1008\"\n*DefaultCustomPrintSize: \"576 756\"\n"
         "*CustomCoverSize C/Cover: \"360 504 612 1008\"\n*DefaultCustomCoverSize: \"600 780\"\n",
         [](const PrivateDevmode &p) {
             EXPECT_EQ(p.awCustWidth[1], 5760);
             EXPECT_EQ(p.awCustLength[1], 7560);
             EXPECT_EQ(p.awCustWidth[2], 6000);
             EXPECT_EQ(p.awCustLength[2], 7800);
             EXPECT_EQ(p.wCustomWidth, 0) << "no custom paper";
         }},
        {"outline download is still bitmap, font options and environment",
         "*DownloadMethod: Bitmap/Bitmap\n*DownloadMethod: Outline/Outline\n*DefaultDownloadMethod: Outline\n"
         "*FontMapping: ForceHost/Host\n*FontMapping: UserSub/Table\n*DefaultFontMapping: UserSub\n"
         "*DefaultFontPitch: 10\n*Environment FontCacheSize: \"2500\"\n",
         [](const PrivateDevmode &p) {
             EXPECT_EQ(p.bTTDownload, 0);
             EXPECT_EQ(p.bFontMapping, 3);
             EXPECT_EQ(p.bDefFontSize, 10);
             EXPECT_EQ(p.lFontCacheSize, 2500);
         }},
        {"flags of the description into the private flags",
         "*ApplyButtonInApps: True\n*HideROMFonts: True\n*LockPaperBooklet: False\n*LockPaperZoom: True\n"
         "*LockPaperFittosize: False\n*LockPaperNUP: True\n*TranslationDevice: Printer\n"
         "*ScalingDevice: Driver\n*FillTraps: Driver\n*RasterRotation: Driver\n*Preview: True\n"
         "*EnableTextClipping: True\n*LandscapeOrientation: Minus90\n",
         [](const PrivateDevmode &p) {
             EXPECT_EQ(p.dwFlags, DMF_APPLY_APP | DMF_HIDE_ROMFONTS | DMF_LOCK_ZOOM | DMF_LOCK_NUP |
                                      DMF_DEVICE_SCALING | DMF_FILL_TRAPS | DMF_RASTER_ROTATION |
                                      DMF_LOAD_BALANCING | DMF_PREVIEW);
             EXPECT_EQ(p.bOutputFlags, DMOUT_TEXT_CLIPPING | DMOUT_LANDSCAPE_MINUS90);
         }},
        {"the second resolution and tray as defaults, a low resolution",
         "*Resolution 300dpi/300 dpi: \"300\"\n*DefaultResolution: 300dpi\n*InputSlot Lower/Tray 2: 5\n"
         "*DefaultInputSlot: Lower\n*DefaultPageSize: A4\n",
         [](const PrivateDevmode &p) {
             EXPECT_EQ(p.iResolution, 1);
             EXPECT_EQ(p.dmPublic.dmPrintQuality, 300);
             EXPECT_EQ(p.lHTPatternSize, 5);
             EXPECT_EQ(p.iTray, 1);
             EXPECT_EQ(p.iFirstSheetTray, 1u);
             EXPECT_EQ(p.dmPublic.dmDefaultSource, 2) << "the lower bin";
             EXPECT_EQ(p.dmPublic.dmPaperSize, 9);
             EXPECT_EQ(std::u16string(p.dmPublic.dmFormName), u"A4");
         }},
        {"a long paper name is cut to 31 characters, a long model name to 63",
         "*Product: \"Model name of seventy characters xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"\n"
         "*PageSize Long/A paper name of forty characters xxxxxxxx: \"9\"\n*PaperDimension Long: \"600 800\"\n"
         "*ImageableArea Long: \"12 12 588 788\"\n*DefaultPageSize: Long\n",
         [](const PrivateDevmode &p) {
             EXPECT_EQ(std::u16string(p.dmPublic.dmFormName), u"A paper name of forty character");
             EXPECT_EQ(std::string(p.szModelName),
                       "Model name of seventy characters xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
         }},
    };
    int n = 0;
    for (const Row &r : rows) {
        std::u16string name = u"MODEL " + std::u16string(1, (char16_t)(u'A' + n)), base = u"M" + std::u16string(1, (char16_t)(u'A' + n));
        n++;
        AddModel(name, base, r.lines);
        PrivateDevmode *pdm = Make(name);
        ASSERT_NE(pdm, nullptr) << r.name;
        SCOPED_TRACE(r.name);
        r.check(*pdm);
        EXPECT_TRUE(ENV_ValidateChkSums(pdm));
        DiscardDeviceInfo(nullptr, TRUE);
    }
}

TEST_F(EnvDefault, TheStoredDefaultIsKeptOrRebuilt)
{
    const std::u16string printer = TpPrinter(TP_FULL);
    PrivateDevmode *first = Get(printer);
    ASSERT_NE(first, nullptr);
    std::vector<BYTE> stored = Stored(printer);
    ASSERT_EQ(stored.size(), 704u) << "built and stored";
    EXPECT_EQ(TP_CountOf("OEM_WriteCustData"), 1) << "the plug-in kept its data";

    // On XP it is returned as stored: the plug-in reads its data, nothing is built or stored.
    TP_Reset();
    PrivateDevmode *again = Get(printer);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TP_CountOf("OEM_InitCustDataEx"), 0);
    EXPECT_EQ(TP_CountOf("OEM_WriteCustData"), 0);
    EXPECT_EQ(TP_CountOf("OEM_ReadCustData"), 1);
    EXPECT_EQ(Stored(printer), stored);
    EXPECT_EQ(memcmp(again, stored.data(), 220), 0) << "the public part as stored";

    // On Vista the stored word is another driver version's: rebuilt and stored again.
    SetSystemCode(WVC_VISTA);
    TP_Reset();
    PrivateDevmode *vista = Get(printer);
    ASSERT_NE(vista, nullptr);
    EXPECT_EQ(vista->dmPublic.dmDriverVersion, 0x061F);
    EXPECT_EQ(vista->wWinVersion, WVC_VISTA);
    EXPECT_EQ(TP_CountOf("OEM_InitCustDataEx"), 1);
    EXPECT_EQ(DmView(stored = Stored(printer))->dmPublic.dmDriverVersion, 0x061F) << "stored again";
}

TEST_F(EnvDefault, StoredDevmodesThatAreNotWholeAreReplaced)
{
    const std::u16string printer = TpPrinter(TP_FULL);
    DmBuilder good;
    good.Model(OEMTEST_MODEL).DeviceName(printer).CustData(16);
    struct Row {
        const char *name;
        std::function<void(std::vector<BYTE> &)> damage;
    } rows[] = {
        {"another driver's: no marker", [](std::vector<BYTE> &i) { DmPut16(i, 220, 0x0123); }},
        {"the marker, but a private part of 100 bytes", [](std::vector<BYTE> &i) { DmSetTotal(i, 320); }},
        {"the marker in a public part of 212 bytes",
         [](std::vector<BYTE> &i) { DmPut16(i, 68, 212); }},
        {"more plug-in data than it holds", [](std::vector<BYTE> &i) { DmPut32(i, 224, 400); }},
        {"no plug-in data though it says 16 bytes", [](std::vector<BYTE> &i) { DmSetTotal(i, 688); }},
    };
    for (const Row &r : rows) {
        std::vector<BYTE> image = good.Image();
        r.damage(image);
        Store(printer, image);
        TP_Reset();
        PrivateDevmode *pdm = Get(printer);
        ASSERT_NE(pdm, nullptr) << r.name;
        EXPECT_EQ(TP_CountOf("OEM_InitCustDataEx"), 1) << r.name << ": built afresh";
        EXPECT_EQ(pdm->dmPublic.dmDriverExtra, 484) << r.name;
        EXPECT_EQ(Stored(printer), DmBytes(pdm)) << r.name << ": and stored";
        PrivateDevmode *read = ENV_GetRegDefaults(Open(printer), nullptr);
        EXPECT_NE(read, nullptr) << r.name << ": the replacement reads back";
        ENV_FreeDevmode(read);
    }
}

TEST_F(EnvDefault, RefreshingTheStoredDefault)
{
    // A stored default full of another process's references.
    const std::u16string longName = u"TP FULL on the third floor in the east wing room 12";
    AddPrinterFiles(longName, u"FULL", TpModule(TP_FULL), KTQ_TESTPLUG_DIR "/testplug.pdd");
    DmBuilder b;
    b.Model(OEMTEST_MODEL).DeviceName(u"Some other name").CustData(16);
    std::vector<BYTE> image = b.Image();
    for (size_t off = 620; off < 672; off++)
        image[off] = 0x5A;
    for (size_t off : {316u, 318u, 320u, 350u, 388u, 392u})
        image[off] = 0x5A;
    DmSetChkSums(image);
    Store(longName, image);
    HANDLE h = Open(longName);
    PrivateDevmode *pdm = ENV_GetRegDefaults(h, nullptr);
    ASSERT_NE(pdm, nullptr);
    devmodes_.push_back(pdm);
    const BYTE *p = (const BYTE *)pdm;
    for (size_t off : {316u, 318u, 320u, 350u, 388u, 392u, 628u, 632u, 636u, 640u, 652u, 656u, 660u, 668u})
        EXPECT_EQ(p[off], 0) << "reference at " << off << " cleared";
    EXPECT_EQ(pdm->hPrinter, h);
    EXPECT_EQ(pdm->pCustData, p + 688);
    EXPECT_EQ(pdm->hCfg, ghCfg) << "made current";
    ASSERT_NE(pdm->pszLongName, nullptr);
    EXPECT_EQ(std::u16string(pdm->pszLongName), longName);
    EXPECT_EQ(std::u16string(pdm->dmPublic.dmDeviceName), longName.substr(0, 31));
    EXPECT_EQ(TP_CountOf("OEM_ReadCustData"), 1);
    EXPECT_EQ(memcmp(p + 220, image.data() + 220, 96), 0) << "the private header as stored";

    PrivateDevmode cleared;
    memset(&cleared, 0x5A, sizeof cleared);
    EXPECT_EQ(ClearReferences(&cleared), &cleared);
    EXPECT_EQ(cleared.hPrinter, (HANDLE)0x5A5A5A5A) << "the printer handle is left";
    EXPECT_EQ(cleared.pCopyBack, (PrivateDevmode *)0x5A5A5A5A) << "so is the copy-back target";
    EXPECT_EQ(cleared.pszLongName, nullptr);
    EXPECT_EQ(ClearReferences(nullptr), nullptr);
}

TEST_F(EnvDefault, ABusyDefaultsSectionGivesDefaultsThatAreNotStored)
{
    const std::u16string printer = TpPrinter(TP_FULL);
    PrivateDevmode *pdm = nullptr;
    WhileSectionBusy([&] { pdm = Get(printer); });
    ASSERT_NE(pdm, nullptr);
    EXPECT_TRUE(ENV_ValidateChkSums(pdm));
    EXPECT_TRUE(Stored(printer).empty()) << "nothing stored";
    EXPECT_EQ(TP_CountOf("OEM_WriteCustData"), 0);
    // Once free, the section lets the defaults be stored.
    ASSERT_NE(Get(printer), nullptr);
    EXPECT_FALSE(Stored(printer).empty());
}

TEST_F(EnvDefault, NoDefaultsWithoutAPluginConfigurationOrMemory)
{
    EXPECT_EQ(Make(TpPrinter(TP_NONE)), nullptr) << "no plug-in";
    EXPECT_EQ(Get(TpPrinter(TP_NONE)), nullptr);
    EXPECT_TRUE(Stored(TpPrinter(TP_NONE)).empty());

    TP_SetAnswer("OEM_InitCustDataEx", 0);
    EXPECT_EQ(Make(TpPrinter(TP_FULL)), nullptr) << "the plug-in refuses its data";
    TP_Reset();
    DiscardDeviceInfo(nullptr, TRUE);
    TP_SetAnswer("OEM_GetConfig", 0);
    EXPECT_EQ(Make(TpPrinter(TP_FULL)), nullptr) << "no configuration";
    TP_Reset();
    // The plug-in answers a larger size the second time: the block is never overrun.
    TP_SetAnswers("OEM_GetCustDataSize", std::vector<LONG>{16, 64}.data(), 2);
    EXPECT_EQ(Make(TpPrinter(TP_FULL)), nullptr);
    TP_Reset();
    TP_SetAnswer("OEM_GetCustDataSize", -5);
    EXPECT_EQ(Make(TpPrinter(TP_FULL)), nullptr) << "a negative size";
    TP_Reset();
    EXPECT_EQ(ENV_MakePrinterDefaults(nullptr), nullptr) << "no printer";

    // A block too small, or no name, is never filled.
    std::vector<BYTE> small(600, 0xAB);
    EXPECT_FALSE(ENV_MakeRegDefaults(Open(TpPrinter(TP_FULL)), DmView(small), 600, TpPrinter(TP_FULL).c_str()));
    EXPECT_EQ(small, std::vector<BYTE>(600, 0xAB));
    std::vector<BYTE> block(704, 0);
    EXPECT_FALSE(ENV_MakeRegDefaults(Open(TpPrinter(TP_FULL)), DmView(block), 704, nullptr));

    // Each allocation failing in turn gives no defaults and leaks nothing.
    HANDLE h = Open(TpPrinter(TP_FULL));
    AllocSweep s;
    while (s.Next()) {
        DiscardDeviceInfo(nullptr, TRUE);
        PrivateDevmode *pdm = s.Run([&] { return ENV_MakePrinterDefaults(h); });
        if (pdm) {
            EXPECT_TRUE(ENV_ValidateChkSums(pdm)) << s.K();
            ENV_FreeDevmode(pdm);
        }
    }
}

}  // namespace
