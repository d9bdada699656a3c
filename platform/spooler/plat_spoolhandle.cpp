// Opening and closing printers: the rights of the current user and the access a handle holds.
#include "platform/spooler/plat_spoolhandle.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/spooler/plat_spoolhost.h"

#include <unistd.h>

namespace {

// The generic rights and what they mean for a printer.
constexpr DWORD kGenericRead = 0x80000000u;
constexpr DWORD kGenericWrite = 0x40000000u;
constexpr DWORD kGenericExecute = 0x20000000u;
constexpr DWORD kGenericAll = 0x10000000u;

struct User {
    std::mutex lock;
    std::u16string name = u"Administrator";
    BOOL fAdministrator = TRUE;
};

User &TheUser()
{
    static User *u = new User;
    return *u;
}

PLAT_SPOOLCOUNTS gCounts;

void DestroyHandle(PLAT_OBJECT *p)
{
    SPL_HANDLE *h = reinterpret_cast<SPL_HANDLE *>(p);
    if (h->fdOutput >= 0)
        close(h->fdOutput);
    delete h;
}

DWORD MapGeneric(DWORD access)
{
    if (access & kGenericRead)
        access |= PRINTER_READ;
    if (access & kGenericWrite)
        access |= PRINTER_WRITE;
    if (access & kGenericExecute)
        access |= PRINTER_EXECUTE;
    if (access & kGenericAll)
        access |= PRINTER_ALL_ACCESS;
    return access & ~(kGenericRead | kGenericWrite | kGenericExecute | kGenericAll | SYNCHRONIZE);
}

}  // namespace

PLATAPI BOOL PLAT_SetUser(LPCWSTR pszUserName, BOOL fAdministrator)
{
    std::u16string name;
    if (!SPL_CopyName(pszUserName, &name) || name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    User &u = TheUser();
    std::lock_guard<std::mutex> g(u.lock);
    u.name = name;
    u.fAdministrator = fAdministrator ? TRUE : FALSE;
    return TRUE;
}

PLATAPI BOOL PLAT_UserIsAdministrator(void)
{
    User &u = TheUser();
    std::lock_guard<std::mutex> g(u.lock);
    return u.fAdministrator;
}

PLATAPI BOOL WINAPI OpenPrinterW(LPCWSTR pPrinterName, LPHANDLE phPrinter,
                                 const PRINTER_DEFAULTSW *pDefault)
{
    if (!phPrinter) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *phPrinter = nullptr;
    std::u16string name;
    SPL_STATE state;
    if (!SPL_CopyName(pPrinterName, &name) || name.empty()) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    if (!SPL_StateRead(&state))
        return FALSE;
    const SPL_PRINTER *printer = SPL_FindPrinter(state, name.c_str());
    if (!printer) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    DWORD allowed = PLAT_UserIsAdministrator() ? PRINTER_ALL_ACCESS : PRINTER_READ;
    DWORD want = pDefault && pDefault->DesiredAccess ? MapGeneric(pDefault->DesiredAccess)
                                                     : PRINTER_ACCESS_USE;
    if (want & MAXIMUM_ALLOWED)
        want = (want & ~MAXIMUM_ALLOWED) | allowed;
    if (want & ~allowed) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    SPL_HANDLE *h = new SPL_HANDLE;
    h->obj = {PLAT_OBJ_PRINTER, 1, DestroyHandle};
    h->printer = printer->name;
    h->access = want;
    h->fdOutput = -1;
    HANDLE handle = PLAT_HandleCreate(&h->obj);
    if (!handle) {
        delete h;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    *phPrinter = handle;
    return TRUE;
}

PLATAPI BOOL WINAPI ClosePrinter(HANDLE hPrinter)
{
    return PLAT_HandleClose(hPrinter, PLAT_OBJ_PRINTER);
}

SPL_HANDLE *SPL_HandleRef(HANDLE h, DWORD need)
{
    PLAT_OBJECT *o = PLAT_HandleRef(h, PLAT_OBJ_PRINTER);
    if (!o)
        return nullptr;
    SPL_HANDLE *p = reinterpret_cast<SPL_HANDLE *>(o);
    if (need && !(p->access & need)) {
        PLAT_ObjectRelease(o);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return p;
}

void SPL_HandleRelease(SPL_HANDLE *p)
{
    PLAT_ObjectRelease(&p->obj);
}

SPL_PRINTER *SPL_HandlePrinter(const SPL_HANDLE *p, SPL_STATE &state)
{
    SPL_PRINTER *printer = SPL_FindPrinter(state, p->printer.c_str());
    if (!printer)
        SetLastError(ERROR_INVALID_PRINTER_NAME);
    return printer;
}

void SPL_Count(LONG PLAT_SPOOLCOUNTS::*pField)
{
    __atomic_add_fetch(&(gCounts.*pField), 1, __ATOMIC_RELAXED);
}

PLATAPI void PLAT_GetSpoolCounts(PLAT_SPOOLCOUNTS *pCounts)
{
    if (!pCounts)
        return;
    pCounts->cSetPrinter = __atomic_load_n(&gCounts.cSetPrinter, __ATOMIC_RELAXED);
    pCounts->cSetPrinterData = __atomic_load_n(&gCounts.cSetPrinterData, __ATOMIC_RELAXED);
    pCounts->cAddForm = __atomic_load_n(&gCounts.cAddForm, __ATOMIC_RELAXED);
    pCounts->cWritePrinter = __atomic_load_n(&gCounts.cWritePrinter, __ATOMIC_RELAXED);
}
