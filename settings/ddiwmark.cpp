// The watermark settings the keyword interface changes.
#include "settings/ddiwmark.h"

#include "settings/cfgcacheread.h"
#include "settings/devmode.h"
#include "settings/wmdef.h"

// Whether the DEVMODE's watermark is drawn large: defined, and at least as large as the
// configuration's threshold. The threshold comes from the configuration the DEVMODE carries;
// without one it cannot be known short of loading it, which a setting never does, so the
// watermark then counts as not large.
static BOOL IsLargeWatermark(PrivateDevmode *pdm)
{
    if (pdm->iWatermark == 0 || !pdm->hCfg)
        return FALSE;
    tagWMDEF wm;
    DWORD dwFlags;
    if (!GetWaterMarkInfo(pdm, &wm, &dwFlags))
        return FALSE;
    return wm.lSize >= CfgGetAttachedWMPtSizeThreshhold(pdm);
}

LONG PDLSetWatermarkInfo(PrivateDevmode *pdm, LONG iWatermark)
{
    if (!pdm)
        return 0;
    pdm->iWatermark = (WORD)iWatermark;
    if (IsLargeWatermark(pdm))
        pdm->dwFlags |= DMF_LARGE_WATERMARK;
    else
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
