// The host's driving of a graphics module, as the graphics engine drives it: loading and
// enabling the module, enabling a PDEV and its surface, documents and pages (band by band
// when the surface is marked for banding), resetting the device, and tearing it all down.
#pragma once
#include "host/hostdraw.h"
#include "platform/engine/plat_enghost.h"
#include "host/hostpage.h"

#include <string>
#include <vector>

// A loaded and enabled graphics module.
struct HOST_DRIVER {
    HMODULE hModule;
    BOOL fUserMode;                   // DrvQueryDriverInfo said it is a user-mode driver
    DRVENABLEDATA ded;                // what DrvEnableDriver handed over
    PFN aHooks[INDEX_LAST];           // its hooks by index
    std::vector<HOST_HOOKCALL> calls; // every hook the host called, in order
    std::string failure;              // the latest failure, in words
};

struct HOST_DCPARAMS {
    const DEVMODEW *pdm;    // the job's settings, or NULL for the printer's defaults
    LPCWSTR pwszDeviceName; // the printer's name
    LPCWSTR pwszLogAddress; // its port, or NULL
    HANDLE hPrinter;
    ULONG cjGdiInfo; // sizes handed for GDIINFO and DEVINFO; 0 for the whole records
    ULONG cjDevInfo;
};

// An enabled device (PDEV) with its surface.
struct HOST_DC {
    HOST_DRIVER *pDrv;
    HDEV hdev;
    DHPDEV dhpdev;
    HSURF hsurf;
    SURFOBJ *pso;
    GDIINFO gdi;
    DEVINFO devinfo;
    PLAT_SURFINFO surf; // the hooks and banding the module asked for
    std::u16string deviceName;
    std::u16string logAddress;
    HANDLE hPrinter;
    HPALETTE hpalOwn; // RGB device colours, for a module that gave no usable palette
    HOST_DRAW draw;
    BOOL fInDoc;
    BOOL fPageDone;            // the last page was ended (DrvSendPage or its last band)
    std::vector<POINTL> bands; // the band origins of the last page
};

// Loads the module (a Windows path), asks whether it is a user-mode driver, and enables it. FALSE with the
// failure in words in *pFailure when there is one to tell.
BOOL HOST_LoadDriver(LPCWSTR pwszModule, HOST_DRIVER **ppDrv, std::string *pFailure);
// DrvDisableDriver, then unloads the module.
void HOST_UnloadDriver(HOST_DRIVER *pDrv);

// DrvEnablePDEV, DrvCompletePDEV, DrvEnableSurface.
BOOL HOST_CreateDC(HOST_DRIVER *pDrv, const HOST_DCPARAMS *pParams, HOST_DC **ppDC);
// A new PDEV for new settings takes over from the old one (DrvEnablePDEV, DrvResetPDEV,
// DrvCompletePDEV, DrvEnableSurface, then the old one's DrvDisableSurface, DrvDisablePDEV).
// On failure the old PDEV stays.
BOOL HOST_ResetDC(HOST_DC *pDC, const DEVMODEW *pdmNew);
// DrvDisableSurface, DrvDisablePDEV.
void HOST_DeleteDC(HOST_DC *pDC);

BOOL HOST_StartDoc(HOST_DC *pDC, const HOST_DOCUMENT *pDoc, DWORD dwJobId);
// DrvStartPage, the page's drawing, DrvSendPage; on a banding surface DrvStartBanding and
// the drawing once a band until DrvNextBand says there is none left. FALSE when a hook
// failed; the page is still finished.
BOOL HOST_PrintPage(HOST_DC *pDC, const HOST_DOCUMENT *pDoc, const HOST_PAGE *pPage);
BOOL HOST_EndDoc(HOST_DC *pDC, FLONG fl);
// DrvEscape, as an application's escape reaches it; the module's answer.
ULONG HOST_Escape(HOST_DC *pDC, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
// The whole document. Drawing that fails leaves the rest to print (the result is FALSE); a
// page that cannot start or end aborts the document (DrvEndDoc with ED_ABORTDOC).
BOOL HOST_PrintDocument(HOST_DC *pDC, const HOST_DOCUMENT *pDoc, DWORD dwJobId);
