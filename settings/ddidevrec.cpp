// Settings accessors of the job in progress, through the module's device record reader.
#include "settings/ddidevrec.h"

#include "settings/ddipublic.h"
#include "settings/devmode.h"

static PFNDDIDEVREC gpfnDevRec;

PFNDDIDEVREC DDISetDeviceRecordReader(PFNDDIDEVREC pfn)
{
    PFNDDIDEVREC old = gpfnDevRec;
    gpfnDevRec = pfn;
    return old;
}

// The DEVMODE's device record, read; FALSE when it has none the module knows.
static BOOL ReadRecord(const PrivateDevmode *pdm, DDIDEVREC *pRec)
{
    return pdm && pdm->pDevice && gpfnDevRec && gpfnDevRec(pdm->pDevice, pRec);
}

LONG DDIGetCurrentPage(PrivateDevmode *pdm)
{
    DDIDEVREC r;
    return ReadRecord(pdm, &r) ? r.lPage : 1;
}

LONG DDIGetPrinterHandle(PrivateDevmode *pdm)
{
    return pdm ? (LONG)(ULONG_PTR)pdm->hPrinter : 0;
}

LONG DDIGetJobOrient(PrivateDevmode *pdm)
{
    DDIDEVREC r;
    if (!ReadRecord(pdm, &r))
        return -1;
    return DM2DDI_Orient(pdm, r.lNupMode < 0 ? pdm->dmPublic.dmOrientation : r.lSheetOrient);
}

LONG DDIGetJobDuplex(PrivateDevmode *pdm)
{
    DDIDEVREC r;
    if (!ReadRecord(pdm, &r))
        return -1;
    return DM2DDI_Duplex(r.lNupMode < 0 ? pdm->dmPublic.dmDuplex : r.lDuplex);
}
