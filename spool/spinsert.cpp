// The insert and cover list, its look-up, its exports and the insert tables.
#include "spool/spinsert.h"
#include "layout/laygeom.h"
#include "layout/laymethod.h"
#include "layout/laystate.h"
#include "platform/kernel/platform.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/oemhooks.h"
#include "spool/spdev.h"

#include <string.h>

BOOL GetInsertCommand(LONG n, SPLINSERTCMD *pCmd)
{
    // {start action, end action, duplex} of commands 1 to 24.
    static const SPLINSERTCMD s_Cmd[24] = {
        {1, 3, 1}, {3, 3, 1}, {1, 3, 2}, {0, 3, 2}, {3, 1, 2}, {3, 3, 2},  // 1 to 6
        {2, 3, 1}, {3, 3, 1}, {0, 3, 2}, {2, 3, 2}, {3, 0, 2}, {3, 3, 2},  // 7 to 12
        {2, 3, 1}, {3, 3, 1}, {0, 3, 2}, {2, 3, 2}, {3, 3, 2}, {3, 3, 2},  // 13 to 18
        {1, 1, 1}, {3, 1, 1}, {1, 1, 2}, {0, 1, 2}, {3, 1, 2}, {3, 3, 2},  // 19 to 24
    };
    if (n < 1 || n > 24)
        return FALSE;
    *pCmd = s_Cmd[n - 1];
    return TRUE;
}

BOOL SPL_DuplexMode(LONG lDuplexMode)
{
    return lDuplexMode == 2 || lDuplexMode == 3;
}

BOOL IsCurrentSidePrinted(const _UMPDDATA *dev, const tagPAPERSELINFO *psi, LONG lMethod)
{
    // {front printed, back printed} by side mode.
    static const BYTE s_Sides[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const LONG n = dev->Layout.lPagesPerSheet >= 1 ? dev->Layout.lPagesPerSheet : 1;
    const LONG s = psi && SPL_DuplexMode(psi->lDuplexMode) ? 2 : 1;
    const LONG side = (dev->cSubPages / n) % s;
    const LONG mode = GetBackCoverMode(lMethod);
    return mode >= 0 && mode < 4 && s_Sides[mode][side];
}

void SPL_ClearInsertPages(INSERTLIST *pList)
{
    if (!pList)
        return;
    DRVLIB_FreeBlock(pList->pItems);
    pList->pItems = nullptr;
    pList->cItems = 0;
    pList->iCursor = -1;
    pList->fBuilt = TRUE;
}

// Whether a goes before b: by page, then blank inserts first, then by method.
static BOOL InsertBefore(const tagIPPINFO &a, const tagIPPINFO &b)
{
    if (a.lPage != b.lPage)
        return a.lPage < b.lPage;
    const BOOL ba = IsBlankInsert(a.lMethod), bb = IsBlankInsert(b.lMethod);
    if (ba != bb)
        return ba;
    return a.lMethod < b.lMethod;
}

// Sorted in place; records that are equal keep their order.
static void SortInserts(tagIPPINFO *p, DWORD n)
{
    for (DWORD i = 1; i < n; i++) {
        tagIPPINFO rec = p[i];
        DWORD j = i;
        for (; j > 0 && InsertBefore(rec, p[j - 1]); j--)
            p[j] = p[j - 1];
        p[j] = rec;
    }
}

// One of the plug-in's inserts; FALSE when the plug-in left the outputs unset.
struct PLUGININSERT {
    LONG lPage = -1;
    LONG lTray = 0;
    LONG lCode = 0;
    LONG cAfter = 0;
};

static HANDLE NextInsert(PrivateDevmode *pdm, HANDLE h, PLUGININSERT *p)
{
    *p = PLUGININSERT{};
    return OEMGetIPPInfo(pdm, h, &p->lPage, &p->lTray, &p->lCode, &p->cAfter);
}

static void AddInsert(_UMPDDATA *dev, const PLUGININSERT &in, const tagPAPERSELINFO *psi)
{
    tagIPPINFO &rec = dev->Inserts.pItems[dev->Inserts.cItems++];
    const DWORD word = dev->Layout.dwLayout;
    LONG method = 0, paperCode = 0;
    InsertPrintMethod(dev->lCoverMethod, (LONG)(word & LAYOUT_REVERSAL_BITS), (LONG)(word & LAYOUT_MODE_MASK),
                      in.lCode, &method, &paperCode, psi);
    rec.lMethod = method;
    rec.lPage = in.lPage;
    rec.lTray = in.lTray;
    rec.bPaperCode = (BYTE)paperCode;
}

tagIPPINFO *SPL_ReadInsertPages(_UMPDDATA *dev, const tagPAPERSELINFO *psi)
{
    PrivateDevmode *pdm = dev ? dev->pSettings : nullptr;
    if (!pdm)
        return nullptr;
    INSERTLIST &list = dev->Inserts;
    SPL_ClearInsertPages(&list);

    dev->fListBuilding = TRUE;
    PLUGININSERT first;
    HANDLE h = nullptr;
    DWORD cPlugin = 0;
    if (pdm->dwFlags & DMF_SHEET_INSERT) {
        h = NextInsert(pdm, nullptr, &first);
        if (first.lPage >= 0) {
            // A plug-in that announces more than a job takes gets its iteration ended early.
            LONG cAfter = first.cAfter < 0 ? 0 : first.cAfter;
            cPlugin = 1 + (DWORD)(cAfter < SPL_MAX_INSERTS - 1 ? cAfter : SPL_MAX_INSERTS - 1);
        }
    }
    const BOOL fCover = (pdm->wFrontCover & DMCOVER_ON) != 0;
    const DWORD cItems = cPlugin + (fCover ? 1 : 0);
    list.pItems = cItems ? (tagIPPINFO *)DRVLIB_AllocBlock(cItems * sizeof(tagIPPINFO)) : nullptr;
    dev->lCoverMethod = 0;
    dev->lBackCoverMethod = 0;
    if (!list.pItems) {
        if (h)
            OEMGetIPPInfo(pdm, h, nullptr, nullptr, nullptr, nullptr);
        dev->fListBuilding = FALSE;
        return nullptr;
    }

    const DWORD word = dev->Layout.dwLayout;
    if (fCover) {
        tagIPPINFO &rec = list.pItems[list.cItems++];
        LONG method = 0, paperCode = 0;
        CoverPrintMethod(0, (LONG)(word & LAYOUT_REVERSAL_BITS), (LONG)(word & LAYOUT_MODE_MASK),
                         (pdm->wFrontCover & DMCOVER_PRINTING) >> 8, &method, &paperCode, psi);
        rec.lMethod = method;
        rec.lPage = 0;
        rec.lTray = pdm->wFrontCover & DMCOVER_TRAY;
        rec.bPaperCode = (BYTE)paperCode;
        rec.lCoverFitMode = (LONG)(pdm->dwFrontCoverSize & DMFCS_MODE);
        rec.lCoverPaper = (LONG)((pdm->dwFrontCoverSize & DMFCS_PAPER) >> 8);
        dev->lCoverMethod = method;
    }
    if (cPlugin) {
        AddInsert(dev, first, psi);
        while (h && list.cItems < cItems) {
            PLUGININSERT next;
            h = NextInsert(pdm, h, &next);
            if (next.lPage < 0)
                break;
            AddInsert(dev, next, psi);
        }
        if (h)
            OEMGetIPPInfo(pdm, h, nullptr, nullptr, nullptr, nullptr);
    }
    dev->fListBuilding = FALSE;
    SortInserts(list.pItems, list.cItems);
    list.iCursor = list.cItems ? 0 : -1;
    return list.cItems ? &list.pItems[0] : nullptr;
}

tagIPPINFO *SPL_GetInsertPage(_UMPDDATA *dev, LONG lPage, const tagPAPERSELINFO *psi)
{
    INSERTLIST &list = dev->Inserts;
    if (!list.fBuilt)
        SPL_ReadInsertPages(dev, psi);
    if (list.iCursor < 0)
        return nullptr;
    for (DWORD i = (DWORD)list.iCursor; i < list.cItems; i++) {
        if (list.pItems[i].lPage == lPage) {
            list.iCursor = (LONG)i;
            return &list.pItems[i];
        }
        if (list.pItems[i].lPage > lPage) {
            list.iCursor = (LONG)i;
            return nullptr;
        }
    }
    list.iCursor = -1;
    return nullptr;
}

// A device record the plug-in may use now: live, and not building its list.
static BOOL Usable(const _UMPDDATA *dev)
{
    if (SPL_IsLiveDevice(dev) && !dev->fListBuilding)
        return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

extern "C" tagIPPINFO *WINAPI ReadInsertPages(_UMPDDATA *dev, tagPAPERSELINFO *psi)
{
    return Usable(dev) ? SPL_ReadInsertPages(dev, psi) : nullptr;
}

extern "C" tagIPPINFO *WINAPI GetInsertPage(_UMPDDATA *dev, LONG lPage, tagPAPERSELINFO *psi)
{
    return Usable(dev) ? SPL_GetInsertPage(dev, lPage, psi) : nullptr;
}

extern "C" void WINAPI ClearInsertPages(INSERTLIST *pList)
{
    if (!pList || !SPL_IsLiveInsertList(pList))
        return;
    const _UMPDDATA *dev =
        (const _UMPDDATA *)((const BYTE *)pList - offsetof(_UMPDDATA, Inserts));
    if (!dev->fListBuilding)
        SPL_ClearInsertPages(pList);
}
