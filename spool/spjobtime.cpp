// The job-time log.
#include "spool/spjobtime.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"
#include "spool/sptext.h"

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

// The document name of the block, in ANSI with control characters made spaces; the unknown
// name without a block. Its length.
static int DocName(HGLOBAL hDocName, char *psz, int cbMax)
{
    if (!hDocName) {
        lstrcpynA(psz, JT_UNKNOWN_NAME, cbMax + 1);
        return lstrlenA(psz);
    }
    return SPL_BlockTextAnsi(hDocName, psz, cbMax);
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
