// Section readers behind the settings accessors, and the text copy rules.
#include "settings/ddisect.h"

#include "platform/kernel/platform.h"
#include "settings/cfgcache.h"
#include "settings/cfglock.h"
#include "settings/cfgsect.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"

#include <string.h>

LONG GetStringN(const void *pText, size_t cchText, LPWSTR pszBuffer, LONG cch)
{
    if (cch < 0 || !pText || cchText == 0)
        return 0;
    if (cchText > 0x7FFFFFFE)
        cchText = 0x7FFFFFFE;
    if (cch == 0)
        return (LONG)cchText + 1;
    if (!pszBuffer)
        return 0;
    const LONG n = (LONG)cchText + 1 < cch ? (LONG)cchText + 1 : cch;
    memcpy(pszBuffer, pText, (size_t)(n - 1) * sizeof(WCHAR));
    pszBuffer[n - 1] = 0;
    return n;
}

LONG GetString(LPCWSTR pszText, LPWSTR pszBuffer, LONG cch)
{
    return pszText ? GetStringN(pszText, (size_t)lstrlenW(pszText), pszBuffer, cch) : 0;
}

LONG GetStringA2WN(const char *pText, size_t cbText, LPWSTR pszBuffer, LONG cch)
{
    if (cch < 0 || !pText || cbText > 0x7FFFFFFE)
        return 0;
    const int cchText = cbText ? MultiByteToWideChar(CP_ACP, 0, pText, (int)cbText, NULL, 0) : 0;
    if (cbText && cchText <= 0)
        return 0;
    if (cch == 0)
        return cchText + 1;
    if (!pszBuffer)
        return 0;
    if (cchText < cch) {
        if (cchText)
            MultiByteToWideChar(CP_ACP, 0, pText, (int)cbText, pszBuffer, cchText);
        pszBuffer[cchText] = 0;
        return cchText + 1;
    }
    // Cut short: the whole text is converted aside, then its head copied.
    WCHAR *pw = (WCHAR *)DRVLIB_AllocBlock((DWORD)cchText * sizeof(WCHAR));
    if (!pw)
        return 0;
    MultiByteToWideChar(CP_ACP, 0, pText, (int)cbText, pw, cchText);
    LONG n = GetStringN(pw, (size_t)cchText, pszBuffer, cch);
    DRVLIB_FreeBlock(pw);
    return n;
}

LONG GetStringA2W(LPCSTR pszText, LPWSTR pszBuffer, LONG cch)
{
    return pszText ? GetStringA2WN(pszText, strlen(pszText), pszBuffer, cch) : 0;
}

static BOOL IsSection(LONG k)
{
    return k >= 0 && k < CFG_NUM_SECTIONS;
}

BOOL DDI_HasConfig(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return FALSE;
    ReleaseCFGHandle(pdm->hCfg);
    return TRUE;
}

LONG SECTINFO_GetEntryCount(PrivateDevmode *pdm, LONG k)
{
    CfgInfo *p = IsSection(k) ? CfgLockAttached(pdm) : NULL;
    if (!p)
        return 0;
    LONG n = p->CfgSections[k].nCount;
    ReleaseCFGHandle(pdm->hCfg);
    return n;
}

BOOL SECTINFO_GetCount(PrivateDevmode *pdm, LONG k, LONG *pCount)
{
    CfgInfo *p = IsSection(k) ? CfgLockAttached(pdm) : NULL;
    if (!p)
        return FALSE;
    *pCount = p->CfgSections[k].nCount;
    ReleaseCFGHandle(pdm->hCfg);
    return TRUE;
}

LONG SECTINFO_GetDefaultEntry(PrivateDevmode *pdm, LONG k)
{
    CfgInfo *p = IsSection(k) ? CfgLockAttached(pdm) : NULL;
    if (!p)
        return -1;
    LONG n = p->CfgSections[k].nDefault;
    ReleaseCFGHandle(pdm->hCfg);
    return n;
}

LONG SECTINFO_GetWord(PrivateDevmode *pdm, LONG i, LONG k)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return 0;
    SHORT v = 0;
    (void)CfgReadWord(p, k, i, &v);  // left 0 when the entry cannot be read
    ReleaseCFGHandle(pdm->hCfg);
    return v;
}

// Entry i of section k through a text rule, the text bounded by the entry.
static LONG SectText(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i, LONG k, BOOL fAnsi)
{
    if (cch < 0)
        return 0;
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return 0;
    LONG n = 0;
    if (const BYTE *e = CfgLockEntry(p, k, i)) {
        const LONG cb = p->CfgSections[k].nEntrySize;
        n = fAnsi ? GetStringA2WN((const char *)e, strnlen((const char *)e, (size_t)cb), pszBuffer, cch)
                  : GetStringN(e, CfgEntryTextLen(e, cb), pszBuffer, cch);
        CfgUnlockEntry(p, k);
    }
    ReleaseCFGHandle(pdm->hCfg);
    return n;
}

LONG SECTINFO_GetString(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i, LONG k)
{
    return SectText(pdm, pszBuffer, cch, i, k, FALSE);
}

LONG SECTINFO_GetStringA2W(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i, LONG k)
{
    return SectText(pdm, pszBuffer, cch, i, k, TRUE);
}

BOOL DDI_GetCfgSectDataByIndex(PrivateDevmode *pdm, LONG k, LONG i, LPVOID pBuffer, LONG cb)
{
    if (!pBuffer || cb <= 0)
        return FALSE;
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return FALSE;
    const BOOL ok = CfgReadEntry(p, k, i, pBuffer, cb);
    ReleaseCFGHandle(pdm->hCfg);
    return ok;
}
