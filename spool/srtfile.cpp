// The sort files: names, numbers, creation, removal and plain file steps.
#include "spool/srtfile.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"

#include <stdio.h>

#include <atomic>

static std::atomic<WORD> s_wNextJob{0};

WORD SORTTakeJobNumber(void)
{
    WORD w = s_wNextJob.load();
    while (!s_wNextJob.compare_exchange_weak(w, (WORD)(w < SORT_JOB_NUMBERS - 1 ? w + 1 : 0)))
        ;
    return w;
}

void SORTSetNextJobNumber(WORD wNumber)
{
    s_wNextJob.store(wNumber < SORT_JOB_NUMBERS ? wNumber : 0);
}

BOOL SORTFormatName(LPWSTR pszName, DWORD cch, LPCWSTR pszDir, LPCWSTR pszPrefix, WORD wNumber)
{
    char szNum[8];
    WCHAR wszNum[8];
    snprintf(szNum, sizeof szNum, "%04d", (int)wNumber);
    for (int i = 0; i < (int)sizeof szNum; i++)
        if (!(wszNum[i] = (WCHAR)(BYTE)szNum[i]))
            break;
    if (cch == 0)
        return FALSE;
    pszName[0] = 0;
    if (StringCchCopyW(pszName, cch, pszDir) != S_OK || StringCchCatW(pszName, cch, u"\\") != S_OK ||
        StringCchCatW(pszName, cch, pszPrefix) != S_OK || StringCchCatW(pszName, cch, wszNum) != S_OK ||
        StringCchCatW(pszName, cch, u".") != S_OK ||
        StringCchCatW(pszName, cch, SORT_EXTENSION) != S_OK) {
        pszName[0] = 0;
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    return TRUE;
}

// Creates one file new, read and write, unshared; NULL with the error when it cannot be.
static HANDLE CreateNew(LPCWSTR pszName)
{
    HANDLE h = CreateFileW(pszName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

static void CloseAndDelete(HANDLE *ph, LPWSTR pszName)
{
    if (*ph)
        CloseHandle(*ph);
    *ph = nullptr;
    if (pszName[0])
        DeleteFileW(pszName);
    pszName[0] = 0;
}

BOOL SORTCreateFiles(tagSORTINFO *pSort)
{
    WCHAR szDir[SORT_NAME_SIZE];
    DWORD cch = DRVLIB_GetTempPathW(SORT_NAME_SIZE, szDir);
    if (cch == 0 || cch >= SORT_NAME_SIZE) {
        SetLastError(cch ? ERROR_FILENAME_EXCED_RANGE : ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // Files another job or a kept recording left under a number are never reused: that number
    // is passed over. Each number is tried at most once.
    for (int tries = 0; tries < SORT_JOB_NUMBERS; tries++) {
        pSort->wJobNumber = SORTTakeJobNumber();
        if (!SORTFormatName(pSort->szDataName, SORT_NAME_SIZE, szDir, SORT_DATA_PREFIX,
                            pSort->wJobNumber) ||
            !SORTFormatName(pSort->szTagName, SORT_NAME_SIZE, szDir, SORT_TAG_PREFIX,
                            pSort->wJobNumber))
            break;
        pSort->hData = CreateNew(pSort->szDataName);
        if (!pSort->hData) {
            pSort->szDataName[0] = 0;
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            break;
        }
        pSort->hTag = CreateNew(pSort->szTagName);
        if (pSort->hTag)
            return TRUE;
        DWORD err = GetLastError();
        pSort->szTagName[0] = 0;
        CloseAndDelete(&pSort->hData, pSort->szDataName);
        SetLastError(err);
        if (err != ERROR_FILE_EXISTS)
            break;
    }
    DWORD err = GetLastError();
    pSort->szDataName[0] = pSort->szTagName[0] = 0;
    SetLastError(err ? err : ERROR_FILE_EXISTS);
    return FALSE;
}

void SORTRemoveFiles(tagSORTINFO *pSort)
{
    DWORD err = GetLastError();
    BOOL fKeep = GetPCLProfileInt(DRVINI_DEBUGFLAGS, DRVINI_KEEPSORT, 0) != 0;
    HANDLE *aph[2] = {&pSort->hData, &pSort->hTag};
    LPWSTR apsz[2] = {pSort->szDataName, pSort->szTagName};
    for (int i = 0; i < 2; i++) {
        if (*aph[i])
            CloseHandle(*aph[i]);
        *aph[i] = nullptr;
        if (!fKeep && apsz[i][0])
            DeleteFileW(apsz[i]);
        apsz[i][0] = 0;
    }
    SetLastError(err);
}

BOOL SORTSeek(HANDLE hFile, DWORD dwPosition)
{
    LARGE_INTEGER li;
    li.QuadPart = dwPosition;
    return SetFilePointerEx(hFile, li, nullptr, FILE_BEGIN);
}

BOOL SORTTell(HANDLE hFile, DWORD *pdwPosition)
{
    LARGE_INTEGER zero, now;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(hFile, zero, &now, FILE_CURRENT))
        return FALSE;
    if (now.QuadPart < 0 || now.QuadPart > 0xFFFFFFFFll) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    *pdwPosition = (DWORD)now.QuadPart;
    return TRUE;
}

BOOL SORTFileSize(HANDLE hFile, DWORD *pcbSize)
{
    LARGE_INTEGER li;
    if (!GetFileSizeEx(hFile, &li))
        return FALSE;
    if (li.QuadPart < 0 || li.QuadPart > 0xFFFFFFFFll) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    *pcbSize = (DWORD)li.QuadPart;
    return TRUE;
}

BOOL SORTRead(HANDLE hFile, LPVOID pv, DWORD cb)
{
    DWORD cbRead = 0;
    if (!ReadFile(hFile, pv, cb, &cbRead, nullptr))
        return FALSE;
    if (cbRead != cb) {
        SetLastError(ERROR_HANDLE_EOF);
        return FALSE;
    }
    return TRUE;
}

BOOL SORTWrite(HANDLE hFile, LPCVOID pv, DWORD cb)
{
    DWORD cbDone = 0;
    if (!WriteFile(hFile, pv, cb, &cbDone, nullptr))
        return FALSE;
    if (cbDone != cb) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return TRUE;
}
