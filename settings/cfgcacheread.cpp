// Typed readers over the process configuration. Each makes the configuration current, then
// reads under the configuration lock (never the reverse order) and releases it on every path.
#include "settings/cfgcacheread.h"

#include "platform/kernel/platform.h"
#include "settings/cfgblock.h"
#include "settings/cfgcache.h"
#include "settings/cfglock.h"
#include "settings/cfgrecords.h"
#include "settings/cfgsect.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"

#include <string.h>

#define FONTMAP_SUPPRESS 4

static void Unlock(PrivateDevmode *pdm)
{
    ReleaseCFGHandle(pdm->hCfg);
}

// Leading blanks, an optional sign and the digits that follow; 0 without digits.
static LONG WDecimal(const BYTE *p, LONG cbEntry)
{
    size_t n = CfgEntryTextLen(p, cbEntry), i = 0;
    WCHAR c = 0;
    auto at = [&](size_t j) {
        WCHAR w;
        memcpy(&w, p + 2 * j, 2);
        return w;
    };
    while (i < n && (at(i) == u' ' || at(i) == u'\t'))
        i++;
    BOOL fNeg = FALSE;
    if (i < n && (at(i) == u'-' || at(i) == u'+'))
        fNeg = at(i++) == u'-';
    LONGLONG v = 0;
    for (; i < n && (c = at(i)) >= u'0' && c <= u'9'; i++)
        if (v < 0x7FFFFFFF)
            v = v * 10 + (c - u'0');
    if (v > 0x7FFFFFFF)
        v = 0x7FFFFFFF;
    return (LONG)(fNeg ? -v : v);
}

// Entry i of a UTF-16 section read as a decimal number; 0 when there is none.
static LONG ReadDecimal(PrivateDevmode *pdm, LONG k, LONG i)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return 0;
    LONG v = 0;
    const BYTE *e = CfgLockEntry(p, k, i);
    if (e) {
        v = WDecimal(e, p->CfgSections[k].nEntrySize);
        CfgUnlockEntry(p, k);
    }
    Unlock(pdm);
    return v;
}

// Entry i of a 16-bit section; fail when there is none.
static LONG ReadWord(PrivateDevmode *pdm, LONG k, LONG i, LONG fail)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return fail;
    LONG v = fail;
    const BYTE *e = CfgLockEntry(p, k, i);
    if (e) {
        WORD w;
        memcpy(&w, e, 2);
        v = w;
        CfgUnlockEntry(p, k);
    }
    Unlock(pdm);
    return v;
}

LONG CfgGetROMFontCount(PrivateDevmode *pdm)
{
    if (!pdm || pdm->bFontMapping == FONTMAP_SUPPRESS)
        return 0;
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return 0;
    LONG n = p->CfgNumPrinterFonts;
    Unlock(pdm);
    return n;
}

LONG CfgGetDefaultWMarkFontType(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return -1;
    LONG n = p->CfgWMarkFontType;
    Unlock(pdm);
    return n;
}

LONG CfgGetWMPtSizeThreshhold(PrivateDevmode *pdm)
{
    if (pdm)
        (void)RetrieveDeviceInfo(pdm, NULL);
    return CfgGetAttachedWMPtSizeThreshhold(pdm);
}

LONG CfgGetAttachedWMPtSizeThreshhold(PrivateDevmode *pdm)
{
    LPSTR psz = GetEnvironmentEntry(pdm, "WMarkThreshhold");
    LONG v = 0;
    if (psz) {
        const char *s = psz;
        while (*s >= '0' && *s <= '9' && v < 100000000)
            v = v * 10 + (*s++ - '0');
        FreeEnvironmentEntry(psz);
    }
    return v ? v : 999;
}

LONG GetDefaultPlugInName(LPWSTR pszBuffer, LONG cch)
{
    static const WCHAR szName[] = CFG_DEFAULT_PLUGIN;
    const LONG n = (LONG)(sizeof szName / sizeof szName[0]) - 1;
    // The name and its terminator must fit.
    if (!pszBuffer || cch < n + 1)
        return 0;
    memcpy(pszBuffer, szName, sizeof szName);
    return n;
}

LONG GetPlugInName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch)
{
    if (!pszBuffer || cch < 1)
        return 0;
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return 0;
    LONG n;
    const BYTE *e = CfgLockEntry(p, CFGSECT_PLUGIN, 0);
    if (e) {
        size_t len = CfgEntryTextLen(e, p->CfgSections[CFGSECT_PLUGIN].nEntrySize);
        if (len > CFG_PLUGIN_NAME_MAX)
            len = CFG_PLUGIN_NAME_MAX;
        if ((LONG)len > cch - 1)
            len = (size_t)(cch - 1);
        memcpy(pszBuffer, e, len * sizeof(WCHAR));
        pszBuffer[len] = 0;
        n = (LONG)len;
        CfgUnlockEntry(p, CFGSECT_PLUGIN);
    } else {
        n = GetDefaultPlugInName(pszBuffer, cch < CFG_PLUGIN_NAME_MAX ? cch : CFG_PLUGIN_NAME_MAX);
    }
    Unlock(pdm);
    return n;
}

LONG GetDstTraySelect(PrivateDevmode *pdm, LONG i)
{
    return ReadDecimal(pdm, CFGSECT_DEST_CODE, i);
}

LONG GetDstTrayStackOrder(PrivateDevmode *pdm, LONG i)
{
    return ReadWord(pdm, CFGSECT_DEST_FLAGS, i, 0) & 1;
}

LONG GetDstTrayStapleDir(PrivateDevmode *pdm, LONG i)
{
    return (ReadWord(pdm, CFGSECT_DEST_FLAGS, i, 0) >> 1) & 1;
}

LONG GetFeed(PrivateDevmode *pdm, LONG i)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return 0;
    LONG v = 0;
    const BYTE *e = CfgLockEntry(p, CFGSECT_PAPER_RECORD, i);
    if (e) {
        // Entries hold the portrait records first; record i is the portrait one.
        const SectInfo &s = p->CfgSections[CFGSECT_PAPER_RECORD];
        const BYTE *base = e - (size_t)i * s.nEntrySize;
        if ((ULONGLONG)(i + 1) * sizeof(PaperRecord) <= (ULONG)s.nLength) {
            PaperRecord r;
            memcpy(&r, base + (size_t)i * sizeof r, sizeof r);
            v = (LONG)(WORD)r.lFeed;
        }
        CfgUnlockEntry(p, CFGSECT_PAPER_RECORD);
    }
    Unlock(pdm);
    return v;
}

BOOL IsCustomPaperIndex(PrivateDevmode *pdm, LONG i)
{
    if (i < 0)
        return FALSE;
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return FALSE;
    BOOL f = CfgIsCustomPaperIndex(p, i);
    Unlock(pdm);
    return f;
}

LONG GetPaperIndex(PrivateDevmode *pdm, LONG paperId)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return 0;
    LONG found = 0;
    const LONG n = p->CfgSections[CFGSECT_PAPER_ID].nCount;
    for (LONG i = 0; i < n; i++) {
        SHORT v;
        if (!CfgReadWord(p, CFGSECT_PAPER_ID, i, &v))
            break;
        if ((WORD)v == paperId) {
            found = i;
            break;
        }
    }
    Unlock(pdm);
    return found;
}

LONG GetPaperID(PrivateDevmode *pdm, LONG i)
{
    return ReadWord(pdm, CFGSECT_PAPER_ID, i, 0);
}

LONG GetPaperSelect(PrivateDevmode *pdm, LONG i, LPSTR pszBuffer, LONG cb)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return 0;
    LONG v = 0;
    const BYTE *e = CfgLockEntry(p, CFGSECT_PAPER_CODE, i);
    if (e) {
        LONG cbEntry = p->CfgSections[CFGSECT_PAPER_CODE].nEntrySize;
        v = WDecimal(e, cbEntry);
        if (pszBuffer && cb > 0) {
            // Copied through an aligned, terminated copy of the entry.
            size_t n = CfgEntryTextLen(e, cbEntry);
            WCHAR sz[CFG_PLUGIN_NAME_MAX * 4 + 1] = {};
            if (n > CFG_PLUGIN_NAME_MAX * 4)
                n = CFG_PLUGIN_NAME_MAX * 4;
            memcpy(sz, e, n * sizeof(WCHAR));
            CopyUnicode2StrEx(pszBuffer, sz, cb, cb);
        }
        CfgUnlockEntry(p, CFGSECT_PAPER_CODE);
    }
    Unlock(pdm);
    return v;
}

LONG GetTraySelect(PrivateDevmode *pdm, LONG i)
{
    return ReadDecimal(pdm, CFGSECT_TRAY_CODE, i);
}

// Copies ANSI entry i of section k (up to its terminator) into cb bytes; fTerminate adds a
// terminator. The length copied, or -1 when there is no entry or it does not fit.
static LONG CopyAnsiEntry(PrivateDevmode *pdm, LONG k, LONG i, LPSTR pszBuffer, LONG cb,
                          BOOL fTerminate)
{
    if (!pszBuffer || cb < 0)
        return -1;
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return -1;
    LONG n = -1;
    const BYTE *e = CfgLockEntry(p, k, i);
    if (e) {
        LONG len = (LONG)strnlen((const char *)e, (size_t)p->CfgSections[k].nEntrySize);
        if (len + (fTerminate ? 1 : 0) <= cb) {
            memcpy(pszBuffer, e, (size_t)len);
            if (fTerminate)
                pszBuffer[len] = 0;
            n = len;
        }
        CfgUnlockEntry(p, k);
    }
    Unlock(pdm);
    return n;
}

LONG GetPDDVersionString(PrivateDevmode *pdm, LPSTR pszBuffer)
{
    if (!pszBuffer)
        return 0;
    char sz[CFG_PDD_VERSION_SIZE] = {};
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return 0;
    LONG n = 0;
    const BYTE *e = CfgLockEntry(p, CFGSECT_PDD_VERSION, 0);
    if (e) {
        size_t len = strnlen((const char *)e, (size_t)p->CfgSections[CFGSECT_PDD_VERSION].nEntrySize);
        memcpy(sz, e, len < sizeof sz ? len : sizeof sz);
        CfgUnlockEntry(p, CFGSECT_PDD_VERSION);
        memcpy(pszBuffer, sz, sizeof sz);
        n = CFG_PDD_VERSION_SIZE;
    }
    Unlock(pdm);
    return n;
}

LONG GetPJLOrientString(PrivateDevmode *pdm, LPSTR pszBuffer, LONG cb)
{
    if (!pdm)
        return 0;
    LONG k = pdm->dmPublic.dmOrientation == 1   ? CFGSECT_ORIENT_PORTRAIT
             : pdm->dmPublic.dmOrientation == 2 ? CFGSECT_ORIENT_LANDSCAPE
                                                : -1;
    if (k < 0)
        return 0;
    LONG n = CopyAnsiEntry(pdm, k, 0, pszBuffer, cb, TRUE);
    return n > 0 ? n : 0;
}

BOOL GetInsertionKey(PrivateDevmode *pdm, LPSTR pszBuffer, LONG cb)
{
    return CopyAnsiEntry(pdm, CFGSECT_INSERT_KEY, 0, pszBuffer, cb, FALSE) >= 0;
}

BOOL GetInsertionCode(PrivateDevmode *pdm, LONG i, LPSTR pszBuffer, LONG cb)
{
    return CopyAnsiEntry(pdm, CFGSECT_INSERT_CODE, i, pszBuffer, cb, FALSE) >= 0;
}

LPSTR GetEnvironmentEntry(PrivateDevmode *pdm, LPCSTR pszName)
{
    if (!pszName)
        return NULL;
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return NULL;
    LPSTR pszValue = NULL;
    const SectInfo &names = p->CfgSections[CFGSECT_ENV_NAME];
    const SectInfo &values = p->CfgSections[CFGSECT_ENV_VALUE];
    for (LONG i = 0; !pszValue && i < names.nCount && i < values.nCount; i++) {
        const BYTE *e = CfgLockEntry(p, CFGSECT_ENV_NAME, i);
        if (!e)
            break;
        // The name as ANSI, in a buffer twice the entry for double-byte code pages.
        size_t cch = CfgEntryTextLen(e, names.nEntrySize);
        WCHAR *pw = (WCHAR *)DRVLIB_AllocBlock((DWORD)((cch + 1) * sizeof(WCHAR)));
        char *pa = (char *)DRVLIB_AllocBlock((DWORD)(2 * cch + 1));
        BOOL fMatch = FALSE;
        if (pw && pa) {
            memcpy(pw, e, cch * sizeof(WCHAR));
            CopyUnicode2StrEx(pa, pw, 0, (INT)(2 * cch + 1));
            fMatch = strcmp(pa, pszName) == 0;
        }
        DRVLIB_FreeBlock(pw);
        DRVLIB_FreeBlock(pa);
        CfgUnlockEntry(p, CFGSECT_ENV_NAME);
        if (!fMatch)
            continue;
        const BYTE *v = CfgLockEntry(p, CFGSECT_ENV_VALUE, i);
        if (!v)
            break;
        size_t cchValue = CfgEntryTextLen(v, values.nEntrySize);
        WCHAR *pv = (WCHAR *)DRVLIB_AllocBlock((DWORD)((cchValue + 1) * sizeof(WCHAR)));
        pszValue = (LPSTR)DRVLIB_AllocBlock((DWORD)values.nEntrySize);
        if (pv && pszValue) {
            memcpy(pv, v, cchValue * sizeof(WCHAR));
            CopyUnicode2StrEx(pszValue, pv, 0, values.nEntrySize);
        } else {
            DRVLIB_FreeBlock(pszValue);
            pszValue = NULL;
        }
        DRVLIB_FreeBlock(pv);
        CfgUnlockEntry(p, CFGSECT_ENV_VALUE);
        break;
    }
    ReleaseCFGHandle(pdm->hCfg);
    return pszValue;
}

void FreeEnvironmentEntry(LPSTR pszEntry)
{
    DRVLIB_FreeBlock(pszEntry);
}
