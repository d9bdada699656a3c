// Clipping: the printer's clip brought in line with a clip object.
#include "graphics/gdgstate.h"
#include "graphics/gdlayout.h"
#include "graphics/gdpath.h"
#include "pclxl/xlgsop.h"
#include "pclxl/xlops.h"
#include "pclxl/xltoken.h"

#define CLIP_EVENODD 1
#define CLIP_REGION_INTERIOR 0

// The identity of the complex clip sent is forgotten too: once the printer clips to the page
// again, no earlier clip path is in force, whoever reset it.
BOOL ClearHPGLClipping(PDEV *pdev)
{
    pdev->FillClip.dwClipId = 0;
    if (!(pdev->flGState & GS_CLIPPED))
        return TRUE;
    pdev->flGState &= ~GS_CLIPPED;
    return WriteOperator(pdev, XL_OP_SETCLIPTOPAGE);
}

// TRUE when the object's bounds lie wholly inside the clip rectangle.
static BOOL Inside(const RECTL *prclObj, const RECTL &clip)
{
    return prclObj && prclObj->left >= clip.left && prclObj->top >= clip.top &&
           prclObj->right <= clip.right && prclObj->bottom <= clip.bottom;
}

BOOL bDoHPGLClipObj(PDEV *pdev, CLIPOBJ *pco, const RECTL *prclBounds, ULONG, BOOL *pbComplex,
                    BOOL bSetMode)
{
    ULONG complexity = pco ? pco->iDComplexity : DC_TRIVIAL;
    RECTL rcNup = {};
    BOOL bNup = GdAdjustClippingForNUP(pdev, &rcNup, complexity == DC_RECT ? &pco->rclBounds : nullptr) != 0;
    BOOL bComplex = FALSE;
    if (pbComplex)
        *pbComplex = FALSE;

    if (complexity == DC_TRIVIAL || complexity == DC_RECT) {
        if (complexity == DC_TRIVIAL) {
            pdev->FillClip.dwClipId = 0;
            if (!bNup) {
                ClearHPGLClipping(pdev);
                return FALSE;
            }
        }
        if (bSetMode)
            PCLSetClipMode(pdev, CLIP_EVENODD);
        RECTL rc = bNup ? rcNup : pco->rclBounds;
        if (!bNup && Inside(prclBounds, rc)) {
            ClearHPGLClipping(pdev);
            return FALSE;
        }
        PCLSetClipRectangle(pdev, rc.left, rc.top, rc.right, rc.bottom, CLIP_REGION_INTERIOR);
        pdev->flGState |= GS_CLIPPED;
        pdev->FillClip.dwClipId = 0;
        return TRUE;
    }

    if (complexity != DC_COMPLEX) {
        ClearHPGLClipping(pdev);
        return FALSE;
    }
    if (bSetMode)
        PCLSetClipMode(pdev, CLIP_EVENODD);
    if (pco->iUniq != 0 && pdev->FillClip.dwClipId == pco->iUniq)
        return TRUE;  // already in force
    bComplex = TRUE;
    if (pbComplex)
        *pbComplex = bComplex;
    PATHOBJ *ppo = CLIPOBJ_ppoGetPath(pco);
    if (!ppo)
        return FALSE;
    if (bNup)
        PCLSetClipRectangle(pdev, rcNup.left, rcNup.top, rcNup.right, rcNup.bottom, CLIP_REGION_INTERIOR);
    if (!DrvCommonPath(pdev, ppo, FALSE)) {
        EngDeletePath(ppo);
        return FALSE;
    }
    if (bNup)
        PCLSetClipIntersect(pdev, CLIP_REGION_INTERIOR);
    else
        PCLSetClipReplace(pdev, CLIP_REGION_INTERIOR);
    pdev->flGState |= GS_CLIPPED;
    pdev->FillClip.dwClipId = pco->iUniq;
    EngDeletePath(ppo);
    return TRUE;
}
