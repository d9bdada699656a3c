// SEAM: the hooks of job control, which join when that code exists. Until
// then each checks its PDEV as it will (ERROR_INVALID_PARAMETER when the check fails) and
// refuses a valid one with ERROR_NOT_SUPPORTED, returning the value the engine reads as a
// failure, so the table is complete and no hook succeeds without doing its work.
#include "graphics/gdhooks.h"
#include "graphics/gdpdev.h"

// Sets the error for a hook that is not there yet; FALSE.
static BOOL NotYet(const PDEV *pdev)
{
    SetLastError(bValidatePDEV(pdev) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL WINAPI DrvStartDoc(SURFOBJ *pso, LPWSTR, DWORD)
{
    return NotYet(PdevOfSurface(pso));
}

BOOL WINAPI DrvEndDoc(SURFOBJ *pso, FLONG)
{
    return NotYet(PdevOfSurface(pso));
}

BOOL WINAPI DrvStartPage(SURFOBJ *pso)
{
    return NotYet(PdevOfSurface(pso));
}

BOOL WINAPI DrvSendPage(SURFOBJ *pso)
{
    return NotYet(PdevOfSurface(pso));
}

// The band walk ends at once: the origin says there is no band.
BOOL WINAPI DrvStartBanding(SURFOBJ *pso, POINTL *pptl)
{
    if (pptl)
        pptl->x = pptl->y = -1;
    return NotYet(PdevOfSurface(pso));
}

BOOL WINAPI DrvNextBand(SURFOBJ *pso, POINTL *pptl)
{
    if (pptl)
        pptl->x = pptl->y = -1;
    return NotYet(PdevOfSurface(pso));
}

ULONG WINAPI DrvEscape(SURFOBJ *pso, ULONG, ULONG, PVOID, ULONG, PVOID)
{
    NotYet(PdevOfSurface(pso));
    return 0;
}
