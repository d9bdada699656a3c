// Resources of loaded modules, read from the resource table a module carries.
//
// A resource is found by numeric type and name; a module has one language of each, so the
// language is not chosen. The handle FindResourceW answers is the table entry, and the handle
// LoadResource answers is the resource's data, which LockResource hands back: the bytes stay
// where the module holds them for as long as it is loaded.
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_moduleabi.h"

namespace {

// The entry of the module's table that the handle names, or NULL.
const KTQ_RESOURCE *EntryOf(HMODULE hModule, HRSRC h)
{
    const KTQ_RESOURCETABLE *t = nullptr;
    if (!PLAT_ModuleResources(hModule, &t) || !t || !h)
        return nullptr;
    for (DWORD i = 0; i < t->cResources; i++)
        if ((const void *)&t->pResources[i] == (const void *)h)
            return &t->pResources[i];
    return nullptr;
}

}  // namespace

PLATAPI HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType)
{
    const KTQ_RESOURCETABLE *t = nullptr;
    if (!PLAT_ModuleResources(hModule, &t)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Only numeric types and names are held.
    if (!lpType || !IS_INTRESOURCE(lpType) || !t) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    WORD wType = (WORD)(ULONG_PTR)lpType;
    BOOL fType = FALSE;
    for (DWORD i = 0; i < t->cResources; i++) {
        const KTQ_RESOURCE &r = t->pResources[i];
        if (r.wType != wType)
            continue;
        fType = TRUE;
        if (lpName && IS_INTRESOURCE(lpName) && r.wName == (WORD)(ULONG_PTR)lpName)
            return (HRSRC)&r;
    }
    SetLastError(fType ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

PLATAPI HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo)
{
    const KTQ_RESOURCE *r = EntryOf(hModule, hResInfo);
    if (!r) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!r->pData) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return (HGLOBAL)r->pData;
}

PLATAPI LPVOID WINAPI LockResource(HGLOBAL hResData)
{
    return hResData;
}

PLATAPI DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo)
{
    const KTQ_RESOURCE *r = EntryOf(hModule, hResInfo);
    if (!r) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return r->cbData;
}

// Loaded resource data is never released before its module: nothing to do, and FALSE, as a
// 32-bit system answers.
PLATAPI BOOL WINAPI FreeResource(HGLOBAL)
{
    return FALSE;
}
