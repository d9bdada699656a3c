// Settings accessors of booklets, covers, binding and the sheet sources held in the DEVMODE.
#include "settings/ddicover.h"

#include "settings/cfginfo.h"
#include "settings/ddisect.h"
#include "settings/devmode.h"
#include "settings/dwflag.h"

#define DDI_BOOKLET_LAST 10
#define DDI_BOOKLET_CODE_ALIAS 11  // an older code of mode 9
#define DDI_BOOKLET_MASK 0x00FF
#define DDI_INSERT_LAST 5
#define DDI_COVERSIZE_LAST 3

LONG DDIGetBookletMode(PrivateDevmode *pdm)
{
    if (!pdm)
        return 0;
    const LONG code = pdm->wBooklet & DDI_BOOKLET_MASK;
    if (code <= DDI_BOOKLET_LAST)
        return code;
    return code == DDI_BOOKLET_CODE_ALIAS ? 9 : 0;
}

BOOL DDISetBookletMode(PrivateDevmode *pdm, LONG mode)
{
    if (!pdm || mode < 0 || mode > DDI_BOOKLET_LAST)
        return FALSE;
    pdm->wBooklet = (WORD)((pdm->wBooklet & ~DDI_BOOKLET_MASK) | mode);
    return TRUE;
}

LONG DDIGetBookletPaperID(PrivateDevmode *pdm)
{
    return pdm ? (LONG)(WORD)pdm->sBookletPaperId : 0;
}

BOOL DDISetBookletPaperID(PrivateDevmode *pdm, LONG id)
{
    if (!pdm)
        return FALSE;
    pdm->sBookletPaperId = (SHORT)id;
    return TRUE;
}

static WORD *Cover(PrivateDevmode *pdm, LONG which)
{
    return which == DDICOVER_BACK ? &pdm->wBackCover : &pdm->wFrontCover;
}

static LONG GetCoverOn(PrivateDevmode *pdm, LONG which)
{
    return pdm && (*Cover(pdm, which) & DMCOVER_ON) ? 1 : 0;
}

static BOOL SetCoverOn(PrivateDevmode *pdm, LONG which, LONG on)
{
    if (!pdm || (on != 0 && on != 1))
        return FALSE;
    WORD *w = Cover(pdm, which);
    *w = (WORD)(on ? *w | DMCOVER_ON : *w & ~DMCOVER_ON);
    return TRUE;
}

// A tray index checked against the count of the tray section k; FALSE without a
// configuration.
static BOOL TrayInRange(PrivateDevmode *pdm, LONG k, LONG tray)
{
    LONG n = 0;
    return SECTINFO_GetCount(pdm, k, &n) && tray >= 0 && tray < n;
}

static LONG GetCoverSource(PrivateDevmode *pdm, LONG which)
{
    return pdm ? *Cover(pdm, which) & DMCOVER_TRAY : 0;
}

static BOOL SetCoverSource(PrivateDevmode *pdm, LONG which, LONG tray)
{
    if (!pdm || !TrayInRange(pdm, CFGSECT_TRAY_ID, tray))
        return FALSE;
    WORD *w = Cover(pdm, which);
    *w = (WORD)((*w & ~DMCOVER_TRAY) | tray);
    return TRUE;
}

LONG LookupDMInsertType(LONG type)
{
    return type >= 0 && type <= DDI_INSERT_LAST ? type : -1;
}

LONG LookupDDIInsertType(LONG stored)
{
    return stored >= 1 && stored <= DDI_INSERT_LAST ? stored : 0;
}

// The printing is read from the cover word's high byte without the cover bit.
static LONG GetCoverPrinting(PrivateDevmode *pdm, LONG which)
{
    if (!pdm)
        return 0;
    return LookupDDIInsertType((*Cover(pdm, which) & ~DMCOVER_ON) >> 8);
}

static BOOL SetCoverPrinting(PrivateDevmode *pdm, LONG which, LONG type)
{
    const LONG stored = LookupDMInsertType(type);
    if (!pdm || stored < 0)
        return FALSE;
    WORD *w = Cover(pdm, which);
    *w = (WORD)MergeDWORDFlag(*w, (DWORD)stored, DMCOVER_PRINTING);
    return TRUE;
}

LONG DDIGetFrontCover(PrivateDevmode *pdm) { return GetCoverOn(pdm, DDICOVER_FRONT); }
BOOL DDISetFrontCover(PrivateDevmode *pdm, LONG on) { return SetCoverOn(pdm, DDICOVER_FRONT, on); }
LONG DDIGetBackCover(PrivateDevmode *pdm) { return GetCoverOn(pdm, DDICOVER_BACK); }
BOOL DDISetBackCover(PrivateDevmode *pdm, LONG on) { return SetCoverOn(pdm, DDICOVER_BACK, on); }
LONG DDIGetFrontCoverSource(PrivateDevmode *pdm) { return GetCoverSource(pdm, DDICOVER_FRONT); }
BOOL DDISetFrontCoverSource(PrivateDevmode *pdm, LONG t) { return SetCoverSource(pdm, DDICOVER_FRONT, t); }
LONG DDIGetBackCoverSource(PrivateDevmode *pdm) { return GetCoverSource(pdm, DDICOVER_BACK); }
BOOL DDISetBackCoverSource(PrivateDevmode *pdm, LONG t) { return SetCoverSource(pdm, DDICOVER_BACK, t); }
LONG DDIGetFrontCoverPrinting(PrivateDevmode *pdm) { return GetCoverPrinting(pdm, DDICOVER_FRONT); }
BOOL DDISetFrontCoverPrinting(PrivateDevmode *pdm, LONG t) { return SetCoverPrinting(pdm, DDICOVER_FRONT, t); }
LONG DDIGetBackCoverPrinting(PrivateDevmode *pdm) { return GetCoverPrinting(pdm, DDICOVER_BACK); }
BOOL DDISetBackCoverPrinting(PrivateDevmode *pdm, LONG t) { return SetCoverPrinting(pdm, DDICOVER_BACK, t); }

// The stored size-mode code of each interface value; the middle two trade places.
static const DWORD kCoverSizeCode[] = {0, 2, 1, 3};

LONG DDIGetFrontCoverSizeMode(PrivateDevmode *pdm)
{
    if (!pdm)
        return 0;
    const DWORD code = GetDWORDFlag(pdm->dwFrontCoverSize, DMFCS_MODE);
    for (LONG i = 0; i <= DDI_COVERSIZE_LAST; i++)
        if (kCoverSizeCode[i] == code)
            return i;
    return 0;
}

BOOL DDISetFrontCoverSizeMode(PrivateDevmode *pdm, LONG mode)
{
    if (!pdm || mode < 0 || mode > DDI_COVERSIZE_LAST)
        return FALSE;
    pdm->dwFrontCoverSize = MergeDWORDFlag(pdm->dwFrontCoverSize, kCoverSizeCode[mode], DMFCS_MODE);
    return TRUE;
}

LONG DDIGetFrontCoverSizeSel(PrivateDevmode *pdm)
{
    return pdm ? (LONG)GetDWORDFlag(pdm->dwFrontCoverSize, DMFCS_PAPER) : 0;
}

BOOL DDISetFrontCoverSizeSel(PrivateDevmode *pdm, LONG sel)
{
    if (!pdm)
        return FALSE;
    pdm->dwFrontCoverSize = MergeDWORDFlag(pdm->dwFrontCoverSize, (DWORD)sel, DMFCS_PAPER);
    return TRUE;
}

LONG DDIGetContentInputMode(PrivateDevmode *pdm)
{
    return pdm ? (LONG)GetDWORDFlag(pdm->wContentInput, DMCIN_MODE) : 0;
}

BOOL DDISetContentInputMode(PrivateDevmode *pdm, LONG mode)
{
    if (!pdm || (mode != 0 && mode != 1))
        return FALSE;
    pdm->wContentInput = (WORD)MergeDWORDFlag(pdm->wContentInput, (DWORD)mode, DMCIN_MODE);
    return TRUE;
}

LONG DDIGetSpineWidth(PrivateDevmode *pdm)
{
    return pdm ? pdm->lSpineWidth : 0;
}

BOOL DDISetSpineWidth(PrivateDevmode *pdm, LONG width)
{
    if (!pdm)
        return FALSE;
    pdm->lSpineWidth = width;
    return TRUE;
}

// One bit of a 16-bit option word, any value merged into it.
static LONG GetBit(const WORD *pw, WORD mask)
{
    return pw ? (LONG)GetDWORDFlag(*pw, mask) : 0;
}

static BOOL MergeBit(WORD *pw, WORD mask, LONG value)
{
    if (!pw)
        return FALSE;
    *pw = (WORD)MergeDWORDFlag(*pw, (DWORD)value, mask);
    return TRUE;
}

LONG DDIGet1UpBindCvrLoc(PrivateDevmode *pdm) { return GetBit(pdm ? &pdm->wBinder : nullptr, DMBND_COVERLOCATION); }
BOOL DDISet1UpBindCvrLoc(PrivateDevmode *pdm, LONG v) { return MergeBit(pdm ? &pdm->wBinder : nullptr, DMBND_COVERLOCATION, v); }
LONG DDIGet1UpBindBindEdge(PrivateDevmode *pdm) { return GetBit(pdm ? &pdm->wBinder : nullptr, DMBND_BINDINGEDGE); }
BOOL DDISet1UpBindBindEdge(PrivateDevmode *pdm, LONG v) { return MergeBit(pdm ? &pdm->wBinder : nullptr, DMBND_BINDINGEDGE, v); }
LONG DDIGet1UpBindCvrAlign(PrivateDevmode *pdm) { return GetBit(pdm ? &pdm->wBinder : nullptr, DMBND_COVERALIGNMENT); }
BOOL DDISet1UpBindCvrAlign(PrivateDevmode *pdm, LONG v) { return MergeBit(pdm ? &pdm->wBinder : nullptr, DMBND_COVERALIGNMENT, v); }
LONG DDIGetPrivateDuplex(PrivateDevmode *pdm) { return GetBit(pdm ? &pdm->wPrivDuplex : nullptr, DMDPX_ON); }
BOOL DDISetPrivateDuplex(PrivateDevmode *pdm, LONG v) { return MergeBit(pdm ? &pdm->wPrivDuplex : nullptr, DMDPX_ON, v); }

LONG DDIGetInterleaveTray(PrivateDevmode *pdm)
{
    return pdm ? pdm->iInterleaveTray : 0;
}

BOOL DDISetInterleaveTray(PrivateDevmode *pdm, LONG tray)
{
    if (!pdm || !TrayInRange(pdm, CFGSECT_TRAY_ID, tray))
        return FALSE;
    pdm->iInterleaveTray = (WORD)tray;
    return TRUE;
}

LONG DDIGetFirstSheetSource(PrivateDevmode *pdm)
{
    return pdm ? (LONG)pdm->iFirstSheetTray : 0;
}

BOOL DDISetFirstSheetSource(PrivateDevmode *pdm, LONG tray)
{
    if (!pdm || !TrayInRange(pdm, CFGSECT_TRAY_DISPLAY, tray))
        return FALSE;
    pdm->iFirstSheetTray = (DWORD)(tray & 0xFFFF);
    return TRUE;
}

LONG DDIGetPaperSourceControl(PrivateDevmode *pdm)
{
    if (!pdm)
        return 0;
    return pdm->bPaperSourceCtl <= 1 ? pdm->bPaperSourceCtl : -1;
}

BOOL DDISetPaperSourceControl(PrivateDevmode *pdm, LONG value)
{
    if (!pdm || (value != 0 && value != 1))
        return FALSE;
    pdm->bPaperSourceCtl = (BYTE)value;
    return TRUE;
}

LONG DDIGetBundleSize(PrivateDevmode *pdm)
{
    return pdm ? pdm->bBundleSize : 0;
}

BOOL DDISetBundleSize(PrivateDevmode *pdm, LONG size)
{
    if (!pdm)
        return FALSE;
    pdm->bBundleSize = (BYTE)size;
    return TRUE;
}
