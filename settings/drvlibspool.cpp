// Spooler queries into new blocks, with the information levels each system answers.
#include "settings/drvlib.h"

#include "platform/kernel/plat_kernel.h"
#include "platform/spooler/plat_spool.h"
#include "platform/kernel/plat_string.h"

#include <initializer_list>

namespace {

// The levels of one query that a system answers: the highest and a bit per valid level.
struct LevelTable {
    DWORD dwHighest;
    DWORD fValid;  // bit n for level n
};

constexpr DWORD Levels(std::initializer_list<int> levels)
{
    DWORD f = 0;
    for (int n : levels)
        f |= 1u << n;
    return f;
}

const LevelTable kPrinter9x = {5, Levels({1, 2, 5})};
const LevelTable kPrinterNT4 = {7, Levels({1, 2, 3, 4, 5, 7})};
const LevelTable kPrinterNT5 = {9, Levels({1, 2, 3, 4, 5, 7, 8, 9})};
const LevelTable kDriverOld = {7, Levels({1, 2, 3, 4, 5, 7})};
const LevelTable kDriverNT5 = {6, Levels({1, 2, 3, 4, 5, 6})};

const LevelTable *PrinterLevels(WindowsVersionCode code)
{
    switch (code) {
    case WVC_WIN95:
    case WVC_WIN98:
        return &kPrinter9x;
    case WVC_NT351:
    case WVC_NT40:
        return &kPrinterNT4;
    default:
        return DRVLIB_IsWin2000OrLater(code) ? &kPrinterNT5 : nullptr;
    }
}

const LevelTable *DriverLevels(WindowsVersionCode code)
{
    switch (code) {
    case WVC_WIN95:
    case WVC_WIN98:
    case WVC_NT40:
        return &kDriverOld;
    default:
        return DRVLIB_IsWin2000OrLater(code) ? &kDriverNT5 : nullptr;
    }
}

BOOL LevelValid(const LevelTable *t, DWORD dwLevel)
{
    return t && dwLevel != 0 && dwLevel <= t->dwHighest && (t->fValid & (1u << dwLevel));
}

// The system code the printer levels were chosen for, once per process; 0 until chosen.
WindowsVersionCode s_printerCode;

WindowsVersionCode PrinterCode(void)
{
    WindowsVersionCode code = __atomic_load_n(&s_printerCode, __ATOMIC_ACQUIRE);
    if (code == 0) {
        code = DRVLIB_GetWindowsVersion();
        __atomic_store_n(&s_printerCode, code, __ATOMIC_RELEASE);
    }
    return code;
}

typedef BOOL (*PFNQUERY)(HANDLE hPrinter, DWORD dwLevel, LPBYTE pBuf, DWORD cbBuf,
                         LPDWORD pcbNeeded);

BOOL QueryPrinter(HANDLE hPrinter, DWORD dwLevel, LPBYTE pBuf, DWORD cbBuf, LPDWORD pcbNeeded)
{
    return GetPrinterW(hPrinter, dwLevel, pBuf, cbBuf, pcbNeeded);
}

BOOL QueryDriver(HANDLE hPrinter, DWORD dwLevel, LPBYTE pBuf, DWORD cbBuf, LPDWORD pcbNeeded)
{
    return GetPrinterDriverW(hPrinter, nullptr, dwLevel, pBuf, cbBuf, pcbNeeded);
}

// Learns the size of the answer, then asks into a new block of that size.
LPVOID QueryIntoBlock(PFNQUERY pfn, HANDLE hPrinter, DWORD dwLevel)
{
    DWORD cb = 0;
    pfn(hPrinter, dwLevel, nullptr, 0, &cb);
    if (cb == 0) {
        // Some spoolers report the size only when given a buffer.
        BYTE small[4];
        pfn(hPrinter, dwLevel, small, sizeof small, &cb);
    }
    if (cb == 0)
        return nullptr;
    LPVOID p = DRVLIB_AllocBlock(cb);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    DWORD cbNeeded = 0;
    if (!pfn(hPrinter, dwLevel, (LPBYTE)p, cb, &cbNeeded)) {
        DRVLIB_FreeBlock(p);
        return nullptr;
    }
    return p;
}

// Copies a text into a buffer of cch characters; 0, with the buffer emptied, when the text is
// missing or does not fit whole.
BOOL CopyWhole(LPWSTR pszDest, DWORD cch, LPCWSTR pszSrc)
{
    if (!pszDest || cch == 0)
        return FALSE;
    if (!pszSrc || (DWORD)lstrlenW(pszSrc) >= cch) {
        pszDest[0] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    lstrcpynW(pszDest, pszSrc, (int)cch);
    return TRUE;
}

}  // namespace

void DRVLIB_ResetLevels(void)
{
    __atomic_store_n(&s_printerCode, (WindowsVersionCode)0, __ATOMIC_RELEASE);
}

LPVOID DRVLIB_GetPrinter(HANDLE hPrinter, DWORD dwLevel)
{
    if (!LevelValid(PrinterLevels(PrinterCode()), dwLevel)) {
        SetLastError(ERROR_INVALID_LEVEL);
        return nullptr;
    }
    return QueryIntoBlock(QueryPrinter, hPrinter, dwLevel);
}

LPVOID DRVLIB_GetPrinterDriver(HANDLE hPrinter, DWORD dwLevel)
{
    if (!LevelValid(DriverLevels(DRVLIB_GetWindowsVersion()), dwLevel)) {
        SetLastError(ERROR_INVALID_LEVEL);
        return nullptr;
    }
    return QueryIntoBlock(QueryDriver, hPrinter, dwLevel);
}

BOOL GetPrinterName(HANDLE hPrinter, LPWSTR pszBuffer, DWORD cchBuffer)
{
    if (!pszBuffer || cchBuffer == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Level 2 names the printer; level 5 is asked only when level 2 gives no name.
    if (PRINTER_INFO_2W *p2 = (PRINTER_INFO_2W *)DRVLIB_GetPrinter(hPrinter, 2)) {
        const BOOL fNamed = p2->pPrinterName != nullptr;
        const BOOL fOk = fNamed && CopyWhole(pszBuffer, cchBuffer, p2->pPrinterName);
        DRVLIB_FreeBlock(p2);
        if (fNamed)
            return fOk;
    }
    if (PRINTER_INFO_5W *p5 = (PRINTER_INFO_5W *)DRVLIB_GetPrinter(hPrinter, 5)) {
        const BOOL fOk = CopyWhole(pszBuffer, cchBuffer, p5->pPrinterName);
        DRVLIB_FreeBlock(p5);
        return fOk;
    }
    pszBuffer[0] = 0;
    return FALSE;
}

BOOL GetPrinterDriverDataFile(HANDLE hPrinter, LPWSTR pszBuffer, DWORD cchBuffer)
{
    if (!pszBuffer || cchBuffer == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DRIVER_INFO_2W *p = (DRIVER_INFO_2W *)DRVLIB_GetPrinterDriver(hPrinter, 2);
    if (!p) {
        pszBuffer[0] = 0;
        return FALSE;
    }
    BOOL fOk = CopyWhole(pszBuffer, cchBuffer, p->pDataFile);
    DRVLIB_FreeBlock(p);
    return fOk;
}
