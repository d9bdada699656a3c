// The field steps of a freshly built printer-default DEVMODE.
#include "ui/envdeffields.h"

#include "settings/cfgblock.h"
#include "settings/cfgcache.h"
#include "settings/cfgcacheread.h"
#include "settings/cfglock.h"
#include "settings/cfgrecords.h"
#include "settings/cfgsect.h"
#include "settings/devmode.h"
#include "ui/uicfgflags.h"
#include "ui/uicfgvalues.h"

#include <stdlib.h>
#include <string.h>

// 1/720 inch to 0.1 mm.
static SHORT TenthsMm(LONG v)
{
    return (SHORT)(v * 254 / 720);
}

void GetModelName(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return;
    if (const BYTE *e = CfgLockEntry(p, CFGSECT_MODEL, 0)) {
        const size_t cb = (size_t)p->CfgSections[CFGSECT_MODEL].nEntrySize;
        const size_t n = strnlen((const char *)e, cb < DM_MODEL_NAME_SIZE - 1 ? cb : DM_MODEL_NAME_SIZE - 1);
        memset(pdm->szModelName, 0, sizeof pdm->szModelName);
        memcpy(pdm->szModelName, e, n);
        CfgUnlockEntry(p, CFGSECT_MODEL);
    }
    ReleaseCFGHandle(pdm->hCfg);
}

void DefaultResolution(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return;
    const LONG i = p->CfgSections[CFGSECT_RES_VALUE].nDefault;
    pdm->iResolution = (WORD)i;
    if (const BYTE *e = CfgLockEntry(p, CFGSECT_RES_VALUE, i)) {
        CfgResolution r = {};
        if (p->CfgSections[CFGSECT_RES_VALUE].nEntrySize >= (LONG)sizeof r)
            memcpy(&r, e, sizeof r);
        CfgUnlockEntry(p, CFGSECT_RES_VALUE);
        pdm->dmPublic.dmPrintQuality = (SHORT)r.xdpi;
        pdm->dmPublic.dmYResolution = (SHORT)r.ydpi;
        pdm->dmPublic.dmFields |= DM_YRESOLUTION;
    }
    ReleaseCFGHandle(pdm->hCfg);
}

void DefaultPaperTray(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return;
    const LONG i = p->CfgSections[CFGSECT_TRAY_CODE].nDefault;
    pdm->iTray = (WORD)i;
    SHORT bin;
    if (CfgReadWord(p, CFGSECT_TRAY_ID, i, &bin)) {
        pdm->dmPublic.dmDefaultSource = bin;
        pdm->dmPublic.dmFields |= DM_DEFAULTSOURCE;
    }
    ReleaseCFGHandle(pdm->hCfg);
}

void DefaultPaperSize(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return;
    DEVMODEW &d = pdm->dmPublic;
    const LONG i = p->CfgSections[CFGSECT_PAPER_RECORD].nDefault;
    pdm->iPaper = (WORD)i;
    SHORT id = 0;
    (void)CfgReadWord(p, CFGSECT_PAPER_ID, i, &id);
    d.dmPaperSize = id;
    memset(d.dmFormName, 0, sizeof d.dmFormName);
    if (const BYTE *e = CfgLockEntry(p, CFGSECT_PAPER_DISPLAY, i)) {
        size_t n = CfgEntryTextLen(e, p->CfgSections[CFGSECT_PAPER_DISPLAY].nEntrySize);
        if (n > CCHFORMNAME - 1)
            n = CCHFORMNAME - 1;
        memcpy(d.dmFormName, e, n * sizeof(WCHAR));
        CfgUnlockEntry(p, CFGSECT_PAPER_DISPLAY);
    }
    ReleaseCFGHandle(pdm->hCfg);

    LONG w = 0, l = 0;
    if (GetCustPaperLimits(pdm, CUSTSIZE_PAPER, nullptr, nullptr, nullptr, nullptr, &w, &l)) {
        pdm->wCustomWidth = (WORD)w;
        pdm->wCustomLength = (WORD)l;
    }
    static const LONG kKinds[] = {CUSTSIZE_PRINT, CUSTSIZE_COVER};
    for (LONG kind : kKinds) {
        w = l = 0;
        if (GetCustPaperLimits(pdm, kind, nullptr, nullptr, nullptr, nullptr, &w, &l)) {
            pdm->awCustWidth[kind] = (WORD)w;
            pdm->awCustLength[kind] = (WORD)l;
        }
    }
    if (IsCustomPaperID(d.dmPaperSize)) {
        d.dmPaperWidth = TenthsMm(pdm->wCustomWidth);
        d.dmPaperLength = TenthsMm(pdm->wCustomLength);
        d.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    }
    d.dmFields |= DM_PAPERSIZE | DM_FORMNAME;
}

void DefaultEmulation(PrivateDevmode *pdm)
{
    pdm->wEmulation = (WORD)GetDefaultEmulation(pdm);
}

void DefaultDuplex(PrivateDevmode *pdm)
{
    DEVMODEW &d = pdm->dmPublic;
    if (GetDuplexSupport(pdm)) {
        d.dmDuplex = DMDUP_SIMPLEX;
        d.dmFields |= DM_DUPLEX;
    } else {
        d.dmDuplex = 0;
        d.dmFields &= ~DM_DUPLEX;
    }
}

void DefaultCollate(PrivateDevmode *pdm)
{
    DEVMODEW &d = pdm->dmPublic;
    if (GetCollateSupport(pdm)) {
        d.dmCollate = DMCOLLATE_TRUE;
        d.dmFields |= DM_COLLATE;
    } else {
        d.dmCollate = DMCOLLATE_FALSE;
    }
}

void DefaultOutputFlags(PrivateDevmode *pdm)
{
    if (GetDefaultTextClip(pdm))
        pdm->bOutputFlags |= DMOUT_TEXT_CLIPPING;
    if (GetLandscapeReversal(pdm))
        pdm->bOutputFlags |= DMOUT_LANDSCAPE_MINUS90;
}

void DefaultFontSize(PrivateDevmode *pdm)
{
    pdm->bDefFontSize = (BYTE)GetDefaultFontSize(pdm);
}

void DefaultEnvironmentVars(PrivateDevmode *pdm)
{
    pdm->lFontCacheSize = DEF_FONTCACHESIZE;
    if (LPSTR psz = GetEnvironmentEntry(pdm, DEF_FONTCACHE_ENTRY)) {
        pdm->lFontCacheSize = (LONG)strtol(psz, nullptr, 10);
        FreeEnvironmentEntry(psz);
    }
}

void DefaultDMFlags(PrivateDevmode *pdm)
{
    const struct {
        LONG on;
        DWORD bit;
    } kBits[] = {
        {GetApplyButtonVisibility(pdm, 0), DMF_APPLY_APP},
        {GetApplyButtonVisibility(pdm, 1), DMF_APPLY_FOLDER},
        {GetHideROMFontFlag(pdm), DMF_HIDE_ROMFONTS},
        {GetMonoDitherDefault(pdm), DMF_MONODITHER_CUR},
        {GetPaperLockingDefault(pdm, 0), DMF_LOCK_BOOKLET},
        {GetPaperLockingDefault(pdm, 1), DMF_LOCK_ZOOM},
        {GetPaperLockingDefault(pdm, 2), DMF_LOCK_FITTOSIZE},
        {GetPaperLockingDefault(pdm, 3), DMF_LOCK_BINDING},
        {GetPaperLockingDefault(pdm, 4), DMF_LOCK_NUP},
        {GetDeviceScaling(pdm), DMF_DEVICE_SCALING},
        {GetDeviceTranslation(pdm), DMF_DEVICE_TRANSLATION},
        {GetDriver_FillTraps(pdm), DMF_FILL_TRAPS},
        {GetDriver_StrokeTraps(pdm), DMF_RASTER_ROTATION},
        {GetDriver_RastRotate(pdm), DMF_STROKE_TRAPS},
        {GetDriver_LoadBalance(pdm), DMF_LOAD_BALANCING},
        {GetFullBleedDefault(pdm), DMF_FULL_BLEED},
        {GetPreviewDefault(pdm), DMF_PREVIEW},
    };
    for (const auto &b : kBits)
        if (b.on)
            pdm->dwFlags |= b.bit;
}

void DefaultFontOptions(PrivateDevmode *pdm)
{
    pdm->bFontMapping = (BYTE)GetDefaultFontMapping(pdm);
    pdm->bTTDownload = (BYTE)GetDefaultDownloadMethod(pdm);
}

void DefaultICMOptions(PrivateDevmode *pdm)
{
    DEVMODEW &d = pdm->dmPublic;
    if (pdm->wEmulation & DMEMU_COLOR) {
        d.dmICMMethod = 2;
        d.dmFields |= DM_ICMMETHOD;
    } else {
        d.dmICMMethod = 0;
    }
}

void DefaultNup(PrivateDevmode *pdm)
{
    pdm->dmPublic.dmNup = 1;
    pdm->dmPublic.dmFields |= DM_NUP;
}
