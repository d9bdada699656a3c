// Page and job resets of the graphics-state cache.
#include "pclxl/xlpage.h"

// What the page and job resets both forget: fill, clip, hatch, object type, last pattern.
static void ForgetDrawing(const XLGraphicsStateCache &gs)
{
    gs.pFillClip->bFillMode = XL_GS_NONE;
    gs.pFillClip->bClipMode = XL_GS_NONE;
    gs.pFillClip->dwClipId = 0;
    gs.pFillClip->bHatch = XL_GS_NONE;
    *gs.pbObjectType = XL_GS_NONE;
    gs.pPattern->sLastPattern = 0;
}

void PCL6InitializePageGS(PXLDEV dev)
{
    XLGraphicsStateCache gs = XL_GetGraphicsStateCache(dev);
    ForgetDrawing(gs);
    XLColorCache *c = gs.pColor;
    c->dwOneBit0 = XL_GS_NONE_ONEBIT;
    c->dwOneBit1 = XL_GS_NONE_ONEBIT;
    c->bPaletteKind = XL_PALETTE_NONE;
    c->bColorSpace = XL_GS_NONE_COLOR;
    c->bColorMapping = XL_GS_NONE_COLOR;
    c->bPaletteDepth = XL_GS_NONE_COLOR;
    c->bColorDepth = XL_GS_NONE_COLOR;
    c->bBrushSource = XL_SRC_NONE;
    c->bPenSource = XL_SRC_NONE;
    c->dwBrushColor = 0;
    c->dwPenColor = 0;
    XL_ResetPageDrawingState(dev);
}

void PCL6InitializeJobGS(PXLDEV dev)
{
    XLGraphicsStateCache gs = XL_GetGraphicsStateCache(dev);
    ForgetDrawing(gs);
    gs.pChar->Scale.x = 1.0f;
    gs.pChar->Scale.y = 1.0f;
    *gs.plCharAngle = 0;
    *gs.pflGState &= ~(DWORD)XL_GS_CHARANGLE_VALID;
    gs.pPattern->sNextPattern = XL_GS_PATTERN_FIRST;
}
