// SEAM: the hooks of job control, drawing and fonts, which join when that code exists. Until
// then each checks its PDEV as it will (ERROR_INVALID_PARAMETER when the check fails) and
// refuses a valid one with ERROR_NOT_SUPPORTED, returning the value the engine reads as a
// failure, so the table is complete and no hook succeeds without doing its work.
#include "graphics/gdhooks.h"
#include "graphics/gdpdev.h"

// Sets the error for a hook that is not there yet; FALSE.
static BOOL NotYet(const PDEV *pdev)
{
    SetLastError(bValidatePDEV(pdev) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL WINAPI DrvStartDoc(SURFOBJ *pso, LPWSTR, DWORD)
{
    return NotYet(PdevOfSurface(pso));
}

BOOL WINAPI DrvEndDoc(SURFOBJ *pso, FLONG)
{
    return NotYet(PdevOfSurface(pso));
}

BOOL WINAPI DrvStartPage(SURFOBJ *pso)
{
    return NotYet(PdevOfSurface(pso));
}

BOOL WINAPI DrvSendPage(SURFOBJ *pso)
{
    return NotYet(PdevOfSurface(pso));
}

// The band walk ends at once: the origin says there is no band.
BOOL WINAPI DrvStartBanding(SURFOBJ *pso, POINTL *pptl)
{
    if (pptl)
        pptl->x = pptl->y = -1;
    return NotYet(PdevOfSurface(pso));
}

BOOL WINAPI DrvNextBand(SURFOBJ *pso, POINTL *pptl)
{
    if (pptl)
        pptl->x = pptl->y = -1;
    return NotYet(PdevOfSurface(pso));
}

ULONG WINAPI DrvEscape(SURFOBJ *pso, ULONG, ULONG, PVOID, ULONG, PVOID)
{
    NotYet(PdevOfSurface(pso));
    return 0;
}

BOOL WINAPI DrvBitBlt(SURFOBJ *psoTrg, SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *, RECTL *, POINTL *,
                      POINTL *, BRUSHOBJ *, POINTL *, ROP4)
{
    return NotYet(PdevOfSurface(psoTrg));
}

BOOL WINAPI DrvStretchBltROP(SURFOBJ *psoDest, SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *,
                             COLORADJUSTMENT *, POINTL *, RECTL *, RECTL *, POINTL *, ULONG, BRUSHOBJ *,
                             DWORD)
{
    return NotYet(PdevOfSurface(psoDest));
}

BOOL WINAPI DrvStretchBlt(SURFOBJ *psoDest, SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *, COLORADJUSTMENT *,
                          POINTL *, RECTL *, RECTL *, POINTL *, ULONG)
{
    return NotYet(PdevOfSurface(psoDest));
}

BOOL WINAPI DrvCopyBits(SURFOBJ *psoDest, SURFOBJ *, CLIPOBJ *, XLATEOBJ *, RECTL *, POINTL *)
{
    return NotYet(PdevOfSurface(psoDest));
}

BOOL WINAPI DrvTextOut(SURFOBJ *pso, STROBJ *, FONTOBJ *, CLIPOBJ *, RECTL *, RECTL *, BRUSHOBJ *,
                       BRUSHOBJ *, POINTL *, MIX)
{
    return NotYet(PdevOfSurface(pso));
}

// Glyphs are always asked for as bitmaps; this hook checks nothing.
ULONG WINAPI DrvGetGlyphMode(DHPDEV, FONTOBJ *)
{
    return FO_GLYPHBITS;
}

PIFIMETRICS WINAPI DrvQueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG, ULONG_PTR *)
{
    NotYet((PDEV *)dhpdev);
    return nullptr;
}

PVOID WINAPI DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG, ULONG, ULONG_PTR *)
{
    NotYet((PDEV *)dhpdev);
    return nullptr;
}

LONG WINAPI DrvQueryFontData(DHPDEV dhpdev, FONTOBJ *, ULONG, HGLYPH, GLYPHDATA *, PVOID, ULONG)
{
    NotYet((PDEV *)dhpdev);
    return (LONG)DDI_ERROR;
}

ULONG WINAPI DrvFontManagement(SURFOBJ *pso, FONTOBJ *, ULONG, ULONG, PVOID, ULONG, PVOID)
{
    NotYet(PdevOfSurface(pso));
    return 0;
}

BOOL WINAPI DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ *, ULONG, HGLYPH *, PVOID, ULONG)
{
    return NotYet((PDEV *)dhpdev);
}

BOOL WINAPI DrvStrokePath(SURFOBJ *pso, PATHOBJ *, CLIPOBJ *, XFORMOBJ *, BRUSHOBJ *, POINTL *,
                          LINEATTRS *, MIX)
{
    return NotYet(PdevOfSurface(pso));
}

BOOL WINAPI DrvFillPath(SURFOBJ *pso, PATHOBJ *, CLIPOBJ *, BRUSHOBJ *, POINTL *, MIX, FLONG)
{
    return NotYet(PdevOfSurface(pso));
}

BOOL WINAPI DrvStrokeAndFillPath(SURFOBJ *pso, PATHOBJ *, CLIPOBJ *, XFORMOBJ *, BRUSHOBJ *,
                                 LINEATTRS *, BRUSHOBJ *, POINTL *, MIX, FLONG)
{
    return NotYet(PdevOfSurface(pso));
}

// The PDEV of a brush is the target surface's.
BOOL WINAPI DrvRealizeBrush(BRUSHOBJ *, SURFOBJ *psoTarget, SURFOBJ *, SURFOBJ *, XLATEOBJ *, ULONG)
{
    return NotYet(PdevOfSurface(psoTarget));
}
