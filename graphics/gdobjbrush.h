// The object record of a brush (format in gdobjrec.h).
#pragma once
#include "graphics/gdobjrec.h"
#include "platform/engine/plat_ddiobj.h"
#include "raster/rsbrush.h"

// The two colours a realized pattern stands for: a 1-bit pattern's palette entries 0 and 1;
// for 8-bit and three-byte patterns the colour of the top left pixel as the background and
// of the first pixel that differs from it as the foreground (0 when none does). FALSE for
// another format or a pattern whose pixels or palette are not all there.
BOOL GetNTPatternBits(const RealizedBrush *prb, ULONG *pBack, ULONG *pFore);
// The brush record of a solid brush or of a realized pattern brush with its pattern bits,
// with the brush origin when one is given.
PVOID GDI2ADS_CreateBrush(BRUSHOBJ *pbo, const POINTL *pptlOrigin, DWORD *pcb);
