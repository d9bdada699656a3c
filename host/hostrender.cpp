// Drawing a page with the engine's own rendering: the host's drawing of each item, with the
// engine's services standing where a driver's hooks would be.
#include "host/hostrender.h"
#include "host/hostdraw.h"
#include "platform/engine/plat_ddifont.h"
#include "platform/engine/plat_enghost.h"

#include <vector>

namespace {

// A copy of bits is the transfer with the source copied.
BOOL WINAPI RenderCopyBits(SURFOBJ *psoDest, SURFOBJ *psoSrc, CLIPOBJ *pco, XLATEOBJ *pxlo, RECTL *prclDest,
                           POINTL *pptlSrc)
{
    return EngBitBlt(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, pptlSrc, nullptr, nullptr, nullptr, 0xCCCC);
}

// The hooks the drawing calls, each one of the engine's services.
struct RenderHooks {
    PFN a[INDEX_LAST] = {};
    RenderHooks()
    {
        a[INDEX_DrvBitBlt] = PLAT_HookPfn(EngBitBlt);
        a[INDEX_DrvCopyBits] = PLAT_HookPfn(RenderCopyBits);
        a[INDEX_DrvStretchBlt] = PLAT_HookPfn(EngStretchBlt);
        a[INDEX_DrvStretchBltROP] = PLAT_HookPfn(EngStretchBltROP);
        a[INDEX_DrvStrokePath] = PLAT_HookPfn(EngStrokePath);
        a[INDEX_DrvFillPath] = PLAT_HookPfn(EngFillPath);
        a[INDEX_DrvStrokeAndFillPath] = PLAT_HookPfn(EngStrokeAndFillPath);
        a[INDEX_DrvTextOut] = PLAT_HookPfn(EngTextOut);
    }
};

const FLONG kRenderHooks = HOOK_BITBLT | HOOK_COPYBITS | HOOK_STRETCHBLT | HOOK_STRETCHBLTROP |
                           HOOK_STROKEPATH | HOOK_FILLPATH | HOOK_STROKEANDFILLPATH | HOOK_TEXTOUT;

}  // namespace

SURFOBJ *HOST_RenderPage(const HOST_DOCUMENT *pDoc, const HOST_PAGE *pPage, LONG cx, LONG cy,
                         std::string *pFailure)
{
    static const RenderHooks hooks;
    if (!pDoc || !pPage || cx <= 0 || cy <= 0) {
        if (pFailure)
            *pFailure = "nothing to render";
        return nullptr;
    }
    HBITMAP hbm = EngCreateBitmap(SIZEL{cx, cy}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    SURFOBJ *pso = hbm ? EngLockSurface((HSURF)hbm) : nullptr;
    if (!pso) {
        if (hbm)
            EngDeleteSurface((HSURF)hbm);
        if (pFailure)
            *pFailure = "cannot make a bitmap of " + std::to_string(cx) + " x " + std::to_string(cy) + " pixels";
        return nullptr;
    }
    RECTL all = {0, 0, cx, cy};
    EngEraseSurface(pso, &all, 0xFFFFFF);
    std::vector<HOST_HOOKCALL> calls;
    std::string failure;
    HOST_DRAW d = {};
    d.pHooks = hooks.a;
    d.flHooks = kRenderHooks;
    d.pso = pso;
    d.hpalDevice = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    d.pDoc = pDoc;
    d.pCalls = &calls;
    d.pFailure = &failure;
    for (const HOST_ITEM &item : pPage->items)
        HOST_DrawItem(&d, *pPage, item);
    HOST_DrawEndBand(&d);
    HOST_DrawReset(&d);
    EngDeletePalette(d.hpalDevice);
    if (pFailure)
        *pFailure = failure;
    return pso;
}

void HOST_FreeRender(SURFOBJ *pso)
{
    if (!pso)
        return;
    HSURF h = pso->hsurf;
    EngUnlockSurface(pso);
    EngDeleteSurface(h);
}
