// An application's DeviceCapabilities queries.
#include "ui/uidevcaps.h"

#include "platform/kernel/platform.h"
#include "platform/spooler/plat_spool.h"
#include "settings/cfgcache.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "settings/oemhooks.h"
#include "settings/paperid.h"
#include "ui/envinput.h"
#include "ui/uicfgflags.h"
#include "ui/uicfglists.h"
#include "ui/uicfgvalues.h"

#include <limits.h>
#include <string.h>

#define DEVCAPS_NONE ((DWORD)-1)
// What DC_TRUETYPE reports for a DEVMODE with a TrueType option: download and substitute.
#define DEVCAPS_TRUETYPE (DCTT_DOWNLOAD | DCTT_SUBDEV)
#define DEVCAPS_ORIENTATION 90
#define DEVCAPS_COPIES 9999

static const DWORD kNupList[DEVCAPS_NUP_COUNT] = {1, 2, 4, 6, 9, 16};

// 1/720 inch to 0.1 mm.
static LONG TenthsMm(LONG v)
{
    return v * 254 / 720;
}

LONG GetNupList(PrivateDevmode *, DWORD *pOutput)
{
    if (pOutput)
        memcpy(pOutput, kNupList, sizeof kNupList);
    return DEVCAPS_NUP_COUNT;
}

LONG GetPagesPerMinute(PrivateDevmode *pdm)
{
    const LONG r = GetPrintRate(pdm);
    return r ? r : -1;
}

LONG GetPersonality(PrivateDevmode *)
{
    return -1;
}

DWORD CalcMinMaxExtent(PrivateDevmode *pdm, HANDLE hPrinter, WORD iDevCap)
{
    DWORD cForms = 0;
    FORM_INFO_1W *pForms = GetDatabaseForms(hPrinter, &cForms);
    if (!pForms)
        return 0;
    (void)RetrieveDeviceInfo(pdm, nullptr);
    LONG minW = LONG_MAX, minL = LONG_MAX, maxW = 0, maxL = 0;
    BOOL fMatched = FALSE;
    for (DWORD i = 0; i < cForms; i++) {
        const FORM_INFO_1W &f = pForms[i];
        if (FormSupportedOnPrinter(pdm->hCfg, &f) < 0)
            continue;
        fMatched = TRUE;
        minW = f.Size.cx < minW ? f.Size.cx : minW;
        minL = f.Size.cy < minL ? f.Size.cy : minL;
        maxW = f.Size.cx > maxW ? f.Size.cx : maxW;
        maxL = f.Size.cy > maxL ? f.Size.cy : maxL;
    }
    DRVLIB_FreeBlock(pForms);
    // No form of the printer's papers gives no extent at all, rather than a minimum of the
    // starting value that no paper has.
    if (!fMatched)
        return 0;
    const LONG w = iDevCap == DC_MINEXTENT ? minW : maxW, l = iDevCap == DC_MINEXTENT ? minL : maxL;
    return (DWORD)(l / 100 & 0xFFFF) << 16 | (DWORD)(w / 100 & 0xFFFF);
}

namespace {

// A list capability: the list's count without an output; with one, the entries written, at
// most the count read first, so the output never gets more than the answer says.
DWORD PaperIds(PrivateDevmode *pdm, LPVOID pv)
{
    const LONG n = GetPaperList(pdm, nullptr, nullptr, nullptr, nullptr, 0);
    if (!pv || n <= 0)
        return (DWORD)n;
    const LONG m = GetPaperList(pdm, (SHORT *)pv, nullptr, nullptr, nullptr, n);
    return (DWORD)(m < n ? m : n);
}

DWORD PaperNames(PrivateDevmode *pdm, LPVOID pv)
{
    const LONG n = GetPaperList(pdm, nullptr, nullptr, nullptr, nullptr, 0);
    if (!pv || n <= 0)
        return (DWORD)n;
    const LONG m = GetPaperList(pdm, nullptr, nullptr, (LPWSTR)pv, nullptr, n);
    return (DWORD)(m < n ? m : n);
}

// Width and length pairs in 0.1 mm; a count of 0 when the sizes cannot be had.
DWORD PaperSizes(PrivateDevmode *pdm, LPVOID pv)
{
    const LONG n = GetPaperList(pdm, nullptr, nullptr, nullptr, nullptr, 0);
    if (!pv || n <= 0)
        return (DWORD)n;
    LONG *sizes = (LONG *)DRVLIB_AllocBlock((DWORD)n * 2 * sizeof(LONG));
    if (!sizes)
        return 0;
    LONG m = GetPaperList(pdm, nullptr, sizes, nullptr, nullptr, n);
    m = m < n ? m : n;
    for (LONG i = 0; i < m; i++) {
        const LONG pair[2] = {TenthsMm(sizes[2 * i]), TenthsMm(sizes[2 * i + 1])};
        memcpy((BYTE *)pv + (size_t)i * sizeof pair, pair, sizeof pair);
    }
    DRVLIB_FreeBlock(sizes);
    return (DWORD)m;
}

DWORD Bins(PrivateDevmode *pdm, LPVOID pv, BOOL fNames)
{
    const LONG n = GetBinList(pdm, nullptr, nullptr, nullptr, 0);
    if (!pv || n <= 0)
        return (DWORD)n;
    const LONG m = fNames ? GetBinList(pdm, nullptr, (LPWSTR)pv, nullptr, n)
                          : GetBinList(pdm, (SHORT *)pv, nullptr, nullptr, n);
    return (DWORD)(m < n ? m : n);
}

DWORD Resolutions(PrivateDevmode *pdm, LPVOID pv)
{
    const LONG n = GetResList(pdm, nullptr, nullptr, nullptr, 0);
    if (!pv || n <= 0)
        return (DWORD)n;
    const LONG m = GetResList(pdm, (LONG *)pv, nullptr, nullptr, n);
    return (DWORD)(m < n ? m : n);
}

// The configuration's answer to a capability the plug-in left; lPlugin is what the plug-in
// gave all the same.
DWORD Answer(PrivateDevmode *pdm, HANDLE hPrinter, WORD iDevCap, LPVOID pv, LONG lPlugin)
{
    const DEVMODEW &d = pdm->dmPublic;
    switch (iDevCap) {
    case DC_FIELDS:
        return d.dmFields;
    case DC_PAPERS:
        return PaperIds(pdm, pv);
    case DC_PAPERSIZE:
        return PaperSizes(pdm, pv);
    case DC_MINEXTENT:
    case DC_MAXEXTENT:
        return CalcMinMaxExtent(pdm, hPrinter, iDevCap);
    case DC_BINS:
        return Bins(pdm, pv, FALSE);
    case DC_BINNAMES:
        return Bins(pdm, pv, TRUE);
    case DC_DUPLEX:
        return d.dmDuplex != 0;
    case DC_SIZE:
        return d.dmSize;
    case DC_EXTRA:
        return d.dmDriverExtra;
    case DC_VERSION:
        return d.dmSpecVersion;
    case DC_DRIVER:
        return d.dmDriverVersion;
    case DC_ENUMRESOLUTIONS:
        return Resolutions(pdm, pv);
    case DC_FILEDEPENDENCIES:
        // No dependent files: the answer promises the output no room, so nothing is written.
        return 0;
    case DC_TRUETYPE:
        return (d.dmFields & DM_TTOPTION) ? DEVCAPS_TRUETYPE : 0;
    case DC_PAPERNAMES:
    case DC_MEDIAREADY:
        return PaperNames(pdm, pv);
    case DC_ORIENTATION:
        return DEVCAPS_ORIENTATION;
    case DC_COPIES:
        return DEVCAPS_COPIES;
    case DC_COLLATE:
        return d.dmCollate == DMCOLLATE_TRUE;
    case DC_PERSONALITY:
        return (DWORD)GetPersonality(pdm);
    case DC_PRINTRATE:
    case DC_PRINTRATEPPM:
        return (DWORD)GetPagesPerMinute(pdm);
    case DC_PRINTRATEUNIT:
        return GetPagesPerMinute(pdm) != -1 ? PRINTRATEUNIT_PPM : DEVCAPS_NONE;
    case DC_PRINTERMEM:
        return (DWORD)lPlugin;
    case DC_STAPLE:
        return (DWORD)GetStapler(pdm);
    case DC_COLORDEVICE:
        return (DWORD)GetColorSpecified(pdm);
    case DC_NUP:
        return (DWORD)GetNupList(pdm, (DWORD *)pv);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return DEVCAPS_NONE;
    }
}

}  // namespace

DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap, LPVOID pvOutput,
                                   DEVMODEW *pDevMode)
{
    PrivateDevmode *pdm = ENV_CreateInputDMExt(pDevMode, hPrinter, pDeviceName, INPUTDM_FULL, nullptr);
    if (!pdm) {
        SetLastError(ERROR_GEN_FAILURE);
        return DEVCAPS_NONE;
    }
    ENV_SetCustDataPtr(pdm);
    INT fHandled = 0;
    const LONG lPlugin = OEMDevCaps(pDeviceName, nullptr, iDevCap, pvOutput, pdm, &fHandled);
    const DWORD r = fHandled ? (DWORD)lPlugin : Answer(pdm, hPrinter, iDevCap, pvOutput, lPlugin);
    ENV_FreeDevmode(pdm);
    return r;
}
