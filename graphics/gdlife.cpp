// The device lifecycle hooks: enabling, completing, resetting and disabling a PDEV, and its
// device surface.
#include "graphics/gdcaps.h"
#include "graphics/gdhooks.h"
#include "graphics/gdpdev.h"
#include "graphics/gdumpd.h"

// Drawing the engine hands to the module: bit-block transfers always, text unless the
// settings have it drawn as graphics, paths likewise.
#define GD_HOOKS_ALWAYS (HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_COPYBITS | HOOK_STRETCHBLTROP)
#define GD_HOOKS_TEXT HOOK_TEXTOUT
#define GD_HOOKS_PATHS (HOOK_STROKEPATH | HOOK_FILLPATH | HOOK_STROKEANDFILLPATH)
static_assert((GD_HOOKS_ALWAYS | GD_HOOKS_TEXT | GD_HOOKS_PATHS) == 0x24EB);

// Sets ERROR_INVALID_PARAMETER when the PDEV does not pass the check.
static BOOL Valid(const PDEV *pdev)
{
    if (bValidatePDEV(pdev))
        return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// SEAM: the PDEV is built from the settings, the stored configuration, the paper format, the
// resident fonts and the drawing engines, none of which exist yet. It binds the spool-side
// module when that is still unbound, as it will, and then fails with ERROR_NOT_SUPPORTED.
DHPDEV WINAPI DrvEnablePDEV(DEVMODEW *, LPWSTR, ULONG, HSURF *, ULONG, ULONG *, ULONG, DEVINFO *, HDEV,
                            LPWSTR, HANDLE)
{
    BindUMPDMod();
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
}

// SEAM: handing a running document to a new PDEV needs the settings copy, the layout and the
// drawing engines; until they exist a reset of two valid PDEVs fails with ERROR_NOT_SUPPORTED.
BOOL WINAPI DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew)
{
    if (!Valid((PDEV *)dhpdevOld) || !Valid((PDEV *)dhpdevNew))
        return FALSE;
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

void WINAPI DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev)
{
    PDEV *pdev = (PDEV *)dhpdev;
    if (Valid(pdev))
        pdev->hdev = hdev;
}

// SEAM: freeing a PDEV needs the drawing engines' disable and the frees of the settings,
// fonts and raster state; until they exist (and DrvEnablePDEV makes no PDEV) a valid PDEV is
// left as it is, with ERROR_NOT_SUPPORTED.
void WINAPI DrvDisablePDEV(DHPDEV dhpdev)
{
    if (Valid((PDEV *)dhpdev))
        SetLastError(ERROR_NOT_SUPPORTED);
}

// A 24-bit device surface of the printable area in device pixels, marked for banding when
// the settings print posters (the tiles are the bands), associated with the device with the
// hooks the settings leave to the module. A surface the engine will not associate is
// deleted again: the engine could not draw on it.
HSURF WINAPI DrvEnableSurface(DHPDEV dhpdev)
{
    PDEV *pdev = (PDEV *)dhpdev;
    if (!Valid(pdev))
        return nullptr;
    if (!pdev->pdm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SIZEL sizl;
    sizl.cx = GdToPixels(pdev->PaperFmt.lPrintableWidth, pdev->pdm->dmPublic.dmPrintQuality);
    sizl.cy = GdToPixels(pdev->PaperFmt.lPrintableLength, pdev->pdm->dmPublic.dmYResolution);
    HSURF hsurf = EngCreateDeviceSurface((DHSURF)pdev, sizl, BMF_24BPP);
    if (!hsurf) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (pdev->pdm->dwFlags & DMF_POSTER)
        EngMarkBandingSurface(hsurf);
    BYTE bOut = pdev->pdm->bOutputFlags;
    FLONG flHooks = GD_HOOKS_ALWAYS;
    if (!(bOut & DMOUT_TEXT_AS_GRAPHICS))
        flHooks |= GD_HOOKS_TEXT;
    if (!(bOut & DMOUT_PATHS_AS_GRAPHICS))
        flHooks |= GD_HOOKS_PATHS;
    if (!EngAssociateSurface(hsurf, pdev->hdev, flHooks)) {
        EngDeleteSurface(hsurf);
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }
    pdev->hsurf = hsurf;
    return hsurf;
}

void WINAPI DrvDisableSurface(DHPDEV dhpdev)
{
    PDEV *pdev = (PDEV *)dhpdev;
    if (!Valid(pdev))
        return;
    if (pdev->hsurf)
        EngDeleteSurface(pdev->hsurf);
    pdev->hsurf = nullptr;
}
