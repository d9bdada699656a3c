// End of recording and the play back.
#include "spool/srtend.h"
#include "spool/srtcopy.h"
#include "spool/srtfile.h"
#include "spool/srtsort.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"

// Writes the bytes from the last tag record's position to the end of the data file: the job
// footer and whatever followed it.
static BOOL WriteTrailer(SORTDEVICE *dev)
{
    tagSORTINFO *pSort = dev->pSort;
    DWORD cbTags, cbData;
    if (!SORTFileSize(pSort->hTag, &cbTags) || !SORTFileSize(pSort->hData, &cbData))
        return FALSE;
    if (cbTags < sizeof(tagSORTTAG))
        return TRUE;
    BYTE raw[sizeof(tagSORTTAG)];
    if (!SORTSeek(pSort->hTag, cbTags - (DWORD)sizeof raw) || !SORTRead(pSort->hTag, raw, sizeof raw))
        return FALSE;
    BNDREAD r;
    BR_Init(&r, raw, sizeof raw);
    BR_Skip(&r, 8);
    DWORD dwPos = BR_U32(&r);
    if (!BR_Ok(&r) || dwPos > cbData) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    return WriteBlock(dev, pSort->hData, dwPos, cbData - dwPos);
}

static BOOL PlayBack(SORTDEVICE *dev)
{
    tagSORTINFO *pSort = dev->pSort;
    if (!dev->pSettings || !dev->pLayout || !dev->pOut) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!SORTSeek(pSort->hTag, 0) || !SORTSeek(pSort->hData, 0))
        return FALSE;
    dev->pOut->pfnForgetLastPaper(dev->pCtx);
    if (!SortPrintJob(dev, pSort->szTagName, pSort->szDataName, pSort->lSheets,
                      dev->pLayout->lPagesPerSheet))
        return FALSE;
    return WriteTrailer(dev);
}

BOOL SORTEndJob(SORTDEVICE *dev)
{
    if (!dev || !dev->pSort) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    tagSORTINFO *pSort = dev->pSort;
    if (pSort->wFlags & SORT_DAMAGED) {
        SORTRemoveFiles(pSort);
        pSort->wFlags = SORT_ENDED | SORT_DAMAGED;
        SetLastError(pSort->dwError);
        return FALSE;
    }
    if (!(pSort->wFlags & SORT_RECORDING)) {
        SORTRemoveFiles(pSort);
        return TRUE;
    }
    pSort->wFlags = SORT_REPLAY | SORT_ENDED;
    BOOL ok = PlayBack(dev);
    DWORD err = ok ? 0 : GetLastError();
    SORTRemoveFiles(pSort);
    pSort->wFlags = SORT_ENDED;
    if (!ok)
        SetLastError(err ? err : ERROR_WRITE_FAULT);
    return ok;
}
