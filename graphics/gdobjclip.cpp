// Object records of clip regions.
#include "graphics/gdobjclip.h"
#include "graphics/gdobjpath.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"

#include <string.h>

BOOL GetNTClippingRect(CLIPOBJ *pco, RECTL *prcl)
{
    ENUMRECTS er = {};
    CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, 0);
    CLIPOBJ_bEnum(pco, sizeof er, (ULONG *)&er);
    if (er.c == 0)
        return FALSE;
    *prcl = er.arcl[0];
    return TRUE;
}

PATHOBJ *GetNTClippingPath(CLIPOBJ *pco)
{
    return CLIPOBJ_ppoGetPath(pco);
}

// A clip record alone in a new block.
static PVOID ClipRecord(const ADSCLIP &clip, DWORD *pcb)
{
    BYTE *pb = (BYTE *)DRVLIB_AllocBlock(sizeof clip);
    if (!pb)
        return nullptr;
    memcpy(pb, &clip, sizeof clip);
    *pcb = sizeof clip;
    return pb;
}

// The clip record of a path clip with the clip path's record behind it.
static PVOID PathClipRecord(CLIPOBJ *pco, DWORD *pcb)
{
    PATHOBJ *ppo = GetNTClippingPath(pco);
    if (!ppo)
        return nullptr;
    BYTE *pb = nullptr;
    DWORD cbPath = ADS_PathRecordSize(ppo);
    if (cbPath != 0 && cbPath <= ADS_RECORD_MAX - sizeof(ADSCLIP))
        pb = (BYTE *)DRVLIB_AllocBlock(sizeof(ADSCLIP) + cbPath);
    DWORD cbWritten = 0;
    if (pb && GDI2ADS_Path2PathBuf(ppo, ADS_PATH_CLIPVALUE, pb + sizeof(ADSCLIP), cbPath, &cbWritten)) {
        ADSCLIP clip = {0, 0, 0, 0, 0, ADS_CLIP_PATH};
        memcpy(pb, &clip, sizeof clip);
        *pcb = sizeof clip + cbWritten;
    } else {
        DRVLIB_FreeBlock(pb);
        pb = nullptr;
    }
    EngDeletePath(ppo);
    return pb;
}

PVOID GDI2ADS_Clip2Clip(CLIPOBJ *pco, DWORD *pcb)
{
    if (!pcb)
        return nullptr;
    *pcb = 0;
    ULONG complexity = pco ? pco->iDComplexity : DC_TRIVIAL;
    switch (complexity) {
    case DC_TRIVIAL:
        return ClipRecord({0, 0, 0, 0, 0, ADS_CLIP_NONE}, pcb);
    case DC_RECT: {
        RECTL rc;
        if (!GetNTClippingRect(pco, &rc))
            return nullptr;
        return ClipRecord({ADS_CLIPKIND_RECT, rc.left, rc.top, rc.right, rc.bottom, ADS_CLIP_RECT}, pcb);
    }
    case DC_COMPLEX:
        return PathClipRecord(pco, pcb);
    default:
        return nullptr;
    }
}

PVOID GDI2ADS_Clip2Path(CLIPOBJ *pco, DWORD *pcb)
{
    if (!pcb)
        return nullptr;
    *pcb = 0;
    PATHOBJ *ppo = pco ? GetNTClippingPath(pco) : nullptr;
    if (!ppo)
        return nullptr;
    PVOID pv = GDI2ADS_Path2Path(ppo, ADS_PATH_CLIPVALUE, pcb);
    EngDeletePath(ppo);
    return pv;
}

PVOID GDI2ADS_Clip2ClipPath(CLIPOBJ *, DWORD *pcb)
{
    if (pcb)
        *pcb = 0;
    return nullptr;
}
