// Readers of single values of the configuration.
#include "ui/uicfgvalues.h"

#include "platform/spooler/plat_spool.h"
#include "settings/cfgcache.h"
#include "settings/cfglock.h"
#include "settings/cfgsect.h"
#include "settings/devmode.h"

// Language-level bits that the emulation word does not carry.
#define LEVEL_NOT_EMULATION 0x3000

LONG IsColorDevice(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return 0;
    LONG r = (p->CfgLanguageLevel & DMEMU_COLOR) ? DMEMU_COLOR : 0;
    ReleaseCFGHandle(pdm->hCfg);
    return r;
}

LONG GetDefaultEmulation(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return 0;
    LONG r = p->CfgLanguageLevel & ~LEVEL_NOT_EMULATION;
    const SectInfo &s = p->CfgSections[CFGSECT_ADS_RENDERER];
    if (s.hData && s.nLength > 0)
        r |= DMEMU_RENDERER;
    ReleaseCFGHandle(pdm->hCfg);
    return r;
}

LONG GetDefaultFontSize(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return 0;
    LONG r = p->CfgFontPitch;
    ReleaseCFGHandle(pdm->hCfg);
    return r;
}

LONG GetPrintRate(PrivateDevmode *pdm)
{
    CfgInfo *p = CfgLockAttached(pdm);
    if (!p)
        return 0;
    LONG r = p->CfgThroughput;
    ReleaseCFGHandle(pdm->hCfg);
    return r;
}

// The default entry of a 16-bit list; *pfListed tells whether the list has a block.
static LONG DefaultWord(PrivateDevmode *pdm, LONG k, BOOL *pfListed)
{
    *pfListed = FALSE;
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return 0;
    const SectInfo &s = p->CfgSections[k];
    SHORT v = 0;
    if (s.hData && s.nLength > 0) {
        *pfListed = TRUE;
        (void)CfgReadWord(p, k, s.nDefault, &v);  // 0 when the default is not an entry
    }
    ReleaseCFGHandle(pdm->hCfg);
    return v;
}

LONG GetDefaultFontMapping(PrivateDevmode *pdm)
{
    BOOL fListed;
    LONG v = DefaultWord(pdm, CFGSECT_FONTMAP_ID, &fListed);
    if (fListed || !pdm)
        return v;
    const WORD w = pdm->wEmulation & ~DMEMU_RENDERER;
    return w == DMEMU_GDI || w == (DMEMU_COLOR | DMEMU_GDI) ? 4 : 0;
}

LONG GetDefaultDownloadMethod(PrivateDevmode *pdm)
{
    BOOL fListed;
    return DefaultWord(pdm, CFGSECT_TTDL_ID, &fListed);
}

BOOL GetCustPaperLimits(PrivateDevmode *pdm, LONG kind, LONG *pMinWidth, LONG *pMinLength,
                        LONG *pMaxWidth, LONG *pMaxLength, LONG *pDefWidth, LONG *pDefLength)
{
    CfgInfo *p = CfgLockCurrent(pdm);
    if (!p)
        return FALSE;
    const CustomSizeRecord &r = kind == CUSTSIZE_PRINT   ? p->CfgCustomPrint
                                : kind == CUSTSIZE_COVER ? p->CfgCustomCover
                                                         : p->CfgCustomPaper;
    const BOOL fDeclared = r.iPaperA != -1;
    const LONG v[6] = {r.lMinWidth, r.lMinLength, r.lMaxWidth, r.lMaxLength, r.lDefWidth, r.lDefLength};
    LONG *out[6] = {pMinWidth, pMinLength, pMaxWidth, pMaxLength, pDefWidth, pDefLength};
    for (int i = 0; i < 6; i++)
        if (out[i])
            *out[i] = fDeclared ? v[i] : 0;
    ReleaseCFGHandle(pdm->hCfg);
    return TRUE;
}

BOOL IsCustomPaperID(LONG id)
{
    return (SHORT)id == DMPAPER_USER;
}

LONG PickDefaultHTPatSize(LONG xdpi, LONG ydpi, BOOL fReduce)
{
    static const struct {
        LONG dpi, size;
    } kSteps[] = {{2400, 15}, {1800, 13}, {1200, 11}, {900, 9}, {400, 7}, {180, 5}};
    const LONG m = xdpi < ydpi ? xdpi : ydpi;
    LONG size = 3;
    for (const auto &s : kSteps)
        if (m >= s.dpi) {
            size = s.size;
            break;
        }
    return fReduce ? size - 2 : size;
}

DWORD NTGetPrinterData(HANDLE hPrinter, LPCWSTR pszValueName, LPDWORD pdwType, LPBYTE pData,
                       DWORD cbData, LPDWORD pcbNeeded)
{
    return GetPrinterDataW(hPrinter, pszValueName, pdwType, pData, cbData, pcbNeeded);
}
