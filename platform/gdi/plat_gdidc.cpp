// GDI device contexts: the screen and rendering-only printer DCs, their origins, world
// transform and selected font; the handle list of every GDI object.
#include "platform/gdi/plat_gdiobj.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_string.h"
#include "platform/spooler/plat_spool.h"

#include <math.h>
#include <string.h>

#include <new>
#include <set>

namespace {

constexpr LONG kScreenDpi = 96;
constexpr LONG kPrinterDpi = 600;
constexpr DWORD kDevmodeYResOffset = 96;  // dmYResolution, a SHORT

struct Handles {
    std::mutex lock;
    std::set<GDI_OBJECT *> live;
};

Handles &TheHandles()
{
    static Handles *h = new Handles;
    return *h;
}

GDI_OBJECT *Find(void *p, GDI_KIND kind)
{
    Handles &h = TheHandles();
    std::lock_guard<std::mutex> g(h.lock);
    auto it = h.live.find((GDI_OBJECT *)p);
    if (p && it != h.live.end() && (*it)->kind == kind)
        return *it;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

const XFORM kIdentity = {1, 0, 0, 1, 0, 0};

GDI_DCOBJ *NewDc(BOOL fScreen, LONG dpi)
{
    GDI_DCOBJ *dc = new (std::nothrow) GDI_DCOBJ();
    if (!dc)
        return nullptr;
    LOGFONTW lf = {};
    lf.lfHeight = -16;
    lf.lfWeight = 400;
    GDI_FONTOBJ *pFont = GDI_NewFont(&lf);
    if (!pFont) {
        delete dc;
        return nullptr;
    }
    pFont->fDefault = TRUE;
    pFont->cSelected = 1;
    dc->kind = GDI_DC;
    dc->fScreen = fScreen;
    dc->dpiX = dc->dpiY = dpi;
    dc->pFont = dc->pDefaultFont = pFont;
    dc->mode = GM_COMPATIBLE;
    dc->xf = kIdentity;
    GDI_Register(dc);
    return dc;
}

// The y resolution of a DEVMODE of the spooler's, 0 when it has none.
LONG DevmodeYRes(const DEVMODEW *pdm)
{
    if (!pdm)
        return 0;
    const BYTE *p = (const BYTE *)pdm;
    WORD cb = (WORD)(p[PLAT_DEVMODE_DMSIZE_OFFSET] | p[PLAT_DEVMODE_DMSIZE_OFFSET + 1] << 8);
    if (cb < kDevmodeYResOffset + 2)
        return 0;
    SHORT y = (SHORT)(p[kDevmodeYResOffset] | p[kDevmodeYResOffset + 1] << 8);
    return y > 0 ? y : 0;
}

// The printer's y resolution: the given DEVMODE's, else its default DEVMODE's, else 600.
// FALSE when the spooler knows no such printer.
BOOL PrinterDpi(LPCWSTR pszDevice, const DEVMODEW *pdm, LONG *pDpi)
{
    HANDLE h = nullptr;
    if (!pszDevice || !OpenPrinterW(pszDevice, &h, nullptr))
        return FALSE;
    LONG dpi = DevmodeYRes(pdm);
    DWORD cb = 0;
    if (!dpi && !GetPrinterW(h, 2, nullptr, 0, &cb) && cb) {
        if (BYTE *p = new (std::nothrow) BYTE[cb]) {
            if (GetPrinterW(h, 2, p, cb, &cb))
                dpi = DevmodeYRes(((const PRINTER_INFO_2W *)p)->pDevMode);
            delete[] p;
        }
    }
    ClosePrinter(h);
    *pDpi = dpi ? dpi : kPrinterDpi;
    return TRUE;
}

}  // namespace

void GDI_Register(GDI_OBJECT *p)
{
    Handles &h = TheHandles();
    std::lock_guard<std::mutex> g(h.lock);
    h.live.insert(p);
}

void GDI_Unregister(GDI_OBJECT *p)
{
    Handles &h = TheHandles();
    std::lock_guard<std::mutex> g(h.lock);
    h.live.erase(p);
}

GDI_DCOBJ *GDI_Dc(HDC hdc)
{
    return (GDI_DCOBJ *)Find(hdc, GDI_DC);
}

GDI_FONTOBJ *GDI_Font(HGDIOBJ h)
{
    return (GDI_FONTOBJ *)Find(h, GDI_FONT);
}

PLATAPI HDC WINAPI GetDC(HWND hWnd)
{
    if (hWnd) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return (HDC)NewDc(TRUE, kScreenDpi);
}

PLATAPI int WINAPI ReleaseDC(HWND, HDC hdc)
{
    return DeleteDC(hdc) ? 1 : 0;
}

PLATAPI HDC WINAPI CreateDCW(LPCWSTR pszDriver, LPCWSTR pszDevice, LPCWSTR, const DEVMODEW *pdm)
{
    if (pszDriver && lstrcmpiW(pszDriver, u"DISPLAY") == 0)
        return (HDC)NewDc(TRUE, kScreenDpi);
    LONG dpi = 0;
    if (!pszDriver || !*pszDriver || !PrinterDpi(pszDevice, pdm, &dpi)) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    return (HDC)NewDc(FALSE, dpi);
}

PLATAPI BOOL WINAPI DeleteDC(HDC hdc)
{
    GDI_DCOBJ *dc = GDI_Dc(hdc);
    if (!dc)
        return FALSE;
    GDI_Unregister(dc);
    if (dc->pFont != dc->pDefaultFont)
        dc->pFont->cSelected--;
    GDI_Unregister(dc->pDefaultFont);
    GDI_FreeFont(dc->pDefaultFont);
    delete dc;
    return TRUE;
}

PLATAPI int WINAPI GetDeviceCaps(HDC hdc, int index)
{
    GDI_DCOBJ *dc = GDI_Dc(hdc);
    if (!dc)
        return 0;
    switch (index) {
    case LOGPIXELSX:
        return dc->dpiX;
    case LOGPIXELSY:
        return dc->dpiY;
    default:
        return 0;
    }
}

PLATAPI int WINAPI SetGraphicsMode(HDC hdc, int mode)
{
    GDI_DCOBJ *dc = GDI_Dc(hdc);
    if (!dc || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = dc->mode;
    dc->mode = mode;
    if (mode == GM_COMPATIBLE)
        dc->xf = kIdentity;
    return old;
}

PLATAPI BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM *pxf)
{
    GDI_DCOBJ *dc = GDI_Dc(hdc);
    if (!dc || !pxf || dc->mode != GM_ADVANCED || pxf->eM11 * pxf->eM22 - pxf->eM12 * pxf->eM21 == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    dc->xf = *pxf;
    return TRUE;
}

static BOOL SetOrigin(HDC hdc, int x, int y, POINT *pOld, BOOL fViewport)
{
    GDI_DCOBJ *dc = GDI_Dc(hdc);
    if (!dc)
        return FALSE;
    POINT &o = fViewport ? dc->viewport : dc->window;
    if (pOld)
        *pOld = o;
    o = {x, y};
    return TRUE;
}

PLATAPI BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, POINT *pOld)
{
    return SetOrigin(hdc, x, y, pOld, TRUE);
}

PLATAPI BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, POINT *pOld)
{
    return SetOrigin(hdc, x, y, pOld, FALSE);
}

PLATAPI BOOL WINAPI DPtoLP(HDC hdc, POINT *ppt, int n)
{
    GDI_DCOBJ *dc = GDI_Dc(hdc);
    if (!dc || (n > 0 && !ppt))
        return FALSE;
    const XFORM &w = dc->xf;
    double det = (double)w.eM11 * w.eM22 - (double)w.eM12 * w.eM21;
    for (int i = 0; i < n; i++) {
        // Device to page, then the world transform undone (page = world x logical).
        double px = ppt[i].x - dc->viewport.x + dc->window.x - w.eDx;
        double py = ppt[i].y - dc->viewport.y + dc->window.y - w.eDy;
        double lx = (px * w.eM22 - py * w.eM21) / det;
        double ly = (py * w.eM11 - px * w.eM12) / det;
        ppt[i].x = (LONG)lround(lx);
        ppt[i].y = (LONG)lround(ly);
    }
    return TRUE;
}

PLATAPI HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h)
{
    GDI_DCOBJ *dc = GDI_Dc(hdc);
    GDI_FONTOBJ *pf = dc ? GDI_Font(h) : nullptr;
    if (!pf)
        return nullptr;
    GDI_FONTOBJ *old = dc->pFont;
    if (pf != old) {
        old->cSelected--;
        pf->cSelected++;
        dc->pFont = pf;
    }
    return (HGDIOBJ)old;
}

PLATAPI BOOL WINAPI DeleteObject(HGDIOBJ h)
{
    GDI_FONTOBJ *pf = GDI_Font(h);
    if (!pf)
        return FALSE;
    if (pf->cSelected > 0 || pf->fDefault) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    GDI_Unregister(pf);
    GDI_FreeFont(pf);
    return TRUE;
}
