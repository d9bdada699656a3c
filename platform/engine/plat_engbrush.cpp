// Brushes: solid, hatched and patterned; their realization by the driver (DrvRealizeBrush,
// called back when a module asks for one that does not exist yet) and its memory.
#include "platform/engine/plat_engbrush.h"
#include "platform/engine/plat_engsurf.h"
#include "platform/engine/plat_engxlate.h"
#include "platform/engine/plat_enghost.h"
#include "platform/kernel/plat_kernel.h"

#include <stdlib.h>

namespace {

struct EmuBrush {
    BRUSHOBJ bo;
    PLAT_BRUSHDESC desc;
    SURFOBJ *psoHatch;   // the 8 by 8 pattern of a hatch brush, made here
    XLATEOBJ *pxloHatch;  // its translation: 0 the hatch colour, 1 the gaps'
    SURFOBJ *psoDecoded;  // a run-length pattern's pixels
    PVOID pvAlloc;        // the realization's memory (BRUSHOBJ_pvAllocRbrush)
    BOOL fRealizing;
};

EmuBrush *BrushOf(BRUSHOBJ *pbo)
{
    return EmuIsObject(pbo, ENG_BRUSH) ? (EmuBrush *)pbo : nullptr;
}

// Rows of the six hatch patterns, leftmost pixel in the high bit; a 0 bit is a line.
const BYTE kHatch[HS_DDI_MAX][8] = {
    {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},  // horizontal
    {0xEF, 0xEF, 0xEF, 0xEF, 0xEF, 0xEF, 0xEF, 0xEF},  // vertical
    {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE},  // forward diagonal, down to the right
    {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F},  // backward diagonal, up to the right
    {0xEF, 0xEF, 0xEF, 0x00, 0xEF, 0xEF, 0xEF, 0xEF},  // cross
    {0x7E, 0xBD, 0xDB, 0xE7, 0xE7, 0xDB, 0xBD, 0x7E},  // diagonal cross
};

// Only memory the engine handed out is freed: a driver may point pvRbrush elsewhere.
void FreeRealization(EmuBrush *b)
{
    free(b->pvAlloc);
    b->pvAlloc = nullptr;
    b->bo.pvRbrush = nullptr;
}

LONG Mod(LONG a, LONG m)
{
    LONG r = a % m;
    return r < 0 ? r + m : r;
}

}  // namespace

BOOL EmuBrushColor(BRUSHOBJ *pbo, LONG x, LONG y, const POINTL *pptlOrg, ULONG *pColor)
{
    if (!pbo)
        return FALSE;
    if (pbo->iSolidColor != 0xFFFFFFFF) {
        *pColor = pbo->iSolidColor;
        return TRUE;
    }
    EmuBrush *b = BrushOf(pbo);
    if (!b)
        return FALSE;
    SURFOBJ *pat = b->psoHatch ? b->psoHatch : b->psoDecoded ? b->psoDecoded : b->desc.psoPattern;
    if (!EmuHasPixels(pat))
        return FALSE;
    LONG ox = pptlOrg ? pptlOrg->x : 0, oy = pptlOrg ? pptlOrg->y : 0;
    ULONG v = EmuGetPixel(pat, Mod(x - ox, pat->sizlBitmap.cx), Mod(y - oy, pat->sizlBitmap.cy));
    *pColor = EmuXlate(b->psoHatch ? b->pxloHatch : b->desc.pxlo, v);
    return TRUE;
}

PLATAPI PVOID WINAPI BRUSHOBJ_pvGetRbrush(BRUSHOBJ *pbo)
{
    EmuBrush *b = BrushOf(pbo);
    PVOID pv = pbo && !b ? pbo->pvRbrush : nullptr;  // a brush the caller made answers itself
    BOOL called = FALSE, realized = FALSE;
    if (b && b->bo.pvRbrush) {
        pv = b->bo.pvRbrush;
    } else if (b && b->bo.iSolidColor == 0xFFFFFFFF && !b->fRealizing && b->desc.psoTarget) {
        PFN pfn = EmuDeviceHook(b->desc.psoTarget->hdev, INDEX_DrvRealizeBrush);
        if (pfn) {
            SURFOBJ *pat = b->psoHatch ? b->psoHatch : b->desc.psoPattern;
            XLATEOBJ *pxlo = b->psoHatch ? b->pxloHatch : b->desc.pxlo;
            ULONG iHatch = b->psoHatch ? b->desc.iHatch : HS_DDI_MAX;
            b->fRealizing = TRUE;
            called = TRUE;
            realized = PLAT_HookCast<PFN_DrvRealizeBrush>(pfn)(&b->bo, b->desc.psoTarget, pat,
                                                              b->desc.psoMask, pxlo, iHatch);
            b->fRealizing = FALSE;
            if (!realized)
                FreeRealization(b);
            pv = b->bo.pvRbrush;
        }
    }
    EmuLog("BRUSHOBJ_pvGetRbrush", (ULONG_PTR)pbo, (ULONG_PTR)called, (ULONG_PTR)realized, 0,
           (ULONG_PTR)pv);
    return pv;
}

PLATAPI PVOID WINAPI BRUSHOBJ_pvAllocRbrush(BRUSHOBJ *pbo, ULONG cj)
{
    EmuBrush *b = BrushOf(pbo);
    PVOID pv = nullptr;
    if (!b || cj == 0 || cj > 0x10000000) {
        SetLastError(ERROR_INVALID_PARAMETER);
    } else if (!EmuShouldFail("BRUSHOBJ_pvAllocRbrush")) {
        pv = calloc(1, cj);
        if (pv) {
            // The realization belongs to the brush from now on; a later one replaces it.
            FreeRealization(b);
            b->pvAlloc = pv;
            b->bo.pvRbrush = pv;
        } else {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        }
    }
    EmuLog("BRUSHOBJ_pvAllocRbrush", (ULONG_PTR)pbo, cj, 0, 0, (ULONG_PTR)pv);
    return pv;
}

PLATAPI ULONG WINAPI BRUSHOBJ_ulGetBrushColor(BRUSHOBJ *pbo)
{
    ULONG c = pbo ? pbo->iSolidColor : 0xFFFFFFFF;
    EmuLog("BRUSHOBJ_ulGetBrushColor", (ULONG_PTR)pbo, 0, 0, 0, c);
    return c;
}

PLATAPI BRUSHOBJ *PLAT_EngCreateBrush(const PLAT_BRUSHDESC *pDesc)
{
    if (!pDesc || (pDesc->iSolidColor == 0xFFFFFFFF && pDesc->iHatch >= HS_DDI_MAX &&
                   !pDesc->psoPattern)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    EmuBrush *b = new EmuBrush{};
    b->desc = *pDesc;
    b->bo.iSolidColor = pDesc->iSolidColor;
    b->bo.flColorType = pDesc->flColorType;
    if (pDesc->iSolidColor == 0xFFFFFFFF && pDesc->iHatch < HS_DDI_MAX) {
        b->psoHatch = EmuCreateTemp(8, 8, BMF_1BPP);
        if (!b->psoHatch) {
            delete b;
            return nullptr;
        }
        for (LONG y = 0; y < 8; y++)
            ((BYTE *)b->psoHatch->pvScan0)[y * b->psoHatch->lDelta] = kHatch[pDesc->iHatch][y];
        ULONG colors[2] = {pDesc->ulHatchColor, pDesc->ulBackColor};
        b->pxloHatch = EmuNewTableXlate(2, colors);
    } else if (pDesc->iSolidColor == 0xFFFFFFFF && !EmuHasPixels(pDesc->psoPattern)) {
        b->psoDecoded = EmuDecodeRle(pDesc->psoPattern);
    }
    EmuRegister(&b->bo, ENG_BRUSH);
    return &b->bo;
}

PLATAPI BOOL PLAT_EngDeleteBrush(BRUSHOBJ *pbo)
{
    EmuBrush *b = BrushOf(pbo);
    if (!b) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FreeRealization(b);
    EmuFreeTemp(b->psoHatch);
    EmuFreeTemp(b->psoDecoded);
    EmuFreeXlate(b->pxloHatch);
    EmuUnregister(&b->bo);
    delete b;
    return TRUE;
}
