// Settings accessors of the public DEVMODE fields.
#include "settings/ddipublic.h"

#include "settings/devmode.h"

#define DDI_ICMMETHOD_LAST 2
#define DDI_ICMINTENT_LAST 4
#define DDI_COPIES_MAX 32767

LONG DDIGetCopies(PrivateDevmode *pdm)
{
    return pdm ? pdm->dmPublic.dmCopies : 0;
}

BOOL DDISetCopies(PrivateDevmode *pdm, LONG copies)
{
    if (!pdm || copies < 1 || copies > DDI_COPIES_MAX)
        return FALSE;
    pdm->dmPublic.dmCopies = (SHORT)copies;
    return TRUE;
}

LONG DM2DDI_Orient(const PrivateDevmode *pdm, LONG dmOrientation)
{
    const LONG rotated = (pdm && (pdm->bOrientFlags & DMORF_ROTATED180)) ? 1 : 0;
    return 2 * rotated + (dmOrientation == DMORIENT_LANDSCAPE ? 1 : 0);
}

LONG DDIGetPageOrient(PrivateDevmode *pdm)
{
    return pdm ? DM2DDI_Orient(pdm, pdm->dmPublic.dmOrientation) : 0;
}

BOOL DDISetPageOrient(PrivateDevmode *pdm, LONG orient)
{
    // dmOrientation and the orientation flags of each interface value.
    static const struct {
        SHORT dmOrientation;
        BYTE bFlags;
    } table[] = {
        {DMORIENT_PORTRAIT, 0},
        {DMORIENT_LANDSCAPE, DMORF_LANDSCAPE},
        {DMORIENT_PORTRAIT, DMORF_ROTATED180},
        {DMORIENT_LANDSCAPE, DMORF_LANDSCAPE | DMORF_ROTATED180},
    };
    if (!pdm)
        return FALSE;
    const BOOL ok = orient >= DDIORIENT_PORTRAIT && orient <= DDIORIENT_LANDSCAPE180;
    const LONG i = ok ? orient : DDIORIENT_PORTRAIT;
    pdm->dmPublic.dmOrientation = table[i].dmOrientation;
    pdm->bOrientFlags = table[i].bFlags;
    return ok;
}

// dmDuplex of each interface value: horizontal and vertical trade places.
static const SHORT kDmDuplex[] = {0, DMDUP_SIMPLEX, DMDUP_HORIZONTAL, DMDUP_VERTICAL};

LONG DM2DDI_Duplex(LONG dmDuplex)
{
    for (LONG i = 0; i < (LONG)(sizeof kDmDuplex / sizeof kDmDuplex[0]); i++)
        if (kDmDuplex[i] == dmDuplex)
            return i;
    return DDIDUPLEX_OFF;
}

LONG DDIGetDuplexMode(PrivateDevmode *pdm)
{
    return pdm ? DM2DDI_Duplex(pdm->dmPublic.dmDuplex) : 0;
}

LONG DDISetDuplexMode(PrivateDevmode *pdm, LONG duplex)
{
    if (!pdm || duplex < DDIDUPLEX_OFF || duplex > DDIDUPLEX_VERTICAL)
        return -1;
    pdm->dmPublic.dmDuplex = kDmDuplex[duplex];
    if (duplex == DDIDUPLEX_OFF)
        pdm->dmPublic.dmFields &= ~DM_DUPLEX;
    else
        pdm->dmPublic.dmFields |= DM_DUPLEX;
    return duplex;
}

LONG DDIGetCollateMode(PrivateDevmode *pdm)
{
    return pdm ? pdm->dmPublic.dmCollate : 0;
}

LONG DDISetCollateMode(PrivateDevmode *pdm, LONG collate)
{
    if (!pdm)
        return 0;
    if (collate != DMCOLLATE_FALSE && collate != DMCOLLATE_TRUE)
        return -1;
    if (!(pdm->dmPublic.dmFields & DM_COLLATE))
        return 0;
    pdm->dmPublic.dmCollate = (SHORT)collate;
    return collate;
}

LONG DDIGetICMMode(PrivateDevmode *pdm)
{
    return pdm && pdm->dmPublic.dmICMMethod <= DDI_ICMMETHOD_LAST ? (LONG)pdm->dmPublic.dmICMMethod : 0;
}

BOOL DDISetICMMode(PrivateDevmode *pdm, LONG method)
{
    if (!pdm || method < 0 || method > DDI_ICMMETHOD_LAST)
        return FALSE;
    pdm->dmPublic.dmICMMethod = (DWORD)method;
    return TRUE;
}

LONG DDIGetICMIntent(PrivateDevmode *pdm)
{
    return pdm && pdm->dmPublic.dmICMIntent <= DDI_ICMINTENT_LAST ? (LONG)pdm->dmPublic.dmICMIntent : 0;
}

BOOL DDISetICMIntent(PrivateDevmode *pdm, LONG intent)
{
    if (!pdm || intent < 0 || intent > DDI_ICMINTENT_LAST)
        return FALSE;
    pdm->dmPublic.dmICMIntent = (DWORD)intent;
    return TRUE;
}
