// Printer-data values and the substitution and downloaded-font tables.
#include "graphics/gdpdata.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"

#include <string.h>

LPVOID GetPrinterDataFromRegistry(HANDLE hPrinter, DWORD dwSlot, DWORD *pcb)
{
    if (pcb)
        *pcb = 0;
    if (dwSlot >= REGKEY_COUNT || !RegKeys[dwSlot][0])
        return nullptr;
    DWORD dwType = 0, cb = 0;
    LPVOID p = DRVLIB_GetPrinterData(hPrinter, RegKeys[dwSlot], &dwType, &cb);
    if (p && pcb)
        *pcb = cb;
    return p;
}

LPVOID CurrentTrueTypeSubstTable(HANDLE hPrinter, DWORD *pcb)
{
    return GetPrinterDataFromRegistry(hPrinter, REGKEY_TTSUBSTTABLE, pcb);
}

LPVOID CurrentDLFontTable(HANDLE hPrinter, DWORD *pcb)
{
    return GetPrinterDataFromRegistry(hPrinter, REGKEY_DLFONTS, pcb);
}

LPVOID RegGetPortName(HANDLE hPrinter, DWORD *pcb)
{
    return GetPrinterDataFromRegistry(hPrinter, REGKEY_OLDPORT, pcb);
}

BYTE GetByteFromRegistry(HANDLE hPrinter, DWORD dwSlot)
{
    DWORD cb = 0;
    BYTE *p = (BYTE *)GetPrinterDataFromRegistry(hPrinter, dwSlot, &cb);
    BYTE b = p && cb ? p[0] : 0;
    DRVLIB_FreeBlock(p);
    return b;
}

BYTE GetDraftFlag(HANDLE hPrinter)
{
    return GetByteFromRegistry(hPrinter, REGKEY_DRAFTMODE);
}

BOOL FindTrueTypeSubst(const void *pTable, DWORD cbTable, LPCWSTR pszFace, LPWSTR pszDevice,
                       DWORD cchDevice)
{
    if (!pTable || !pszFace || !pszDevice || !cchDevice)
        return FALSE;
    BNDREAD r;
    BR_Init(&r, pTable, cbTable);
    WCHAR tt[GD_TTSUBST_NAME + 1] = {}, dev[GD_TTSUBST_NAME + 1] = {};
    while (BR_Read(&r, tt, GD_TTSUBST_NAME * sizeof(WCHAR)) &&
           BR_Read(&r, dev, GD_TTSUBST_NAME * sizeof(WCHAR)) && tt[0]) {
        // Equal in the first 32 characters: a name that ends there must end in the face too.
        int i = 0;
        while (i < GD_TTSUBST_NAME && tt[i] && tt[i] == pszFace[i])
            i++;
        if (i == GD_TTSUBST_NAME || (!tt[i] && !pszFace[i])) {
            lstrcpynW(pszDevice, dev, (int)cchDevice);
            return TRUE;
        }
    }
    return FALSE;
}

// One downloaded-font entry: its text and where its last colon is.
struct DLENTRY {
    const WCHAR *psz;  // inside the table, terminated
    int cch;
    int iColon;        // -1 without a colon
};

// The entry at a byte offset: at most 142 characters or what the table holds, whichever is
// fewer. FALSE when it has no terminator within that.
static BOOL ReadEntry(const BYTE *pTable, DWORD cbTable, DWORD off, DLENTRY *pe)
{
    DWORD cbLeft = cbTable - off;
    DWORD cch = (cbLeft < GD_DLFONT_ENTRY ? cbLeft : GD_DLFONT_ENTRY) / sizeof(WCHAR);
    const WCHAR *p = (const WCHAR *)(pTable + off);
    pe->psz = p;
    pe->iColon = -1;
    for (DWORD i = 0; i < cch; i++) {
        if (!p[i]) {
            pe->cch = (int)i;
            return TRUE;
        }
        if (p[i] == u':')
            pe->iColon = (int)i;
    }
    return FALSE;
}

// The leading decimal number of a token; 0 without digits.
static DWORD TokenStyle(const WCHAR *p, int cch)
{
    DWORD v = 0;
    for (int i = 0; i < cch && p[i] >= u'0' && p[i] <= u'9' && v < 0x10000000; i++)
        v = v * 10 + (DWORD)(p[i] - u'0');
    return v;
}

// The face, a space and the token's suffix (from its third character) in a new 64-byte block,
// cut to what it holds.
static LPVOID MakeName(const DLENTRY &e, const WCHAR *pTok, int cchTok)
{
    const int cchMax = GD_DLFONT_NAME / (int)sizeof(WCHAR) - 1;
    WCHAR *p = (WCHAR *)DRVLIB_AllocBlock(GD_DLFONT_NAME);
    if (!p)
        return nullptr;
    int n = 0;
    for (int i = 0; i < e.iColon && n < cchMax; i++)
        p[n++] = e.psz[i];
    if (n < cchMax)
        p[n++] = u' ';
    for (int i = 2; i < cchTok && n < cchMax; i++)
        p[n++] = pTok[i];
    return p;
}

LPVOID FindDLFont(const void *pTable, DWORD dwMode, LPCWSTR pszFace, DWORD dwStyle, DWORD cbTable)
{
    if (!pTable || !pszFace || dwMode > DLFONT_NAME)
        return nullptr;
    const BYTE *pb = (const BYTE *)pTable;
    const int cchFace = lstrlenW(pszFace);
    for (DWORD off = 0; off < cbTable; off += GD_DLFONT_ENTRY) {
        DLENTRY e;
        if (!ReadEntry(pb, cbTable, off, &e) || e.iColon != cchFace ||
            memcmp(e.psz, pszFace, (size_t)cchFace * sizeof(WCHAR)) != 0)
            continue;
        const WCHAR *pList = e.psz + e.iColon + 1;
        const int cchList = e.cch - e.iColon - 1;
        if (dwMode == DLFONT_ENTRY)
            return (LPVOID)e.psz;
        if (dwMode == DLFONT_LIST)
            return (LPVOID)pList;
        DWORD styles = 0;
        for (int i = 0; i <= cchList;) {
            int j = i;
            while (j < cchList && pList[j] != u';')
                j++;
            DWORD s = TokenStyle(pList + i, j - i);
            if (dwMode == DLFONT_NAME && (s & dwStyle))
                return MakeName(e, pList + i, j - i);
            styles |= s;
            i = j + 1;
        }
        if (dwMode == DLFONT_STYLES) {
            BYTE *p = (BYTE *)DRVLIB_AllocBlock(1);
            if (p)
                *p = (BYTE)styles;
            return p;
        }
    }
    return nullptr;
}
