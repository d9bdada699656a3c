// A graphics module for ktqprint's tests that writes to the printer: a line for each document
// and page hook, with the spooler's WritePrinter on the printer handle it was enabled with, as
// the real module writes its job, and at the document's start the settings it was enabled
// with, in hexadecimal, when it was given any. It hooks no drawing. SPOOLGD_FAIL=Hook:n makes the n-th call
// of that hook fail with ERROR_NOT_ENOUGH_MEMORY.
#include "platform/engine/plat_ddihook.h"
#include "platform/kernel/platform.h"
#include "platform/spooler/plat_spool.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

// The longest settings it keeps.
constexpr size_t kMaxDevmode = 0x10000;

struct Pdev {
    HDEV hdev;
    HSURF hsurf;
    HANDLE hPrinter;
    ULONG cPages;
    BYTE *pDevmode;  // a copy of the settings, or NULL
    size_t cbDevmode;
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

DHPDEV WINAPI EnablePDEV(DEVMODEW *pdm, LPWSTR, ULONG cPat, HSURF *phsurfPatterns, ULONG cjCaps, ULONG *pdevcaps,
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
    if (pdm) {
        WORD size = 0, extra = 0;
        memcpy(&size, (const BYTE *)pdm + PLAT_DEVMODE_DMSIZE_OFFSET, 2);
        memcpy(&extra, (const BYTE *)pdm + PLAT_DEVMODE_DRIVEREXTRA_OFFSET, 2);
        const size_t cb = (size_t)size + extra;
        p->cbDevmode = cb < kMaxDevmode ? cb : kMaxDevmode;
        p->pDevmode = new BYTE[p->cbDevmode];
        memcpy(p->pDevmode, pdm, p->cbDevmode);
    }
    return (DHPDEV)p;
}

void WINAPI CompletePDEV(DHPDEV dhpdev, HDEV hdev)
{
    ((Pdev *)dhpdev)->hdev = hdev;
}

void WINAPI DisablePDEV(DHPDEV dhpdev)
{
    delete[] ((Pdev *)dhpdev)->pDevmode;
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
    Pdev *p = PdevOf(pso);
    if (Fails(INDEX_DrvStartDoc, "DrvStartDoc") ||
        !Put(p, "start document %s, job %lu\n", name, (unsigned long)dwJobId))
        return FALSE;
    if (!p->pDevmode)
        return TRUE;
    static const char digits[] = "0123456789ABCDEF";
    std::string line = "settings ";
    for (size_t i = 0; i < p->cbDevmode; i++) {
        line += digits[p->pDevmode[i] >> 4];
        line += digits[p->pDevmode[i] & 15];
    }
    line += "\n";
    DWORD written = 0;
    return WritePrinter(p->hPrinter, line.data(), (DWORD)line.size(), &written);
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
