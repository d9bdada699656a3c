// The cache file beside the printer description: the block, then the sections' data.
#include "settings/cfgstore.h"

#include "platform/kernel/platform.h"
#include "settings/cfgblock.h"
#include "settings/cfgsect.h"
#include "settings/cfgvalid.h"

#include <string.h>

static BOOL WriteAll(HANDLE hFile, const void *pv, DWORD cb)
{
    DWORD done = 0;
    return cb == 0 || (WriteFile(hFile, pv, cb, &done, NULL) && done == cb);
}

static BOOL ReadAll(HANDLE hFile, void *pv, DWORD cb)
{
    DWORD done = 0;
    return cb == 0 || (ReadFile(hFile, pv, cb, &done, NULL) && done == cb);
}

BOOL WriteCfgBinary(CfgInfo *pCfg, LPCWSTR pszBinary)
{
    if (!pCfg || !pszBinary)
        return FALSE;
    CfgInfo head;
    memcpy(&head, pCfg, sizeof head);
    head.CfgVersion = CFG_VERSION;
    head.CfgPDDHandle = NULL;
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++) {
        head.CfgSections[k].hData = NULL;
        head.CfgSections[k].pData = NULL;
    }
    if (!LockSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS)) {
        UnlockSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS);
        return FALSE;
    }
    BOOL ok = FALSE;
    // Numbers left 0 by an unreadable forms list would be kept by every later load.
    if (CfgPaperIDsStorable(pCfg)) {
        HANDLE hFile = CreateFileW(pszBinary, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile != INVALID_HANDLE_VALUE) {
            ok = WriteAll(hFile, &head, sizeof head);
            for (LONG k = 0; ok && k < CFG_NUM_SECTIONS; k++) {
                const SectInfo &s = pCfg->CfgSections[k];
                if (s.nLength > 0)
                    ok = WriteAll(hFile, s.pData, (DWORD)s.nLength);
            }
            CloseHandle(hFile);
        }
    }
    UnlockSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS);
    return ok;
}

BOOL ReadCfgBinary(CfgInfo *pCfg, LPCWSTR pszBinary)
{
    if (!pCfg || !pszBinary)
        return FALSE;
    FreeSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS);
    HANDLE hFile = CreateFileW(pszBinary, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    // The head is checked before its lengths size any allocation.
    CfgInfo head;
    BOOL ok = ReadAll(hFile, &head, sizeof head) && CfgValidateHead(&head, NULL);
    if (ok) {
        for (LONG k = 0; k < CFG_NUM_SECTIONS; k++) {
            head.CfgSections[k].hData = NULL;
            head.CfgSections[k].pData = NULL;
        }
        head.CfgPDDHandle = NULL;
        memcpy(pCfg, &head, sizeof head);
        ok = AllocSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS) &&
             LockSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS);
        for (LONG k = 0; ok && k < CFG_NUM_SECTIONS; k++) {
            const SectInfo &s = pCfg->CfgSections[k];
            if (s.nLength > 0)
                ok = ReadAll(hFile, s.pData, (DWORD)s.nLength);
        }
        // Trailing bytes mean the file is not what its head says.
        BYTE extra;
        DWORD got = 0;
        if (ok && ReadFile(hFile, &extra, 1, &got, NULL) && got != 0)
            ok = FALSE;
        ok = ok && CfgValidateBlock(pCfg, NULL);
        UnlockSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS);
        if (!ok)
            CfgDropLoad(pCfg);
    }
    CloseHandle(hFile);
    return ok;
}

BOOL CfgBinaryCurrent(LPCWSTR pszPath, LPCWSTR pszBinary)
{
    DWORD tBinary = 0, tPath = 0;
    ULONGLONG cb = 0;
    if (!CfgFileStatus(pszBinary, &tBinary, &cb) || cb == 0)
        return FALSE;
    if (!CfgFileStatus(pszPath, &tPath, NULL))
        return FALSE;
    return tPath < tBinary;
}
