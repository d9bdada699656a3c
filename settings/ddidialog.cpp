// The dialog result of a plug-in's property pages, the copy-back targets, and the address of
// the plug-in's data.
#include "settings/ddidialog.h"

#include "platform/kernel/plat_kernel.h"
#include "settings/ddiexport.h"
#include "settings/devmode.h"
#include "settings/envchk.h"
#include "settings/envhdr.h"
#include "settings/oemcfg.h"

#include <string.h>

namespace {

struct CopyBack {
    PrivateDevmode *pOwner;   // the DEVMODE the pages edit
    PrivateDevmode *pTarget;  // what its results are copied into
    DWORD cbTarget;
};

CopyBack gaCopyBack[DDI_COPYBACK_MAX];

CRITICAL_SECTION gTableLock;
BOOL gfTableLock;  // the lock was made

// The lock of the table, made the first time it is needed.
CRITICAL_SECTION *TableLock()
{
    static const BOOL fInit = (InitializeCriticalSection(&gTableLock), gfTableLock = TRUE);
    (void)fInit;
    return &gTableLock;
}

CopyBack *Find(const PrivateDevmode *pOwner)
{
    for (CopyBack &c : gaCopyBack)
        if (c.pOwner == pOwner)
            return &c;
    return nullptr;
}

} // namespace

BOOL DDIAttachCopyBack(PrivateDevmode *pdm, PrivateDevmode *pTarget, DWORD cbTarget)
{
    if (!pdm)
        return FALSE;
    EnterCriticalSection(TableLock());
    CopyBack *c = Find(pdm);
    if (!c)
        c = Find(nullptr);
    if (c) {
        *c = CopyBack{pTarget ? pdm : nullptr, pTarget, cbTarget};
    }
    LeaveCriticalSection(TableLock());
    const BOOL ok = c && pTarget;
    pdm->pCopyBack = ok ? pTarget : nullptr;
    return ok;
}

void DDIDialogDetach(void)
{
    if (!gfTableLock)
        return;
    memset(gaCopyBack, 0, sizeof gaCopyBack);
    DeleteCriticalSection(&gTableLock);
    gfTableLock = FALSE;
}

PrivateDevmode *DDIGetCopyBack(const PrivateDevmode *pdm, DWORD *pcbTarget)
{
    *pcbTarget = 0;
    if (!pdm || !pdm->pCopyBack)
        return nullptr;
    EnterCriticalSection(TableLock());
    const CopyBack *c = Find(pdm);
    PrivateDevmode *t = c && c->pTarget == pdm->pCopyBack ? c->pTarget : nullptr;
    if (t)
        *pcbTarget = c->cbTarget;
    LeaveCriticalSection(TableLock());
    return t;
}

void DDIDetachCopyBack(PrivateDevmode *pdm)
{
    if (!pdm)
        return;
    EnterCriticalSection(TableLock());
    if (CopyBack *c = Find(pdm))
        *c = CopyBack{};
    LeaveCriticalSection(TableLock());
    pdm->pCopyBack = nullptr;
}

// A DEVMODE the dialog result may write and store: a driver DEVMODE (dmSize 220, marker 688,
// header end 300) that claims at least 688 bytes.
static BOOL UsableDevmode(const PrivateDevmode *pdm)
{
    return pdm && pdm->dmPublic.dmSize == DM_PUBLIC_SIZE && ENV_DevmodeTotal(pdm) >= DM_CUSTDATA_OFFSET &&
           pdm->wCustDataOffset == DM_CUSTDATA_OFFSET && pdm->wHeaderEnd == DM_HEADER_END;
}

// The DEVMODE's copy-back target when 668 names the target registered for it and that holds
// the whole DEVMODE; else NULL, as for no target.
static PrivateDevmode *Target(PrivateDevmode *pdm)
{
    if (!pdm->pCopyBack)
        return nullptr;
    EnterCriticalSection(TableLock());
    const CopyBack *c = Find(pdm);
    PrivateDevmode *t =
        c && c->pTarget == pdm->pCopyBack && c->cbTarget >= ENV_DevmodeTotal(pdm) ? c->pTarget : nullptr;
    LeaveCriticalSection(TableLock());
    return t;
}

// The whole DEVMODE over the target; the copy then names no copy-back target or kept plug-in
// table of its own, its plug-in data address is its own, its change counter goes up, and its
// checksums are set.
static void CopyBackInto(PrivateDevmode *pTarget, const PrivateDevmode *pdm)
{
    memmove(pTarget, pdm, ENV_DevmodeTotal(pdm));
    pTarget->pCopyBack = nullptr;
    pTarget->pFuncTable = nullptr;
    ENV_SetCustDataPtr(pTarget);
    pTarget->wChangeCount++;
    ENV_SetChkSums(pTarget);
}

BOOL WINAPI DDISetDialogResult(PrivateDevmode *pdm, LONG lResult)
{
    if (!UsableDevmode(pdm))
        return FALSE;
    PrivateDevmode *t = nullptr;
    switch (lResult) {
    case DDIDLG_CANCEL:
        pdm->dwDialogState = (pdm->dwDialogState & DDIDLG_APPLIED) ? 2 : DDIDLG_STATE_CANCELLED;
        return TRUE;
    case DDIDLG_APPLY:
        if ((t = Target(pdm)) != nullptr)
            CopyBackInto(t, pdm);
        pdm->dwDialogState = DDIDLG_STATE_APPLIED;
        return TRUE;
    case DDIDLG_KEEP:
        if ((t = Target(pdm)) != nullptr) {
            CopyBackInto(t, pdm);
            if (pdm->dwDialogState & DDIDLG_STORE) {
                pdm->dwDialogState &= ~DDIDLG_STORE;
                if (!SetPrinterEnviron(pdm))
                    return FALSE;
            }
            pdm->dwDialogState = DDIDLG_STATE_APPLIED;
            return TRUE;
        }
        if (!SetPrinterEnviron(pdm))
            return FALSE;
        pdm->dwDialogState = (pdm->dwDialogState & DDIDLG_STORE) ? DDIDLG_STATE_KEPT : DDIDLG_STATE_APPLIED;
        return TRUE;
    default:
        return FALSE;
    }
}

// The address the DEVMODE records is the one its own data has when it is set right; a copy's
// (the source's data, perhaps freed since) is never handed out.
VOID WINAPI DDIGetCustDataPtr(PrivateDevmode *pdm, LPVOID *ppCustData)
{
    if (!ppCustData)
        return;
    *ppCustData = pdm && ENV_DevmodeTotal(pdm) > DM_CUSTDATA_OFFSET ? (BYTE *)pdm + DM_CUSTDATA_OFFSET : nullptr;
}

BOOL SetPrinterEnviron(PrivateDevmode *pdm)
{
    return DrvSetEnvironment(pdm);
}
