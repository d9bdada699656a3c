// The job-time log.
#include "spool/spjobtime.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"

#include <stdio.h>
#include <string.h>

#define JT_CAPTION u"Elapsed Job Time"
#define JT_TIME_SIZE 16  // "4294967.295 : " and its terminator

void JT_SetStartTime(JOBTIMER *pTimer)
{
    if (!pTimer || pTimer->dwStart != 0)
        return;
    pTimer->dwFlags = (DWORD)GetPCLProfileInt(DRVINI_DEBUGFLAGS, DRVINI_JOBTIME, 0);
    pTimer->dwStart = pTimer->dwFlags ? GetTickCount() : 0;
}

void JT_ShowEndTime(JOBTIMER *pTimer, HGLOBAL hDocName)
{
    if (!pTimer || pTimer->dwStart == 0)
        return;
    // The tick count wraps after 49.7 days: the difference is taken modulo 2^32.
    pTimer->dwStart = GetTickCount() - pTimer->dwStart;
    if (pTimer->dwFlags & JT_POPUP)
        PopUpJobTime(pTimer);
    if (pTimer->dwFlags & JT_LOG)
        LogJobTime(pTimer, hDocName);
    pTimer->dwStart = 0;
}

// The elapsed time as seconds with three digits of milliseconds; its length.
static int FormatTime(const JOBTIMER *pTimer, const char *pszAfter, char *psz, size_t cb)
{
    unsigned long ms = pTimer->dwStart;
    return snprintf(psz, cb, "%lu.%03lu%s", ms / 1000, ms % 1000, pszAfter);
}

void PopUpJobTime(const JOBTIMER *pTimer)
{
    if (!pTimer)
        return;
    char sz[JT_TIME_SIZE];
    WCHAR wsz[JT_TIME_SIZE];
    int cch = FormatTime(pTimer, "", sz, sizeof sz);
    for (int i = 0; i <= cch; i++)
        wsz[i] = (WCHAR)(BYTE)sz[i];
    MessageBoxW(nullptr, wsz, JT_CAPTION, MB_OK);
    // What waited for the box to close is handled now, so no message is left behind.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The ANSI bytes of the first cch units of a name, cut to fit cbMax bytes without splitting a
// surrogate pair; their count, 0 for none.
static int NameToAnsi(LPCWSTR pwsz, DWORD cch, char *psz, int cbMax)
{
    // A unit gives at least half a byte (a pair may become one character), so a longer name
    // cannot fit anyway.
    if (cch > (DWORD)cbMax * 2)
        cch = (DWORD)cbMax * 2;
    for (;;) {
        if (cch > 0 && pwsz[cch - 1] >= 0xD800 && pwsz[cch - 1] <= 0xDBFF)
            cch--;
        if (cch == 0)
            return 0;
        int cb = WideCharToMultiByte(CP_ACP, 0, pwsz, (int)cch, nullptr, 0, nullptr, nullptr);
        if (cb <= 0)
            return 0;
        if (cb <= cbMax)
            return WideCharToMultiByte(CP_ACP, 0, pwsz, (int)cch, psz, cbMax, nullptr, nullptr);
        cch--;
    }
}

// The document name of the block, in ANSI with control characters made spaces; the unknown
// name without a block. Its length.
static int DocName(HGLOBAL hDocName, char *psz, int cbMax)
{
    const BYTE *pb = hDocName ? (const BYTE *)GlobalLock(hDocName) : nullptr;
    if (!pb) {
        lstrcpynA(psz, JT_UNKNOWN_NAME, cbMax + 1);
        return lstrlenA(psz);
    }
    // The name ends at its terminator or, in a block without one, at the block's end.
    DWORD cbBlock = (DWORD)GlobalSize(hDocName);
    BNDREAD r;
    BR_Init(&r, pb, cbBlock);
    DWORD cch = 0;
    if (!BR_TextW(&r, cbBlock, &cch))
        cch = cbBlock / sizeof(WCHAR);
    int cb = NameToAnsi((LPCWSTR)pb, cch, psz, cbMax);
    GlobalUnlock(hDocName);
    // A CR or LF of the name would start a line of the application's choosing.
    for (int i = 0; i < cb; i++)
        if ((BYTE)psz[i] < 0x20 || (BYTE)psz[i] == 0x7F)
            psz[i] = ' ';
    return cb;
}

// The Windows directory joined with a name of the log; FALSE when the directory cannot be had
// or the path would not fit.
static BOOL LogPath(LPCWSTR pszName, LPWSTR pszPath, DWORD cchPath)
{
    WCHAR szDir[MAX_PATH + 1];
    UINT cch = GetWindowsDirectoryW(szDir, MAX_PATH + 1);
    if (cch == 0 || cch > MAX_PATH)
        return FALSE;
    if (szDir[cch - 1] == u'\\')
        szDir[--cch] = 0;
    DWORD cchName = (DWORD)lstrlenW(pszName);
    if (cch + cchName + 1 > cchPath)
        return FALSE;
    memcpy(pszPath, szDir, cch * sizeof(WCHAR));
    memcpy(pszPath + cch, pszName, (cchName + 1) * sizeof(WCHAR));
    return TRUE;
}

static HANDLE OpenLog(LPCWSTR pszPath)
{
    return CreateFileW(pszPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

BOOL LogJobTime(const JOBTIMER *pTimer, HGLOBAL hDocName)
{
    if (!pTimer)
        return FALSE;
    WCHAR szLog[MAX_PATH + 16], szOld[MAX_PATH + 16];
    if (!LogPath(JT_LOG_NAME, szLog, MAX_PATH + 16) || !LogPath(JT_OLD_NAME, szOld, MAX_PATH + 16))
        return FALSE;
    // The line is written whole in one write: a failed write leaves the log as it was.
    char line[JT_TIME_SIZE + JT_NAME_SIZE + 2];
    int cb = FormatTime(pTimer, " : ", line, JT_TIME_SIZE);
    cb += DocName(hDocName, line + cb, JT_NAME_SIZE - 1);
    line[cb++] = '\r';
    line[cb++] = '\n';

    HANDLE h = OpenLog(szLog);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwHigh = 0;
    DWORD dwSize = GetFileSize(h, &dwHigh);
    if (dwHigh != 0 || dwSize == INVALID_FILE_SIZE || dwSize + (DWORD)cb > JT_LOG_LIMIT) {
        CloseHandle(h);
        if (!MoveFileExW(szLog, szOld, MOVEFILE_REPLACE_EXISTING))
            return FALSE;
        h = OpenLog(szLog);
        if (h == INVALID_HANDLE_VALUE)
            return FALSE;
    }
    DWORD written = 0;
    BOOL ok = SetFilePointer(h, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
              WriteFile(h, line, (DWORD)cb, &written, nullptr) && written == (DWORD)cb;
    CloseHandle(h);
    return ok;
}
