// The watermark's TrueType file through the installed-fonts key.
#include "spool/watermark/wmfind.h"
#include "spool/watermark/wmttf.h"

#include "platform/gdi/plat_gdi.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/plat_file.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_registry.h"
#include "platform/kernel/plat_string.h"
#include "settings/drvlib.h"

#include <string.h>

#define WM_VALUE_NAME_SIZE 256
#define WM_TTC_HEADER 12
#define WM_NAME_RECORD 12

BOOL TTF_Extension(LPCWSTR pszName)
{
    int n = lstrlenW(pszName);
    return n >= 4 && (lstrcmpiW(pszName + n - 4, u".ttf") == 0 || lstrcmpiW(pszName + n - 4, u".ttc") == 0);
}

BOOL TTF_CreateLongName(LPCWSTR pszData, LPWSTR pszPath)
{
    for (LPCWSTR p = pszData; *p; p++)
        if (*p == u'/' || *p == u'\\') {
            if (lstrlenW(pszData) >= WM_PATH_SIZE)
                return FALSE;
            lstrcpynW(pszPath, pszData, WM_PATH_SIZE);
            return TRUE;
        }
    WCHAR sz[WM_PATH_SIZE];
    if (lstrlenW(pszData) + 6 >= WM_PATH_SIZE)
        return FALSE;
    lstrcpynW(sz, u"fonts\\", WM_PATH_SIZE);
    lstrcpynW(sz + 6, pszData, WM_PATH_SIZE - 6);
    return MakeWinFileName(sz, pszPath, WM_PATH_SIZE);
}

BOOL TTF_ExtractName(HANDLE hFile, DWORD cbFile, DWORD dwFontOffset, LPCWSTR pszFace)
{
    BYTE ot[WMTT_OFFSET_TABLE];
    if (!WM_ReadAt(hFile, cbFile, dwFontOffset, ot, sizeof ot))
        return FALSE;
    DWORD cTables = (DWORD)(ot[4] << 8 | ot[5]);
    DWORD dwName = 0, cbName = 0;
    BOOL fFound = FALSE;
    for (DWORD i = 0; i < cTables && !fFound; i++) {
        BYTE e[WMTT_DIR_ENTRY];
        if (!WM_ReadAt(hFile, cbFile, dwFontOffset + WMTT_OFFSET_TABLE + i * WMTT_DIR_ENTRY, e, sizeof e))
            return FALSE;
        if (memcmp(e, "name", 4) == 0) {
            dwName = WM_TableOffset(e);
            cbName = WM_TableLength(e);
            fFound = TRUE;
        }
    }
    if (!fFound)
        return FALSE;
    BYTE *pName = WM_ReadBlock(hFile, cbFile, dwName, cbName);
    if (!pName)
        return FALSE;
    DWORD cchFace = (DWORD)lstrlenW(pszFace);
    BNDREAD r;
    BR_Init(&r, pName, cbName);
    BR_Skip(&r, 2);  // format
    WORD cRecords = BR_U16BE(&r), wStrings = BR_U16BE(&r);
    BOOL fMatch = FALSE;
    for (WORD i = 0; i < cRecords && BR_Ok(&r) && !fMatch; i++) {
        WORD wPlatform = BR_U16BE(&r);
        BR_Skip(&r, 4);  // encoding, language
        WORD wNameId = BR_U16BE(&r), cb = BR_U16BE(&r), off = BR_U16BE(&r);
        if (!BR_Ok(&r) || wPlatform != 3 || wNameId != 4 || cb != 2 * cchFace || cchFace == 0)
            continue;
        BNDREAD s;
        if (!BR_InitAt(&s, pName, cbName, (LONG)wStrings + off))
            continue;
        const BYTE *p = BR_Take(&s, cb);
        WCHAR *psz = p ? (WCHAR *)DRVLIB_AllocBlock((cchFace + 1) * sizeof(WCHAR)) : nullptr;
        if (!psz)
            continue;
        for (DWORD k = 0; k < cchFace; k++)
            psz[k] = (WCHAR)(p[2 * k] << 8 | p[2 * k + 1]);
        fMatch = lstrcmpiW(psz, pszFace) == 0;
        DRVLIB_FreeBlock(psz);
    }
    DRVLIB_FreeBlock(pName);
    return fMatch;
}

BOOL TTF_CheckFaceName(HANDLE hFile, DWORD cbFile, LPCWSTR pszFace, DWORD *pdwOffset)
{
    if (*pszFace == u'@')
        pszFace++;
    *pdwOffset = 0;
    BYTE h[WM_TTC_HEADER];
    if (!WM_ReadAt(hFile, cbFile, 0, h, sizeof h))
        return FALSE;
    if (memcmp(h, "ttcf", 4) != 0)
        return TTF_ExtractName(hFile, cbFile, 0, pszFace);
    // A collection: no more fonts than offsets the file can hold.
    DWORD cFonts = (DWORD)h[8] << 24 | (DWORD)h[9] << 16 | (DWORD)h[10] << 8 | h[11];
    if (cFonts > (cbFile - WM_TTC_HEADER) / 4)
        return FALSE;
    BYTE *pOffsets = WM_ReadBlock(hFile, cbFile, WM_TTC_HEADER, cFonts * 4);
    BOOL fMatch = FALSE;
    for (DWORD i = 0; pOffsets && i < cFonts && !fMatch; i++) {
        const BYTE *p = pOffsets + 4 * i;
        DWORD off = (DWORD)p[0] << 24 | (DWORD)p[1] << 16 | (DWORD)p[2] << 8 | p[3];
        fMatch = TTF_ExtractName(hFile, cbFile, off, pszFace);
        if (fMatch)
            *pdwOffset = off;
    }
    DRVLIB_FreeBlock(pOffsets);
    return fMatch;
}

// Whether a file, opened for reading, names the face.
static BOOL FileNamesFace(LPCWSTR pszPath, LPCWSTR pszFace, DWORD *pdwOffset)
{
    HANDLE h = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwHigh = 0, cb = GetFileSize(h, &dwHigh);
    BOOL fMatch = cb != INVALID_FILE_SIZE && TTF_CheckFaceName(h, dwHigh ? 0xFFFFFFFFu : cb, pszFace, pdwOffset);
    CloseHandle(h);
    return fMatch;
}

struct EnumState {
    WMTTLOOKUP *pInfo;
};

// The first member of the family with the definition's weight and italic flag.
static int CALLBACK lpfnWMFontFaceEnumerator(const LOGFONTW *plf, const TEXTMETRICW *, DWORD, LPARAM lp)
{
    WMTTLOOKUP *pInfo = (WMTTLOOKUP *)lp;
    if (plf->lfWeight != pInfo->lWeight || (plf->lfItalic != 0) != (pInfo->bItalic != 0))
        return 1;
    const ENUMLOGFONTW *e = (const ENUMLOGFONTW *)plf;
    pInfo->bFound = TRUE;
    pInfo->bCharSet = plf->lfCharSet;
    lstrcpynW(pInfo->szFullName, e->elfFullName, WM_FULLNAME_SIZE);
    lstrcpynW(pInfo->szStyle, e->elfStyle, WM_STYLE_SIZE);
    return 0;
}

// One value of the key: its name and its data as a terminated text; FALSE past the last
// value. A value whose name or data did not fit comes back with an empty data text.
static BOOL EnumValue(HKEY hKey, DWORD i, LPWSTR pszName, LPWSTR pszData)
{
    DWORD cchName = WM_VALUE_NAME_SIZE, cbData = (WM_PATH_SIZE - 1) * sizeof(WCHAR), dwType = 0;
    LONG r = RegEnumValueW(hKey, i, pszName, &cchName, nullptr, &dwType, (LPBYTE)pszData, &cbData);
    if (r != ERROR_SUCCESS && r != ERROR_MORE_DATA)
        return FALSE;
    if (r == ERROR_MORE_DATA || dwType != REG_SZ) {
        pszName[0] = pszData[0] = 0;  // never a stale name or file
        return TRUE;
    }
    pszName[cchName < WM_VALUE_NAME_SIZE ? cchName : WM_VALUE_NAME_SIZE - 1] = 0;
    pszData[cbData / sizeof(WCHAR)] = 0;
    return TRUE;
}

BOOL PCLGetWmarkNameFromRegistry(WMDEV *, LPWSTR pszPath, tagWMDEF *def, WMTTLOOKUP *pInfo)
{
    pszPath[0] = 0;
    pInfo->dwOffset = 0;
    if (lstrcmpiW(def->szFace, u"Marlett") == 0)
        return TTF_CreateLongName(u"Marlett.ttf", pszPath);

    pInfo->lWeight = def->lWeight;
    pInfo->bItalic = def->bItalic;
    if (HDC hdc = GetDC(nullptr)) {
        LPCWSTR pszFamily = def->szFace[0] == u'@' ? def->szFace + 1 : def->szFace;
        EnumFontFamiliesW(hdc, pszFamily, lpfnWMFontFaceEnumerator, (LPARAM)pInfo);
        ReleaseDC(nullptr, hdc);
    }
    WCHAR szWanted[WM_VALUE_NAME_SIZE];
    lstrcpynW(szWanted, pInfo->bFound ? pInfo->szFullName : def->szFace, WM_VALUE_NAME_SIZE - 12);
    lstrcpynW(szWanted + lstrlenW(szWanted), WM_TRUETYPE_SUFFIX, 12);

    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, WM_FONTS_KEY, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return FALSE;
    WCHAR szName[WM_VALUE_NAME_SIZE], szData[WM_PATH_SIZE];
    BOOL fFound = FALSE;
    // Pass 1: the value of the name.
    for (DWORD i = 0; !fFound && EnumValue(hKey, i, szName, szData); i++)
        fFound = szData[0] && lstrcmpiW(szName, szWanted) == 0 && TTF_CreateLongName(szData, pszPath);
    // Pass 2: the first TrueType file whose name table names the face.
    for (DWORD i = 0; !fFound && EnumValue(hKey, i, szName, szData); i++) {
        if (!szData[0] || !TTF_Extension(szData) || !TTF_CreateLongName(szData, pszPath))
            continue;
        fFound = FileNamesFace(pszPath, def->szFace, &pInfo->dwOffset);
        if (!fFound) {
            pszPath[0] = 0;
            pInfo->dwOffset = 0;
        }
    }
    // Pass 3: Arial's file, and the face becomes Arial.
    for (DWORD i = 0; !fFound && EnumValue(hKey, i, szName, szData); i++) {
        fFound = szData[0] && lstrcmpiW(szName, u"Arial" WM_TRUETYPE_SUFFIX) == 0 &&
                 TTF_CreateLongName(szData, pszPath);
        if (fFound)
            lstrcpynW(def->szFace, u"Arial", WM_FACE_SIZE);
    }
    RegCloseKey(hKey);
    if (!fFound)
        pszPath[0] = 0;
    return fFound;
}
