// The numeric settings of the keyword interface: one row a keyword (or run of keywords) naming
// the accessor that reads it and the one that changes it.
#include "settings/ddikeyword.h"

#include "settings/ddiccorr.h"
#include "settings/ddicolor.h"
#include "settings/ddicover.h"
#include "settings/ddicustom.h"
#include "settings/ddidevrec.h"
#include "settings/ddiexport.h"
#include "settings/ddiflags.h"
#include "settings/ddifonts.h"
#include "settings/ddilayout.h"
#include "settings/ddilists.h"
#include "settings/ddioutput.h"
#include "settings/ddipaper.h"
#include "settings/ddipublic.h"
#include "settings/ddisect.h"
#include "settings/ddiwmark.h"
#include "settings/devmode.h"
#include "settings/dwflag.h"
#include "settings/envhdr.h"
#include "settings/oemhooks.h"

namespace {

typedef LONG (*PFNGET)(PrivateDevmode *pdm, LONG keyword);
typedef LONG (*PFNSET)(PrivateDevmode *pdm, LONG keyword, LONG value);

// Row flags.
#define KW_CFG 0x1u    // the getter reads the configuration and fails without one
#define KW_LOW16 0x2u  // the setter is handed the value's low 16 bits only

struct KeywordRow {
    LONG first, last;  // the keywords of the row
    PFNGET get;        // NULL: no getter
    PFNSET set;        // NULL: no setter
    DWORD fl;
};

#define GET(expr) [](PrivateDevmode *d, LONG kw) -> LONG { (void)d; (void)kw; return (expr); }
#define SET(expr) [](PrivateDevmode *d, LONG kw, LONG v) -> LONG { (void)d; (void)kw; (void)v; return (expr); }

// The class of a colour-correction keyword: the first of a run of three is class 0; the runs
// of four start with class 3.
LONG Class3(LONG kw, LONG first)
{
    return kw - first;
}
LONG Class4(LONG kw, LONG first)
{
    return (kw - first + 3) & 3;
}

// One output of the current paper's dimensions: width, length, printable width, printable
// length, left, top, feed.
LONG PaperDimension(PrivateDevmode *d, LONG which)
{
    LONG v[7];
    if (!DDIGetPaperDimensions(d, d->iPaper, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]))
        return -1;
    return v[which];
}

// One of the ten limits of a custom size record.
LONG CustomLimit(PrivateDevmode *d, LONG kind, LONG which)
{
    LONG v[10];
    if (!DDIGetCustomPageLimits(d, kind, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9]))
        return -1;
    return v[which];
}

LONG Resolution(PrivateDevmode *d, BOOL fY)
{
    LONG x = 0, y = 0;
    if (!DDIGetResolutionValues(d, d->iResolution, &x, &y))
        return -1;
    return fY ? y : x;
}

// The trap and rotation bits (19 to 21) count only while load balancing (bit 22) is on.
DWORD TrapBit(LONG kw)
{
    return DMF_FILL_TRAPS << (kw - 185);
}

LONG GetTrap(PrivateDevmode *d, LONG kw)
{
    return (d->dwFlags & DMF_LOAD_BALANCING) && (d->dwFlags & TrapBit(kw)) ? 1 : 0;
}

LONG SetTrap(PrivateDevmode *d, LONG kw, LONG v)
{
    if (!(d->dwFlags & DMF_LOAD_BALANCING) || (v != 0 && v != 1))
        return 0;
    d->dwFlags = v ? d->dwFlags | TrapBit(kw) : d->dwFlags & ~TrapBit(kw);
    return 1;
}

// The layout bits (bits 0 to 3 and 6 to 7 of 528) and the sub-page options (548): merged,
// giving the new byte or word.
BYTE LayoutMask(LONG kw)
{
    return kw == 224 ? DMLAY_ORIENT : (BYTE)(1u << (kw - 220));
}

LONG MergeLayout(PrivateDevmode *d, LONG kw, LONG v)
{
    d->bLayout = (BYTE)MergeDWORDFlag(d->bLayout, (DWORD)v, LayoutMask(kw));
    return d->bLayout;
}

LONG MergeSubPage(PrivateDevmode *d, WORD mask, LONG v)
{
    d->wSubPageOptions = (WORD)MergeDWORDFlag(d->wSubPageOptions, (DWORD)v, mask);
    return d->wSubPageOptions;
}

LONG SetImageShiftDim(PrivateDevmode *d, LONG kw, LONG v)
{
    const LONG *p[4] = {};
    p[kw - 215] = &v;
    return DDISetImageShiftDimensions(d, p[0], p[1], p[2], p[3]);
}

LONG GetImageShiftDim(PrivateDevmode *d, LONG kw)
{
    LONG v[4] = {};
    DDIGetImageShiftDimensions(d, &v[0], &v[1], &v[2], &v[3]);
    return v[kw - 215];
}

const KeywordRow kKeywords[] = {
    {9, 9, GET((LONG)(ULONG_PTR)d->hSession), nullptr, 0},
    {10, 10, GET(DDICurrentPaperSize(d)), SET(DDISetPaperSize(d, v)), 0},
    {11, 16, GET(PaperDimension(d, kw - 11)), nullptr, KW_CFG},
    {17, 17, GET(DDICurrentMediaType(d)), SET(DDISetMediaType(d, v)), 0},
    {18, 18, GET(DDICurrentPaperSource(d)), SET(DDISetPaperSource(d, v)), 0},
    {19, 19, GET(DDICurrentPaperDest(d)), SET(DDISetPaperDest(d, v)), 0},
    {20, 20, GET(DDICurrentResolution(d)), SET(DDISetResIndex(d, v)), 0},
    {21, 21, GET(DDIGetCopies(d)), SET(DDISetCopies(d, v)), KW_LOW16},
    {22, 22, GET(DDIGetPageOrient(d)), SET(DDISetPageOrient(d, v)), 0},
    {23, 23, GET(DDIGetHalftonePattern(d)), SET(DDISetHalftonePattern(d, v)), 0},
    {24, 26, GET(DDIGetCCType(d, Class3(kw, 24))), SET(DDISetCCType(d, Class3(kw, 24), v)), 0},
    {27, 27, GET(1), nullptr, 0},
    {28, 30, GET(DDIGetCCRendAlg(d, Class3(kw, 28))), SET(DDISetCCRendAlg(d, Class3(kw, 28), v)), 0},
    {31, 33, GET(DDIGetCCLightness(d, Class3(kw, 31))), SET(DDISetCCLightness(d, Class3(kw, 31), v)), 0},
    {34, 36, GET(DDIGetCCSaturation(d, Class3(kw, 34))), SET(DDISetCCSaturation(d, Class3(kw, 34), v)), 0},
    {40, 40, GET(DDIGetPreset(d)), SET(DDISetPreset(d, v)), 0},
    {41, 41, GET(DDIGetCCGamma(d)), SET(DDISetCCGamma(d, v)), 0},
    {42, 42, GET(DDIGetFontMapping(d)), SET(DDISetFontMapping(d, v)), 0},
    {43, 43, GET(DDIGetPagesPerSheet(d)), SET(DDISetPagesPerSheet(d, v)), 0},
    {44, 44, GET(DDIGetPageBorder(d)), SET(DDISetPageBorder(d, v)), 0},
    {45, 45, GET(DDIGetBookletMode(d)), SET(DDISetBookletMode(d, v)), 0},
    {46, 46, GET(DDIGetBookletPaperID(d)), SET(DDISetBookletPaperID(d, v)), KW_LOW16},
    {47, 47, GET(DDIGetTTDownloadMethod(d)), SET(DDISetTTDownloadMethod(d, v)), 0},
    {48, 48, GET(DDIGetEmulation(d)), SET(DDISetEmulation(d, v)), 0},
    {49, 49, GET(DDIGetDuplexMode(d)), SET(DDISetDuplexMode(d, v)), 0},
    {50, 50, GET(DDIGetCollateMode(d)), SET(DDISetCollateMode(d, v)), 0},
    {51, 51, GET(DDIGetJobStatus(d)), SET(0), 0},
    {52, 52, GET(DDIGetOutputCaps(d)), SET(DDISetOutputCaps(d, v)), 0},
    {53, 53, GET(DDIGetICMMode(d)), SET(DDISetICMMode(d, v)), 0},
    {54, 54, GET(DDIGetICMIntent(d)), SET(DDISetICMIntent(d, v)), 0},
    {55, 55, GET(DDIGetCurrentPage(d)), nullptr, 0},
    {56, 56, GET(d->dmPublic.dmPaperSize == DMPAPER_USER ? 1 : 0), nullptr, 0},
    {57, 66, GET(CustomLimit(d, DDICUSTOM_PAPER, kw - 57)), nullptr, KW_CFG},
    {67, 67, GET(d->wCustomWidth), SET(DDISetCustomPageSize(d, v, 0)), KW_LOW16},
    {68, 68, GET(d->wCustomLength), SET(DDISetCustomPageSize(d, 0, v)), KW_LOW16},
    {69, 69, GET(DDIGetLangVersion(d)), nullptr, 0},
    {70, 70, GET(DDIGetMeasUnits(d)), nullptr, KW_CFG},
    {71, 71, GET(DDIGetTextClipping(d)), SET(DDISetTextClipping(d, v)), 0},
    {72, 72, GET(DDIGetPrinterHandle(d)), nullptr, 0},
    {73, 73, GET(d->bWatermarkFirstOnly), SET((d->bWatermarkFirstOnly = (BYTE)v)), 0},
    {74, 74, GET(d->iWatermark), SET(PDLSetWatermarkInfo(d, v)), 0},
    {76, 76, GET(DDIGetFirstSheetSource(d)), SET(DDISetFirstSheetSource(d, v)), 0},
    {77, 77, GET(DDIGetPaperSourceControl(d)), SET(DDISetPaperSourceControl(d, v)), 0},
    {78, 78, GET(DDIGetCustomPaperIdx(d)), nullptr, KW_CFG},
    {80, 80, GET(d->bDrvMajor), nullptr, 0},
    {81, 81, GET(d->bDrvMinor), nullptr, 0},
    {82, 82, GET(d->wDrvBuild), nullptr, 0},
    {83, 84, GET(DDIGetApplyVisibility(d, kw - 83)), nullptr, 0},
    {85, 85, GET(DDIGetHideROMFontsFlag(d)), SET(DDISetHideROMFontsFlag(d, v)), KW_CFG},
    {86, 86, GET(DDIGetNUP_LMargin(d)), SET(DDISetNUP_LMargin(d, v)), 0},
    {87, 87, GET(DDIGetNUP_RMargin(d)), SET(DDISetNUP_RMargin(d, v)), 0},
    {88, 88, GET(DDIGetNUP_TMargin(d)), SET(DDISetNUP_TMargin(d, v)), 0},
    {89, 89, GET(DDIGetNUP_BMargin(d)), SET(DDISetNUP_BMargin(d, v)), 0},
    {90, 90, GET(DDIGetNUP_CMargin(d)), SET(DDISetNUP_CMargin(d, v)), 0},
    {91, 91, GET(DDIGetSubP_StartCorner(d)), SET(DDISetSubP_StartCorner(d, v)), 0},
    {92, 92, GET(DDIGetSubP_Advance(d)), SET(DDISetSubP_Advance(d, v)), 0},
    {93, 93, GET(DDIGetDestPaper(d)), SET(DDISetDestPaper(d, v)), 0},
    {94, 94, GET(DDIGetOutputPapersize(d)), SET(DDISetOutputPapersize(d, v)), 0},
    {95, 95, GET(DDIGetZoom(d)), SET(DDISetZoom(d, v)), 0},
    {96, 96, GET(DDIGetZoomPercent(d)), SET(DDISetZoomPercent(d, v)), 0},
    {97, 97, GET(DDIGetFrontCover(d)), SET(DDISetFrontCover(d, v)), 0},
    {98, 98, GET(DDIGetFrontCoverSource(d)), SET(DDISetFrontCoverSource(d, v)), 0},
    {99, 99, GET(DDIGetFrontCoverPrinting(d)), SET(DDISetFrontCoverPrinting(d, v)), 0},
    {100, 100, GET(DDIGetBackCover(d)), SET(DDISetBackCover(d, v)), 0},
    {101, 101, GET(DDIGetBackCoverSource(d)), SET(DDISetBackCoverSource(d, v)), 0},
    {102, 102, GET(DDIGetBackCoverPrinting(d)), SET(DDISetBackCoverPrinting(d, v)), 0},
    {103, 103, GET(DDIGetSheetInsertion(d)), SET(DDISetSheetInsertion(d, v)), 0},
    {104, 104, GET(DDIGetMonoDitherOptions(d)), nullptr, KW_CFG},
    {105, 105, GET(DDIGetMonoDitherDefault(d)), nullptr, KW_CFG},
    {106, 106, GET(DDIGetMonoDitherCurrent(d)), SET(DDISetMonoDitherCurrent(d, v)), 0},
    {107, 109, GET(DDIGetCCRendAlg(d, Class3(kw, 107))), SET(DDISetCCRendAlg(d, Class3(kw, 107), v)), 0},
    {111, 111, GET(PaperDimension(d, 6)), nullptr, KW_CFG},
    {112, 113, GET(Resolution(d, kw == 113)), nullptr, KW_CFG},
    {114, 114, GET(DDIGetFontMappingIndex(d)), SET(DDISetFontMappingByIndex(d, v)), 0},
    {115, 115, GET(DDIGetPaperDestStacking(d, 0)), nullptr, KW_CFG},
    {116, 116, GET(DDIGetPaperDestStapleDir(d, 0)), nullptr, KW_CFG},
    {117, 117, GET(DDIGetJobDuplex(d)), nullptr, 0},
    {118, 118, GET(DDIGetJobOrient(d)), nullptr, 0},
    {165, 165, GET(DDIGetCC_Mode(d)), SET(DDISetCC_Mode(d, v)), 0},
    {166, 166, GET(DDIGetCCType(d, 3)), SET(DDISetCCType(d, 3, v)), 0},
    {167, 167, GET(DDIGetCCRendAlg(d, 3)), SET(DDISetCCRendAlg(d, 3, v)), 0},
    {168, 168, GET(DDIGetCCLightness(d, 3)), SET(DDISetCCLightness(d, 3, v)), 0},
    {169, 169, GET(DDIGetCCSaturation(d, 3)), SET(DDISetCCSaturation(d, 3, v)), 0},
    {170, 170, GET(DDIGetCCRendAlg(d, 3)), SET(DDISetCCRendAlg(d, 3, v)), 0},
    {171, 171, GET(0x20007), nullptr, 0},
    {172, 175, GET(DDIGetColorMapIndex(d, Class4(kw, 172))), SET(DDISetColorMapByIndex(d, Class4(kw, 172), v)), 0},
    {176, 176, GET(DDIGetGrayscaleColorMapIndex(d)), nullptr, KW_CFG},
    {179, 182, GET(DDIGetCCRendAlg(d, Class4(kw, 179))), SET(DDISetCCRendAlgByIndex(d, Class4(kw, 179), v)), 0},
    {184, 184, GET(DDIGetPoster(d)), SET(DDISetPoster(d, v)), 0},
    {185, 187, GET(GetTrap(d, kw)), SET(SetTrap(d, kw, v)), 0},
    {188, 188, GET((d->dwFlags & DMF_LOAD_BALANCING) ? 1 : 0), nullptr, 0},
    {189, 189, GET(DDIGetColorSpaceIndex(d)), SET(DDISetColorSpaceByIndex(d, v)), 0},
    {190, 190, GET(PDLGetWMOpaque(d)), SET(PDLSetWMOpaque(d, v)), 0},
    {191, 198, GET(DDIGetNoCompression(d)), SET(OEMSetHPVList(d, (LPVOID)(ULONG_PTR)v)), 0},
    {199, 199, GET(DDIGetBundleSize(d)), SET(DDISetBundleSize(d, v)), KW_LOW16},
    {201, 201, GET(DDIGetFullBleed(d)), SET(DDISetFullBleed(d, v)), 0},
    {202, 202, GET(DDIGetPreview(d)), SET(DDISetPreview(d, v)), 0},
    {203, 203, GET(DDIGetPosterHorzOverlap(d)), SET(DDISetPosterHorzOverlap(d, v)), 0},
    {204, 204, GET(DDIGetPosterVertOverlap(d)), SET(DDISetPosterVertOverlap(d, v)), 0},
    {205, 205, GET(DDIGetPosterTileSelections(d)), SET(DDISetPosterTileSelections(d, v)), 0},
    {206, 206, GET(DDIGetCreepValue(d)), SET(DDISetCreepValue(d, v)), 0},
    {207, 207, GET(DDIGetCentering(d)), SET(DDISetCentering(d, v)), 0},
    {208, 208, GET(DDIGetPerfectPad(d)), SET(DDISetPerfectPad(d, v)), 0},
    {209, 209, GET(DDIGetZoomPlacement(d, DDIZOOM_PLACEMENT_A)), SET(DDISetZoomPlacement(d, DDIZOOM_PLACEMENT_A, v)), 0},
    {210, 210, GET(DDIGetZoomPlacement(d, DDIZOOM_PLACEMENT_B)), SET(DDISetZoomPlacement(d, DDIZOOM_PLACEMENT_B, v)), 0},
    {211, 211, GET(DDIGetInterleaveTray(d)), SET(DDISetInterleaveTray(d, v)), 0},
    {212, 212, GET(DDIGetCenterGutter(d)), SET(DDISetCenterGutter(d, v)), 0},
    {213, 213, GET(DDIGetImageShift(d)), SET(DDISetImageShift(d, v)), 0},
    {214, 214, GET(DDIGetImageShiftAlign(d)), SET(DDISetImageShiftAlign(d, v)), 0},
    {215, 218, GET(GetImageShiftDim(d, kw)), SET(SetImageShiftDim(d, kw, v)), 0},
    {220, 224, GET((LONG)GetDWORDFlag(d->bLayout, LayoutMask(kw))), SET(MergeLayout(d, kw, v)), 0},
    {225, 225, GET((LONG)GetDWORDFlag(d->wSubPageOptions, DMSPO_BINDING)), SET(MergeSubPage(d, DMSPO_BINDING, v)), 0},
    {226, 226, GET(DDIGetFrontCoverSizeMode(d)), SET(DDISetFrontCoverSizeMode(d, v)), 0},
    {227, 227, GET(DDIGetFrontCoverSizeSel(d)), SET(DDISetFrontCoverSizeSel(d, v)), 0},
    {228, 237, GET(CustomLimit(d, DDICUSTOM_PRINT, kw - 228)), nullptr, KW_CFG},
    {238, 238, GET(d->awCustWidth[DDICUSTOM_PRINT]), SET(DDISetCustomPrintSize(d, DDICUSTOM_PRINT, v, 0)), KW_LOW16},
    {239, 239, GET(d->awCustLength[DDICUSTOM_PRINT]), SET(DDISetCustomPrintSize(d, DDICUSTOM_PRINT, 0, v)), KW_LOW16},
    {240, 249, GET(CustomLimit(d, DDICUSTOM_COVER, kw - 240)), nullptr, KW_CFG},
    {250, 250, GET(d->awCustWidth[DDICUSTOM_COVER]), SET(DDISetCustomCoverSize(d, DDICUSTOM_COVER, v, 0)), KW_LOW16},
    {251, 251, GET(d->awCustLength[DDICUSTOM_COVER]), SET(DDISetCustomCoverSize(d, DDICUSTOM_COVER, 0, v)), KW_LOW16},
    {252, 252, GET(DDIGetContentInputMode(d)), SET(DDISetContentInputMode(d, v)), 0},
    {253, 253, GET(DDIGetSpineWidth(d)), SET(DDISetSpineWidth(d, v)), 0},
    {254, 254, GET(DDIGet1UpBindCvrLoc(d)), SET(DDISet1UpBindCvrLoc(d, v)), 0},
    {255, 255, GET(DDIGet1UpBindBindEdge(d)), SET(DDISet1UpBindBindEdge(d, v)), 0},
    {256, 256, GET(DDIGet1UpBindCvrAlign(d)), SET(DDISet1UpBindCvrAlign(d, v)), 0},
    {257, 257, GET(DDIGetPrivateDuplex(d)), SET(DDISetPrivateDuplex(d, v)), 0},
    {258, 258, GET((LONG)GetDWORDFlag(d->wSubPageOptions, DMSPO_SCALEDOWNTOFIT)), SET(MergeSubPage(d, DMSPO_SCALEDOWNTOFIT, v)), 0},
};

const KeywordRow *Row(LONG keyword)
{
    for (const KeywordRow &r : kKeywords)
        if (keyword >= r.first && keyword <= r.last)
            return &r;
    return nullptr;
}

} // namespace

LONG DDIGetNoCompression(PrivateDevmode *)
{
    return 0;
}

// A DEVMODE shorter than the driver's fixed part is refused before any field is touched.
LONG WINAPI DDIGetDWord(PrivateDevmode *pdm, LONG keyword)
{
    if (!pdm || ENV_DevmodeTotal(pdm) < DM_CUSTDATA_OFFSET || pdm->wCustDataOffset != DM_CUSTDATA_OFFSET)
        return -1;
    const KeywordRow *r = Row(keyword);
    if (!r || !r->get || ((r->fl & KW_CFG) && !DDI_HasConfig(pdm)))
        return -1;
    return r->get(pdm, keyword);
}

LONG WINAPI DDISetDWord(PrivateDevmode *pdm, LONG keyword, LONG value)
{
    if (!pdm || ENV_DevmodeTotal(pdm) < DM_CUSTDATA_OFFSET)
        return 0;
    const KeywordRow *r = Row(keyword);
    if (!r || !r->set)
        return 0;
    return r->set(pdm, keyword, (r->fl & KW_LOW16) ? (LONG)(value & 0xFFFF) : value);
}
