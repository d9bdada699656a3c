// The output-function table: the PCL XL implementations that the drawing hooks forward to.
// Each slot takes the arguments of its hook and the PDEV last; the pattern copy, which only
// the bit-block transfer reaches, takes the PDEV first.
#pragma once
#include "platform/engine/plat_ddihook.h"

struct _PDEV;

typedef BOOL (*PFN_OUTCOPYBITS)(SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *, RECTL *, POINTL *,
                                struct _PDEV *);
typedef BOOL (*PFN_OUTBITBLT)(SURFOBJ *, SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *, RECTL *, POINTL *,
                              POINTL *, BRUSHOBJ *, POINTL *, ROP4, struct _PDEV *);
typedef BOOL (*PFN_OUTSTRETCHBLT)(SURFOBJ *, SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *,
                                  COLORADJUSTMENT *, POINTL *, RECTL *, RECTL *, POINTL *, ULONG,
                                  struct _PDEV *);
typedef BOOL (*PFN_OUTSTROKEPATH)(SURFOBJ *, PATHOBJ *, CLIPOBJ *, XFORMOBJ *, BRUSHOBJ *, POINTL *,
                                  LINEATTRS *, MIX, struct _PDEV *);
typedef BOOL (*PFN_OUTFILLPATH)(SURFOBJ *, PATHOBJ *, CLIPOBJ *, BRUSHOBJ *, POINTL *, MIX, FLONG,
                                struct _PDEV *);
typedef BOOL (*PFN_OUTSTROKEANDFILLPATH)(SURFOBJ *, PATHOBJ *, CLIPOBJ *, XFORMOBJ *, BRUSHOBJ *,
                                         LINEATTRS *, BRUSHOBJ *, POINTL *, MIX, FLONG, struct _PDEV *);
typedef BOOL (*PFN_OUTREALIZEBRUSH)(BRUSHOBJ *, SURFOBJ *, SURFOBJ *, SURFOBJ *, XLATEOBJ *, ULONG,
                                    struct _PDEV *);
typedef BOOL (*PFN_OUTTEXTOUT)(SURFOBJ *, STROBJ *, FONTOBJ *, CLIPOBJ *, RECTL *, RECTL *, BRUSHOBJ *,
                               BRUSHOBJ *, POINTL *, MIX, struct _PDEV *);
typedef BOOL (*PFN_OUTPATCOPY)(struct _PDEV *, CLIPOBJ *, RECTL *, BRUSHOBJ *, POINTL *, ROP4);
typedef BOOL (*PFN_OUTSTRETCHBLTROP)(SURFOBJ *, SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *,
                                     COLORADJUSTMENT *, POINTL *, RECTL *, RECTL *, POINTL *, ULONG,
                                     BRUSHOBJ *, DWORD, struct _PDEV *);

// The ten slots, in their order; an empty slot is NULL.
typedef struct _OutputFunctions {
    PFN_OUTCOPYBITS pfnCopyBits;
    PFN_OUTBITBLT pfnBitBlt;
    PFN_OUTSTRETCHBLT pfnStretchBlt;
    PFN_OUTSTROKEPATH pfnStrokePath;
    PFN_OUTFILLPATH pfnFillPath;
    PFN_OUTSTROKEANDFILLPATH pfnStrokeAndFillPath;
    PFN_OUTREALIZEBRUSH pfnRealizeBrush;
    PFN_OUTTEXTOUT pfnTextOut;
    PFN_OUTPATCOPY pfnPatCopy;
    PFN_OUTSTRETCHBLTROP pfnStretchBltROP;
} OutputFunctions;
static_assert(sizeof(OutputFunctions) == 40);

// The PCL XL implementations of the slots.
BOOL PDLCopyBits(SURFOBJ *psoDest, SURFOBJ *psoSrc, CLIPOBJ *pco, XLATEOBJ *pxlo, RECTL *prclDest,
                 POINTL *pptlSrc, struct _PDEV *pdev);
BOOL PDLBitBlt(SURFOBJ *psoTrg, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco, XLATEOBJ *pxlo,
               RECTL *prclTrg, POINTL *pptlSrc, POINTL *pptlMask, BRUSHOBJ *pbo, POINTL *pptlBrush,
               ROP4 rop4, struct _PDEV *pdev);
BOOL PDLStretchBlt(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco, XLATEOBJ *pxlo,
                   COLORADJUSTMENT *pca, POINTL *pptlHTOrg, RECTL *prclDest, RECTL *prclSrc,
                   POINTL *pptlMask, ULONG iMode, struct _PDEV *pdev);
BOOL PDLStrokePath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pbo,
                   POINTL *pptlBrushOrg, LINEATTRS *pla, MIX mix, struct _PDEV *pdev);
BOOL PDLFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, BRUSHOBJ *pbo, POINTL *pptlBrushOrg, MIX mix,
                 FLONG flOptions, struct _PDEV *pdev);
BOOL PDLStrokeAndFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pboStroke,
                          LINEATTRS *pla, BRUSHOBJ *pboFill, POINTL *pptlBrushOrg, MIX mixFill,
                          FLONG flOptions, struct _PDEV *pdev);
BOOL PDLRealizeBrush(BRUSHOBJ *pbo, SURFOBJ *psoTarget, SURFOBJ *psoPattern, SURFOBJ *psoMask,
                     XLATEOBJ *pxlo, ULONG iHatch, struct _PDEV *pdev);
BOOL PDLTextOut(SURFOBJ *pso, STROBJ *pstro, FONTOBJ *pfo, CLIPOBJ *pco, RECTL *prclExtra,
                RECTL *prclOpaque, BRUSHOBJ *pboFore, BRUSHOBJ *pboOpaque, POINTL *pptlOrg, MIX mix,
                struct _PDEV *pdev);
BOOL PDL_PatCopy(struct _PDEV *pdev, CLIPOBJ *pco, RECTL *prclDest, BRUSHOBJ *pbo, POINTL *pptlBrush,
                 ROP4 rop4);
BOOL PDLStretchBltROP(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco,
                      XLATEOBJ *pxlo, COLORADJUSTMENT *pca, POINTL *pptlHTOrg, RECTL *prclDest,
                      RECTL *prclSrc, POINTL *pptlMask, ULONG iMode, BRUSHOBJ *pbo, DWORD rop4,
                      struct _PDEV *pdev);

// The font queries the font hooks forward to; pdev is NULL for a font management call
// without a surface.
PIFIMETRICS PDLQueryFont(struct _PDEV *pdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR *pid);
PVOID PDLQueryFontTree(struct _PDEV *pdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR *pid);
LONG PDLQueryFontData(struct _PDEV *pdev, FONTOBJ *pfo, ULONG iMode, HGLYPH hg, GLYPHDATA *pgd, PVOID pv,
                      ULONG cjSize);
BOOL PDLQueryAdvanceWidths(struct _PDEV *pdev, FONTOBJ *pfo, ULONG iMode, HGLYPH *phg, PVOID pvWidths,
                           ULONG cGlyphs);
ULONG PDLFontManagement(SURFOBJ *pso, FONTOBJ *pfo, ULONG iMode, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                        PVOID pvOut, struct _PDEV *pdev);
