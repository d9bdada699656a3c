// Colour correction by object type.
#include "raster/rscolor.h"
#include "pclxl/xlcolor.h"
#include "platform/kernel/plat_bndread.h"
#include "raster/rsdither.h"
#include "raster/rsout.h"
#include "settings/cfgcache.h"
#include "settings/cfglock.h"

// Bits of the device state flag word that hold the pen and brush state already sent.
#define GS_PENBRUSH_SENT 0x900A

#define COLORMAP_NONE_CODE 255  // low byte of a colour map's code that writes no treatment
#define COLORMAP_BUILTIN 8      // without colour maps, correction types below this set the format

namespace {

const DMColorRec *Block(const PDEV *pdev, int objectClass)
{
    return &pdev->pdm->aColorRec[DMCC_SLOT(objectClass)];
}

// The block of a type for screen selection: in per-class mode by the type's class.
const DMColorRec *BlockOf(const PDEV *pdev, BYTE type)
{
    if (pdev->pdm->sCCMode != CC_MODE_PER_CLASS || type > 9)
        return Block(pdev, 3);
    switch (type) {
    case 0:
    case 3: return Block(pdev, 0);
    case 2:
    case 4:
    case 5:
    case 8: return Block(pdev, 2);
    default: return Block(pdev, 1);
    }
}

// The block of a type for the colour set-up; types 6 and 8 take none.
const DMColorRec *ColorBlockOf(const PDEV *pdev, BYTE type)
{
    if (type == 6 || type == 8)
        return NULL;
    if (pdev->pdm->sCCMode != CC_MODE_PER_CLASS)
        return Block(pdev, 3);
    switch (type) {
    case 0:
    case 3: return Block(pdev, 0);
    case 2:
    case 4:
    case 5: return Block(pdev, 2);
    default: return Block(pdev, 1);
    }
}

// The cache's image format after a colour set-up: direct colour of the type's depth.
void CacheDirect(PDEV *pdev, BYTE depth)
{
    pdev->Color.bColorMapping = 0;
    pdev->Color.bPaletteDepth = depth;
    pdev->Color.bColorDepth = depth;
}

// Entry i of a section's UTF-16 texts read as a decimal number: leading blanks, a sign, the
// digits. FALSE when the entry is not there.
BOOL DecimalEntry(const SectInfo &s, LONG i, LONG *pValue)
{
    if (i < 0 || i >= s.nCount || !s.hData || s.nEntrySize <= 0 ||
        (ULONGLONG)(i + 1) * (ULONG)s.nEntrySize > (ULONG)s.nLength ||
        GlobalSize(s.hData) < (SIZE_T)s.nLength)
        return FALSE;
    const BYTE *p = (const BYTE *)GlobalLock(s.hData);
    if (!p)
        return FALSE;
    BNDREAD br;
    BR_Init(&br, p + (size_t)i * s.nEntrySize, (DWORD)s.nEntrySize);
    LONGLONG v = 0;
    BOOL neg = FALSE, digits = FALSE;
    WORD c = BR_U16(&br);
    while (BR_Ok(&br) && (c == u' ' || c == u'\t'))
        c = BR_U16(&br);
    if (BR_Ok(&br) && (c == u'-' || c == u'+')) {
        neg = c == u'-';
        c = BR_U16(&br);
    }
    while (BR_Ok(&br) && c >= u'0' && c <= u'9') {
        digits = TRUE;
        if (v < 0x7FFFFFFF)
            v = v * 10 + (c - u'0');
        c = BR_U16(&br);
    }
    GlobalUnlock(s.hData);
    if (v > 0x7FFFFFFF)
        v = 0x7FFFFFFF;
    *pValue = digits ? (LONG)(neg ? -v : v) : 0;
    return TRUE;
}

// A signed 16-bit entry of a section; 0 when it is not there.
SHORT WordEntry(const SectInfo &s, LONG i)
{
    if (i < 0 || i >= s.nCount || !s.hData || s.nEntrySize < 2 ||
        (ULONGLONG)(i + 1) * (ULONG)s.nEntrySize > (ULONG)s.nLength ||
        GlobalSize(s.hData) < (SIZE_T)s.nLength)
        return 0;
    const BYTE *p = (const BYTE *)GlobalLock(s.hData);
    if (!p)
        return 0;
    SHORT v = (SHORT)(p[(size_t)i * s.nEntrySize] | p[(size_t)i * s.nEntrySize + 1] << 8);
    GlobalUnlock(s.hData);
    return v;
}

}  // namespace

BOOL PDL_PalInitialized(const PDEV *pdev, BYTE type)
{
    return type < CC_PALETTE_FLAGS && pdev->abPaletteFlags[type];
}

BOOL SetRendAlg(PDEV *pdev, const DMColorRec *, BYTE)
{
    return PCLSetHalftoneMethod(pdev, 0);
}

BOOL SetColorMap(PDEV *pdev, const DMColorRec *pBlock, BYTE type)
{
    CfgInfo *pCfg = CfgLockCurrent(pdev->pdm);
    if (!pCfg)
        return FALSE;
    const SectInfo &codes = pCfg->CfgSections[CFGSECT_COLORMAP_CODE];
    BYTE depth = type == OBJTYPE_IMAGE_1BPP ? 0 : 2;
    LONG code;
    if (codes.nCount > 0) {
        // An index outside the list counts as no colour map.
        if (DecimalEntry(codes, pBlock->bColorMap, &code) &&
            (code & 0xFF) != COLORMAP_NONE_CODE) {
            PCLSetColorTreatment(pdev, (BYTE)code);
            CacheDirect(pdev, depth);
        }
    } else if (pBlock->bColorMap < COLORMAP_BUILTIN) {
        CacheDirect(pdev, depth);
    }
    ReleaseCFGHandle(pdev->pdm->hCfg);
    return TRUE;
}

BOOL PDL_InitPalette(PDEV *pdev, const DMColorRec *pBlock, BYTE type)
{
    BOOL ok = PCLSetColorSpace(pdev, 2);
    if (pBlock) {
        ok &= SetRendAlg(pdev, pBlock, type);
        ok &= SetColorMap(pdev, pBlock, type);
    } else {
        CacheDirect(pdev, 2);
    }
    if (type < CC_PALETTE_FLAGS)
        pdev->abPaletteFlags[type] = 1;
    return ok;
}

BOOL DRVCC_SetColorCorrect(PDEV *pdev, BYTE type)
{
    if (!pdev || !pdev->pdm)
        return FALSE;
    if (RsOutputOf(pdev) != RS_OUT_COLOR)
        return DRVHT_SelectDither(pdev, (DITHERLIST *)pdev->pDitherSet,
                                  BlockOf(pdev, type)->bRendering) != NULL;
    if (PDL_PalInitialized(pdev, type))
        return TRUE;
    PDL_InitPalette(pdev, ColorBlockOf(pdev, type), type);
    return TRUE;
}

BOOL DRVCC_SetObjectType(PDEV *pdev, BYTE type)
{
    if (!pdev)
        return FALSE;
    if (pdev->bObjectType == type)
        return TRUE;
    pdev->flGState &= ~(DWORD)GS_PENBRUSH_SENT;
    BOOL ok = DRVCC_SetColorCorrect(pdev, type);
    if (ok)
        pdev->bObjectType = type;
    return ok;
}

BOOL DRVCC_AllObjectsGrayscale(PrivateDevmode *pdm)
{
    if (!pdm)
        return FALSE;
    CfgInfo *pCfg = CfgLockCurrent(pdm);
    if (!pCfg)
        return FALSE;
    const int classes[3] = {0, 1, 2};
    BOOL perClass = pdm->sCCMode == CC_MODE_PER_CLASS;
    BOOL all = TRUE;
    BOOL maps = pCfg->CfgSections[CFGSECT_COLORMAP_DISPLAY].nCount > 0;
    for (int k = 0; k < (perClass ? 3 : 1) && all; k++) {
        BYTE map = pdm->aColorRec[DMCC_SLOT(perClass ? classes[k] : 3)].bColorMap;
        all = maps ? WordEntry(pCfg->CfgSections[CFGSECT_COLORMAP_GRAY], map) != 0
                   : map == CC_GRAY_COLORMAP;
    }
    ReleaseCFGHandle(pdm->hCfg);
    return all;
}
