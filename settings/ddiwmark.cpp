// The watermark settings the keyword interface changes.
#include "settings/ddiwmark.h"

#include "settings/devmode.h"

// SEAM: whether a watermark is large (drawn with downloaded fonts that the graphics module
// removes at every page end) needs the watermark definitions; until they exist the bit is
// cleared for no watermark and left as it is for any other.
LONG PDLSetWatermarkInfo(PrivateDevmode *pdm, LONG iWatermark)
{
    if (!pdm)
        return 0;
    pdm->iWatermark = (WORD)iWatermark;
    if (pdm->iWatermark == 0)
        pdm->dwFlags &= ~DMF_LARGE_WATERMARK;
    return pdm->iWatermark;
}

LONG PDLGetWMOpaque(PrivateDevmode *)
{
    return 1;
}

LONG PDLSetWMOpaque(PrivateDevmode *, LONG)
{
    return 1;
}
