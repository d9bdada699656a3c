// Settings accessors of colour correction held in the DEVMODE.
#include "settings/ddiccorr.h"

#include "settings/cfginfo.h"
#include "settings/ddisect.h"
#include "settings/devmode.h"

#define DDI_GAMMA_MAX 4000
#define DDI_CCTYPE_LAST 7
#define DDI_RENDALG_LAST 4
#define DDI_CCADJUST_MAX 100  // lightness and saturation run from -100 to 100

// The record of an object class; NULL for a NULL DEVMODE or a class outside 0 to 3.
static DMColorRec *Record(PrivateDevmode *pdm, LONG objectClass)
{
    if (!pdm || objectClass < 0 || objectClass >= DDICC_CLASSES)
        return nullptr;
    return &pdm->aColorRec[DMCC_SLOT(objectClass)];
}

LONG DDIGetPreset(PrivateDevmode *pdm)
{
    return pdm ? pdm->lColorPreset : 0;
}

BOOL DDISetPreset(PrivateDevmode *pdm, LONG preset)
{
    if (!pdm)
        return FALSE;
    pdm->lColorPreset = preset;
    return TRUE;
}

LONG DDIGetCCGamma(PrivateDevmode *pdm)
{
    return pdm ? pdm->sGamma : 0;
}

BOOL DDISetCCGamma(PrivateDevmode *pdm, LONG gamma)
{
    if (!pdm || gamma < 0 || gamma > DDI_GAMMA_MAX)
        return FALSE;
    pdm->sGamma = (SHORT)gamma;
    return TRUE;
}

LONG DDIGetCC_Mode(PrivateDevmode *pdm)
{
    return pdm ? pdm->sCCMode : 0;
}

BOOL DDISetCC_Mode(PrivateDevmode *pdm, LONG mode)
{
    if (!pdm || (mode != 0 && mode != 1))
        return FALSE;
    pdm->sCCMode = (SHORT)mode;
    return TRUE;
}

// Entries of a list of the DEVMODE's configuration; 0 without one.
static LONG Count(PrivateDevmode *pdm, LONG k)
{
    return SECTINFO_GetEntryCount(pdm, k);
}

LONG DDIGetCCType(PrivateDevmode *pdm, LONG objectClass)
{
    DMColorRec *r = Record(pdm, objectClass);
    if (!r || Count(pdm, CFGSECT_COLORMAP_DISPLAY) > 0)
        return -1;
    return r->bColorMap;
}

LONG DDISetCCType(PrivateDevmode *pdm, LONG objectClass, LONG type)
{
    DMColorRec *r = Record(pdm, objectClass);
    if (!r)
        return 0;
    if (Count(pdm, CFGSECT_COLORMAP_DISPLAY) > 0)
        return -1;
    if (type < 0 || type > DDI_CCTYPE_LAST)
        return 0;
    r->bColorMap = (BYTE)type;
    return 1;
}

// An index below the count of the configuration's list k; FALSE without a configuration.
static BOOL IndexInList(PrivateDevmode *pdm, LONG k, LONG i)
{
    LONG n = 0;
    return SECTINFO_GetCount(pdm, k, &n) && i >= 0 && i < n;
}

LONG DDIGetColorMapIndex(PrivateDevmode *pdm, LONG objectClass)
{
    DMColorRec *r = Record(pdm, objectClass);
    if (!r || Count(pdm, CFGSECT_COLORMAP_DISPLAY) <= 0)
        return -1;
    return r->bColorMap;
}

BOOL DDISetColorMapByIndex(PrivateDevmode *pdm, LONG objectClass, LONG i)
{
    DMColorRec *r = Record(pdm, objectClass);
    if (!r || !IndexInList(pdm, CFGSECT_COLORMAP_DISPLAY, i))
        return FALSE;
    r->bColorMap = (BYTE)i;
    return TRUE;
}

LONG DDIGetColorSpaceIndex(PrivateDevmode *pdm)
{
    DMColorRec *r = Record(pdm, 3);
    if (!r || Count(pdm, CFGSECT_COLORSPACE_DISPLAY) <= 0)
        return -1;
    return r->bColorSpace;
}

BOOL DDISetColorSpaceByIndex(PrivateDevmode *pdm, LONG i)
{
    if (!pdm || !IndexInList(pdm, CFGSECT_COLORSPACE_DISPLAY, i))
        return FALSE;
    for (DMColorRec &r : pdm->aColorRec)
        r.bColorSpace = (BYTE)i;
    return TRUE;
}

LONG DDIGetCCRendAlg(PrivateDevmode *pdm, LONG objectClass)
{
    DMColorRec *r = Record(pdm, objectClass);
    return r ? r->bRendering : -1;
}

// The rendering value and its kind; the kind's bits above it are kept.
static void SetRendering(DMColorRec *r, LONG value, WORD kind)
{
    r->bRendering = (BYTE)value;
    r->wRenderKind = (WORD)((r->wRenderKind & ~DMCC_KIND_MASK) | kind);
}

BOOL DDISetCCRendAlg(PrivateDevmode *pdm, LONG objectClass, LONG value)
{
    DMColorRec *r = Record(pdm, objectClass);
    if (!r)
        return FALSE;
    if (!(pdm->wEmulation & DMEMU_COLOR))
        return DDISetMonoHTIndex(pdm, objectClass, value);
    if (value < 0 || value > DDI_RENDALG_LAST)
        return FALSE;
    SetRendering(r, value, DMCC_KIND_ALGORITHM);
    return TRUE;
}

BOOL DDISetMonoHTIndex(PrivateDevmode *pdm, LONG objectClass, LONG i)
{
    DMColorRec *r = Record(pdm, objectClass);
    LONG n = 0;
    if (!r || !SECTINFO_GetCount(pdm, CFGSECT_MONODITHER_ID, &n))
        return FALSE;
    if (n > 0 ? i < 0 || i >= n : i != 0)
        return FALSE;
    SetRendering(r, i, DMCC_KIND_DRVHALFTONE);
    return TRUE;
}

BOOL DDISetCCRendAlgByIndex(PrivateDevmode *pdm, LONG objectClass, LONG i)
{
    DMColorRec *r = Record(pdm, objectClass);
    if (!r || !IndexInList(pdm, CFGSECT_PRNDITHER_DISPLAY, i))
        return FALSE;
    SetRendering(r, i, DMCC_KIND_PRNDITHER);
    return TRUE;
}

static BOOL InAdjustRange(LONG value)
{
    return value >= -DDI_CCADJUST_MAX && value <= DDI_CCADJUST_MAX;
}

LONG DDIGetCCLightness(PrivateDevmode *pdm, LONG objectClass)
{
    DMColorRec *r = Record(pdm, objectClass);
    return r ? (LONG)r->bLightness - DDI_CCADJUST_MAX : 0;
}

BOOL DDISetCCLightness(PrivateDevmode *pdm, LONG objectClass, LONG value)
{
    DMColorRec *r = Record(pdm, objectClass);
    if (!r || !InAdjustRange(value))
        return FALSE;
    r->bLightness = (BYTE)(value + DDI_CCADJUST_MAX);
    return TRUE;
}

LONG DDIGetCCSaturation(PrivateDevmode *pdm, LONG objectClass)
{
    DMColorRec *r = Record(pdm, objectClass);
    return r ? (LONG)r->bSaturation - DDI_CCADJUST_MAX : 0;
}

BOOL DDISetCCSaturation(PrivateDevmode *pdm, LONG objectClass, LONG value)
{
    DMColorRec *r = Record(pdm, objectClass);
    if (!r || !InAdjustRange(value))
        return FALSE;
    r->bSaturation = (BYTE)(value + DDI_CCADJUST_MAX);
    return TRUE;
}
