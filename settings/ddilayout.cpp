// Settings accessors of the page layout held in the DEVMODE.
#include "settings/ddilayout.h"

#include "settings/ddibits.h"
#include "settings/devmode.h"
#include "settings/dwflag.h"

#define DDI_CORNER_LAST 3
#define DDI_ZOOMPLACE_LAST 9

LONG DDIGetPagesPerSheet(PrivateDevmode *pdm)
{
    return pdm ? pdm->bNup & DMNUP_PAGES : 0;
}

BOOL DDISetPagesPerSheet(PrivateDevmode *pdm, LONG pages)
{
    if (!pdm)
        return FALSE;
    switch (pages) {
    case 1: case 2: case 4: case 6: case 8: case 9: case 16:
        pdm->bNup = (BYTE)((pdm->bNup & ~DMNUP_PAGES) | pages);
        return TRUE;
    default:
        return FALSE;
    }
}

LONG DDIGetPageBorder(PrivateDevmode *pdm)
{
    return pdm && (pdm->bNup & DMNUP_BORDER) ? 1 : 0;
}

BOOL DDISetPageBorder(PrivateDevmode *pdm, LONG on)
{
    if (!pdm)
        return FALSE;
    pdm->bNup = (BYTE)(on ? pdm->bNup | DMNUP_BORDER : pdm->bNup & ~DMNUP_BORDER);
    return TRUE;
}

LONG DDIGetSubP_StartCorner(PrivateDevmode *pdm)
{
    return pdm ? (LONG)GetDWORDFlag(pdm->dwFlags, DMF_SUBPAGE_CORNER) : 0;
}

BOOL DDISetSubP_StartCorner(PrivateDevmode *pdm, LONG corner)
{
    if (!pdm || corner < 0 || corner > DDI_CORNER_LAST)
        return FALSE;
    pdm->dwFlags = MergeDWORDFlag(pdm->dwFlags, (DWORD)corner, DMF_SUBPAGE_CORNER);
    return TRUE;
}

LONG DDIGetSubP_Advance(PrivateDevmode *pdm)
{
    return DDI_GetFlag(pdm, DMF_SUBPAGE_ADVANCE);
}

BOOL DDISetSubP_Advance(PrivateDevmode *pdm, LONG advance)
{
    return (advance == 0 || advance == 1) && DDI_SetFlag(pdm, DMF_SUBPAGE_ADVANCE, advance);
}

// A 16-bit field: read unsigned, any value stored as its low 16 bits.
static LONG GetWord(const PrivateDevmode *pdm, const WORD PrivateDevmode::*field)
{
    return pdm ? (LONG)(pdm->*field) : 0;
}

static BOOL SetWord(PrivateDevmode *pdm, WORD PrivateDevmode::*field, LONG value)
{
    if (!pdm)
        return FALSE;
    pdm->*field = (WORD)value;
    return TRUE;
}

LONG DDIGetNUP_LMargin(PrivateDevmode *pdm) { return GetWord(pdm, &PrivateDevmode::wNupLeft); }
LONG DDIGetNUP_RMargin(PrivateDevmode *pdm) { return GetWord(pdm, &PrivateDevmode::wNupRight); }
LONG DDIGetNUP_TMargin(PrivateDevmode *pdm) { return GetWord(pdm, &PrivateDevmode::wNupTop); }
LONG DDIGetNUP_BMargin(PrivateDevmode *pdm) { return GetWord(pdm, &PrivateDevmode::wNupBottom); }
LONG DDIGetNUP_CMargin(PrivateDevmode *pdm) { return GetWord(pdm, &PrivateDevmode::wNupCentre); }
BOOL DDISetNUP_LMargin(PrivateDevmode *pdm, LONG v) { return SetWord(pdm, &PrivateDevmode::wNupLeft, v); }
BOOL DDISetNUP_RMargin(PrivateDevmode *pdm, LONG v) { return SetWord(pdm, &PrivateDevmode::wNupRight, v); }
BOOL DDISetNUP_TMargin(PrivateDevmode *pdm, LONG v) { return SetWord(pdm, &PrivateDevmode::wNupTop, v); }
BOOL DDISetNUP_BMargin(PrivateDevmode *pdm, LONG v) { return SetWord(pdm, &PrivateDevmode::wNupBottom, v); }
BOOL DDISetNUP_CMargin(PrivateDevmode *pdm, LONG v) { return SetWord(pdm, &PrivateDevmode::wNupCentre, v); }
LONG DDIGetCenterGutter(PrivateDevmode *pdm) { return GetWord(pdm, &PrivateDevmode::wCentreGutter); }
BOOL DDISetCenterGutter(PrivateDevmode *pdm, LONG v) { return SetWord(pdm, &PrivateDevmode::wCentreGutter, v); }

LONG DDIGetSheetInsertion(PrivateDevmode *pdm)
{
    return DDI_GetFlag(pdm, DMF_SHEET_INSERT);
}

BOOL DDISetSheetInsertion(PrivateDevmode *pdm, LONG on)
{
    return DDI_SetFlag(pdm, DMF_SHEET_INSERT, on);
}

// The destination paper bits (6 and 7) of each interface value.
#define DMF_DEST_BIT6 0x40u
#define DMF_DEST_BIT7 0x80u
static const DWORD kDestBits[] = {0, DMF_DEST_BIT7, DMF_DEST_BIT6, DMF_DEST_BIT6 | DMF_DEST_BIT7};
static_assert((DMF_DEST_BIT6 | DMF_DEST_BIT7) == DMF_DEST_PAPER);

LONG DDIGetDestPaper(PrivateDevmode *pdm)
{
    if (!pdm)
        return 0;
    for (LONG i = 0; i < 4; i++)
        if ((pdm->dwFlags & DMF_DEST_PAPER) == kDestBits[i])
            return i;
    return 0;
}

BOOL DDISetDestPaper(PrivateDevmode *pdm, LONG value)
{
    if (!pdm || value < 0 || value > 3)
        return FALSE;
    pdm->dwFlags = (pdm->dwFlags & ~DMF_DEST_PAPER) | kDestBits[value];
    return TRUE;
}

LONG DDIGetOutputPapersize(PrivateDevmode *pdm)
{
    return pdm ? pdm->iOutputPaper : 0;
}

BOOL DDISetOutputPapersize(PrivateDevmode *pdm, LONG value)
{
    if (!pdm)
        return FALSE;
    pdm->iOutputPaper = (BYTE)value;
    return TRUE;
}

LONG DDIGetZoom(PrivateDevmode *pdm)
{
    return DDI_GetFlag(pdm, DMF_ZOOM);
}

BOOL DDISetZoom(PrivateDevmode *pdm, LONG on)
{
    return DDI_SetFlag(pdm, DMF_ZOOM, on);
}

LONG DDIGetZoomPercent(PrivateDevmode *pdm)
{
    return GetWord(pdm, &PrivateDevmode::wZoom);
}

BOOL DDISetZoomPercent(PrivateDevmode *pdm, LONG percent)
{
    return SetWord(pdm, &PrivateDevmode::wZoom, percent);
}

static BYTE *ZoomPlacement(PrivateDevmode *pdm, LONG which)
{
    return which == DDIZOOM_PLACEMENT_A ? &pdm->bZoomPlaceA : &pdm->bZoomPlaceB;
}

// Placements are stored as they are numbered.
LONG DDIGetZoomPlacement(PrivateDevmode *pdm, LONG which)
{
    if (!pdm)
        return 0;
    const BYTE b = *ZoomPlacement(pdm, which);
    return b <= DDI_ZOOMPLACE_LAST ? b : -1;
}

BOOL DDISetZoomPlacement(PrivateDevmode *pdm, LONG which, LONG placement)
{
    if (!pdm || placement < 0 || placement > DDI_ZOOMPLACE_LAST)
        return FALSE;
    *ZoomPlacement(pdm, which) = (BYTE)placement;
    return TRUE;
}

LONG DDIGetPoster(PrivateDevmode *pdm)
{
    return DDI_GetFlag(pdm, DMF_POSTER);
}

BOOL DDISetPoster(PrivateDevmode *pdm, LONG on)
{
    return DDI_SetFlag(pdm, DMF_POSTER, on);
}

// A signed 16-bit field: any value stored as its low 16 bits, which the setter gives back.
static LONG GetShort(const PrivateDevmode *pdm, const SHORT PrivateDevmode::*field)
{
    return pdm ? (LONG)(pdm->*field) : 0;
}

static LONG SetShort(PrivateDevmode *pdm, SHORT PrivateDevmode::*field, LONG value)
{
    if (!pdm)
        return 0;
    pdm->*field = (SHORT)value;
    return pdm->*field;
}

LONG DDIGetPosterHorzOverlap(PrivateDevmode *pdm) { return GetShort(pdm, &PrivateDevmode::sPosterOverlapX); }
LONG DDISetPosterHorzOverlap(PrivateDevmode *pdm, LONG v) { return SetShort(pdm, &PrivateDevmode::sPosterOverlapX, v); }
LONG DDIGetPosterVertOverlap(PrivateDevmode *pdm) { return GetShort(pdm, &PrivateDevmode::sPosterOverlapY); }
LONG DDISetPosterVertOverlap(PrivateDevmode *pdm, LONG v) { return SetShort(pdm, &PrivateDevmode::sPosterOverlapY, v); }
LONG DDIGetCreepValue(PrivateDevmode *pdm) { return GetShort(pdm, &PrivateDevmode::sCreep); }
LONG DDISetCreepValue(PrivateDevmode *pdm, LONG v) { return SetShort(pdm, &PrivateDevmode::sCreep, v); }

LONG DDIGetPosterTileSelections(PrivateDevmode *pdm)
{
    return pdm ? (LONG)pdm->dwPosterTiles : 0;
}

LONG DDISetPosterTileSelections(PrivateDevmode *pdm, LONG value)
{
    if (!pdm)
        return 0;
    pdm->dwPosterTiles = (DWORD)value;
    return value;
}

LONG DDIGetCentering(PrivateDevmode *pdm)
{
    if (!pdm)
        return 0;
    return pdm->sCentering == 0 || pdm->sCentering == 1 ? pdm->sCentering : -1;
}

BOOL DDISetCentering(PrivateDevmode *pdm, LONG value)
{
    if (!pdm || (value != 0 && value != 1))
        return FALSE;
    pdm->sCentering = (SHORT)value;
    return TRUE;
}

LONG DDIGetImageShift(PrivateDevmode *pdm)
{
    return DDI_GetFlag(pdm, DMF_IMAGE_SHIFT);
}

BOOL DDISetImageShift(PrivateDevmode *pdm, LONG on)
{
    return DDI_SetFlag(pdm, DMF_IMAGE_SHIFT, on);
}

LONG DDIGetImageShiftAlign(PrivateDevmode *pdm)
{
    return DDI_GetFlag(pdm, DMF_IMAGE_SHIFT_ALIGN);
}

BOOL DDISetImageShiftAlign(PrivateDevmode *pdm, LONG on)
{
    return DDI_SetFlag(pdm, DMF_IMAGE_SHIFT_ALIGN, on);
}

BOOL DDIGetImageShiftDimensions(PrivateDevmode *pdm, LONG *p1, LONG *p2, LONG *p3, LONG *p4)
{
    if (!pdm)
        return FALSE;
    LONG *out[] = {p1, p2, p3, p4};
    for (int i = 0; i < 4; i++)
        if (out[i])
            *out[i] = pdm->asImageShift[i];
    return TRUE;
}

BOOL DDISetImageShiftDimensions(PrivateDevmode *pdm, const LONG *p1, const LONG *p2, const LONG *p3,
                                const LONG *p4)
{
    if (!pdm)
        return FALSE;
    const LONG *in[] = {p1, p2, p3, p4};
    for (int i = 0; i < 4; i++)
        if (in[i])
            pdm->asImageShift[i] = (SHORT)*in[i];
    return TRUE;
}

LONG DDIGetPreview(PrivateDevmode *pdm)
{
    return DDI_GetFlag(pdm, DMF_PREVIEW);
}

BOOL DDISetPreview(PrivateDevmode *pdm, LONG on)
{
    return DDI_SetFlag(pdm, DMF_PREVIEW, on);
}

LONG DDIGetPerfectPad(PrivateDevmode *pdm)
{
    return DDI_GetFlag(pdm, DMF_PERFECT_PAD);
}

BOOL DDISetPerfectPad(PrivateDevmode *pdm, LONG on)
{
    return DDI_SetFlag(pdm, DMF_PERFECT_PAD, on);
}

LONG DDIGetFullBleed(PrivateDevmode *pdm)
{
    return DDI_GetFlag(pdm, DMF_FULL_BLEED);
}

BOOL DDISetFullBleed(PrivateDevmode *pdm, LONG on)
{
    return DDI_SetFlag(pdm, DMF_FULL_BLEED, on);
}
