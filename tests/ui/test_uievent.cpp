// The interface module's printer-initialisation event, through the module as the spooler loads
// it: the defaults of the sample printer and its colour model stored, field by field against
// their descriptions; the forms added once; no defaults without a plug-in; the other events.
#include "settings/devmode.h"
#include "ui/uievent.h"
#include "tests/platform/spooltest.h"
#include "tests/support/dmbuild.h"
#include "tests/ui/uimodule.h"

#include <string.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

class UiEvent : public UiModuleTest {
protected:
    // The stored default, read by another process.
    std::vector<BYTE> StoredDefault(const std::u16string &printer)
    {
        ChildResult r = RunSpoolChild({"Guest", "0", "0", Narrow(printer), "dm"});
        std::vector<BYTE> dm;
        if (r.status != 0)
            return dm;
        for (size_t i = 0; i + 1 < r.out.size() && r.out[i] != '\n'; i += 2)
            dm.push_back((BYTE)strtoul(r.out.substr(i, 2).c_str(), nullptr, 16));
        return dm;
    }
    // The printer forms and "Model", read by another process.
    std::vector<std::string> Forms(const std::u16string &printer)
    {
        ChildResult r = RunSpoolChild({"Guest", "0", "0", Narrow(printer), "forms"});
        std::vector<std::string> v;
        size_t a = 0;
        for (size_t b; (b = r.out.find('\n', a)) != std::string::npos; a = b + 1)
            v.push_back(r.out.substr(a, b - a));
        return v;
    }
    std::string Model(const std::u16string &printer)
    {
        ChildResult r = RunSpoolChild({"Guest", "0", "0", Narrow(printer), "get:Model"});
        return r.status == 0 ? r.out : "";
    }
};

// A field of a stored DEVMODE and its value for each model.
struct DefaultRow {
    const char *name;
    std::function<LONGLONG(const PrivateDevmode &)> get;
    LONGLONG mono, colour;
};

TEST_F(UiEvent, TheSampleModelsDefaultsAsTheirDescriptionsSay)
{
    ASSERT_TRUE(Initialise(kMono));
    ASSERT_TRUE(Initialise(kColour));
    std::vector<BYTE> mono = StoredDefault(kMono), colour = StoredDefault(kColour);
    ASSERT_GE(mono.size(), 688u);
    ASSERT_GE(colour.size(), 688u);
    const PrivateDevmode &m = *(const PrivateDevmode *)mono.data(), &c = *(const PrivateDevmode *)colour.data();
    const DWORD kFlagsBoth = DMF_APPLY_APP | DMF_APPLY_FOLDER | DMF_LOCK_BOOKLET | DMF_LOCK_FITTOSIZE | DMF_LOCK_NUP |
                             DMF_DEVICE_SCALING | DMF_DEVICE_TRANSLATION | DMF_RASTER_ROTATION | DMF_LOAD_BALANCING |
                             DMF_PREVIEW;
    const DefaultRow rows[] = {
        {"dmDriverVersion", [](auto &d) { return d.dmPublic.dmDriverVersion; }, 0x051F, 0x051F},
        {"dmFields: duplex, collate; ICM for colour",
         [](auto &d) { return d.dmPublic.dmFields; },
         0x4901 | DM_PAPERSIZE | DM_FORMNAME | DM_DEFAULTSOURCE | DM_YRESOLUTION | DM_NUP | DM_DUPLEX | DM_COLLATE,
         0x4901 | DM_PAPERSIZE | DM_FORMNAME | DM_DEFAULTSOURCE | DM_YRESOLUTION | DM_NUP | DM_DUPLEX | DM_COLLATE |
             DM_ICMMETHOD},
        {"DefaultPageSize: A4", [](auto &d) { return d.dmPublic.dmPaperSize; }, 9, 9},
        {"paper index of A4", [](auto &d) { return d.iPaper; }, 2, 2},
        {"DefaultInputSlot: Auto, the automatic bin", [](auto &d) { return d.dmPublic.dmDefaultSource; }, 7, 7},
        {"DefaultResolution: 600dpi", [](auto &d) { return d.dmPublic.dmPrintQuality; }, 600, 600},
        {"resolution index", [](auto &d) { return d.iResolution; }, 1, 0},
        {"DuplexDevice: True", [](auto &d) { return d.dmPublic.dmDuplex; }, 1, 1},
        {"Collate: True", [](auto &d) { return d.dmPublic.dmCollate; }, 1, 1},
        {"dmColor", [](auto &d) { return d.dmPublic.dmColor; }, 1, 2},
        {"ColorDevice: ICM", [](auto &d) { return d.dmPublic.dmICMMethod; }, 0, 2},
        {"halftone pattern size: 600 dpi monochrome", [](auto &d) { return d.lHTPatternSize; }, 7, 0},
        {"emulation: xl21 with the renderer, xlc21", [](auto &d) { return d.wEmulation; }, 0x4004, 0x8004},
        {"DefaultFontMapping: AutoMatchROM", [](auto &d) { return d.bFontMapping; }, 0, 0},
        {"DefaultDownloadMethod: Outline, yet bitmap", [](auto &d) { return d.bTTDownload; }, 0, 0},
        {"DefaultFontPitch: 10", [](auto &d) { return d.bDefFontSize; }, 10, 10},
        {"FontCacheSize: 2000", [](auto &d) { return d.lFontCacheSize; }, 2000, 2000},
        {"text clipping and landscape minus 90", [](auto &d) { return d.bOutputFlags; }, 0x0C, 0x0C},
        {"private flags; the colour model's locks are the compiler's, its dithering the printer's",
         [](auto &d) { return d.dwFlags; }, kFlagsBoth,
         kFlagsBoth | DMF_LOCK_ZOOM | DMF_MONODITHER_CUR},
        {"DefaultCustomPageSize 612 x 792", [](auto &d) { return d.wCustomWidth * 100000LL + d.wCustomLength; },
         612007920LL, 612007920LL},
        {"DefaultCustomPrintSize 576 x 756", [](auto &d) { return d.awCustWidth[1] * 100000LL + d.awCustLength[1]; },
         576007560LL, 576007560LL},
        {"DefaultCustomCoverSize 612 x 792", [](auto &d) { return d.awCustWidth[2] * 100000LL + d.awCustLength[2]; },
         612007920LL, 612007920LL},
        {"layout: auto-rotate, lock orientation, best fit, DOC", [](auto &d) { return d.bLayout; }, 0x0B, 0x0B},
        {"sub-page options: scale down to fit", [](auto &d) { return d.wSubPageOptions; }, 0x2, 0x2},
        {"binder: cover alignment trailing", [](auto &d) { return d.wBinder; }, 0x4, 0x4},
        {"N-up byte", [](auto &d) { return d.bNup; }, 0x81, 0x81},
        {"colour correction: one record for all objects, with colour maps", [](auto &d) { return d.sCCMode; }, 0, 0},
        {"colour map: the default (Luminance, Vivid)", [](auto &d) { return d.aColorRec[DMCC_SLOT(0)].bColorMap; },
         0, 0},
        {"rendering kind: the driver's halftones, the printer's dithers",
         [](auto &d) { return d.aColorRec[DMCC_SLOT(3)].wRenderKind & DMCC_KIND_MASK; }, DMCC_KIND_DRVHALFTONE,
         DMCC_KIND_PRNDITHER},
        {"rendering: the default fine screen, the default smooth dither",
         [](auto &d) { return d.aColorRec[DMCC_SLOT(2)].bRendering; }, 0, 0},
        {"lightness 0 and saturation 0 (stored + 100)",
         [](auto &d) { return d.aColorRec[DMCC_SLOT(1)].bLightness * 1000 + d.aColorRec[DMCC_SLOT(1)].bSaturation; },
         100100, 100100},
        {"driver version", [](auto &d) { return d.bDrvMajor * 100000LL + d.bDrvMinor * 10000 + d.wDrvBuild; },
         812088, 812088},
    };
    for (const DefaultRow &r : rows) {
        EXPECT_EQ(r.get(m), r.mono) << r.name << " (monochrome)";
        EXPECT_EQ(r.get(c), r.colour) << r.name << " (colour)";
    }
    EXPECT_EQ(std::u16string(m.dmPublic.dmFormName), u"A4 210 x 297 mm");
    EXPECT_STREQ(m.szModelName, "KTV Hollis 24");
    EXPECT_STREQ(c.szModelName, "KTV Hollis 24C");
    EXPECT_EQ(std::u16string(m.dmPublic.dmDeviceName), kMono);
    EXPECT_EQ(DmStoredChkSums(mono), DmComputeChkSums(mono)) << "checksums set";
    EXPECT_EQ(DmStoredChkSums(colour), DmComputeChkSums(colour));
    EXPECT_EQ(mono.size(), 688u + m.cbCustData);
    EXPECT_GT(m.cbCustData, 0u) << "the plug-in's data";
}

TEST_F(UiEvent, FormsAreAddedOnceUnderThePapersNames)
{
    ASSERT_TRUE(Initialise(kMono));
    std::vector<std::string> forms = Forms(kMono);
    ASSERT_FALSE(forms.empty());
    std::map<std::string, std::string> byName;
    for (const std::string &f : forms) {
        size_t sp = f.size();
        for (int i = 0; i < 6; i++)
            sp = f.rfind(' ', sp - 1);
        byName[f.substr(0, sp)] = f.substr(sp + 1);
    }
    // Letter: 6120 x 7920, margins 120 (1/720 inch), each length cut to 0.1 mm.
    EXPECT_EQ(byName["Letter 8.5 x 11 in"], "215900 279400 4200 4200 211600 275100");
    EXPECT_EQ(byName["A4 210 x 297 mm"], "210000 297000 4200 4200 205700 292700");
    EXPECT_EQ(byName.count("Custom Paper Size"), 1u) << "the custom size too";
    EXPECT_EQ(Model(kMono), "1 " + Hex((const BYTE *)u"Hollis 24", 20) + "\n") << "the forms are marked added";

    // A second initialisation adds none, whatever the forms are now.
    ASSERT_TRUE(Initialise(kMono));
    EXPECT_EQ(Forms(kMono), forms);
}

TEST_F(UiEvent, AMarkedPrinterGetsNoFormsAndATakenNameIsPassedOver)
{
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(kColour, &h, &all));
    const WCHAR model[] = u"Someone";
    ASSERT_EQ(SetPrinterDataW(h, u"Model", REG_SZ, (const BYTE *)model, sizeof model), NO_ERROR);
    FORM_INFO_1W mine = {FORM_PRINTER, (LPWSTR)u"Legal 8.5 x 14 in", {1000, 2000}, {1, 2, 3, 4}};
    ASSERT_TRUE(AddFormW(h, 1, (const BYTE *)&mine));
    ClosePrinter(h);
    ASSERT_TRUE(Initialise(kColour));
    // Loading the configuration adds forms for papers no form matches; the papers' own forms
    // are not added.
    const std::vector<std::string> before = Forms(kColour);
    for (const std::string &f : before)
        EXPECT_NE(f.compare(0, 18, "Letter 8.5 x 11 in"), 0) << "\"Model\" says the forms were added";

    // An empty "Model" does not: the forms are added, a name in use is passed over.
    ASSERT_TRUE(OpenPrinterW(kColour, &h, &all));
    ASSERT_EQ(SetPrinterDataW(h, u"Model", REG_SZ, (const BYTE *)u"", 2), NO_ERROR);
    ClosePrinter(h);
    ASSERT_TRUE(Initialise(kColour));
    std::vector<std::string> after = Forms(kColour);
    EXPECT_GT(after.size(), before.size() + 5);
    int legal = 0;
    for (const std::string &f : after)
        if (f.compare(0, 17, "Legal 8.5 x 14 in") == 0) {
            legal++;
            EXPECT_EQ(f, "Legal 8.5 x 14 in 1000 2000 1 2 3 4") << "kept as it was";
        }
    EXPECT_EQ(legal, 1);
}

TEST_F(UiEvent, NoPluginNoDefaults)
{
    SetLastError(0);
    EXPECT_FALSE(Initialise(kNoPlugin));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_GEN_FAILURE);
    EXPECT_TRUE(StoredDefault(kNoPlugin).empty()) << "nothing stored";
    EXPECT_TRUE(Forms(kNoPlugin).empty()) << "no forms";
    EXPECT_EQ(Model(kNoPlugin), "");
}

TEST_F(UiEvent, ThePluginIsToldAndOtherEventsAnswerTrue)
{
    ASSERT_TRUE(Initialise(kProbe));
    EXPECT_EQ(TP_CountOf("OEM_DevInstall"), 1);
    EXPECT_FALSE(StoredDefault(kProbe).empty());
    TP_Reset();
    EXPECT_TRUE(event_(kProbe, PRINTER_EVENT_DELETE, 5, 6));
    TP_CALL c = {};
    ASSERT_EQ(TP_CountOf("OEM_DevDelete"), 1);
    ASSERT_TRUE(TP_GetCall(TP_CallCount() - 1, &c));
    EXPECT_EQ(std::u16string(c.szText), kProbe);
    EXPECT_EQ(c.adwArg[0], (DWORD)PRINTER_EVENT_DELETE);
    EXPECT_EQ(c.adwArg[1], 5u);
    EXPECT_EQ(c.adwArg[2], 6u);
    TP_SetAnswer("OEM_DevDelete", 0);
    EXPECT_TRUE(event_(kProbe, PRINTER_EVENT_DELETE, 0, 0)) << "whatever the plug-in says";
    for (INT e : {0, 1, 2, 5, 6, 99, -1})
        EXPECT_TRUE(event_(kProbe, e, 0, 0)) << "event " << e;
    TP_Reset();
    // A printer that is not there, or that this user cannot administer, is left alone.
    EXPECT_TRUE(event_(u"No such printer", PRINTER_EVENT_INITIALIZE, 0, 0));
    PLAT_SetUser(u"Guest", FALSE);
    EXPECT_TRUE(Initialise(kProbe));
    EXPECT_EQ(TP_CountOf("OEM_DevInstall"), 0);
}

}  // namespace
