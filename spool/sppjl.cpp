// The PJL job start and the language switch.
#include "spool/sppjl.h"
#include "pclxl/xlframe.h"
#include "pclxl/xlnoop.h"
#include "platform/kernel/platform.h"
#include "raster/rscolor.h"
#include "settings/callerid.h"
#include "settings/cfgcacheread.h"
#include "settings/devmode.h"
#include "spool/spdev.h"
#include "spool/sptext.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#define PJL_LINE_OFFSET 256       // lines are formatted in the text buffer past pending bytes
#define PJL_LINE_SIZE (SPL_TEXTBUF_SIZE - PJL_LINE_OFFSET)
#define PJL_NAME_BYTES 260        // the printer name in the resolution comment
#define PJL_APP_CCH 40            // characters of the application's name
#define PJL_JOBNAME_BYTES 99      // the job name, as a 100-byte buffer holds it
#define PJL_ORIENT_SIZE 256
#define PJL_RELEASE "040308"
#define PJL_SYSTEM "WinXP"

namespace {

void Line(_UMPDDATA *dev, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void Line(_UMPDDATA *dev, const char *fmt, ...)
{
    CHAR *psz = (CHAR *)dev->pTextBuf + PJL_LINE_OFFSET;
    va_list ap;
    va_start(ap, fmt);
    int cb = vsnprintf(psz, PJL_LINE_SIZE, fmt, ap);
    va_end(ap);
    if (cb > 0 && cb < PJL_LINE_SIZE)
        DevWrite(dev, psz, (DWORD)cb);
}

void Text(_UMPDDATA *dev, const char *psz)
{
    DevWrite(dev, psz, (DWORD)strlen(psz));
}

// Sanitised ANSI of at most cbMax bytes of the first cch units of a text.
void Ansi(LPCWSTR pwsz, DWORD cch, CHAR *psz, int cbMax)
{
    int cb = SPL_WideToAnsi(pwsz, cch, psz, cbMax);
    SPL_Sanitize(psz, cb);
}

void PJL_WriteEmulation(_UMPDDATA *dev)
{
    const PrivateDevmode *pdm = dev->pSettings;
    Text(dev, "@PJL COMMENT Quorlane ");
    Text(dev, PJL_EmulationName(pdm->wEmulation));
    Line(dev, " Driver Version %d.%d.%04d on %s\n", pdm->bDrvMajor, pdm->bDrvMinor,
         pdm->wDrvBuild, PJL_SYSTEM);
}

// The printer's whole name when it is kept beside the settings, else the DEVMODE's.
void PJL_WriteDriverName(_UMPDDATA *dev)
{
    const PrivateDevmode *pdm = dev->pSettings;
    CHAR szName[PJL_NAME_BYTES + 1];
    if (pdm->pszLongName) {
        Ansi(pdm->pszLongName, (DWORD)lstrlenW(pdm->pszLongName), szName, PJL_NAME_BYTES);
    } else {
        DWORD cch = 0;
        while (cch < CCHDEVICENAME && pdm->dmPublic.dmDeviceName[cch])
            cch++;
        Ansi(pdm->dmPublic.dmDeviceName, cch, szName, PJL_NAME_BYTES);
    }
    Line(dev, "@PJL COMMENT for %s at %d by %d DPI\n", szName, pdm->dmPublic.dmPrintQuality,
         pdm->dmPublic.dmYResolution);
}

void PJL_WritePDDVersion(_UMPDDATA *dev)
{
    CHAR szVersion[CFG_PDD_VERSION_SIZE + 1] = {};
    if (GetPDDVersionString(dev->pSettings, szVersion) <= 0 || !szVersion[0])
        return;
    SPL_Sanitize(szVersion, (int)strlen(szVersion));
    Line(dev, "@PJL COMMENT PDD Version: %s\n", szVersion);
}

void PJL_WriteBuildDate(_UMPDDATA *dev)
{
    Line(dev, "@PJL COMMENT Driver Release: %s\n", PJL_RELEASE);
}

// The application's file name, cut to PJL_APP_CCH characters; "<Unknown App>" without one.
void AppName(const CallerInfo *pInfo, CHAR *psz, int cbMax)
{
    WCHAR szName[CALLERID_PATHSIZE];
    DWORD cch = CALLERID_PATHSIZE;
    if (!CALLERID_GetModName(pInfo, szName, &cch) || !szName[0]) {
        lstrcpynA(psz, "<Unknown App>", cbMax + 1);
        return;
    }
    DWORD n = (DWORD)lstrlenW(szName);
    Ansi(szName, n < PJL_APP_CCH ? n : PJL_APP_CCH, psz, cbMax);
}

void PJL_WriteCallerInfo(_UMPDDATA *dev)
{
    CallerInfo *pInfo = CALLERID_InitAppInfo();
    if (!pInfo)
        return;
    CHAR szApp[2 * PJL_APP_CCH + 1];
    AppName(pInfo, szApp, 2 * PJL_APP_CCH);
    WORD w1 = 0, w2 = 0;
    if (CALLERID_GetAppVersion(pInfo, &w1, &w2, nullptr, nullptr))
        Line(dev, "@PJL COMMENT App Vers: %s %d.%d \n", szApp, w1, w2);
    else
        Line(dev, "@PJL COMMENT App Vers: %s <Unknown Version>\n", szApp);
    CALLERID_FreeAppInfo(pInfo);
}

void PJL_WriteJobName(_UMPDDATA *dev)
{
    CHAR szName[PJL_JOBNAME_BYTES + 1];
    if (SPL_BlockTextAnsi(dev->pSettings->hJobName, szName, PJL_JOBNAME_BYTES) > 0)
        Line(dev, "@PJL COMMENT Job Name: %s\n", szName);
}

// The description's orientation line is PJL by design: its bytes go as they are.
void PJL_WriteOrient(_UMPDDATA *dev)
{
    CHAR szOrient[PJL_ORIENT_SIZE] = {};
    LONG cb = GetPJLOrientString(dev->pSettings, szOrient, PJL_ORIENT_SIZE);
    if (cb > 0 && cb < PJL_ORIENT_SIZE)
        DevWrite(dev, szOrient, (DWORD)strnlen(szOrient, (size_t)cb));
}

}  // namespace

const CHAR *PJL_EmulationName(WORD wEmulation)
{
    switch (wEmulation & ~DMEMU_RENDERER) {
    case 0x0001: return "PCL5";
    case 0x0002: return "PCL5e";
    case 0x0004: return "PCL6";
    case 0x0008: return "GDI";
    case 0x0010: return "PS";
    case 0x8001: return "PCL5C";
    case 0x8002: return "PCL5eC";
    case 0x8004: return "PCL6C";
    case 0x8008: return "GDIC";
    case 0x8010: return "PSC";
    default: return "????";
    }
}

const CHAR *PJL_LanguageName(WORD wEmulation)
{
    switch (wEmulation & ~DMEMU_RENDERER) {
    case 0x0001:
    case 0x0002:
    case 0x8001:
    case 0x8002: return "PCL";
    case 0x0004:
    case 0x8004: return "PCLXL";
    default: return nullptr;
    }
}

void PJL_WriteDriverID(_UMPDDATA *dev)
{
    PJL_WriteEmulation(dev);
    PJL_WriteDriverName(dev);
    PJL_WritePDDVersion(dev);
    PJL_WriteBuildDate(dev);
    PJL_WriteCallerInfo(dev);
    PJL_WriteJobName(dev);
}

void PDL_WriteJobHeader(_UMPDDATA *dev)
{
    PrivateDevmode *pdm = dev->pSettings;
    PCL6_WriteStartJob(dev);
    PJL_WriteDriverID(dev);
    PJL_WriteOrient(dev);
    if ((pdm->wEmulation & DMEMU_COLOR) && DRVCC_AllObjectsGrayscale(pdm))
        PCL6_WritePDLGrayscaleOn(dev);
    PCL6_WritePJLResolution(dev, pdm->dmPublic.dmPrintQuality);
}

void PJL_WriteEnterPDL(_UMPDDATA *dev)
{
    if (const CHAR *pszLanguage = PJL_LanguageName(dev->pSettings->wEmulation))
        Line(dev, "@PJL ENTER LANGUAGE=%s\n", pszLanguage);
}

BOOL WritePDLEnterPCLXL(PXLDEV dev)
{
    PJL_WriteEnterPDL(static_cast<_UMPDDATA *>(dev));
    return TRUE;
}
