// The driver's private INI file and the per-printer INI file.
#include "settings/drvlib.h"

#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_profile.h"
#include "platform/spooler/plat_spool.h"
#include "platform/kernel/plat_string.h"

#include <stdio.h>

// Characters of dmDeviceName, which is not terminated when it is full.
#define DEVICENAME_SIZE 32

INT GetPCLProfileInt(LPCWSTR pszSection, LPCWSTR pszKey, INT nDefault)
{
    return (INT)GetPrivateProfileIntW(pszSection, pszKey, nDefault, DRVINI_PCLINI);
}

// The INI name for a driver data file path into a buffer of DRVINI_NAMESIZE characters: its
// file name with ".INI" in place of the extension. The name keeps no directory or drive, so
// the profile functions find it in the Windows directory.
static BOOL IniNameFromDataFile(LPCWSTR pszDataFile, LPWSTR pszIni)
{
    LPCWSTR pszFile = pszDataFile;
    for (LPCWSTR p = pszDataFile; *p; p++)
        if (*p == u'\\' || *p == u'/' || *p == u':')
            pszFile = p + 1;
    int cch = lstrlenW(pszFile);
    for (int i = cch - 1; i >= 0; i--)
        if (pszFile[i] == u'.') {
            cch = i;
            break;
        }
    if (cch == 0 || cch + 4 >= DRVINI_NAMESIZE)
        return FALSE;
    lstrcpynW(pszIni, pszFile, cch + 1);
    lstrcpynW(pszIni + cch, u".INI", 5);
    return TRUE;
}

LPWSTR DRVINI_GetProfileName(LPCWSTR pszPrinterName)
{
    if (!pszPrinterName || !*pszPrinterName)
        return nullptr;
    HANDLE hPrinter = nullptr;
    if (!OpenPrinterW(pszPrinterName, &hPrinter, nullptr))
        return nullptr;
    WCHAR szDataFile[MAX_PATH];
    BOOL fOk = GetPrinterDriverDataFile(hPrinter, szDataFile, MAX_PATH);
    ClosePrinter(hPrinter);
    if (!fOk)
        return nullptr;
    LPWSTR pszIni = (LPWSTR)DRVLIB_AllocBlock(DRVINI_NAMESIZE * sizeof(WCHAR));
    if (pszIni && !IniNameFromDataFile(szDataFile, pszIni)) {
        DRVLIB_FreeBlock(pszIni);
        pszIni = nullptr;
    }
    return pszIni;
}

INT DRVINI_GetDevProfileString(LPCWSTR pszPrinterName, LPCWSTR pszSection, LPCWSTR pszKey,
                               LPCWSTR pszDefault, LPWSTR pszBuffer, INT cchBuffer)
{
    if (!pszBuffer || cchBuffer < 1)
        return 0;
    if (LPWSTR pszIni = DRVINI_GetProfileName(pszPrinterName)) {
        INT cch = (INT)GetPrivateProfileStringW(pszSection, pszKey, pszDefault, pszBuffer,
                                                (DWORD)cchBuffer, pszIni);
        DRVLIB_FreeBlock(pszIni);
        return cch;
    }
    if (!pszDefault) {
        pszBuffer[0] = 0;
        return 0;
    }
    lstrcpynW(pszBuffer, pszDefault, cchBuffer);
    return lstrlenW(pszBuffer);
}

INT DRVINI_GetDevProfileInt(LPCWSTR pszPrinterName, LPCWSTR pszSection, LPCWSTR pszKey,
                            INT nDefault)
{
    LPWSTR pszIni = DRVINI_GetProfileName(pszPrinterName);
    if (!pszIni)
        return nDefault;
    INT n = (INT)GetPrivateProfileIntW(pszSection, pszKey, nDefault, pszIni);
    DRVLIB_FreeBlock(pszIni);
    return n;
}

BOOL DRVINI_PutDevProfileString(LPCWSTR pszPrinterName, LPCWSTR pszSection, LPCWSTR pszKey,
                                LPCWSTR pszValue)
{
    LPWSTR pszIni = DRVINI_GetProfileName(pszPrinterName);
    if (!pszIni)
        return FALSE;
    BOOL fOk = WritePrivateProfileStringW(pszSection, pszKey, pszValue, pszIni);
    DRVLIB_FreeBlock(pszIni);
    return fOk;
}

BOOL DRVINI_PutDevProfileInt(LPCWSTR pszPrinterName, LPCWSTR pszSection, LPCWSTR pszKey, INT nValue)
{
    char sz[16];
    WCHAR wsz[16];
    snprintf(sz, sizeof sz, "%d", nValue);
    for (int i = 0; i < (int)sizeof sz; i++)
        if (!(wsz[i] = (WCHAR)(BYTE)sz[i]))
            break;
    return DRVINI_PutDevProfileString(pszPrinterName, pszSection, pszKey, wsz);
}

// ---- a DEVMODE for its printer: the device name at its start, read to at most its size
typedef WCHAR DEVICENAME[DEVICENAME_SIZE + 1];

static LPCWSTR DeviceName(const struct _devicemodeW *pDevmode, DEVICENAME szName)
{
    szName[0] = 0;
    if (pDevmode)
        lstrcpynW(szName, (LPCWSTR)pDevmode, DEVICENAME_SIZE + 1);
    return szName;
}

LPWSTR DRVINI_GetProfileName(const struct _devicemodeW *pDevmode)
{
    DEVICENAME sz;
    return DRVINI_GetProfileName(DeviceName(pDevmode, sz));
}

INT DRVINI_GetDevProfileString(const struct _devicemodeW *pDevmode, LPCWSTR pszSection,
                               LPCWSTR pszKey, LPCWSTR pszDefault, LPWSTR pszBuffer, INT cchBuffer)
{
    DEVICENAME sz;
    return DRVINI_GetDevProfileString(DeviceName(pDevmode, sz), pszSection, pszKey, pszDefault,
                                      pszBuffer, cchBuffer);
}

INT DRVINI_GetDevProfileInt(const struct _devicemodeW *pDevmode, LPCWSTR pszSection, LPCWSTR pszKey,
                            INT nDefault)
{
    DEVICENAME sz;
    return DRVINI_GetDevProfileInt(DeviceName(pDevmode, sz), pszSection, pszKey, nDefault);
}

BOOL DRVINI_PutDevProfileString(const struct _devicemodeW *pDevmode, LPCWSTR pszSection,
                                LPCWSTR pszKey, LPCWSTR pszValue)
{
    DEVICENAME sz;
    return DRVINI_PutDevProfileString(DeviceName(pDevmode, sz), pszSection, pszKey, pszValue);
}

BOOL DRVINI_PutDevProfileInt(const struct _devicemodeW *pDevmode, LPCWSTR pszSection,
                             LPCWSTR pszKey, INT nValue)
{
    DEVICENAME sz;
    return DRVINI_PutDevProfileInt(DeviceName(pDevmode, sz), pszSection, pszKey, nValue);
}
