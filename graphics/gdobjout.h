// The object-mode drawing entries: they take the arguments of the output functions and the
// PDEV last. Drawing in object mode writes nothing yet: each succeeds without output.
#pragma once
#include "platform/engine/plat_ddihook.h"

struct _PDEV;

BOOL ADSStrokePath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pbo,
                   POINTL *pptlBrushOrg, LINEATTRS *pla, MIX mix, struct _PDEV *pdev);
BOOL ADSFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, BRUSHOBJ *pbo, POINTL *pptlBrushOrg, MIX mix,
                 FLONG flOptions, struct _PDEV *pdev);
BOOL ADSStrokeAndFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pboStroke,
                          LINEATTRS *pla, BRUSHOBJ *pboFill, POINTL *pptlBrushOrg, MIX mixFill,
                          FLONG flOptions, struct _PDEV *pdev);
BOOL ADSTextOut(SURFOBJ *pso, STROBJ *pstro, FONTOBJ *pfo, CLIPOBJ *pco, RECTL *prclExtra,
                RECTL *prclOpaque, BRUSHOBJ *pboFore, BRUSHOBJ *pboOpaque, POINTL *pptlOrg, MIX mix,
                struct _PDEV *pdev);
