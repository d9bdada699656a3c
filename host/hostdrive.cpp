// The host's driving of a graphics module through its exported entry points and its hook
// table, in the order the graphics engine uses.
#include "host/hostdrive.h"
#include "platform/engine/plat_enghost.h"
#include "platform/kernel/plat_kernel.h"

#include <string.h>

#include <algorithm>

namespace {

constexpr ULONG kMaxBands = 100000; // a module that never ends its bands is stopped here
constexpr size_t kGuard = 16;
constexpr BYTE kGuardByte = 0xCD;

PFN Hook(const HOST_DRIVER *pDrv, ULONG iFunc)
{
    return iFunc < INDEX_LAST ? pDrv->aHooks[iFunc] : nullptr;
}

void Note(HOST_DRIVER *pDrv, ULONG iFunc, ULONG_PTR result)
{
    pDrv->calls.push_back(HOST_HOOKCALL{iFunc, result, FALSE});
}

BOOL Failed(HOST_DRIVER *pDrv, const std::string &what)
{
    pDrv->failure = what;
    return FALSE;
}

BOOL HookFailed(HOST_DRIVER *pDrv, ULONG iFunc)
{
    return Failed(pDrv, HOST_HookName(iFunc) + " failed (error " + std::to_string(GetLastError()) + ")");
}

BOOL Guarded(const std::vector<BYTE> &buf, size_t cb)
{
    for (size_t i = cb; i < buf.size(); i++)
        if (buf[i] != kGuardByte)
            return FALSE;
    return TRUE;
}

// A PDEV from the module, with its capabilities, for the given settings. The module must
// stay within the sizes it is given.
DHPDEV EnablePdev(HOST_DRIVER *pDrv, HDEV hdev, const DEVMODEW *pdm, HOST_DC *pDC, ULONG cjGdi, ULONG cjDev)
{
    PFN pfn = Hook(pDrv, INDEX_DrvEnablePDEV);
    if (!pfn) {
        Failed(pDrv, "the module has no DrvEnablePDEV");
        return nullptr;
    }
    cjGdi = cjGdi ? cjGdi : (ULONG)sizeof(GDIINFO);
    cjDev = cjDev ? cjDev : (ULONG)sizeof(DEVINFO);
    // Room for whole records and guard bytes past them, so a module that writes more than it
    // was given is caught, not let loose on other memory.
    std::vector<BYTE> gdi(std::max<size_t>(cjGdi, sizeof(GDIINFO)) + kGuard, kGuardByte);
    std::vector<BYTE> dev(std::max<size_t>(cjDev, sizeof(DEVINFO)) + kGuard, kGuardByte);
    memset(gdi.data(), 0, cjGdi);
    memset(dev.data(), 0, cjDev);
    HSURF patterns[HS_DDI_MAX];
    for (HSURF &h : patterns)
        h = (HSURF)(UINT_PTR)0xDEAD0000; // the module is to clear them: it supplies none
    std::u16string name = pDC->deviceName, port = pDC->logAddress;
    DHPDEV dhpdev = PLAT_HookCast<PFN_DrvEnablePDEV>(pfn)(
        const_cast<DEVMODEW *>(pdm), pDC->logAddress.empty() ? nullptr : port.data(), HS_DDI_MAX, patterns,
        cjGdi, (ULONG *)gdi.data(), cjDev, (DEVINFO *)dev.data(), hdev, name.data(), pDC->hPrinter);
    Note(pDrv, INDEX_DrvEnablePDEV, (ULONG_PTR)dhpdev);
    if (!dhpdev) {
        HookFailed(pDrv, INDEX_DrvEnablePDEV);
        return nullptr;
    }
    if (!Guarded(gdi, cjGdi) || !Guarded(dev, cjDev)) {
        // Memory past what the module was given is not its own: it must not stay enabled.
        if (PFN dis = Hook(pDrv, INDEX_DrvDisablePDEV)) {
            PLAT_HookCast<PFN_DrvDisablePDEV>(dis)(dhpdev);
            Note(pDrv, INDEX_DrvDisablePDEV, 0);
        }
        Failed(pDrv, "DrvEnablePDEV wrote past the GDIINFO or DEVINFO it was given");
        return nullptr;
    }
    memset(&pDC->gdi, 0, sizeof pDC->gdi);
    memset(&pDC->devinfo, 0, sizeof pDC->devinfo);
    memcpy(&pDC->gdi, gdi.data(), cjGdi < sizeof pDC->gdi ? cjGdi : sizeof pDC->gdi);
    memcpy(&pDC->devinfo, dev.data(), cjDev < sizeof pDC->devinfo ? cjDev : sizeof pDC->devinfo);
    return dhpdev;
}

void DisablePdev(HOST_DRIVER *pDrv, DHPDEV dhpdev)
{
    if (PFN pfn = Hook(pDrv, INDEX_DrvDisablePDEV)) {
        PLAT_HookCast<PFN_DrvDisablePDEV>(pfn)(dhpdev);
        Note(pDrv, INDEX_DrvDisablePDEV, 0);
    }
}

void DisableSurface(HOST_DRIVER *pDrv, DHPDEV dhpdev)
{
    if (PFN pfn = Hook(pDrv, INDEX_DrvDisableSurface)) {
        PLAT_HookCast<PFN_DrvDisableSurface>(pfn)(dhpdev);
        Note(pDrv, INDEX_DrvDisableSurface, 0);
    }
}

// DrvCompletePDEV and DrvEnableSurface; the surface must be associated with the device.
BOOL CompleteAndEnableSurface(HOST_DRIVER *pDrv, HDEV hdev, DHPDEV dhpdev, HSURF *phsurf,
                              PLAT_SURFINFO *pInfo)
{
    if (PFN pfn = Hook(pDrv, INDEX_DrvCompletePDEV)) {
        PLAT_HookCast<PFN_DrvCompletePDEV>(pfn)(dhpdev, hdev);
        Note(pDrv, INDEX_DrvCompletePDEV, 0);
    }
    PFN pfn = Hook(pDrv, INDEX_DrvEnableSurface);
    if (!pfn)
        return Failed(pDrv, "the module has no DrvEnableSurface");
    HSURF hsurf = PLAT_HookCast<PFN_DrvEnableSurface>(pfn)(dhpdev);
    Note(pDrv, INDEX_DrvEnableSurface, (ULONG_PTR)hsurf);
    if (!hsurf)
        return HookFailed(pDrv, INDEX_DrvEnableSurface);
    if (!PLAT_EngGetSurfaceInfo(hsurf, pInfo) || !pInfo->fAssociated || pInfo->hdev != hdev) {
        DisableSurface(pDrv, dhpdev);
        return Failed(pDrv, "DrvEnableSurface gave a surface that is not associated with the device");
    }
    *phsurf = hsurf;
    return TRUE;
}

// The palette of the device's colours: the module's own when it made a usable one.
HPALETTE DevicePalette(HOST_DC *pDC)
{
    XLATEOBJ *probe =
        pDC->devinfo.hpalDefault ? PLAT_EngCreateXlate(pDC->hpalOwn, pDC->devinfo.hpalDefault) : nullptr;
    if (!probe)
        return pDC->hpalOwn;
    PLAT_EngDeleteXlate(probe);
    return pDC->devinfo.hpalDefault;
}

BOOL DrawAll(HOST_DC *pDC, const HOST_DOCUMENT *pDoc, const HOST_PAGE *pPage, POINTL ptlBand)
{
    HOST_DRAW &d = pDC->draw;
    d.pDoc = pDoc;
    d.ptlBand = ptlBand;
    BOOL ok = TRUE;
    for (const HOST_ITEM &item : pPage->items)
        ok = HOST_DrawItem(&d, *pPage, item) && ok;
    HOST_DrawEndBand(&d);
    return ok;
}

} // namespace

BOOL HOST_LoadDriver(LPCWSTR pwszModule, HOST_DRIVER **ppDrv, std::string *pFailure)
{
    if (!ppDrv)
        return FALSE;
    *ppDrv = nullptr;
    HMODULE h = LoadLibraryW(pwszModule);
    if (!h) {
        if (pFailure)
            *pFailure = "cannot load the graphics module (error " + std::to_string(GetLastError()) + ")";
        return FALSE;
    }
    auto enable = PLAT_ProcCast<PFN_DrvEnableDriver>(GetProcAddress(h, "DrvEnableDriver"));
    auto query = PLAT_ProcCast<PFN_DrvQueryDriverInfo>(GetProcAddress(h, "DrvQueryDriverInfo"));
    HOST_DRIVER *pDrv = new HOST_DRIVER{};
    pDrv->hModule = h;
    DWORD mode = 0, needed = 0;
    pDrv->fUserMode = query && query(DRVQUERY_USERMODE, &mode, sizeof mode, &needed) && mode == 1;
    BOOL ok = enable && enable(ENGINE_VERSION_XP, sizeof(DRVENABLEDATA), &pDrv->ded);
    if (!ok) {
        if (pFailure)
            *pFailure = enable ? "DrvEnableDriver failed (error " + std::to_string(GetLastError()) + ")"
                               : "the module does not export DrvEnableDriver";
        FreeLibrary(h);
        delete pDrv;
        return FALSE;
    }
    // The table as handed over; an index given twice keeps its first row.
    ULONG c = pDrv->ded.pdrvfn ? pDrv->ded.c : 0;
    for (ULONG i = 0; i < c && i < 4 * INDEX_LAST; i++) {
        const DRVFN &fn = pDrv->ded.pdrvfn[i];
        if (fn.iFunc < INDEX_LAST && !pDrv->aHooks[fn.iFunc])
            pDrv->aHooks[fn.iFunc] = fn.pfn;
    }
    *ppDrv = pDrv;
    return TRUE;
}

void HOST_UnloadDriver(HOST_DRIVER *pDrv)
{
    if (!pDrv)
        return;
    PFN pfn = Hook(pDrv, INDEX_DrvDisableDriver);
    auto disable =
        pfn ? PLAT_HookCast<PFN_DrvDisableDriver>(pfn)
            : PLAT_ProcCast<PFN_DrvDisableDriver>(GetProcAddress(pDrv->hModule, "DrvDisableDriver"));
    if (disable) {
        disable();
        Note(pDrv, INDEX_DrvDisableDriver, 0);
    }
    FreeLibrary(pDrv->hModule);
    delete pDrv;
}

BOOL HOST_CreateDC(HOST_DRIVER *pDrv, const HOST_DCPARAMS *pParams, HOST_DC **ppDC)
{
    if (!pDrv || !pParams || !ppDC)
        return FALSE;
    *ppDC = nullptr;
    HOST_DC *pDC = new HOST_DC{};
    pDC->pDrv = pDrv;
    pDC->deviceName = pParams->pwszDeviceName ? pParams->pwszDeviceName : u"";
    pDC->logAddress = pParams->pwszLogAddress ? pParams->pwszLogAddress : u"";
    pDC->hPrinter = pParams->hPrinter;
    pDC->hdev = PLAT_EngCreateDevice(&pDrv->ded);
    if (!pDC->hdev) {
        delete pDC;
        return Failed(pDrv, "cannot make the device");
    }
    pDC->dhpdev = EnablePdev(pDrv, pDC->hdev, pParams->pdm, pDC, pParams->cjGdiInfo, pParams->cjDevInfo);
    if (!pDC->dhpdev) {
        PLAT_EngDeleteDevice(pDC->hdev);
        delete pDC;
        return FALSE;
    }
    PLAT_EngSetDevicePdev(pDC->hdev, pDC->dhpdev);
    if (!CompleteAndEnableSurface(pDrv, pDC->hdev, pDC->dhpdev, &pDC->hsurf, &pDC->surf)) {
        DisablePdev(pDrv, pDC->dhpdev);
        PLAT_EngDeleteDevice(pDC->hdev);
        delete pDC;
        return FALSE;
    }
    pDC->pso = EngLockSurface(pDC->hsurf);
    pDC->hpalOwn = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    HOST_DRAW &d = pDC->draw;
    d.pHooks = pDrv->aHooks;
    d.flHooks = pDC->surf.flHooks;
    d.pso = pDC->pso;
    d.hdev = pDC->hdev;
    d.pCalls = &pDrv->calls;
    d.pFailure = &pDrv->failure;
    d.hpalDevice = DevicePalette(pDC);
    *ppDC = pDC;
    return TRUE;
}

BOOL HOST_ResetDC(HOST_DC *pDC, const DEVMODEW *pdmNew)
{
    if (!pDC)
        return FALSE;
    HOST_DRIVER *pDrv = pDC->pDrv;
    HDEV hdevNew = PLAT_EngCreateDevice(&pDrv->ded);
    if (!hdevNew)
        return Failed(pDrv, "cannot make the device");
    GDIINFO gdiOld = pDC->gdi;
    DEVINFO devOld = pDC->devinfo;
    DHPDEV dhpdevNew = EnablePdev(pDrv, hdevNew, pdmNew, pDC, 0, 0);
    if (!dhpdevNew) {
        pDC->gdi = gdiOld;
        pDC->devinfo = devOld;
        PLAT_EngDeleteDevice(hdevNew);
        return FALSE;
    }
    PLAT_EngSetDevicePdev(hdevNew, dhpdevNew);
    if (PFN pfn = Hook(pDrv, INDEX_DrvResetPDEV)) {
        BOOL ok = PLAT_HookCast<PFN_DrvResetPDEV>(pfn)(pDC->dhpdev, dhpdevNew);
        Note(pDrv, INDEX_DrvResetPDEV, (ULONG_PTR)ok);
        if (!ok) {
            HookFailed(pDrv, INDEX_DrvResetPDEV);
            DisablePdev(pDrv, dhpdevNew);
            PLAT_EngDeleteDevice(hdevNew);
            pDC->gdi = gdiOld;
            pDC->devinfo = devOld;
            return FALSE;
        }
    }
    HSURF hsurfNew = nullptr;
    PLAT_SURFINFO info = {};
    if (!CompleteAndEnableSurface(pDrv, hdevNew, dhpdevNew, &hsurfNew, &info)) {
        DisablePdev(pDrv, dhpdevNew);
        PLAT_EngDeleteDevice(hdevNew);
        pDC->gdi = gdiOld;
        pDC->devinfo = devOld;
        return FALSE;
    }
    // The old PDEV goes; its surface's objects (brushes realized for it) go first.
    HOST_DrawReset(&pDC->draw);
    EngUnlockSurface(pDC->pso);
    DisableSurface(pDrv, pDC->dhpdev);
    DisablePdev(pDrv, pDC->dhpdev);
    PLAT_EngDeleteDevice(pDC->hdev);
    pDC->hdev = hdevNew;
    pDC->dhpdev = dhpdevNew;
    pDC->hsurf = hsurfNew;
    pDC->surf = info;
    pDC->pso = EngLockSurface(hsurfNew);
    pDC->draw.flHooks = info.flHooks;
    pDC->draw.pso = pDC->pso;
    pDC->draw.hdev = hdevNew;
    pDC->draw.hpalDevice = DevicePalette(pDC);
    return TRUE;
}

void HOST_DeleteDC(HOST_DC *pDC)
{
    if (!pDC)
        return;
    HOST_DrawReset(&pDC->draw);
    EngUnlockSurface(pDC->pso);
    DisableSurface(pDC->pDrv, pDC->dhpdev);
    DisablePdev(pDC->pDrv, pDC->dhpdev);
    PLAT_EngDeleteDevice(pDC->hdev);
    if (pDC->hpalOwn)
        EngDeletePalette(pDC->hpalOwn);
    delete pDC;
}

BOOL HOST_StartDoc(HOST_DC *pDC, const HOST_DOCUMENT *pDoc, DWORD dwJobId)
{
    if (!pDC || !pDoc)
        return FALSE;
    HOST_DRIVER *pDrv = pDC->pDrv;
    PFN pfn = Hook(pDrv, INDEX_DrvStartDoc);
    if (!pfn)
        return Failed(pDrv, "the module has no DrvStartDoc");
    std::u16string name = pDoc->name;
    BOOL ok = PLAT_HookCast<PFN_DrvStartDoc>(pfn)(pDC->pso, name.empty() ? nullptr : name.data(), dwJobId);
    Note(pDrv, INDEX_DrvStartDoc, (ULONG_PTR)ok);
    pDC->fInDoc = ok;
    return ok || HookFailed(pDrv, INDEX_DrvStartDoc);
}

BOOL HOST_PrintPage(HOST_DC *pDC, const HOST_DOCUMENT *pDoc, const HOST_PAGE *pPage)
{
    if (!pDC || !pDoc || !pPage)
        return FALSE;
    HOST_DRIVER *pDrv = pDC->pDrv;
    // Not done until it ends: a page that cannot start leaves the document to be aborted.
    pDC->fPageDone = FALSE;
    PFN start = Hook(pDrv, INDEX_DrvStartPage);
    if (!start)
        return Failed(pDrv, "the module has no DrvStartPage");
    BOOL ok = PLAT_HookCast<PFN_DrvStartPage>(start)(pDC->pso);
    Note(pDrv, INDEX_DrvStartPage, (ULONG_PTR)ok);
    if (!ok)
        return HookFailed(pDrv, INDEX_DrvStartPage);
    pDC->bands.clear();
    BOOL drawn = TRUE;
    if (!pDC->surf.fBanding) {
        drawn = DrawAll(pDC, pDoc, pPage, POINTL{0, 0});
        PFN send = Hook(pDrv, INDEX_DrvSendPage);
        if (!send)
            return Failed(pDrv, "the module has no DrvSendPage");
        ok = PLAT_HookCast<PFN_DrvSendPage>(send)(pDC->pso);
        Note(pDrv, INDEX_DrvSendPage, (ULONG_PTR)ok);
        pDC->fPageDone = ok;
        return ok ? drawn : HookFailed(pDrv, INDEX_DrvSendPage);
    }
    // A banding surface: the page is drawn once a band, moved so that the band's origin is the
    // surface's top left; the module's DrvNextBand ends each band and names the next.
    PFN startBand = Hook(pDrv, INDEX_DrvStartBanding), nextBand = Hook(pDrv, INDEX_DrvNextBand);
    if (!startBand || !nextBand)
        return Failed(pDrv, "the surface is marked for banding but the module has no banding hooks");
    POINTL ptl = {0, 0};
    ok = PLAT_HookCast<PFN_DrvStartBanding>(startBand)(pDC->pso, &ptl);
    Note(pDrv, INDEX_DrvStartBanding, (ULONG_PTR)ok);
    if (!ok)
        return HookFailed(pDrv, INDEX_DrvStartBanding);
    for (ULONG n = 0; ptl.x != -1 || ptl.y != -1; n++) {
        if (n >= kMaxBands)
            return Failed(pDrv, "DrvNextBand never ended the page");
        pDC->bands.push_back(ptl);
        drawn = DrawAll(pDC, pDoc, pPage, ptl) && drawn;
        ok = PLAT_HookCast<PFN_DrvNextBand>(nextBand)(pDC->pso, &ptl);
        Note(pDrv, INDEX_DrvNextBand, (ULONG_PTR)ok);
        if (!ok)
            return HookFailed(pDrv, INDEX_DrvNextBand);
    }
    pDC->fPageDone = TRUE;
    return drawn;
}

BOOL HOST_EndDoc(HOST_DC *pDC, FLONG fl)
{
    if (!pDC)
        return FALSE;
    HOST_DRIVER *pDrv = pDC->pDrv;
    PFN pfn = Hook(pDrv, INDEX_DrvEndDoc);
    BOOL ok = pfn && PLAT_HookCast<PFN_DrvEndDoc>(pfn)(pDC->pso, fl);
    if (pfn)
        Note(pDrv, INDEX_DrvEndDoc, (ULONG_PTR)ok);
    pDC->fInDoc = FALSE;
    HOST_DrawReset(&pDC->draw); // the document's fonts, brushes and bitmaps
    if (!pfn)
        return Failed(pDrv, "the module has no DrvEndDoc");
    return ok || HookFailed(pDrv, INDEX_DrvEndDoc);
}

ULONG HOST_Escape(HOST_DC *pDC, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut)
{
    if (!pDC)
        return 0;
    PFN pfn = Hook(pDC->pDrv, INDEX_DrvEscape);
    if (!pfn) {
        Failed(pDC->pDrv, "the module has no DrvEscape");
        return 0;
    }
    ULONG r = PLAT_HookCast<PFN_DrvEscape>(pfn)(pDC->pso, iEsc, cjIn, pvIn, cjOut, pvOut);
    Note(pDC->pDrv, INDEX_DrvEscape, r);
    return r;
}

BOOL HOST_PrintDocument(HOST_DC *pDC, const HOST_DOCUMENT *pDoc, DWORD dwJobId)
{
    if (!HOST_StartDoc(pDC, pDoc, dwJobId))
        return FALSE;
    // Drawing that fails leaves the rest of the document to print; a page that cannot start or
    // end aborts it.
    BOOL ok = TRUE, aborted = FALSE;
    for (size_t i = 0; i < pDoc->pages.size() && !aborted; i++) {
        ok = HOST_PrintPage(pDC, pDoc, &pDoc->pages[i]) && ok;
        aborted = !pDC->fPageDone;
    }
    std::string failure = pDC->pDrv->failure;
    BOOL ended = HOST_EndDoc(pDC, aborted ? ED_ABORTDOC : 0);
    if (!ok)
        pDC->pDrv->failure = failure; // the first failure is the one to tell
    return ok && ended;
}
