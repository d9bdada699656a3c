// ktqprint's settings by name, through the printer's interface module's keyword interface.
#include "host/ktqprintset.h"
#include "host/hostinstall.h"
#include "host/ktqprintsetup.h"
#include "platform/kernel/plat_propsheet.h"
#include "platform/kernel/platform.h"
#include "settings/ddiexport.h"
#include "settings/devmode.h"
#include "settings/envchk.h"
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "settings/envvalid.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

namespace {

// The DEVMODE's driver version when ktqprint makes one: the low byte is what is checked.
constexpr WORD kDriverVersion = 0x051F;

typedef LONG(WINAPI *PFN_OEMGetConfig)(PrivateDevmode *, DWORD);
typedef LONG(WINAPI *PFN_DrvDocumentPropertySheets)(PROPSHEETUI_INFO *, LPARAM);

// Keywords the legal values of others come from.
constexpr LONG kKwTray = 18;
constexpr LONG kKwEmulation = 48;
constexpr LONG kKwDriverHalftones = 110;
constexpr LONG kKwFontMappingIndex = 114;
constexpr LONG kKwFontMapping = 42;
constexpr LONG kKwColourMap = 172;
constexpr LONG kKwLoadBalancing = 188;

} // namespace

struct KTQP_SETTINGS {
    HMODULE hModule = nullptr;
    HANDLE hPrinter = nullptr;
    std::u16string printer;
    std::vector<BYTE> dm;  // never resized once made: the module keeps pointers into it
    PrivateDevmode *pView = nullptr;  // a DEVMODE of the module's own, in place of dm
    DWORD cbView = 0;
    BOOL fConfig = FALSE;  // the configuration request attached a configuration
    PFN_DDIGetDWord get = nullptr;
    PFN_DDISetDWord set = nullptr;
    PFN_DDIGetString str = nullptr;
    PFN_DDIGetKeywordNumOptions num = nullptr;
    PFN_DDIGetKeywordOptionTranslation display = nullptr;

    PrivateDevmode *Dm() { return pView ? pView : (PrivateDevmode *)dm.data(); }
    LONG Get(LONG kw) { return get(Dm(), kw); }
    // A copy of the DEVMODE's bytes.
    std::vector<BYTE> Bytes()
    {
        const BYTE *p = (const BYTE *)Dm();
        return std::vector<BYTE>(p, p + (pView ? cbView : dm.size()));
    }
};

namespace {

// ---- the settings and their legal values

// How a setter tells that it took a value: 1, the value itself, or only by reading it back.
enum ResultRule { kDone, kEcho, kReadBack };

typedef std::string (*PFNLEGAL)(KTQP_SETTINGS *s, LONG kw);

struct Setting {
    const char *name;
    LONG kw;
    ResultRule rule;
    const char *legal;  // the legal values, or NULL when fn tells them
    PFNLEGAL fn;
};

const char kNoConfig[] = "none: the printer has no configuration";

// "0 to n - 1: 0 name, 1 name, ..." of a list keyword.
std::string ListOf(KTQP_SETTINGS *s, LONG kwList)
{
    if (!s->fConfig)
        return kNoConfig;
    const LONG n = s->num(s->Dm(), kwList);
    if (n <= 0)
        return "none: the printer lists none";
    std::string text = n == 1 ? "0" : "0 to " + std::to_string(n - 1);
    for (LONG i = 0; i < n; i++) {
        WCHAR buf[256];
        LONG cch = 256;
        std::string name;
        if (s->display(s->Dm(), kwList, i, buf, &cch))
            for (LONG k = 0; k < cch && buf[k]; k++)
                name += buf[k] < 0x80 ? (char)buf[k] : '?';
        text += (i == 0 ? ": " : ", ") + std::to_string(i) + " " + name;
    }
    return text;
}

std::string List(KTQP_SETTINGS *s, LONG kw)
{
    return ListOf(s, kw);
}

// Settings that choose a tray.
std::string Trays(KTQP_SETTINGS *s, LONG)
{
    return ListOf(s, kKwTray);
}

// Colour maps by class (172 to 175) and printer dithers by class (179 to 182) share their list.
std::string ColourMaps(KTQP_SETTINGS *s, LONG)
{
    return ListOf(s, kKwColourMap);
}

std::string PrinterDithers(KTQP_SETTINGS *s, LONG)
{
    return ListOf(s, 179);
}

// A custom size between the limits the configuration gives: the minimum's keyword by the
// size's.
std::string CustomRange(KTQP_SETTINGS *s, LONG kw)
{
    if (!s->fConfig)
        return kNoConfig;
    LONG kwMin = 0;
    switch (kw) {
    case 67: case 68: kwMin = 57 + (kw - 67); break;
    case 238: case 239: kwMin = 228 + (kw - 238); break;
    default: kwMin = 240 + (kw - 250); break;
    }
    const LONG lo = s->Get(kwMin), hi = s->Get(kwMin + 2);
    return std::to_string(lo) + " to " + (hi > 0 ? std::to_string(hi) : std::string("65535")) +
           " (1/720 inch)";
}

// The correction type is chosen only while the printer lists no colour maps.
std::string CorrectionType(KTQP_SETTINGS *s, LONG)
{
    if (s->fConfig && s->num(s->Dm(), kKwColourMap) > 0)
        return "none: the printer has colour maps (ColourMap0 to ColourMap3 choose them)";
    return "0 to 7";
}

// Colour output renders with an algorithm, monochrome output with a driver halftone.
std::string Rendering(KTQP_SETTINGS *s, LONG)
{
    switch (s->Get(kKwEmulation)) {
    case 3: case 4: case 6: case 8: case 10:
        return "0 to 4 (colour rendering algorithms)";
    default:
        if (s->fConfig && s->num(s->Dm(), kKwDriverHalftones) == 0)
            return "0";
        return ListOf(s, kKwDriverHalftones);
    }
}

// The font mappings the printer lists, found by choosing each on a copy of the settings.
std::string FontMappings(KTQP_SETTINGS *s, LONG)
{
    if (!s->fConfig)
        return kNoConfig;
    const LONG n = s->num(s->Dm(), kKwFontMappingIndex);
    if (n <= 0)
        return "0 to 4";
    std::vector<BYTE> copy = s->Bytes();
    std::string text;
    for (LONG i = 0; i < n; i++) {
        if (s->set((PrivateDevmode *)copy.data(), kKwFontMappingIndex, i) != 1)
            continue;
        const LONG id = s->get((PrivateDevmode *)copy.data(), kKwFontMapping);
        text += (text.empty() ? "" : ", ") + std::to_string(id);
    }
    return text.empty() ? "none: the printer lists none it takes" : text;
}

// Trap and rotation settings count only while load balancing is on.
std::string Traps(KTQP_SETTINGS *s, LONG)
{
    return s->Get(kKwLoadBalancing) == 1 ? "0 off, 1 on" : "none: only while load balancing is on (it is off)";
}

std::string NeedsConfig(KTQP_SETTINGS *s, const char *legal)
{
    return s->fConfig ? legal : kNoConfig;
}

std::string OnOffWithConfig(KTQP_SETTINGS *s, LONG)
{
    return NeedsConfig(s, "0 off, 1 on");
}

std::string AnyIndexWithConfig(KTQP_SETTINGS *s, LONG kw)
{
    return s->fConfig ? ListOf(s, kw) + " (any number is kept)" : kNoConfig;
}

// The halftoning the printer offers: the printer's only, both, or the driver's.
std::string Halftoning(KTQP_SETTINGS *s, LONG)
{
    if (!s->fConfig)
        return kNoConfig;
    switch (s->Get(104)) {
    case 1: return "1 the printer's halftoning";
    case 2: return "0 the driver's halftoning, 1 the printer's";
    default: return "0 the driver's halftoning";
    }
}

// Whether the setting takes a value, tried on a copy of the settings.
BOOL Takes(KTQP_SETTINGS *s, LONG kw, LONG v)
{
    std::vector<BYTE> copy = s->Bytes();
    PrivateDevmode *pdm = (PrivateDevmode *)copy.data();
    return s->set(pdm, kw, v) == 1 && s->get(pdm, kw) == v;
}

// The download methods the printer offers.
std::string Download(KTQP_SETTINGS *s, LONG kw)
{
    if (!s->fConfig)
        return kNoConfig;
    const BOOL bitmaps = Takes(s, kw, 0), outlines = Takes(s, kw, 1);
    if (bitmaps && outlines)
        return "0 bitmaps, 1 outlines";
    return bitmaps ? "0 bitmaps" : outlines ? "1 outlines" : "none: the printer offers neither";
}

// Collation is set only in settings that have it.
std::string Collation(KTQP_SETTINGS *s, LONG)
{
    return (s->Dm()->dmPublic.dmFields & DM_COLLATE) ? "0 off, 1 on" : "0 (these settings have no collation)";
}

const char kOnOff[] = "0 off, 1 on";
const char kWord[] = "0 to 65535";
const char kShort[] = "-32768 to 32767";
const char kByte[] = "0 to 255";
const char kAny[] = "-2147483648 to 2147483647";
const char kPercent[] = "-100 to 100";

// In keyword order. Keywords 107 to 109 and 170 are the same settings as 28 to 30 and 167.
const Setting kSettings[] = {
    {"Paper", 10, kDone, nullptr, List},
    {"MediaType", 17, kDone, nullptr, AnyIndexWithConfig},
    {"Tray", 18, kDone, nullptr, List},
    {"OutputBin", 19, kDone, nullptr, AnyIndexWithConfig},
    {"Resolution", 20, kDone, nullptr, List},
    {"Copies", 21, kDone, "1 to 32767", nullptr},
    {"Orientation", 22, kDone, "0 portrait, 1 landscape, 2 portrait rotated, 3 landscape rotated", nullptr},
    {"HalftonePatternSize", 23, kDone, "0 to 18", nullptr},
    {"ColourCorrectionType0", 24, kDone, nullptr, CorrectionType},
    {"ColourCorrectionType1", 25, kDone, nullptr, CorrectionType},
    {"ColourCorrectionType2", 26, kDone, nullptr, CorrectionType},
    {"RenderingValue0", 28, kDone, nullptr, Rendering},
    {"RenderingValue1", 29, kDone, nullptr, Rendering},
    {"RenderingValue2", 30, kDone, nullptr, Rendering},
    {"Lightness0", 31, kDone, kPercent, nullptr},
    {"Lightness1", 32, kDone, kPercent, nullptr},
    {"Lightness2", 33, kDone, kPercent, nullptr},
    {"Saturation0", 34, kDone, kPercent, nullptr},
    {"Saturation1", 35, kDone, kPercent, nullptr},
    {"Saturation2", 36, kDone, kPercent, nullptr},
    {"ColourPreset", 40, kDone, kAny, nullptr},
    {"Gamma", 41, kDone, "0 to 4000", nullptr},
    {"FontMapping", 42, kDone, nullptr, FontMappings},
    {"PagesPerSheet", 43, kDone, "1, 2, 4, 6, 8, 9 or 16", nullptr},
    {"PageBorder", 44, kDone, kOnOff, nullptr},
    {"BookletMode", 45, kDone, "0 to 10", nullptr},
    {"BookletPaperId", 46, kDone, kWord, nullptr},
    {"TrueTypeDownloadMethod", 47, kDone, nullptr, Download},
    {"Emulation", 48, kDone, "1 to 10", nullptr},
    {"Duplex", 49, kEcho, "0 off, 1 simplex, 2 horizontal, 3 vertical", nullptr},
    {"Collate", 50, kEcho, nullptr, Collation},
    {"OutputCapability", 52, kDone, "0 neither, 1 text as graphics, 2 text and paths, 3 paths as graphics", nullptr},
    {"IcmMethod", 53, kDone, "0 to 2", nullptr},
    {"IcmIntent", 54, kDone, "0 to 4", nullptr},
    {"CustomPaperWidth", 67, kDone, nullptr, CustomRange},
    {"CustomPaperLength", 68, kDone, nullptr, CustomRange},
    {"TextClipping", 71, kDone, kOnOff, nullptr},
    {"WatermarkFirstPageOnly", 73, kReadBack, kByte, nullptr},
    {"Watermark", 74, kReadBack, "0 none, 1 to 65535 a watermark", nullptr},
    {"FirstSheetSource", 76, kDone, nullptr, Trays},
    {"PaperSourceControl", 77, kDone, "0 or 1", nullptr},
    {"HideResidentFonts", 85, kDone, nullptr, OnOffWithConfig},
    {"NUpLeftMargin", 86, kDone, kWord, nullptr},
    {"NUpRightMargin", 87, kDone, kWord, nullptr},
    {"NUpTopMargin", 88, kDone, kWord, nullptr},
    {"NUpBottomMargin", 89, kDone, kWord, nullptr},
    {"NUpCentreMargin", 90, kDone, kWord, nullptr},
    {"SubPageStartCorner", 91, kDone, "0 to 3", nullptr},
    {"SubPageAdvance", 92, kDone, "0 or 1", nullptr},
    {"DestinationPaper", 93, kDone, "0 to 3", nullptr},
    {"OutputPaperSize", 94, kDone, kByte, nullptr},
    {"Zoom", 95, kDone, kOnOff, nullptr},
    {"ZoomPercent", 96, kDone, kWord, nullptr},
    {"FrontCover", 97, kDone, kOnOff, nullptr},
    {"FrontCoverSource", 98, kDone, nullptr, Trays},
    {"FrontCoverPrinting", 99, kDone, "0 to 5", nullptr},
    {"BackCover", 100, kDone, kOnOff, nullptr},
    {"BackCoverSource", 101, kDone, nullptr, Trays},
    {"BackCoverPrinting", 102, kDone, "0 to 5", nullptr},
    {"SheetInsertion", 103, kDone, kOnOff, nullptr},
    {"MonochromeDitherCurrent", 106, kDone, nullptr, Halftoning},
    {"FontMappingIndex", 114, kDone, nullptr, List},
    {"ColourCorrectionMode", 165, kDone, "0 one record for all objects, 1 one per class", nullptr},
    {"ColourCorrectionType3", 166, kDone, nullptr, CorrectionType},
    {"RenderingValue3", 167, kDone, nullptr, Rendering},
    {"Lightness3", 168, kDone, kPercent, nullptr},
    {"Saturation3", 169, kDone, kPercent, nullptr},
    {"ColourMap3", 172, kDone, nullptr, ColourMaps},
    {"ColourMap0", 173, kDone, nullptr, ColourMaps},
    {"ColourMap1", 174, kDone, nullptr, ColourMaps},
    {"ColourMap2", 175, kDone, nullptr, ColourMaps},
    {"PrinterDither3", 179, kDone, nullptr, PrinterDithers},
    {"PrinterDither0", 180, kDone, nullptr, PrinterDithers},
    {"PrinterDither1", 181, kDone, nullptr, PrinterDithers},
    {"PrinterDither2", 182, kDone, nullptr, PrinterDithers},
    {"Poster", 184, kDone, kOnOff, nullptr},
    {"FillTraps", 185, kDone, nullptr, Traps},
    {"RasterRotation", 186, kDone, nullptr, Traps},
    {"StrokeTraps", 187, kDone, nullptr, Traps},
    {"ColourSpace", 189, kDone, nullptr, List},
    {"WatermarkOpaque", 190, kDone, "1 (no other)", nullptr},
    {"BundleSize", 199, kDone, kByte, nullptr},
    {"FullBleed", 201, kDone, kOnOff, nullptr},
    {"Preview", 202, kDone, kOnOff, nullptr},
    {"PosterHorizontalOverlap", 203, kReadBack, kShort, nullptr},
    {"PosterVerticalOverlap", 204, kReadBack, kShort, nullptr},
    {"PosterTileSelections", 205, kReadBack, kAny, nullptr},
    {"CreepValue", 206, kReadBack, kShort, nullptr},
    {"Centering", 207, kDone, "0 or 1", nullptr},
    {"PerfectPad", 208, kDone, kOnOff, nullptr},
    {"ZoomPlacementA", 209, kDone, "0 to 9", nullptr},
    {"ZoomPlacementB", 210, kDone, "0 to 9", nullptr},
    {"InterleaveTray", 211, kDone, nullptr, Trays},
    {"CentreGutter", 212, kDone, kWord, nullptr},
    {"ImageShift", 213, kDone, kOnOff, nullptr},
    {"ImageShiftAlignment", 214, kDone, kOnOff, nullptr},
    {"ImageShiftDimension1", 215, kDone, kShort, nullptr},
    {"ImageShiftDimension2", 216, kDone, kShort, nullptr},
    {"ImageShiftDimension3", 217, kDone, kShort, nullptr},
    {"ImageShiftDimension4", 218, kDone, kShort, nullptr},
    {"AutoRotate", 220, kReadBack, kOnOff, nullptr},
    {"LockOrientation", 221, kReadBack, kOnOff, nullptr},
    {"Rotation270", 222, kReadBack, kOnOff, nullptr},
    {"BestFit", 223, kReadBack, kOnOff, nullptr},
    {"LayoutOrientation", 224, kReadBack, "0 to 3", nullptr},
    {"SubPageBinding", 225, kReadBack, kOnOff, nullptr},
    {"FrontCoverSizeMode", 226, kDone, "0 to 3", nullptr},
    {"FrontCoverSizeSelection", 227, kDone, kByte, nullptr},
    {"CustomPrintWidth", 238, kDone, nullptr, CustomRange},
    {"CustomPrintLength", 239, kDone, nullptr, CustomRange},
    {"CustomCoverWidth", 250, kDone, nullptr, CustomRange},
    {"CustomCoverLength", 251, kDone, nullptr, CustomRange},
    {"ContentInputMode", 252, kDone, "0 or 1", nullptr},
    {"SpineWidth", 253, kDone, kAny, nullptr},
    {"BinderCoverLocation", 254, kDone, "0 or 1", nullptr},
    {"BinderBindingEdge", 255, kDone, "0 or 1", nullptr},
    {"BinderCoverAlignment", 256, kDone, "0 or 1", nullptr},
    {"PrivateDuplex", 257, kDone, kOnOff, nullptr},
    {"ScaleDownToFit", 258, kReadBack, kOnOff, nullptr},
};

std::string Legal(KTQP_SETTINGS *s, const Setting &r)
{
    return r.legal ? r.legal : r.fn(s, r.kw);
}

const Setting *Find(const std::string &name)
{
    for (const Setting &r : kSettings)
        if (strcasecmp(r.name, name.c_str()) == 0)
            return &r;
    return nullptr;
}

// A 32-bit number, decimal or 0x hexadecimal, nothing else around it.
BOOL ParseValue(const std::string &text, LONG *pValue)
{
    if (text.empty() || text.find_first_of(" \t\n") != std::string::npos)
        return FALSE;
    errno = 0;
    char *end = nullptr;
    const long long v = strtoll(text.c_str(), &end, 0);
    if (errno || *end || v < -2147483648LL || v > 2147483647LL)
        return FALSE;
    *pValue = (LONG)v;
    return TRUE;
}

// ---- the DEVMODE

// A stored default of the driver's own format, its bytes; empty for anything else.
std::vector<BYTE> StoredDefault(const PRINTER_INFO_2W *pi)
{
    const BYTE *p = (const BYTE *)pi->pDevMode;
    if (!p)
        return {};
    const DEVMODEW *pub = pi->pDevMode;
    const size_t total = (size_t)pub->dmSize + pub->dmDriverExtra;
    if (pub->dmSize != DM_PUBLIC_SIZE || total < DM_CUSTDATA_OFFSET)
        return {};
    std::vector<BYTE> v(p, p + total);
    if (((const PrivateDevmode *)v.data())->wCustDataOffset != DM_CUSTDATA_OFFSET)
        return {};
    return v;
}

// The references of another process or module mean nothing here.
void ClearReferences(PrivateDevmode *pdm)
{
    memset(&pdm->hPrinter, 0, DMHDR_OFFSET_TERMINAL - offsetof(PrivateDevmode, hPrinter));
}

// Without stored defaults the printer's settings are what its interface module gives an
// application that asks for a DEVMODE without a sheet: the size first, then the DEVMODE
// copied out (the module builds the defaults, and stores them, when the printer has none).
// Empty when the module cannot give one.
std::vector<BYTE> ModuleDefault(KTQP_SETTINGS *s)
{
    PFN_DrvDocumentPropertySheets sheets = PLAT_ProcCast<PFN_DrvDocumentPropertySheets>(
        GetProcAddress(s->hModule, "DrvDocumentPropertySheets"));
    if (!sheets)
        return {};
    DOCUMENTPROPERTYHEADER h = {};
    h.cbSize = sizeof h;
    h.hPrinter = s->hPrinter;
    h.pszPrinterName = const_cast<LPWSTR>(s->printer.c_str());
    const LONG cb = sheets(nullptr, (LPARAM)&h);
    if (cb < (LONG)DM_CUSTDATA_OFFSET || cb > 0xFFFF)
        return {};
    std::vector<BYTE> v((size_t)cb, 0);
    h.pdmOut = (DEVMODEW *)v.data();
    h.cbOut = (DWORD)cb;
    h.fMode = DM_COPY;
    if (sheets(nullptr, (LPARAM)&h) < 1)
        return {};
    const DEVMODEW *pub = h.pdmOut;
    if (pub->dmSize != DM_PUBLIC_SIZE || (size_t)pub->dmSize + pub->dmDriverExtra != v.size() ||
        ((const PrivateDevmode *)v.data())->wCustDataOffset != DM_CUSTDATA_OFFSET)
        return {};
    return v;
}

// The configuration's model name as ANSI; empty without one.
std::string CfgModel(KTQP_SETTINGS *s)
{
    WCHAR buf[DM_MODEL_NAME_SIZE + 1];
    LONG cch = DM_MODEL_NAME_SIZE + 1;
    std::string model;
    if (s->fConfig && s->str(s->Dm(), 3, buf, &cch))
        for (LONG i = 0; i < cch && buf[i]; i++)
            model += buf[i] < 0x100 ? (char)buf[i] : '?';
    return model;
}

template <typename T> BOOL Bind(HMODULE h, const char *name, T *pfn)
{
    *pfn = PLAT_ProcCast<T>(GetProcAddress(h, name));
    return *pfn != nullptr;
}

// The module's settings interface into the settings; FALSE when it lacks one.
BOOL BindInterface(KTQP_SETTINGS *s)
{
    return Bind(s->hModule, "DDIGetDWord", &s->get) && Bind(s->hModule, "DDISetDWord", &s->set) &&
           Bind(s->hModule, "DDIGetString", &s->str) && Bind(s->hModule, "DDIGetKeywordNumOptions", &s->num) &&
           Bind(s->hModule, "DDIGetKeywordOptionTranslation", &s->display);
}

} // namespace

BOOL KTQP_OpenSettings(const std::u16string &printer, KTQP_SETTINGS **ppSettings, std::string *pWhy)
{
    *ppSettings = nullptr;
    KTQP_SETTINGS *s = new KTQP_SETTINGS;
    s->printer = printer;
    std::vector<BYTE> pbuf, dbuf;
    const PRINTER_INFO_2W *pi = nullptr;
    const DRIVER_INFO_2W *di = nullptr;
    if (!OpenPrinterW(printer.c_str(), &s->hPrinter, nullptr) || !(pi = HOST_PrinterInfo(s->hPrinter, &pbuf)) ||
        !(di = HOST_DriverInfo(s->hPrinter, &dbuf)) || !di->pConfigFile) {
        *pWhy = "cannot read the printer's record (error " + std::to_string(GetLastError()) + ")";
        KTQP_CloseSettings(s);
        return FALSE;
    }
    s->hModule = LoadLibraryW(di->pConfigFile);
    PFN_OEMGetConfig getConfig = nullptr;
    if (!s->hModule || !BindInterface(s) || !Bind(s->hModule, "_OEMGetConfig@8", &getConfig)) {
        *pWhy = "the printer's interface module has no settings interface (error " +
                std::to_string(GetLastError()) + ")";
        KTQP_CloseSettings(s);
        return FALSE;
    }
    s->dm = StoredDefault(pi);
    if (s->dm.empty())
        s->dm = ModuleDefault(s);
    if (s->dm.empty()) {
        *pWhy = "the printer has no default settings and its interface module cannot make them (error " +
                std::to_string(GetLastError()) + ")";
        KTQP_CloseSettings(s);
        return FALSE;
    }
    PrivateDevmode *pdm = s->Dm();
    ClearReferences(pdm);
    ENV_SetCustDataPtr(pdm);
    if (!ENV_AttachLongPrinterName(pdm, printer.c_str())) {
        *pWhy = "out of memory";
        KTQP_CloseSettings(s);
        return FALSE;
    }
    pdm->hPrinter = s->hPrinter;
    s->fConfig = getConfig(pdm, 0) != 0 && pdm->hCfg;
    *ppSettings = s;
    return TRUE;
}

BOOL KTQP_SettingsOf(HMODULE hModule, PrivateDevmode *pdm, KTQP_SETTINGS **ppSettings, std::string *pWhy)
{
    *ppSettings = nullptr;
    KTQP_SETTINGS *s = new KTQP_SETTINGS;
    s->hModule = hModule;
    if (!pdm || !BindInterface(s)) {
        *pWhy = "the module has no settings interface for these settings";
        delete s;
        return FALSE;
    }
    s->pView = pdm;
    s->cbView = (DWORD)pdm->dmPublic.dmSize + pdm->dmPublic.dmDriverExtra;
    s->fConfig = pdm->hCfg != nullptr;
    *ppSettings = s;
    return TRUE;
}

void KTQP_CloseSettings(KTQP_SETTINGS *s)
{
    if (!s)
        return;
    if (s->pView) {
        delete s;
        return;
    }
    if (!s->dm.empty()) {
        PrivateDevmode *pdm = s->Dm();
        if (pdm->pszLongName) {
            HGLOBAL h = GlobalHandle(pdm->pszLongName);
            GlobalUnlock(h);
            GlobalFree(h);
        }
        ClearReferences(pdm);
    }
    if (s->hModule)
        FreeLibrary(s->hModule);
    if (s->hPrinter)
        ClosePrinter(s->hPrinter);
    delete s;
}

int KTQP_ApplySetting(KTQP_SETTINGS *s, const std::string &name, const std::string &value, std::string *pWhy)
{
    const Setting *r = Find(name);
    if (!r) {
        *pWhy = "no setting named " + name + " ('ktqprint settings' lists them)";
        return KTQP_SET_USAGE;
    }
    LONG v = 0;
    const std::string legal = Legal(s, *r);
    if (!ParseValue(value, &v)) {
        *pWhy = std::string(r->name) + "=" + value + ": not a number; " + r->name + " takes " + legal;
        return KTQP_SET_USAGE;
    }
    const std::vector<BYTE> before = s->Bytes();
    const LONG result = s->set(s->Dm(), r->kw, v);
    const BOOL taken = (r->rule == kDone ? result == 1 : r->rule == kEcho ? result == v : TRUE) &&
                       s->Get(r->kw) == v;
    if (taken)
        return KTQP_SET_DONE;
    // A setter may have stored something of a value it refused.
    memcpy(s->Dm(), before.data(), before.size());
    *pWhy = std::string(r->name) + "=" + value + ": not a value " + r->name + " takes; it takes " + legal;
    return KTQP_SET_USAGE;
}

BOOL KTQP_SettingValue(KTQP_SETTINGS *s, const std::string &name, LONG *pValue)
{
    const Setting *r = Find(name);
    if (!r)
        return FALSE;
    *pValue = s->Get(r->kw);
    return TRUE;
}

std::vector<BYTE> KTQP_SettingsBytes(KTQP_SETTINGS *s)
{
    return s->Bytes();
}

BOOL KTQP_FinishSettings(KTQP_SETTINGS *s, std::vector<BYTE> *pDevmode, std::string *pWhy)
{
    std::vector<BYTE> v = s->Bytes();
    PrivateDevmode *pdm = (PrivateDevmode *)v.data();
    std::string model = s->fConfig ? CfgModel(s) : std::string(pdm->szModelName, strnlen(pdm->szModelName, DM_MODEL_NAME_SIZE));
    ClearReferences(pdm);
    ENV_SetChkSums(pdm);
    if (!ENV_ValidDevmode(pdm, model.c_str(), kDriverVersion)) {
        *pWhy = "the settings are not a valid DEVMODE of the model \"" + model + "\"";
        return FALSE;
    }
    *pDevmode = std::move(v);
    return TRUE;
}

std::string KTQP_ListSettings(KTQP_SETTINGS *s)
{
    std::string text;
    for (const Setting &r : kSettings) {
        char head[64];
        snprintf(head, sizeof head, "%-26s %3ld %11ld  ", r.name, (long)r.kw, (long)s->Get(r.kw));
        text += head + Legal(s, r) + "\n";
    }
    return text;
}

namespace {

// The printer's settings in the machine; FALSE with the reason.
BOOL Open(const std::string &machine, const std::u16string &printer, KTQP_SETTINGS **pp, std::string *pWhy)
{
    if (!KTQP_UseMachine(machine, pWhy))
        return FALSE;
    if (!KTQP_OpenSettings(printer, pp, pWhy)) {
        *pWhy = "the settings of " + KTQP_Quoted(printer) + ": " + *pWhy;
        return FALSE;
    }
    return TRUE;
}

} // namespace

int KTQP_JobSettings(const std::string &machine, const std::u16string &printer,
                     const std::vector<std::string> &assignments, std::vector<BYTE> *pDevmode,
                     std::string *pMessage)
{
    // Every assignment is read before the printer is looked at.
    for (const std::string &a : assignments)
        if (a.find('=') == std::string::npos || a.find('=') == 0) {
            *pMessage = "--set takes NAME=VALUE, not \"" + a + "\"";
            return KTQP_SET_USAGE;
        }
    KTQP_SETTINGS *s = nullptr;
    if (!Open(machine, printer, &s, pMessage))
        return KTQP_SET_FAILED;
    int r = KTQP_SET_DONE;
    for (size_t i = 0; r == KTQP_SET_DONE && i < assignments.size(); i++) {
        const size_t eq = assignments[i].find('=');
        r = KTQP_ApplySetting(s, assignments[i].substr(0, eq), assignments[i].substr(eq + 1), pMessage);
    }
    if (r == KTQP_SET_DONE && !KTQP_FinishSettings(s, pDevmode, pMessage))
        r = KTQP_SET_FAILED;
    KTQP_CloseSettings(s);
    return r;
}

int KTQP_SettingsList(const std::string &machine, const std::u16string &printer, std::string *pText,
                      std::string *pMessage)
{
    KTQP_SETTINGS *s = nullptr;
    if (!Open(machine, printer, &s, pMessage))
        return KTQP_SET_FAILED;
    *pText = KTQP_ListSettings(s);
    KTQP_CloseSettings(s);
    return KTQP_SET_DONE;
}
