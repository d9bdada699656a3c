// The printer-data form: "BDD_Data" (head, slot heads, section data), "BDD_Time" and
// "PDD_Time".
#include "settings/cfgstore.h"

#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"
#include "settings/cfgblock.h"
#include "settings/cfgsect.h"
#include "settings/cfgvalid.h"
#include "settings/drvlib.h"

#include <stddef.h>
#include <string.h>

#define FILETIME_1970 116444736000000000ULL

// The block's own header of a chain type; NULL for none.
static const CFGInfoHdr *OwnHeader(const CfgInfo *pCfg, SHORT sType)
{
    switch (sType) {
    case 0: return &pCfg->CfgHdr0;
    case 1: return &pCfg->CfgHdr1;
    case 2: return &pCfg->CfgHdr2;
    case 3: return &pCfg->CfgHdr3;
    case CFGHDR_END: return &pCfg->CfgHdrEnd;
    default: return NULL;
    }
}

// What the walk over a blob's head copies from and into.
struct HEADCOPY {
    const BYTE *pHead;
    DWORD cbHead;
    CfgInfo *pCfg;
};

// One header of the blob's chain: checked against the block's own header of that type, its
// data copied into the block's data of that type. The section table and what follows it are
// not part of the stored head: the walk ends there.
static int CopyChainBlock(const CFGCHAINSTEP *pStep, void *pCtx)
{
    const HEADCOPY &c = *(const HEADCOPY *)pCtx;
    const CFGInfoHdr *pMine = OwnHeader(c.pCfg, pStep->sType);
    if (!pMine || pStep->wMagic != CFGHDR_MAGIC || pStep->sLength != pMine->sLength)
        return CFGWALK_FAIL;
    if (pStep->sType == CFGHDR_END)
        return CFGWALK_NEXT;
    if (pStep->sType == 2)
        return CFGWALK_DONE;
    if (pMine->sOffset < 0 || pMine->sOffset + pMine->sLength > (LONG)sizeof(CfgInfo))
        return CFGWALK_FAIL;
    BNDREAD r;
    BR_InitAt(&r, c.pHead, c.cbHead, pStep->sOffset);
    return BR_Read(&r, (BYTE *)c.pCfg + pMine->sOffset, (DWORD)pStep->sLength) ? CFGWALK_NEXT
                                                                               : CFGWALK_FAIL;
}

// Copies the chain blocks of a blob's head (cbHead bytes) into the block, all but the section
// table, which comes from the slot heads. TRUE only when the walk reached the section table
// or the end marker: a chain that breaks off leaves records uncopied, so the blob is refused.
static BOOL CopyPrivateCFGData(const BYTE *pHead, DWORD cbHead, CfgInfo *pCfg)
{
    HEADCOPY c = {pHead, cbHead, pCfg};
    return CfgWalkChain(pHead, cbHead, CopyChainBlock, &c);
}

const BYTE *CopyCfgInfo(CfgInfo *pCfg, const BYTE *pBlob, DWORD cbBlob)
{
    BNDREAD r;
    BR_InitAt(&r, pBlob, cbBlob, offsetof(CfgInfo, CfgHeaderSize));
    const WORD cbHead = BR_U16(&r);
    if (!BR_Ok(&r) || cbHead < offsetof(CfgInfo, CfgHdr0))
        return NULL;
    BNDREAD head, slots;
    BR_Init(&r, pBlob, cbBlob);
    BR_Frame(&r, cbHead, &head);
    BR_Frame(&r, CFG_NUM_SECTIONS * CFG_SLOTHEAD_SIZE, &slots);
    if (!BR_Ok(&r))
        return NULL;
    const BYTE *pHead = head.pCur;
    BR_Read(&head, pCfg, offsetof(CfgInfo, CfgHdr0));
    if (!CopyPrivateCFGData(pHead, cbHead, pCfg))
        return NULL;
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++) {
        SectInfo &s = pCfg->CfgSections[k];
        s.nCount = BR_I32(&slots);
        s.nEntrySize = BR_I32(&slots);
        s.nLength = BR_I32(&slots);
        s.nDefault = BR_I32(&slots);
        s.nUpdateType = BR_I32(&slots);
        s.bReserved = 0;
        s.hData = NULL;
        s.pData = NULL;
    }
    return r.pCur;
}

BOOL CfgLoadRegBlob(CfgInfo *pCfg, const BYTE *pBlob, DWORD cbBlob)
{
    FreeSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS);
    const BYTE *pData = CopyCfgInfo(pCfg, pBlob, cbBlob);
    if (!pData) {
        CfgDropLoad(pCfg);
        return FALSE;
    }
    pCfg->CfgPDDHandle = NULL;
    pCfg->CfgReserved1919 = 0;
    BNDREAD r;
    BR_Init(&r, pData, cbBlob - (DWORD)(pData - pBlob));
    return CfgLoadSections(pCfg, &r);
}

BOOL ReadCfgRegistry(HANDLE hPrinter, CfgInfo *pCfg)
{
    if (!pCfg)
        return FALSE;
    DWORD dwType = 0, cb = 0;
    BYTE *pBlob = (BYTE *)DRVLIB_GetPrinterData(hPrinter, CFGVAL_BDDDATA, &dwType, &cb);
    if (!pBlob)
        return FALSE;
    BOOL ok = FALSE;
    if (dwType == REG_BINARY)
        ok = CfgLoadRegBlob(pCfg, pBlob, cb);
    else
        CfgDropLoad(pCfg);
    DRVLIB_FreeBlock(pBlob);
    return ok;
}

BOOL WriteRegBinary(HANDLE hPrinter, CfgInfo *pCfg, LPCWSTR pszPath)
{
    if (!pCfg)
        return FALSE;
    ULONGLONG total = 0;
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++)
        total += pCfg->CfgSections[k].nLength > 0 ? (ULONG)pCfg->CfgSections[k].nLength : 0;
    if (total == 0 || total > CFG_MAX_SECTION_DATA)
        return FALSE;
    DWORD cbBlob = CFG_REGBLOB_HEAD + (DWORD)total;
    BYTE *pBlob = (BYTE *)DRVLIB_AllocBlock(cbBlob);
    if (!pBlob)
        return FALSE;
    memcpy(pBlob, pCfg, CFG_HEADER_SIZE);
    BYTE *p = pBlob + CFG_HEADER_SIZE;
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++, p += CFG_SLOTHEAD_SIZE)
        memcpy(p, &pCfg->CfgSections[k], CFG_SLOTHEAD_SIZE);
    BOOL ok = LockSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS) &&
              CfgPaperIDsStorable(pCfg);
    for (LONG k = 0; ok && k < CFG_NUM_SECTIONS; k++) {
        const SectInfo &s = pCfg->CfgSections[k];
        if (s.nLength > 0) {
            memcpy(p, s.pData, (size_t)s.nLength);
            p += s.nLength;
        }
    }
    if (ok)
        ok = DRVLIB_SetPrinterData(hPrinter, CFGVAL_BDDDATA, REG_BINARY, pBlob, cbBlob) == 0;
    if (ok) {
        FILETIME ft;
        GetSystemTimeAsFileTime(&ft);
        ULONGLONG t = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
        DWORD now = t > FILETIME_1970 ? (DWORD)((t - FILETIME_1970) / 10000000ULL) : 0;
        ok = DRVLIB_SetPrinterData(hPrinter, CFGVAL_BDDTIME, REG_DWORD, &now, sizeof now) == 0;
    }
    if (ok) {
        DWORD tPdd = 0;
        ok = CfgFileStatus(pszPath, &tPdd, NULL) &&
             DRVLIB_SetPrinterData(hPrinter, CFGVAL_PDDTIME, REG_DWORD, &tPdd, sizeof tPdd) == 0;
    }
    DRVLIB_FreeBlock(pBlob);
    UnlockSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS);
    return ok;
}

BOOL CfgRegistryCurrent(HANDLE hPrinter, LPCWSTR pszPath)
{
    DWORD dwType = 0, cb = 0;
    void *pv = DRVLIB_GetPrinterData(hPrinter, CFGVAL_BDDTIME, &dwType, &cb);
    if (!pv)
        return FALSE;
    DRVLIB_FreeBlock(pv);
    const BYTE *pTime = (const BYTE *)DRVLIB_GetPrinterData(hPrinter, CFGVAL_PDDTIME, &dwType, &cb);
    if (!pTime)
        return FALSE;
    BNDREAD r;
    BR_Init(&r, pTime, cb);
    const DWORD tStored = BR_U32(&r);
    const BOOL fSized = BR_Ok(&r) && r.cbLeft == 0;
    DRVLIB_FreeBlock(pTime);
    DWORD tPdd = 0;
    return fSized && CfgFileStatus(pszPath, &tPdd, NULL) && tPdd == tStored;
}
