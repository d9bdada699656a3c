// The hooks a graphics module hands over in its DRVFN table, as function types, and the
// module's exported entry points. The engine (the host) calls them; the module implements them.
#pragma once
#include "platform/engine/plat_ddifont.h"

typedef BOOL(WINAPI *PFN_DrvEnableDriver)(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA *pded);
typedef void(WINAPI *PFN_DrvDisableDriver)(void);
typedef BOOL(WINAPI *PFN_DrvQueryDriverInfo)(DWORD dwMode, PVOID pBuffer, DWORD cbBuf,
                                             PDWORD pcbNeeded);

typedef DHPDEV(WINAPI *PFN_DrvEnablePDEV)(DEVMODEW *pdm, LPWSTR pwszLogAddress, ULONG cPat,
                                          HSURF *phsurfPatterns, ULONG cjCaps, ULONG *pdevcaps,
                                          ULONG cjDevInfo, DEVINFO *pdi, HDEV hdev,
                                          LPWSTR pwszDeviceName, HANDLE hDriver);
typedef BOOL(WINAPI *PFN_DrvResetPDEV)(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
typedef void(WINAPI *PFN_DrvCompletePDEV)(DHPDEV dhpdev, HDEV hdev);
typedef void(WINAPI *PFN_DrvDisablePDEV)(DHPDEV dhpdev);
typedef HSURF(WINAPI *PFN_DrvEnableSurface)(DHPDEV dhpdev);
typedef void(WINAPI *PFN_DrvDisableSurface)(DHPDEV dhpdev);

typedef BOOL(WINAPI *PFN_DrvStartDoc)(SURFOBJ *pso, LPWSTR pwszDocName, DWORD dwJobId);
typedef BOOL(WINAPI *PFN_DrvEndDoc)(SURFOBJ *pso, FLONG fl);
typedef BOOL(WINAPI *PFN_DrvStartPage)(SURFOBJ *pso);
typedef BOOL(WINAPI *PFN_DrvSendPage)(SURFOBJ *pso);
typedef BOOL(WINAPI *PFN_DrvStartBanding)(SURFOBJ *pso, POINTL *pptl);
typedef BOOL(WINAPI *PFN_DrvNextBand)(SURFOBJ *pso, POINTL *pptl);
typedef ULONG(WINAPI *PFN_DrvEscape)(SURFOBJ *pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                                     PVOID pvOut);

typedef BOOL(WINAPI *PFN_DrvBitBlt)(SURFOBJ *psoTrg, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco,
                                    XLATEOBJ *pxlo, RECTL *prclTrg, POINTL *pptlSrc, POINTL *pptlMask,
                                    BRUSHOBJ *pbo, POINTL *pptlBrush, ROP4 rop4);
typedef BOOL(WINAPI *PFN_DrvStretchBltROP)(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask,
                                           CLIPOBJ *pco, XLATEOBJ *pxlo, COLORADJUSTMENT *pca,
                                           POINTL *pptlHTOrg, RECTL *prclDest, RECTL *prclSrc,
                                           POINTL *pptlMask, ULONG iMode, BRUSHOBJ *pbo, DWORD rop4);
typedef BOOL(WINAPI *PFN_DrvStretchBlt)(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask,
                                        CLIPOBJ *pco, XLATEOBJ *pxlo, COLORADJUSTMENT *pca,
                                        POINTL *pptlHTOrg, RECTL *prclDest, RECTL *prclSrc,
                                        POINTL *pptlMask, ULONG iMode);
typedef BOOL(WINAPI *PFN_DrvCopyBits)(SURFOBJ *psoDest, SURFOBJ *psoSrc, CLIPOBJ *pco,
                                      XLATEOBJ *pxlo, RECTL *prclDest, POINTL *pptlSrc);
typedef BOOL(WINAPI *PFN_DrvTextOut)(SURFOBJ *pso, STROBJ *pstro, FONTOBJ *pfo, CLIPOBJ *pco,
                                     RECTL *prclExtra, RECTL *prclOpaque, BRUSHOBJ *pboFore,
                                     BRUSHOBJ *pboOpaque, POINTL *pptlOrg, MIX mix);
typedef ULONG(WINAPI *PFN_DrvGetGlyphMode)(DHPDEV dhpdev, FONTOBJ *pfo);
typedef PIFIMETRICS(WINAPI *PFN_DrvQueryFont)(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace,
                                              ULONG_PTR *pid);
typedef PVOID(WINAPI *PFN_DrvQueryFontTree)(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode,
                                            ULONG_PTR *pid);
typedef LONG(WINAPI *PFN_DrvQueryFontData)(DHPDEV dhpdev, FONTOBJ *pfo, ULONG iMode, HGLYPH hg,
                                           GLYPHDATA *pgd, PVOID pv, ULONG cjSize);
typedef ULONG(WINAPI *PFN_DrvFontManagement)(SURFOBJ *pso, FONTOBJ *pfo, ULONG iMode, ULONG cjIn,
                                             PVOID pvIn, ULONG cjOut, PVOID pvOut);
typedef BOOL(WINAPI *PFN_DrvQueryAdvanceWidths)(DHPDEV dhpdev, FONTOBJ *pfo, ULONG iMode,
                                                HGLYPH *phg, PVOID pvWidths, ULONG cGlyphs);
typedef BOOL(WINAPI *PFN_DrvStrokePath)(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo,
                                        BRUSHOBJ *pbo, POINTL *pptlBrushOrg, LINEATTRS *plineattrs,
                                        MIX mix);
typedef BOOL(WINAPI *PFN_DrvFillPath)(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, BRUSHOBJ *pbo,
                                      POINTL *pptlBrushOrg, MIX mix, FLONG flOptions);
typedef BOOL(WINAPI *PFN_DrvStrokeAndFillPath)(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco,
                                               XFORMOBJ *pxo, BRUSHOBJ *pboStroke,
                                               LINEATTRS *plineattrs, BRUSHOBJ *pboFill,
                                               POINTL *pptlBrushOrg, MIX mixFill, FLONG flOptions);
typedef BOOL(WINAPI *PFN_DrvRealizeBrush)(BRUSHOBJ *pbo, SURFOBJ *psoTarget, SURFOBJ *psoPattern,
                                          SURFOBJ *psoMask, XLATEOBJ *pxlo, ULONG iHatch);
