// The printer-data form: "BDD_Data" (head, slot heads, section data), "BDD_Time" and
// "PDD_Time".
#include "settings/cfgstore.h"

#include "platform/kernel/platform.h"
#include "settings/cfgblock.h"
#include "settings/cfgsect.h"
#include "settings/cfgvalid.h"
#include "settings/drvlib.h"

#include <stddef.h>
#include <string.h>

#define FILETIME_1970 116444736000000000ULL
#define CFG_CHAIN_LIMIT 1926      // no block's data may end beyond this offset

// The block's own header of a chain type, at its fixed place; -1 for none.
static LONG OwnHeader(SHORT sType)
{
    switch (sType) {
    case 0: return offsetof(CfgInfo, CfgHdr0);
    case 1: return offsetof(CfgInfo, CfgHdr1);
    case 2: return offsetof(CfgInfo, CfgHdr2);
    case 3: return offsetof(CfgInfo, CfgHdr3);
    case CFGHDR_END: return offsetof(CfgInfo, CfgHdrEnd);
    default: return -1;
    }
}

// Copies the chain blocks of a blob's head (cbHead bytes) into the block, all but the section
// table, which comes from the slot heads. Every header is checked against the blob's bounds
// and against the block's own header of that type. TRUE only when the walk reached the end
// marker: a chain that breaks off leaves records uncopied, so the blob is refused.
static BOOL CopyPrivateCFGData(const BYTE *pBlob, LONG cbHead, CfgInfo *pCfg)
{
    BYTE *pDst = (BYTE *)pCfg;
    LONG hdr = offsetof(CfgInfo, CfgHdr0);
    while (hdr + (LONG)sizeof(CFGInfoHdr) <= cbHead) {
        CFGInfoHdr h;
        memcpy(&h, pBlob + hdr, sizeof h);
        LONG own = OwnHeader(h.sType);
        if (h.sType < 0 || own < 0 || h.wMagic != CFGHDR_MAGIC)
            return FALSE;
        CFGInfoHdr mine;
        memcpy(&mine, pDst + own, sizeof mine);
        if (h.sLength != mine.sLength)
            return FALSE;
        if (h.sType == CFGHDR_END)
            return TRUE;
        LONG end = (LONG)h.sOffset + h.sLength;
        if (h.sOffset < hdr + (LONG)sizeof(CFGInfoHdr) || h.sLength < 0 || end > CFG_CHAIN_LIMIT)
            return FALSE;
        // The section table and what follows it are not part of the stored head.
        if (h.sType == 2)
            return TRUE;
        if (end > cbHead || mine.sOffset < 0 || mine.sOffset + h.sLength > (LONG)sizeof(CfgInfo))
            return FALSE;
        memcpy(pDst + mine.sOffset, pBlob + h.sOffset, (size_t)h.sLength);
        hdr = end;
    }
    return FALSE;
}

const BYTE *CopyCfgInfo(CfgInfo *pCfg, const BYTE *pBlob, DWORD cbBlob)
{
    if (cbBlob < offsetof(CfgInfo, CfgHdr0))
        return NULL;
    WORD cbHead;
    memcpy(&cbHead, pBlob + offsetof(CfgInfo, CfgHeaderSize), sizeof cbHead);
    if ((DWORD)cbHead + CFG_NUM_SECTIONS * CFG_SLOTHEAD_SIZE > cbBlob ||
        cbHead < offsetof(CfgInfo, CfgHdr0))
        return NULL;
    memcpy(pCfg, pBlob, offsetof(CfgInfo, CfgHdr0));
    if (!CopyPrivateCFGData(pBlob, cbHead, pCfg))
        return NULL;
    const BYTE *p = pBlob + cbHead;
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++, p += CFG_SLOTHEAD_SIZE) {
        SectInfo &s = pCfg->CfgSections[k];
        memcpy(&s, p, CFG_SLOTHEAD_SIZE);
        s.bReserved = 0;
        s.hData = NULL;
        s.pData = NULL;
    }
    return p;
}

BOOL ReadCfgRegistry(HANDLE hPrinter, CfgInfo *pCfg)
{
    if (!pCfg)
        return FALSE;
    DWORD dwType = 0, cb = 0;
    BYTE *pBlob = (BYTE *)DRVLIB_GetPrinterData(hPrinter, CFGVAL_BDDDATA, &dwType, &cb);
    if (!pBlob)
        return FALSE;
    FreeSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS);
    BOOL ok = FALSE;
    const BYTE *pData = dwType == REG_BINARY ? CopyCfgInfo(pCfg, pBlob, cb) : NULL;
    if (pData) {
        pCfg->CfgPDDHandle = NULL;
        pCfg->CfgReserved1919 = 0;
        // The head is checked before its lengths size any allocation or copy.
        ok = CfgValidateHead(pCfg, NULL);
        DWORD left = cb - (DWORD)(pData - pBlob);
        ok = ok && AllocSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS) &&
             LockSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS);
        for (LONG k = 0; ok && k < CFG_NUM_SECTIONS; k++) {
            const SectInfo &s = pCfg->CfgSections[k];
            if (s.nLength <= 0)
                continue;
            if ((DWORD)s.nLength > left) {
                ok = FALSE;  // shorter than its slot heads claim
                break;
            }
            memcpy(s.pData, pData, (size_t)s.nLength);
            pData += s.nLength;
            left -= (DWORD)s.nLength;
        }
        ok = ok && left == 0 && CfgValidateBlock(pCfg, NULL);
        UnlockSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS);
    }
    if (!ok)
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
    DWORD *pTime = (DWORD *)DRVLIB_GetPrinterData(hPrinter, CFGVAL_PDDTIME, &dwType, &cb);
    if (!pTime)
        return FALSE;
    DWORD tStored = cb >= sizeof(DWORD) ? *pTime : 0;
    BOOL fSized = cb == sizeof(DWORD);
    DRVLIB_FreeBlock(pTime);
    DWORD tPdd = 0;
    return fSized && CfgFileStatus(pszPath, &tPdd, NULL) && tPdd == tStored;
}
