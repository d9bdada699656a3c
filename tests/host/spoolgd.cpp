// A graphics module for ktqprint's tests that writes to the printer: a line for each document
// and page hook, with the spooler's WritePrinter on the printer handle it was enabled with, as
// the real module writes its job. It hooks no drawing. SPOOLGD_FAIL=Hook:n makes the n-th call
// of that hook fail with ERROR_NOT_ENOUGH_MEMORY.
#include "platform/engine/plat_ddihook.h"
#include "platform/kernel/platform.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

struct Pdev {
    HDEV hdev;
    HSURF hsurf;
    HANDLE hPrinter;
    ULONG cPages;
};

ULONG gCalls[INDEX_LAST];

// Counts a call of the hook; TRUE when this one is to fail.
BOOL Fails(ULONG iFunc, const char *name)
{
    ULONG n = iFunc < INDEX_LAST ? ++gCalls[iFunc] : 0;
    const char *fail = getenv("SPOOLGD_FAIL");
    size_t len = strlen(name);
    if (!fail || strncmp(fail, name, len) != 0 || fail[len] != ':' ||
        strtoul(fail + len + 1, nullptr, 10) != n)
        return FALSE;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return TRUE;
}

BOOL Put(const Pdev *p, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
BOOL Put(const Pdev *p, const char *fmt, ...)
{
    char line[256];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    DWORD written = 0;
    return n > 0 && WritePrinter(p->hPrinter, line, (DWORD)strlen(line), &written);
}

Pdev *PdevOf(SURFOBJ *pso)
{
    return pso ? (Pdev *)pso->dhpdev : nullptr;
}

DHPDEV WINAPI EnablePDEV(DEVMODEW *, LPWSTR, ULONG cPat, HSURF *phsurfPatterns, ULONG cjCaps, ULONG *pdevcaps,
                         ULONG cjDevInfo, DEVINFO *pdi, HDEV, LPWSTR, HANDLE hPrinter)
{
    if (Fails(INDEX_DrvEnablePDEV, "DrvEnablePDEV"))
        return nullptr;
    for (ULONG i = 0; phsurfPatterns && i < cPat; i++)
        phsurfPatterns[i] = nullptr;
    GDIINFO gi = {};
    gi.ulVersion = 0x500;
    gi.ulTechnology = DT_RASPRINTER;
    gi.ulHorzRes = 4800;
    gi.ulVertRes = 6400;
    gi.ulLogPixelsX = gi.ulLogPixelsY = 600;
    memcpy(pdevcaps, &gi, cjCaps < sizeof gi ? cjCaps : sizeof gi);
    DEVINFO di = {};
    memcpy(pdi, &di, cjDevInfo < sizeof di ? cjDevInfo : sizeof di);
    Pdev *p = new Pdev{};
    p->hPrinter = hPrinter;
    return (DHPDEV)p;
}

void WINAPI CompletePDEV(DHPDEV dhpdev, HDEV hdev)
{
    ((Pdev *)dhpdev)->hdev = hdev;
}

void WINAPI DisablePDEV(DHPDEV dhpdev)
{
    delete (Pdev *)dhpdev;
}

HSURF WINAPI EnableSurface(DHPDEV dhpdev)
{
    Pdev *p = (Pdev *)dhpdev;
    p->hsurf = EngCreateDeviceSurface((DHSURF)p, SIZEL{4800, 6400}, BMF_24BPP);
    if (p->hsurf && !EngAssociateSurface(p->hsurf, p->hdev, 0)) {
        EngDeleteSurface(p->hsurf);
        p->hsurf = nullptr;
    }
    return p->hsurf;
}

void WINAPI DisableSurface(DHPDEV dhpdev)
{
    Pdev *p = (Pdev *)dhpdev;
    if (p->hsurf)
        EngDeleteSurface(p->hsurf);
    p->hsurf = nullptr;
}

BOOL WINAPI StartDoc(SURFOBJ *pso, LPWSTR pwszDocName, DWORD dwJobId)
{
    char name[64] = {};
    for (int i = 0; pwszDocName && pwszDocName[i] && i < 63; i++)
        name[i] = (char)pwszDocName[i];
    return !Fails(INDEX_DrvStartDoc, "DrvStartDoc") &&
           Put(PdevOf(pso), "start document %s, job %lu\n", name, (unsigned long)dwJobId);
}

BOOL WINAPI StartPage(SURFOBJ *pso)
{
    Pdev *p = PdevOf(pso);
    return !Fails(INDEX_DrvStartPage, "DrvStartPage") && Put(p, "page %lu\n", (unsigned long)++p->cPages);
}

BOOL WINAPI SendPage(SURFOBJ *pso)
{
    Pdev *p = PdevOf(pso);
    return !Fails(INDEX_DrvSendPage, "DrvSendPage") && Put(p, "end of page %lu\n", (unsigned long)p->cPages);
}

BOOL WINAPI EndDoc(SURFOBJ *pso, FLONG fl)
{
    return !Fails(INDEX_DrvEndDoc, "DrvEndDoc") &&
           Put(PdevOf(pso), "end document%s\n", fl & ED_ABORTDOC ? ", aborted" : "");
}

void WINAPI DisableDriver(void) {}

const DRVFN kTable[] = {
    {INDEX_DrvEnablePDEV, PLAT_HookPfn(&EnablePDEV)},
    {INDEX_DrvCompletePDEV, PLAT_HookPfn(&CompletePDEV)},
    {INDEX_DrvDisablePDEV, PLAT_HookPfn(&DisablePDEV)},
    {INDEX_DrvEnableSurface, PLAT_HookPfn(&EnableSurface)},
    {INDEX_DrvDisableSurface, PLAT_HookPfn(&DisableSurface)},
    {INDEX_DrvDisableDriver, PLAT_HookPfn(&DisableDriver)},
    {INDEX_DrvStartDoc, PLAT_HookPfn(&StartDoc)},
    {INDEX_DrvStartPage, PLAT_HookPfn(&StartPage)},
    {INDEX_DrvSendPage, PLAT_HookPfn(&SendPage)},
    {INDEX_DrvEndDoc, PLAT_HookPfn(&EndDoc)},
};

} // namespace

extern "C" BOOL WINAPI SpoolGdEntry(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}

KTQ_DLLEXPORT BOOL WINAPI DrvEnableDriver(ULONG, ULONG cj, DRVENABLEDATA *pded)
{
    if (cj < sizeof(DRVENABLEDATA) || !pded) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pded->iDriverVersion = DDI_DRIVER_VERSION_NT4;
    pded->c = sizeof kTable / sizeof kTable[0];
    pded->pdrvfn = const_cast<DRVFN *>(kTable);
    return TRUE;
}

KTQ_DLLEXPORT void WINAPI DrvDisableDriver(void) {}
