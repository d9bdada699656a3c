// The font substitution table: building, default matching, storing and reading it back.
#include "settings/fstable.h"

#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_profile.h"
#include "platform/kernel/plat_string.h"
#include "settings/cfgcacheread.h"
#include "settings/cfgglobals.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const WCHAR kCountSection[] = u"SubFontCount";
const WCHAR kCountKey[] = u"Count";
const WCHAR kPairSection[] = u"SubFonts";
// Font mapping "suppress": no substitution at all.
const BYTE kFontMapSuppress = 4;
// Stored counts above this are damaged: no printer has that many faces.
const LONG kMaxStoredPairs = 4096;

HGLOBAL NewBlock(DWORD cb)
{
    return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb ? cb : 1);
}

void FreeBlock(HGLOBAL h)
{
    if (h)
        GlobalFree(h);
}

int CompareFaces(const void *a, const void *b)
{
    return lstrcmpiW((LPCWSTR)a, (LPCWSTR)b);
}

// A locked view of the table and its two lists.
struct TableView {
    HGLOBAL h = nullptr;
    FontSubTable *t = nullptr;
    FSHostEntry *host = nullptr;
    FSDeviceEntry *dev = nullptr;

    explicit TableView(HGLOBAL hTable) : h(hTable)
    {
        t = h ? (FontSubTable *)GlobalLock(h) : nullptr;
        if (t) {
            host = (FSHostEntry *)GlobalLock(t->hHost);
            dev = (FSDeviceEntry *)GlobalLock(t->hDevice);
        }
        if (t && (!host || !dev)) {
            Release();
        }
    }
    ~TableView() { Release(); }
    void Release()
    {
        if (t) {
            if (host)
                GlobalUnlock(t->hHost);
            if (dev)
                GlobalUnlock(t->hDevice);
            GlobalUnlock(h);
        }
        t = nullptr;
        host = nullptr;
        dev = nullptr;
    }
    explicit operator bool() const { return t != nullptr; }
};

void FreeTableBlock(HGLOBAL hTable)
{
    if (!hTable)
        return;
    if (FontSubTable *t = (FontSubTable *)GlobalLock(hTable)) {
        FreeBlock(t->hHost);
        FreeBlock(t->hDevice);
        FreeBlock(t->hStored);
        GlobalUnlock(hTable);
    }
    GlobalFree(hTable);
}

LONG DeviceIndexOf(const TableView &v, LPCWSTR pszFace)
{
    for (LONG i = 0; i < v.t->cDevice; ++i)
        if (lstrcmpiW(v.dev[i].szFace, pszFace) == 0)
            return i;
    return -1;
}

void MatchDefaults(const TableView &v)
{
    for (LONG h = 0; h < v.t->cHost; ++h) {
        v.host[h].iDevice = -1;
        for (LONG d = 0; d < v.t->cDevice; ++d)
            if (FS_NamesMatch(v.host[h].szFace, v.dev[d].szFace)) {
                v.host[h].iDevice = d;
                break;
            }
    }
}

// Writes the pairs of the table to the INI file and the printer data; the number of pairs,
// -1 when nothing could be written (no INI name or no memory: neither form is touched, so the
// two never disagree through a failure of this process).
LONG FS_WriteSubsTable(PrivateDevmode *pdm, const TableView &v)
{
    LONG cPairs = 0;
    for (LONG h = 0; h < v.t->cHost; ++h)
        cPairs += v.host[h].iDevice >= 0 && v.host[h].iDevice < v.t->cDevice;
    LPWSTR pszIni = DRVINI_GetProfileName(&pdm->dmPublic);
    FSSubstRecord *pRecords =
        cPairs ? (FSSubstRecord *)DRVLIB_AllocBlock((DWORD)cPairs * sizeof(FSSubstRecord)) : nullptr;
    if (!pszIni || (cPairs && !pRecords)) {
        DRVLIB_FreeBlock(pszIni);
        DRVLIB_FreeBlock(pRecords);
        return -1;
    }
    // ProfileWriteSubs: the count, then the section written afresh.
    char sz[16];
    WCHAR szCount[16] = {};
    snprintf(sz, sizeof sz, "%ld", (long)cPairs);
    for (int k = 0; k < (int)sizeof sz && sz[k]; k++)
        szCount[k] = (WCHAR)(BYTE)sz[k];
    WritePrivateProfileStringW(kCountSection, kCountKey, szCount, pszIni);
    WritePrivateProfileStringW(kPairSection, nullptr, nullptr, pszIni);
    LONG i = 0;
    for (LONG h = 0; h < v.t->cHost; ++h) {
        const LONG d = v.host[h].iDevice;
        if (d < 0 || d >= v.t->cDevice)
            continue;
        WritePrivateProfileStringW(kPairSection, v.host[h].szFace, v.dev[d].szFace, pszIni);
        lstrcpynW(pRecords[i].szHost, v.host[h].szFace, FS_FACESIZE);
        lstrcpynW(pRecords[i].szDevice, v.dev[d].szFace, FS_FACESIZE);
        ++i;
    }
    // NT_WriteSubsToReg: the records, an empty value for no pairs.
    SaveTrueTypeSubstTable(pdm->hPrinter, pRecords, (DWORD)cPairs * sizeof(FSSubstRecord));
    DRVLIB_FreeBlock(pRecords);
    DRVLIB_FreeBlock(pszIni);
    return cPairs;
}

// ReadSubsTable: the stored pairs of the INI file whose device face the printer has, into
// t->hStored; t->cStored -1 when nothing is stored. FALSE without the INI name or memory: a
// file that cannot be read is not one that holds nothing, whose defaults would be stored
// over the pairs it holds.
BOOL ReadSubsTable(PrivateDevmode *pdm, const TableView &v)
{
    LPWSTR pszIni = DRVINI_GetProfileName(&pdm->dmPublic);
    if (!pszIni)
        return FALSE;
    LONG n = (LONG)(INT)GetPrivateProfileIntW(kCountSection, kCountKey, -1, pszIni);
    v.t->cStored = n == -1 ? -1 : 0;
    if (n <= 0) {
        DRVLIB_FreeBlock(pszIni);
        return TRUE;
    }
    if (n > kMaxStoredPairs)
        n = kMaxStoredPairs;
    const DWORD cchKeys = (DWORD)n * FS_FACESIZE + 2;
    LPWSTR pszKeys = (LPWSTR)DRVLIB_AllocBlock(cchKeys * sizeof(WCHAR));
    HGLOBAL hStored = NewBlock((DWORD)n * sizeof(FSStoredPair));
    FSStoredPair *pairs = hStored ? (FSStoredPair *)GlobalLock(hStored) : nullptr;
    if (!pszKeys || !pairs) {
        DRVLIB_FreeBlock(pszKeys);
        FreeBlock(hStored);
        DRVLIB_FreeBlock(pszIni);
        return FALSE;
    }
    const DWORD cchGot = GetPrivateProfileStringW(kPairSection, nullptr, u"", pszKeys, cchKeys, pszIni);
    LONG cPairs = 0;
    LONG cKeys = 0;
    for (DWORD i = 0; i < cchGot && pszKeys[i] && cKeys < n; ++cKeys) {
        LPCWSTR pszKey = pszKeys + i;
        const DWORD cchKey = (DWORD)lstrlenW(pszKey);
        i += cchKey + 1;
        if (cchKey >= FS_FACESIZE)
            continue;  // no host face is this long
        WCHAR szValue[FS_FACESIZE];
        GetPrivateProfileStringW(kPairSection, pszKey, u"", szValue, FS_FACESIZE, pszIni);
        const LONG d = DeviceIndexOf(v, szValue);
        if (d < 0)
            continue;
        lstrcpynW(pairs[cPairs].szFace, pszKey, FS_FACESIZE);
        pairs[cPairs].iDevice = d;
        ++cPairs;
    }
    DRVLIB_FreeBlock(pszKeys);
    DRVLIB_FreeBlock(pszIni);
    GlobalUnlock(hStored);
    v.t->hStored = hStored;
    v.t->cStored = cPairs;
    return TRUE;
}

// Fills a new table; FALSE when there is no device or host face or no memory.
BOOL BuildTable(PrivateDevmode *pdm, HGLOBAL hTable)
{
    FontSubTable *t = (FontSubTable *)GlobalLock(hTable);
    if (!t)
        return FALSE;
    t->cStored = -1;
    BOOL fOk = FALSE;
    const LONG group = FS_BaseFontGroup(CfgGetROMFontCount(pdm));
    const LONG cDev = FS_DeviceFaces(group, nullptr, 0);
    WCHAR (*paszHost)[FS_FACESIZE] = nullptr;
    const LONG cHost = cDev ? FS_HostFaces(&paszHost) : 0;
    if (cDev && cHost) {
        t->hDevice = NewBlock((DWORD)cDev * sizeof(FSDeviceEntry));
        t->hHost = NewBlock((DWORD)cHost * sizeof(FSHostEntry));
    }
    FSDeviceEntry *dev = t->hDevice ? (FSDeviceEntry *)GlobalLock(t->hDevice) : nullptr;
    FSHostEntry *host = t->hHost ? (FSHostEntry *)GlobalLock(t->hHost) : nullptr;
    if (dev && host) {
        WCHAR (*paszDev)[FS_FACESIZE] = (WCHAR (*)[FS_FACESIZE])DRVLIB_AllocBlock(cDev * sizeof(*paszDev));
        if (paszDev) {
            FS_DeviceFaces(group, paszDev, cDev);
            qsort(paszDev, cDev, sizeof(*paszDev), CompareFaces);
            for (LONG i = 0; i < cDev; ++i)
                memcpy(dev[i].szFace, paszDev[i], sizeof(dev[i].szFace));
            qsort(paszHost, cHost, sizeof(*paszHost), CompareFaces);
            for (LONG i = 0; i < cHost; ++i) {
                memcpy(host[i].szFace, paszHost[i], sizeof(host[i].szFace));
                host[i].iDevice = -1;
            }
            t->cDevice = cDev;
            t->cHost = cHost;
            fOk = TRUE;
            DRVLIB_FreeBlock(paszDev);
        }
    }
    if (dev)
        GlobalUnlock(t->hDevice);
    if (host)
        GlobalUnlock(t->hHost);
    DRVLIB_FreeBlock(paszHost);
    GlobalUnlock(hTable);
    if (!fOk)
        return FALSE;

    TableView v(hTable);
    if (!v || !ReadSubsTable(pdm, v))
        return FALSE;
    if (v.t->cStored == -1) {
        MatchDefaults(v);
        v.t->cStored = FS_WriteSubsTable(pdm, v);  // stays -1 when it could not be stored
    } else if (v.t->hStored) {
        const FSStoredPair *pairs = (const FSStoredPair *)GlobalLock(v.t->hStored);
        for (LONG p = 0; pairs && p < v.t->cStored; ++p)
            for (LONG h = 0; h < v.t->cHost; ++h)
                if (lstrcmpiW(pairs[p].szFace, v.host[h].szFace) == 0)
                    v.host[h].iDevice = pairs[p].iDevice;
        if (pairs)
            GlobalUnlock(v.t->hStored);
    }
    FreeBlock(v.t->hStored);
    v.t->hStored = nullptr;
    return TRUE;
}

} // namespace

HGLOBAL LoadFontSubTable(PrivateDevmode *pdm)
{
    if (!pdm)
        return nullptr;
    if (pdm->bFontMapping == kFontMapSuppress)
        return nullptr;
    if (!hFontSubs) {
        HGLOBAL hTable = NewBlock(sizeof(FontSubTable));
        if (hTable && !BuildTable(pdm, hTable)) {
            FreeTableBlock(hTable);
            hTable = nullptr;
        }
        hFontSubs = hTable;
    }
    pdm->hFontSubTable = hFontSubs;
    return hFontSubs;
}

void FreeFontSubTable(PrivateDevmode *pdm)
{
    FreeTableBlock(hFontSubs);
    hFontSubs = nullptr;
    if (pdm)
        pdm->hFontSubTable = nullptr;
}

LONG GetHostFontList(PrivateDevmode *pdm, WCHAR (*paszNames)[FS_FACESIZE], LONG *paiIndex)
{
    TableView v(LoadFontSubTable(pdm));
    if (!v)
        return 0;
    for (LONG i = 0; i < v.t->cHost; ++i) {
        if (paszNames)
            memcpy(paszNames[i], v.host[i].szFace, sizeof(paszNames[i]));
        if (paiIndex)
            paiIndex[i] = v.host[i].iDevice;
    }
    return v.t->cHost;
}

LONG GetDeviceFontList(PrivateDevmode *pdm, WCHAR (*paszNames)[FS_FACESIZE])
{
    TableView v(LoadFontSubTable(pdm));
    if (!v)
        return 0;
    for (LONG i = 0; paszNames && i < v.t->cDevice; ++i)
        memcpy(paszNames[i], v.dev[i].szFace, sizeof(paszNames[i]));
    return v.t->cDevice;
}

LONG UpdateFontSubList(PrivateDevmode *pdm, const LONG *paiIndex, LONG cIndex)
{
    TableView v(LoadFontSubTable(pdm));
    if (!v || !paiIndex)
        return -1;
    for (LONG i = 0; i < v.t->cHost && i < cIndex; ++i) {
        const LONG d = paiIndex[i];
        v.host[i].iDevice = d >= 0 && d < v.t->cDevice ? d : -1;
    }
    const LONG cPairs = FS_WriteSubsTable(pdm, v);
    if (cPairs >= 0)
        v.t->cStored = cPairs;
    return cPairs;
}

BOOL DefaultFontSubList(PrivateDevmode *pdm, LONG *paiIndex, LONG cIndex)
{
    TableView v(LoadFontSubTable(pdm));
    if (!v)
        return FALSE;
    MatchDefaults(v);
    for (LONG i = 0; paiIndex && i < v.t->cHost && i < cIndex; ++i)
        paiIndex[i] = v.host[i].iDevice;
    return TRUE;
}

// A face of a stored record: its characters before the first zero, all printable, at least
// one, ending inside the slot.
static BOOL ReadRecordFace(BNDREAD *pr, WCHAR *pszFace)
{
    BYTE ab[FS_FACESIZE * sizeof(WCHAR)];
    if (!BR_Read(pr, ab, sizeof(ab)))
        return FALSE;
    LONG n = 0;
    for (; n < FS_FACESIZE; ++n) {
        const WCHAR c = (WCHAR)(ab[2 * n] | ab[2 * n + 1] << 8);
        if (c == 0)
            break;
        if (c < 0x20 || c == 0x7f)
            return FALSE;
        pszFace[n] = c;
    }
    if (n == 0 || n == FS_FACESIZE)
        return FALSE;
    for (LONG i = n; i < FS_FACESIZE; ++i)
        pszFace[i] = 0;
    return TRUE;
}

LONG FS_ReadSubstTable(HANDLE hPrinter, FSSubstRecord **ppRecords)
{
    *ppRecords = nullptr;
    DWORD dwType = 0, cb = 0;
    LPVOID pv = DRVLIB_GetPrinterData(hPrinter, RegKeys[REGKEY_TTSUBSTTABLE], &dwType, &cb);
    const DWORD cMax = cb / sizeof(FSSubstRecord);
    FSSubstRecord *pOut = pv && dwType == REG_BINARY && cMax
                              ? (FSSubstRecord *)DRVLIB_AllocBlock(cMax * sizeof(FSSubstRecord))
                              : nullptr;
    LONG n = 0;
    if (pOut) {
        BNDREAD r;
        BR_Init(&r, pv, cMax * sizeof(FSSubstRecord));
        for (DWORD i = 0; i < cMax; ++i) {
            BNDREAD rec;
            BR_Frame(&r, sizeof(FSSubstRecord), &rec);
            const BOOL fHost = ReadRecordFace(&rec, pOut[n].szHost);
            const BOOL fDev = ReadRecordFace(&rec, pOut[n].szDevice);
            if (fHost && fDev)
                ++n;
        }
        if (n == 0) {
            DRVLIB_FreeBlock(pOut);
            pOut = nullptr;
        }
    }
    DRVLIB_FreeBlock(pv);
    *ppRecords = pOut;
    return n;
}
