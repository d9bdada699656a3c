// The drawing and font hooks. They draw nothing themselves: each checks its PDEV and hands
// the call, with the PDEV added, to the PDEV's output-function table or to the font queries.
#include "graphics/gdhooks.h"
#include "graphics/gdoutfn.h"
#include "graphics/gdpdev.h"

// The output table of a PDEV that may draw: valid (else ERROR_INVALID_PARAMETER), no output
// failure, a table. NULL when the hook must refuse; the hook then checks its slot.
static const OutputFunctions *Table(PDEV *pdev)
{
    if (!bValidatePDEV(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (pdev->flState & PDEVF_OUTPUTFAILED)
        return nullptr;
    if (!pdev->pOutFuncs)
        SetLastError(ERROR_NOT_SUPPORTED);
    return (const OutputFunctions *)pdev->pOutFuncs;
}

// A hook whose table has no slot for it draws nothing: the settings' emulation is not one this
// module writes, and the caller is told so rather than left with no reason.
static BOOL NotDrawn(void)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

// TRUE for a PDEV in object mode, whose font queries answer that no device fonts exist.
static BOOL ObjectMode(const PDEV *pdev)
{
    return pdev->pdm && (pdev->pdm->wEmulation & DMEMU_RENDERER);
}

BOOL WINAPI DrvBitBlt(SURFOBJ *psoTrg, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco, XLATEOBJ *pxlo,
                      RECTL *prclTrg, POINTL *pptlSrc, POINTL *pptlMask, BRUSHOBJ *pbo, POINTL *pptlBrush,
                      ROP4 rop4)
{
    PDEV *pdev = PdevOfSurface(psoTrg);
    const OutputFunctions *f = Table(pdev);
    if (!f)
        return FALSE;
    if (!f->pfnBitBlt)
        return NotDrawn();
    return f->pfnBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush,
                        rop4, pdev);
}

BOOL WINAPI DrvStretchBltROP(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco,
                             XLATEOBJ *pxlo, COLORADJUSTMENT *pca, POINTL *pptlHTOrg, RECTL *prclDest,
                             RECTL *prclSrc, POINTL *pptlMask, ULONG iMode, BRUSHOBJ *pbo, DWORD rop4)
{
    PDEV *pdev = PdevOfSurface(psoDest);
    const OutputFunctions *f = Table(pdev);
    if (!f)
        return FALSE;
    if (!f->pfnStretchBltROP)
        return NotDrawn();
    return f->pfnStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc,
                               pptlMask, iMode, pbo, rop4, pdev);
}

BOOL WINAPI DrvStretchBlt(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco,
                          XLATEOBJ *pxlo, COLORADJUSTMENT *pca, POINTL *pptlHTOrg, RECTL *prclDest,
                          RECTL *prclSrc, POINTL *pptlMask, ULONG iMode)
{
    PDEV *pdev = PdevOfSurface(psoDest);
    const OutputFunctions *f = Table(pdev);
    if (!f)
        return FALSE;
    if (!f->pfnStretchBlt)
        return NotDrawn();
    return f->pfnStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc,
                            pptlMask, iMode, pdev);
}

// A source that is not an engine bitmap (the device's own surface) cannot be read back: the
// destination rectangle is erased to white instead. The surfaces are checked before the PDEV,
// since that erase draws on an engine bitmap, which has no PDEV.
BOOL WINAPI DrvCopyBits(SURFOBJ *psoDest, SURFOBJ *psoSrc, CLIPOBJ *pco, XLATEOBJ *pxlo,
                        RECTL *prclDest, POINTL *pptlSrc)
{
    if (!psoDest || !psoSrc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (psoSrc->iType != STYPE_BITMAP)
        return EngEraseSurface(psoDest, prclDest, 0xFFFFFFFF);
    if (psoDest->iType != STYPE_DEVICE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PDEV *pdev = PdevOfSurface(psoDest);
    const OutputFunctions *f = Table(pdev);
    if (!f)
        return FALSE;
    if (!f->pfnCopyBits)
        return NotDrawn();
    return f->pfnCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc, pdev);
}

BOOL WINAPI DrvTextOut(SURFOBJ *pso, STROBJ *pstro, FONTOBJ *pfo, CLIPOBJ *pco, RECTL *prclExtra,
                       RECTL *prclOpaque, BRUSHOBJ *pboFore, BRUSHOBJ *pboOpaque, POINTL *pptlOrg,
                       MIX mix)
{
    if (!pso || !pstro || !pfo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PDEV *pdev = PdevOfSurface(pso);
    const OutputFunctions *f = Table(pdev);
    if (!f)
        return FALSE;
    if (!f->pfnTextOut)
        return NotDrawn();
    return f->pfnTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix,
                         pdev);
}

BOOL WINAPI DrvStrokePath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pbo,
                          POINTL *pptlBrushOrg, LINEATTRS *plineattrs, MIX mix)
{
    PDEV *pdev = PdevOfSurface(pso);
    const OutputFunctions *f = Table(pdev);
    if (!f)
        return FALSE;
    if (!f->pfnStrokePath)
        return NotDrawn();
    return f->pfnStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix, pdev);
}

BOOL WINAPI DrvFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, BRUSHOBJ *pbo, POINTL *pptlBrushOrg,
                        MIX mix, FLONG flOptions)
{
    PDEV *pdev = PdevOfSurface(pso);
    const OutputFunctions *f = Table(pdev);
    if (!f)
        return FALSE;
    if (!f->pfnFillPath)
        return NotDrawn();
    return f->pfnFillPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions, pdev);
}

BOOL WINAPI DrvStrokeAndFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo,
                                 BRUSHOBJ *pboStroke, LINEATTRS *plineattrs, BRUSHOBJ *pboFill,
                                 POINTL *pptlBrushOrg, MIX mixFill, FLONG flOptions)
{
    PDEV *pdev = PdevOfSurface(pso);
    const OutputFunctions *f = Table(pdev);
    if (!f)
        return FALSE;
    if (!f->pfnStrokeAndFillPath)
        return NotDrawn();
    return f->pfnStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg,
                                   mixFill, flOptions, pdev);
}

// The PDEV of a brush is the target surface's.
BOOL WINAPI DrvRealizeBrush(BRUSHOBJ *pbo, SURFOBJ *psoTarget, SURFOBJ *psoPattern, SURFOBJ *psoMask,
                            XLATEOBJ *pxlo, ULONG iHatch)
{
    PDEV *pdev = PdevOfSurface(psoTarget);
    const OutputFunctions *f = Table(pdev);
    if (!f)
        return FALSE;
    if (!f->pfnRealizeBrush)
        return NotDrawn();
    return f->pfnRealizeBrush(pbo, psoTarget, psoPattern, psoMask, pxlo, iHatch, pdev);
}

// ---- fonts

// A font query's PDEV: valid (else ERROR_INVALID_PARAMETER) and without an output failure.
static BOOL FontPdev(const PDEV *pdev)
{
    if (!bValidatePDEV(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return !(pdev->flState & PDEVF_OUTPUTFAILED);
}

// Glyphs are always asked for as bitmaps; this hook checks nothing.
ULONG WINAPI DrvGetGlyphMode(DHPDEV, FONTOBJ *)
{
    return FO_GLYPHBITS;
}

PIFIMETRICS WINAPI DrvQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR *pid)
{
    PDEV *pdev = (PDEV *)dhpdev;
    if (!FontPdev(pdev) || ObjectMode(pdev))
        return nullptr;
    return PDLQueryFont(pdev, iFile, iFace, pid);
}

PVOID WINAPI DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR *pid)
{
    PDEV *pdev = (PDEV *)dhpdev;
    if (!FontPdev(pdev) || ObjectMode(pdev))
        return nullptr;
    return PDLQueryFontTree(pdev, iFile, iFace, iMode, pid);
}

LONG WINAPI DrvQueryFontData(DHPDEV dhpdev, FONTOBJ *pfo, ULONG iMode, HGLYPH hg, GLYPHDATA *pgd,
                             PVOID pv, ULONG cjSize)
{
    PDEV *pdev = (PDEV *)dhpdev;
    if (!FontPdev(pdev))
        return (LONG)DDI_ERROR;
    if (ObjectMode(pdev))
        return 0;
    return PDLQueryFontData(pdev, pfo, iMode, hg, pgd, pv, cjSize);
}

BOOL WINAPI DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ *pfo, ULONG iMode, HGLYPH *phg,
                                  PVOID pvWidths, ULONG cGlyphs)
{
    PDEV *pdev = (PDEV *)dhpdev;
    if (!FontPdev(pdev))
        return FALSE;
    return PDLQueryAdvanceWidths(pdev, pfo, iMode, phg, pvWidths, cGlyphs);
}

// Without a surface the query (whether an escape is supported) needs no PDEV and reaches the
// font code with none.
ULONG WINAPI DrvFontManagement(SURFOBJ *pso, FONTOBJ *pfo, ULONG iMode, ULONG cjIn, PVOID pvIn,
                               ULONG cjOut, PVOID pvOut)
{
    PDEV *pdev = nullptr;
    if (pso) {
        pdev = PdevOfSurface(pso);
        if (!FontPdev(pdev) || ObjectMode(pdev))
            return 0;
    }
    return PDLFontManagement(pso, pfo, iMode, cjIn, pvIn, cjOut, pvOut, pdev);
}
