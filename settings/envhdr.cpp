// Section headers of the driver DEVMODE.
#include "settings/envhdr.h"
#include "platform/kernel/plat_bndread.h"

#include <string.h>

DWORD ENV_CustDataOffset(void)
{
    return DM_CUSTDATA_OFFSET;
}

DWORD ENV_DevmodeSize(void)
{
    return DM_CUSTDATA_OFFSET;
}

void ENV_SetCustDataPtr(PrivateDevmode *pdm)
{
    // No address one past the end of a DEVMODE without plug-in data.
    pdm->pCustData = ENV_DevmodeTotal(pdm) > DM_CUSTDATA_OFFSET
                         ? (BYTE *)pdm + DM_CUSTDATA_OFFSET
                         : nullptr;
}

static void WriteHdr(DMInfoHdr *pHdr, SHORT sId, LONG offHdr, LONG cbData)
{
    pHdr->sId = sId;
    pHdr->sDataOffset = (SHORT)(offHdr + sizeof(DMInfoHdr));
    pHdr->sDataSize = (SHORT)cbData;
    pHdr->wSignature = DMHDR_SIGNATURE;
    pHdr->dwChkSum = 0;
}

void InitializeDMInfoHdrs(PrivateDevmode *pdm)
{
    DMInfoHdr *apHdr[] = {&pdm->hdrSection0, &pdm->hdrSection1, &pdm->hdrSection2,
                          &pdm->hdrSection3};
    const LONG aOff[] = {DMHDR_OFFSET_0, DMHDR_OFFSET_1, DMHDR_OFFSET_2, DMHDR_OFFSET_3,
                         DMHDR_OFFSET_TERMINAL};
    for (SHORT i = 0; i < DM_NUM_SECTIONS; i++) {
        memset(apHdr[i], 0, sizeof(DMInfoHdr));
        WriteHdr(apHdr[i], i, aOff[i], aOff[i + 1] - aOff[i] - (LONG)sizeof(DMInfoHdr));
    }
    WriteHdr(&pdm->hdrTerminal, DMHDR_TERMINAL, DMHDR_OFFSET_TERMINAL, 0);
}

DWORD ENV_DevmodeTotal(const PrivateDevmode *pdm)
{
    return (DWORD)pdm->dmPublic.dmSize + pdm->dmPublic.dmDriverExtra;
}

BOOL ENV_ReadSectHdr(const PrivateDevmode *pdm, DWORD cbTotal, LONG offHdr, DMSECT *ps)
{
    BNDREAD r;
    BR_InitAt(&r, pdm, cbTotal, offHdr);
    ps->offHdr = offHdr;
    ps->sId = BR_I16(&r);
    ps->sDataOffset = BR_I16(&r);
    ps->sDataSize = BR_I16(&r);
    ps->wSignature = BR_U16(&r);
    ps->dwChkSum = BR_U32(&r);
    BR_Skip(&r, sizeof(DMInfoHdr) - offsetof(DMInfoHdr, bReserved));
    if (!BR_Ok(&r))
        return FALSE;
    // Data that begin after the header keep every walk moving forward, and keep the range a
    // checksum covers (data size bytes from the header) inside the DEVMODE.
    return ps->sDataSize >= 0 && ps->sDataOffset >= offHdr + (LONG)sizeof(DMInfoHdr) &&
           (LONG)ps->sDataOffset + ps->sDataSize <= (LONG)cbTotal;
}
