// Settings accessors of names.
#include "settings/ddinames.h"

#include "platform/kernel/plat_network.h"
#include "platform/kernel/platform.h"
#include "platform/spooler/plat_spool.h"
#include "settings/cfginfo.h"
#include "settings/cfgsect.h"
#include "settings/cfgstore.h"
#include "settings/ddisect.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"

#include <string.h>

// Characters of a UTF-16 text in a block, before its terminator or the block's end.
static size_t BlockTextLen(HGLOBAL h, const BYTE *p)
{
    SIZE_T cb = GlobalSize(h);
    return CfgEntryTextLen(p, cb > 0x7FFFFFFF ? 0x7FFFFFFF : (LONG)cb);
}

// The text of a movable block through the text copy rule; -1 when it cannot be locked.
static LONG BlockText(HGLOBAL h, LPWSTR pszBuffer, LONG cch)
{
    const BYTE *p = h ? (const BYTE *)GlobalLock(h) : NULL;
    if (!p)
        return -1;
    LONG n = GetStringN(p, BlockTextLen(h, p), pszBuffer, cch);
    GlobalUnlock(h);
    return n;
}

LONG DDIGetDeviceName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch)
{
    if (!pdm)
        return 0;
    // The long-name field is looked up, not followed: a value that names no block of its own
    // (a stale one) stands for no long name.
    HGLOBAL h = pdm->pszLongName ? GlobalHandle(pdm->pszLongName) : NULL;
    if (h && h != GlobalHandle(pdm)) {
        LONG n = BlockText(h, pszBuffer, cch);
        if (n >= 0)
            return n;
    }
    const BYTE *pName = (const BYTE *)&pdm->dmPublic + offsetof(DEVMODEW, dmDeviceName);
    return GetStringN(pName, CfgEntryTextLen(pName, CCHDEVICENAME * sizeof(WCHAR)), pszBuffer, cch);
}

LONG DDIGetPlugInName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch)
{
    return SECTINFO_GetString(pdm, pszBuffer, cch, 0, CFGSECT_PLUGIN);
}

LONG DDIGetCfgModelName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch)
{
    return SECTINFO_GetStringA2W(pdm, pszBuffer, cch, 0, CFGSECT_MODEL);
}

LONG DDIGetModelName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch)
{
    if (!pdm)
        return 0;
    return GetStringA2WN(pdm->szModelName, strnlen(pdm->szModelName, DM_MODEL_NAME_SIZE), pszBuffer,
                         cch);
}

LONG DDIGetJobName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch)
{
    if (!pdm)
        return 0;
    LONG n = BlockText(pdm->hJobName, pszBuffer, cch);
    return n > 0 ? n : 0;
}

LONG DDIGetDevicePort(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch)
{
    if (!pdm || cch < 0)
        return 0;
    PRINTER_INFO_5W *p5 = (PRINTER_INFO_5W *)DRVLIB_GetPrinter(pdm->hPrinter, 5);
    if (!p5)
        return 0;
    LONG n = 0;
    if (p5->pPortName) {
        n = lstrlenW(p5->pPortName) + 1;
        if (pszBuffer && cch >= n)
            memcpy(pszBuffer, p5->pPortName, (size_t)n * sizeof(WCHAR));
    }
    DRVLIB_FreeBlock(p5);
    return n;
}

// Characters of a terminated text in a buffer of cch characters; cch when it has none.
static LONG BoundedLen(const WCHAR *p, LONG cch)
{
    LONG n = 0;
    while (n < cch && p[n])
        n++;
    return n;
}

LONG DDIGetUNCName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch)
{
    if (cch < 0)
        return 0;
    // A buffer of the call's own: two callers never see each other's port.
    WCHAR szPort[DDI_PORT_SIZE];
    const LONG n = DDIGetDevicePort(pdm, szPort, DDI_PORT_SIZE);
    if (n <= 0 || n > DDI_PORT_SIZE)
        return 0;
    if (szPort[0] == u'\\' && szPort[1] == u'\\') {
        if (pszBuffer && cch > 0)
            GetStringN(szPort, (size_t)(n - 1), pszBuffer, cch);
        return n;
    }
    WCHAR szRemote[DDI_PORT_SIZE];
    WCHAR *pOut = pszBuffer && cch > 0 ? pszBuffer : szRemote;
    DWORD cchOut = pszBuffer && cch > 0 ? (DWORD)cch : DDI_PORT_SIZE;
    DWORD cchGiven = cchOut;
    if (WNetGetConnectionW(szPort, pOut, &cchOut) != NO_ERROR)
        return 0;
    const LONG len = BoundedLen(pOut, (LONG)cchGiven);
    return len < (LONG)cchGiven ? len + 1 : 0;
}

LONG DDIGetPDDVersion(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch)
{
    return SECTINFO_GetStringA2W(pdm, pszBuffer, cch, 0, CFGSECT_PDD_VERSION);
}

// The description's path, or its file name alone, by the rules of DDIGetPDDPath.
static LONG PddPath(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, BOOL fNameOnly)
{
    if (!pdm || cch < 0)
        return 0;
    if (cch == 0)
        return DDI_PATH_QUERY;
    if (!pszBuffer)
        return 0;
    WCHAR szPath[CFG_PATH_SIZE] = {};
    if (!GetCfgFileName(pdm->hPrinter, pdm, szPath, CFG_PATH_SIZE))
        return 0;
    const WCHAR *p = szPath;
    if (fNameOnly)
        for (const WCHAR *q = szPath; *q; q++)
            if (*q == u'\\' || *q == u'/')
                p = q + 1;
    const LONG len = lstrlenW(p);
    if (cch < len + 1)
        return len + 1;
    memcpy(pszBuffer, p, (size_t)(len + 1) * sizeof(WCHAR));
    return len;
}

LONG DDIGetPDDName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch)
{
    return PddPath(pdm, pszBuffer, cch, TRUE);
}

LONG DDIGetPDDPath(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch)
{
    return PddPath(pdm, pszBuffer, cch, FALSE);
}
