// The cache file beside the printer description: the block, then the sections' data.
#include "settings/cfgstore.h"

#include "platform/kernel/plat_bndread.h"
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

// The name a cache file is written under before it is renamed into place: its own name with
// ".~" and this process's id, so that two processes writing at once do not share it.
static BOOL TempName(LPCWSTR pszBinary, LPWSTR pszTemp, DWORD cch)
{
    WCHAR digits[16];
    int n = 0;
    for (DWORD id = GetCurrentProcessId(); n == 0 || id; id /= 10)
        digits[n++] = (WCHAR)(u'0' + id % 10);
    WCHAR suffix[20] = {u'.', u'~'};
    for (int i = 0; i < n; i++)
        suffix[2 + i] = digits[n - 1 - i];
    return SUCCEEDED(StringCchCopyW(pszTemp, cch, pszBinary)) &&
           SUCCEEDED(StringCchCatW(pszTemp, cch, suffix));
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
    // Written beside and renamed over the old file, so that a reader (the graphics module
    // maps it) never sees half a file and a failed write leaves the old one.
    WCHAR szTemp[CFG_PATH_SIZE + 16];
    BOOL fTemp = TempName(pszBinary, szTemp, CFG_PATH_SIZE + 16);
    // Numbers left 0 by an unreadable forms list would be kept by every later load.
    if (fTemp && CfgPaperIDsStorable(pCfg)) {
        HANDLE hFile = CreateFileW(szTemp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile != INVALID_HANDLE_VALUE) {
            ok = WriteAll(hFile, &head, sizeof head);
            for (LONG k = 0; ok && k < CFG_NUM_SECTIONS; k++) {
                const SectInfo &s = pCfg->CfgSections[k];
                if (s.nLength > 0)
                    ok = WriteAll(hFile, s.pData, (DWORD)s.nLength);
            }
            CloseHandle(hFile);
            ok = ok && MoveFileExW(szTemp, pszBinary, MOVEFILE_REPLACE_EXISTING);
            if (!ok)
                DeleteFileW(szTemp);
        }
    }
    UnlockSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS);
    return ok;
}

BOOL CfgLoadBinary(CfgInfo *pCfg, const BYTE *pb, DWORD cb)
{
    FreeSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS);
    BNDREAD r;
    BR_Init(&r, pb, cb);
    CfgInfo head;
    if (!BR_Read(&r, &head, sizeof head))
        return FALSE;
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++) {
        head.CfgSections[k].hData = NULL;
        head.CfgSections[k].pData = NULL;
    }
    head.CfgPDDHandle = NULL;
    memcpy(pCfg, &head, sizeof head);
    return CfgLoadSections(pCfg, &r);
}

BOOL MAPFILE(LPCWSTR pszPath, LPCVOID *ppView, const BYTE **ppCursor, DWORD *pcbSize)
{
    *ppView = NULL;
    *ppCursor = NULL;
    *pcbSize = 0;
    HANDLE hFile = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    LARGE_INTEGER size;
    BOOL ok = GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart <= 0x7FFFFFFF;
    HANDLE hMap = ok ? CreateFileMappingW(hFile, NULL, PAGE_READONLY, 0, 0, NULL) : NULL;
    LPCVOID pView = hMap ? MapViewOfFile(hMap, FILE_MAP_READ, 0, 0, 0) : NULL;
    // The view keeps the mapping and the file alive; neither handle is needed any more.
    if (hMap)
        CloseHandle(hMap);
    CloseHandle(hFile);
    if (!pView)
        return FALSE;
    *ppView = pView;
    *ppCursor = (const BYTE *)pView;
    *pcbSize = (DWORD)size.QuadPart;
    return TRUE;
}

BOOL ReadCfgBinary(CfgInfo *pCfg, LPCWSTR pszBinary)
{
    if (!pCfg || !pszBinary)
        return FALSE;
    FreeSectionHandles(pCfg->CfgSections, CFG_NUM_SECTIONS);
    // A file larger than any block can claim is refused before it is mapped.
    ULONGLONG cbFile = 0;
    if (!CfgFileStatus(pszBinary, NULL, &cbFile) || cbFile == 0 ||
        cbFile > (ULONGLONG)sizeof(CfgInfo) + CFG_MAX_SECTION_DATA)
        return FALSE;
    LPCVOID pView = NULL;
    const BYTE *pCursor = NULL;
    DWORD cb = 0;
    if (!MAPFILE(pszBinary, &pView, &pCursor, &cb))
        return FALSE;
    BOOL ok = CfgLoadBinary(pCfg, pCursor, cb);
    UnmapViewOfFile(pView);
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
