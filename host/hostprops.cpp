// The common property-sheet host, played without windows.
#include "host/hostprops.h"

#include "platform/kernel/platform.h"
#include "settings/ddiexport.h"
#include "settings/oemabi.h"

#include <string>

namespace {

// A page record asks for its title to be shown with this flag.
constexpr DWORD kUseTitle = 0x00000008;
// The most characters of a page title that are read.
constexpr size_t kTitleMax = 256;
// The page procedures' windows: made-up handles, one a page.
constexpr UINT_PTR kPageWindows = 0x00C10000;
// The dialog result of a cancel.
constexpr LONG kCancel = 0;

struct Sheet {
    HOST_SHEETRUN *pRun;
};

std::u16string Text(LPCWSTR psz)
{
    std::u16string s;
    for (size_t i = 0; psz[i] && i < kTitleMax; i++)
        s += psz[i];
    return s;
}

std::u16string PageTitle(const PROPSHEETPAGEW *p)
{
    if (!(p->dwFlags & kUseTitle) || !p->pszTitle)
        return u"";
    if (IS_INTRESOURCE(p->pszTitle)) {
        std::u16string s = u"#";
        for (char c : std::to_string((UINT_PTR)p->pszTitle))
            s += (WCHAR)c;
        return s;
    }
    return Text(p->pszTitle);
}

// The sheet's callback: pages are copied as they are added, the result kept.
LONG_PTR CALLBACK SheetCallback(HANDLE hSheet, UINT fn, LPARAM l1, LPARAM l2)
{
    Sheet *s = (Sheet *)hSheet;
    const PROPSHEETPAGEW *p = nullptr;
    switch (fn) {
    case CPSFUNC_ADD_PROPSHEETPAGEW:
        p = (const PROPSHEETPAGEW *)l1;
        break;
    case CPSFUNC_INSERT_PSUIPAGEW: {
        const INSERTPSUIPAGE_INFO *ins = (const INSERTPSUIPAGE_INFO *)l2;
        if (ins && ins->cbSize >= sizeof(INSERTPSUIPAGE_INFO) && ins->Type == PSUIPAGEINSERT_PROPSHEETPAGE)
            p = (const PROPSHEETPAGEW *)ins->dwData1;
        break;
    }
    case CPSFUNC_SET_RESULT:
        s->pRun->fResultSet = TRUE;
        s->pRun->lResult = l2;
        return 1;
    default:
        return 0;
    }
    if (!p || p->dwSize < sizeof(PROPSHEETPAGEW))
        return 0;
    s->pRun->pages.push_back({*p, PageTitle(p)});
    return (LONG_PTR)s->pRun->pages.size();
}

HWND PageWindow(size_t i)
{
    return (HWND)(kPageWindows + i);
}

UINT PageCallback(HOST_SHEETPAGE *pg, UINT uMsg)
{
    if (!pg->page.pfnCallback)
        return 1;
    LPFNPSPCALLBACKW pfn = (LPFNPSPCALLBACKW)pg->page.pfnCallback;
    return pfn(nullptr, uMsg, &pg->page);
}

void PageMessage(HOST_SHEETPAGE *pg, size_t i, UINT uMsg, LPARAM lParam)
{
    if (pg->page.pfnDlgProc)
        (void)((DLGPROC)pg->page.pfnDlgProc)(PageWindow(i), uMsg, 0, lParam);
}

void PageNotify(HOST_SHEETPAGE *pg, size_t i, UINT code, LPARAM lParam)
{
    PSHNOTIFY n = {{PageWindow(i), 0, code}, lParam};
    PageMessage(pg, i, WM_NOTIFY, (LPARAM)&n);
}

} // namespace

BOOL HOST_RunPropertySheet(HMODULE hModule, BOOL fDevice, LPARAM lHeader, LONG lOkResult,
                           HOST_PFNSHEETUSER pfnUser, void *pvContext, HOST_SHEETRUN *pRun,
                           BOOL *pfCancelled, std::string *pWhy)
{
    *pfCancelled = FALSE;
    const char *pszEntry = fDevice ? "DrvDevicePropertySheets" : "DrvDocumentPropertySheets";
    PFN_DrvPropertySheets pfnSheet = PLAT_ProcCast<PFN_DrvPropertySheets>(GetProcAddress(hModule, pszEntry));
    PFN_DDISetDialogResult pfnResult =
        PLAT_ProcCast<PFN_DDISetDialogResult>(GetProcAddress(hModule, "DDISetDialogResult"));
    if (!pfnSheet || !pfnResult) {
        *pWhy = std::string("the interface module has no ") + (pfnSheet ? "DDISetDialogResult" : pszEntry);
        return FALSE;
    }
    Sheet sheet = {pRun};
    PROPSHEETUI_INFO info = {sizeof info, 0x0100, 0, PROPSHEETUI_REASON_INIT, (HANDLE)&sheet,
                             (LPVOID)&SheetCallback, lHeader, 0, 0};
    SetLastError(0);
    if (pfnSheet(&info, 0) <= 0) {
        *pWhy = "the driver did not open its sheet (error " + std::to_string(GetLastError()) + ")";
        return FALSE;
    }
    PROPSHEETUI_INFO_HEADER header = {sizeof header, 0, nullptr, nullptr, nullptr, 0};
    info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
    if (pfnSheet(&info, (LPARAM)&header) > 0) {
        pRun->wHeaderFlags = header.Flags;
        if (header.pTitle)
            pRun->title = Text(header.pTitle);
    }

    // The pages are made and the person goes through them in turn.
    std::vector<BOOL> shown(pRun->pages.size(), FALSE);
    for (size_t i = 0; i < pRun->pages.size(); i++) {
        HOST_SHEETPAGE *pg = &pRun->pages[i];
        shown[i] = PageCallback(pg, PSPCB_CREATE) != 0;
        if (!shown[i])
            continue;
        PageMessage(pg, i, WM_INITDIALOG, (LPARAM)&pg->page);
        PageNotify(pg, i, PSN_SETACTIVE, 0);
        PageNotify(pg, i, PSN_KILLACTIVE, 0);
    }
    PrivateDevmode *pdm = (PrivateDevmode *)info.UserData;
    std::string why;
    const BOOL fOk = pfnUser ? pfnUser(pvContext, hModule, pdm, &why) : TRUE;
    for (size_t i = 0; i < pRun->pages.size(); i++)
        if (shown[i])
            PageNotify(&pRun->pages[i], i, fOk ? PSN_APPLY : PSN_RESET, fOk);
    if (pdm)
        (void)pfnResult(pdm, fOk ? lOkResult : kCancel);
    // The sheet's windows go before the driver hears the result.
    for (size_t i = 0; i < pRun->pages.size(); i++)
        if (shown[i])
            (void)PageCallback(&pRun->pages[i], PSPCB_RELEASE);

    SETRESULT_INFO result = {sizeof result, 0, (HANDLE)&sheet, fOk ? CPSUI_OK : CPSUI_CANCEL};
    info.Reason = PROPSHEETUI_REASON_SET_RESULT;
    (void)pfnSheet(&info, (LPARAM)&result);
    info.Reason = PROPSHEETUI_REASON_DESTROY;
    (void)pfnSheet(&info, 0);
    if (!fOk) {
        *pfCancelled = TRUE;
        *pWhy = why;
        return FALSE;
    }
    return TRUE;
}
