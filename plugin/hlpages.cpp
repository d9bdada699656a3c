// The Hollis plug-in's property pages: one for the printer's features, one for job storage.
#include "plugin/hldata.h"
#include "plugin/hlplug.h"

#include "platform/kernel/plat_kernel.h"
#include "settings/oemabi.h"

#define HL_PSP_USETITLE 0x00000008u
#define HL_PAGE_FEATURES 101
#define HL_PAGE_STORAGE 102
#define HL_NUM_PAGES 2

// The pages' dialog procedure: the sheet host's dialogs are drawn by the host; the plug-in
// handles no message itself.
static INT_PTR WINAPI HL_PageProc(HWND, UINT, UINT_PTR, LONG_PTR)
{
    return 0;
}

HL_PROC VOID WINAPI OEM_InitUIData(PrivateDevmode *pdm)
{
    if (HLDATA *p = HL_Data(pdm))
        HL_Repair(p);
}

HL_PROC LONG WINAPI OEM_GetPropertyPages(PrivateDevmode *pdm, LPVOID *ppPages, DWORD *pcPages)
{
    static const struct {
        UINT_PTR idTemplate;
        const WCHAR *pszTitle;
    } kPages[HL_NUM_PAGES] = {{HL_PAGE_FEATURES, u"Hollis Features"},
                              {HL_PAGE_STORAGE, u"Job Storage"}};
    *ppPages = nullptr;
    *pcPages = 0;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, HL_NUM_PAGES * sizeof(PROPSHEETPAGEW));
    PROPSHEETPAGEW *p = h ? (PROPSHEETPAGEW *)GlobalLock(h) : nullptr;
    if (!p) {
        if (h)
            GlobalFree(h);
        return 0;
    }
    for (int i = 0; i < HL_NUM_PAGES; i++) {
        p[i].dwSize = sizeof(PROPSHEETPAGEW);
        p[i].dwFlags = HL_PSP_USETITLE;
        p[i].hInstance = ghHollis;
        p[i].pszTemplate = (LPCWSTR)kPages[i].idTemplate;
        p[i].pszTitle = kPages[i].pszTitle;
        p[i].pfnDlgProc = (LPVOID)&HL_PageProc;
        p[i].lParam = (LPARAM)pdm;
    }
    *ppPages = p;
    *pcPages = HL_NUM_PAGES;
    return 1;
}
