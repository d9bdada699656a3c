// Printer-data values: reads into new blocks, and writes skipped when nothing would change.
#include "settings/drvlib.h"

#include "platform/kernel/plat_kernel.h"
#include "platform/spooler/plat_spool.h"
#include "platform/kernel/plat_string.h"

#include <string.h>

const WCHAR RegKeys[REGKEY_COUNT][REGKEY_SIZE] = {
    u"TTSubstTable", u"DraftMode", u"DLFonts", u"OldPort", u"WritePDLComment",
};

// The capacity of the printer-name buffer of SaveTrueTypeSubstTable, in characters.
#define TTSUBST_NAMESIZE 200

LPVOID DRVLIB_GetPrinterData(HANDLE hPrinter, LPCWSTR pszValueName, LPDWORD pdwType,
                             LPDWORD pcbSize)
{
    if (pdwType)
        *pdwType = 0;
    if (pcbSize)
        *pcbSize = 0;
    if (!hPrinter || !pszValueName || !*pszValueName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DWORD dwType = 0, cb = 0;
    DWORD err = GetPrinterDataW(hPrinter, pszValueName, &dwType, nullptr, 0, &cb);
    if ((err != ERROR_SUCCESS && err != ERROR_INSUFFICIENT_BUFFER && err != ERROR_MORE_DATA) ||
        cb == 0)
        return nullptr;
    LPVOID p = DRVLIB_AllocBlock(cb);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The value may have changed since its size was asked: only a whole read counts.
    DWORD cbRead = 0;
    err = GetPrinterDataW(hPrinter, pszValueName, &dwType, (LPBYTE)p, cb, &cbRead);
    if (err != ERROR_SUCCESS || cbRead > cb) {
        DRVLIB_FreeBlock(p);
        return nullptr;
    }
    if (pdwType)
        *pdwType = dwType;
    if (pcbSize)
        *pcbSize = cbRead;
    return p;
}

DWORD NTSetPrinterData(HANDLE hPrinter, LPCWSTR pszValueName, DWORD dwType, LPCVOID pData,
                       DWORD cbData)
{
    // The stored value is read into a buffer of the new size; a larger one does not fit and so
    // differs anyway.
    BYTE local[100];
    LPBYTE pOld = local;
    if (cbData >= sizeof local)
        pOld = (LPBYTE)DRVLIB_AllocBlock(cbData);
    if (pOld && pszValueName) {
        DWORD dwOldType = 0, cbOld = 0;
        DWORD err = GetPrinterDataW(hPrinter, pszValueName, &dwOldType, pOld, cbData, &cbOld);
        BOOL fSame = err == ERROR_SUCCESS && cbOld == cbData && dwOldType == dwType &&
                     (cbData == 0 || (pData && memcmp(pOld, pData, cbData) == 0));
        if (pOld != local)
            DRVLIB_FreeBlock(pOld);
        if (fSame)
            return ERROR_SUCCESS;
    }
    // Without a buffer to compare in, the value is simply written.
    return SetPrinterDataW(hPrinter, pszValueName, dwType, (const BYTE *)pData, cbData);
}

DWORD DRVLIB_SetPrinterData(HANDLE hPrinter, LPCWSTR pszValueName, DWORD dwType, LPCVOID pData,
                            DWORD cbData)
{
    return NTSetPrinterData(hPrinter, pszValueName, dwType, pData, cbData);
}

BOOL SavePrinterDataToRegistry(HANDLE hPrinter, LPCVOID pData, DWORD cbData, DWORD dwSlot)
{
    if (dwSlot >= REGKEY_COUNT || !RegKeys[dwSlot][0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return DRVLIB_SetPrinterData(hPrinter, RegKeys[dwSlot], REG_BINARY, pData, cbData) ==
           ERROR_SUCCESS;
}

BOOL SaveTrueTypeSubstTable(HANDLE hPrinter, LPCVOID pData, DWORD cbData)
{
    WCHAR szName[TTSUBST_NAMESIZE];
    if (!GetPrinterName(hPrinter, szName, TTSUBST_NAMESIZE))
        return FALSE;
    // Writing printer data needs the administer right, and nothing more.
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    HANDLE hAdmin = nullptr;
    if (!OpenPrinterW(szName, &hAdmin, &defaults))
        return FALSE;
    BOOL fOk = SavePrinterDataToRegistry(hAdmin, pData, cbData, REGKEY_TTSUBSTTABLE);
    ClosePrinter(hAdmin);
    return fOk;
}
