// Settings accessors of the output held in the DEVMODE.
#include "settings/ddioutput.h"

#include "settings/cfgcache.h"
#include "settings/cfglock.h"
#include "settings/cfgrecords.h"
#include "settings/ddibits.h"
#include "settings/devmode.h"

#define DDI_HTPATTERN_LAST 18
#define DDI_OUTCAPS_MASK (DMOUT_PATHS_AS_GRAPHICS | DMOUT_TEXT_AS_GRAPHICS)

// The emulation word of each emulation 1 to 10 (index 0 is unused).
static const WORD kEmulation[] = {
    0, 0x0001, 0x0002, 0x8001, 0x8002, 0x0004, 0x8004, 0x0008, 0x8008, 0x0010, 0x8010,
};

LONG DDIGetEmulation(PrivateDevmode *pdm)
{
    if (!pdm)
        return 0;
    const WORD w = pdm->wEmulation & ~DMEMU_RENDERER;
    for (LONG i = 1; i < (LONG)(sizeof kEmulation / sizeof kEmulation[0]); i++)
        if (kEmulation[i] == w)
            return i;
    return DDIEMU_UNKNOWN;
}

BOOL DDISetEmulation(PrivateDevmode *pdm, LONG emulation)
{
    if (!pdm || emulation < 1 || emulation >= (LONG)(sizeof kEmulation / sizeof kEmulation[0]))
        return FALSE;
    pdm->wEmulation = (WORD)((pdm->wEmulation & DMEMU_RENDERER) | kEmulation[emulation]);
    return TRUE;
}

// The output bits of each capability value.
static const BYTE kOutputCaps[] = {
    0,
    DMOUT_TEXT_AS_GRAPHICS,
    DMOUT_TEXT_AS_GRAPHICS | DMOUT_PATHS_AS_GRAPHICS,
    DMOUT_PATHS_AS_GRAPHICS,
};

LONG DDIGetOutputCaps(PrivateDevmode *pdm)
{
    if (!pdm)
        return 0;
    for (LONG i = 0; i < 4; i++)
        if ((pdm->bOutputFlags & DDI_OUTCAPS_MASK) == kOutputCaps[i])
            return i;
    return 0;
}

BOOL DDISetOutputCaps(PrivateDevmode *pdm, LONG caps)
{
    if (!pdm)
        return FALSE;
    if (caps >= 0 && caps < 4)
        pdm->bOutputFlags = (BYTE)((pdm->bOutputFlags & ~DDI_OUTCAPS_MASK) | kOutputCaps[caps]);
    return TRUE;
}

LONG DDIGetTextClipping(PrivateDevmode *pdm)
{
    return pdm && (pdm->bOutputFlags & DMOUT_TEXT_CLIPPING) ? 1 : 0;
}

BOOL DDISetTextClipping(PrivateDevmode *pdm, LONG on)
{
    if (!pdm)
        return FALSE;
    pdm->bOutputFlags =
        (BYTE)(on ? pdm->bOutputFlags | DMOUT_TEXT_CLIPPING : pdm->bOutputFlags & ~DMOUT_TEXT_CLIPPING);
    return TRUE;
}

LONG DDIGetJobStatus(PrivateDevmode *pdm)
{
    return pdm ? pdm->bJobStatus : 0;
}

LONG DDIGetHalftonePattern(PrivateDevmode *pdm)
{
    return pdm ? pdm->lHTPatternSize : 0;
}

BOOL DDISetHalftonePattern(PrivateDevmode *pdm, LONG size)
{
    if (!pdm || size < 0 || size > DDI_HTPATTERN_LAST)
        return FALSE;
    pdm->lHTPatternSize = size;
    return TRUE;
}

LONG DDIGetMonoDitherCurrent(PrivateDevmode *pdm)
{
    return DDI_GetFlag(pdm, DMF_MONODITHER_CUR);
}

BOOL DDISetMonoDitherCurrent(PrivateDevmode *pdm, LONG value)
{
    if (value != 0 && value != 1)
        return FALSE;
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return FALSE;
    const DWORD dwFlags = p->CfgFlags;
    ReleaseCFGHandle(pdm->hCfg);
    if (value == 1 && (dwFlags & CFGF_PRINTERDITHER))
        pdm->dwFlags |= DMF_MONODITHER_CUR;
    else if (value == 0 && (dwFlags & CFGF_DRIVERDITHER))
        pdm->dwFlags &= ~DMF_MONODITHER_CUR;
    return TRUE;
}

LONG DDIGetApplyVisibility(PrivateDevmode *pdm, LONG where)
{
    return DDI_GetFlag(pdm, where == 0 ? DMF_APPLY_APP : DMF_APPLY_FOLDER);
}
