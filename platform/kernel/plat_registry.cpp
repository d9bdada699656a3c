// Registry keys as kernel objects: a key's path and the values read when it was opened.
#include "platform/kernel/plat_registry.h"
#include "platform/kernel/plat_handle.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_regfonts.h"
#include "platform/kernel/plat_string.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

// The keys that exist under HKEY_LOCAL_MACHINE: this path and every key above it.
const char16_t *const kFontsKey[] = {u"SOFTWARE", u"Microsoft", u"Windows NT", u"CurrentVersion",
                                     u"Fonts"};
constexpr size_t kFontsDepth = sizeof kFontsKey / sizeof kFontsKey[0];

struct Key {
    PLAT_OBJECT obj;
    size_t depth;  // the key is kFontsKey[0 .. depth)
    std::vector<PLAT_REGVALUE> values;
};

void DestroyKey(PLAT_OBJECT *p)
{
    delete reinterpret_cast<Key *>(p);
}

LSTATUS Result(LSTATUS r)
{
    SetLastError((DWORD)r);
    return r;
}

// The depth of an open or predefined key; FALSE for a handle that is no key of the machine.
// Keys of the other roots never have subkeys, marked by a depth beyond the tree.
BOOL KeyDepth(HKEY hKey, size_t *pDepth, PLAT_OBJECT **ppRef)
{
    *ppRef = nullptr;
    if (hKey == HKEY_LOCAL_MACHINE) {
        *pDepth = 0;
        return TRUE;
    }
    if (hKey == HKEY_CLASSES_ROOT || hKey == HKEY_CURRENT_USER || hKey == HKEY_USERS) {
        *pDepth = kFontsDepth + 1;
        return TRUE;
    }
    PLAT_OBJECT *p = PLAT_HandleRef((HANDLE)hKey, PLAT_OBJ_REGKEY);
    if (!p)
        return FALSE;
    *pDepth = reinterpret_cast<Key *>(p)->depth;
    *ppRef = p;
    return TRUE;
}

const PLAT_REGVALUE *FindValue(const Key *k, LPCWSTR pszName)
{
    if (!pszName || !*pszName)
        return nullptr;  // no key here has a default value
    for (const PLAT_REGVALUE &v : k->values)
        if (lstrcmpiW(v.name.c_str(), pszName) == 0)
            return &v;
    return nullptr;
}

// Hands out a value's data by the two-call size protocol.
LSTATUS CopyData(const PLAT_REGVALUE &v, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    if (lpData && !lpcbData)
        return ERROR_INVALID_PARAMETER;
    DWORD cb = (DWORD)v.data.size();
    if (lpData && *lpcbData < cb) {
        *lpcbData = cb;
        if (lpType)
            *lpType = v.type;
        return ERROR_MORE_DATA;
    }
    if (lpData)
        memcpy(lpData, v.data.data(), cb);
    if (lpcbData)
        *lpcbData = cb;
    if (lpType)
        *lpType = v.type;
    return ERROR_SUCCESS;
}

}  // namespace

PLATAPI LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions,
                                     REGSAM samDesired, PHKEY phkResult)
{
    (void)ulOptions;
    (void)samDesired;  // the keys are only read, whatever the access asked for
    if (!phkResult)
        return Result(ERROR_INVALID_PARAMETER);
    *phkResult = nullptr;
    size_t depth;
    PLAT_OBJECT *ref;
    if (!KeyDepth(hKey, &depth, &ref))
        return Result(ERROR_INVALID_HANDLE);
    PLAT_ObjectRelease(ref);
    for (LPCWSTR p = lpSubKey ? lpSubKey : u""; *p;) {
        while (*p == u'\\')
            p++;
        if (!*p)
            break;
        LPCWSTR s = p;
        while (*p && *p != u'\\')
            p++;
        std::u16string part(s, p);
        if (depth >= kFontsDepth || lstrcmpiW(part.c_str(), kFontsKey[depth]) != 0)
            return Result(ERROR_FILE_NOT_FOUND);
        depth++;
    }
    if (depth > kFontsDepth)
        return Result(ERROR_FILE_NOT_FOUND);  // a predefined root other than the machine's
    Key *k = new Key{{PLAT_OBJ_REGKEY, 1, DestroyKey}, depth, {}};
    if (depth == kFontsDepth)
        PLAT_FontKeyValues(&k->values);
    HANDLE h = PLAT_HandleCreate(&k->obj);
    if (!h) {
        delete k;
        return Result(ERROR_NOT_ENOUGH_MEMORY);
    }
    *phkResult = (HKEY)h;
    return Result(ERROR_SUCCESS);
}

PLATAPI LSTATUS WINAPI RegCloseKey(HKEY hKey)
{
    if (hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_CLASSES_ROOT || hKey == HKEY_CURRENT_USER ||
        hKey == HKEY_USERS)
        return Result(ERROR_SUCCESS);
    return Result(PLAT_HandleClose((HANDLE)hKey, PLAT_OBJ_REGKEY) ? ERROR_SUCCESS
                                                                  : ERROR_INVALID_HANDLE);
}

PLATAPI LSTATUS WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName,
                                     LPDWORD lpcchValueName, LPDWORD lpReserved, LPDWORD lpType,
                                     LPBYTE lpData, LPDWORD lpcbData)
{
    if (!lpValueName || !lpcchValueName || lpReserved)
        return Result(ERROR_INVALID_PARAMETER);
    size_t depth;
    PLAT_OBJECT *ref;
    if (!KeyDepth(hKey, &depth, &ref))
        return Result(ERROR_INVALID_HANDLE);
    Key *k = reinterpret_cast<Key *>(ref);
    LSTATUS r;
    if (!k || dwIndex >= k->values.size()) {
        r = ERROR_NO_MORE_ITEMS;
    } else {
        const PLAT_REGVALUE &v = k->values[dwIndex];
        if (v.name.size() + 1 > *lpcchValueName) {
            // The name does not fit: nothing is copied and its size stays as given.
            r = ERROR_MORE_DATA;
            if (lpcbData)
                *lpcbData = (DWORD)v.data.size();
        } else if ((r = CopyData(v, lpType, lpData, lpcbData)) == ERROR_SUCCESS) {
            memcpy(lpValueName, v.name.c_str(), (v.name.size() + 1) * sizeof(WCHAR));
            *lpcchValueName = (DWORD)v.name.size();
        }
    }
    PLAT_ObjectRelease(ref);
    return Result(r);
}

PLATAPI LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved,
                                        LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    if (lpReserved)
        return Result(ERROR_INVALID_PARAMETER);
    size_t depth;
    PLAT_OBJECT *ref;
    if (!KeyDepth(hKey, &depth, &ref))
        return Result(ERROR_INVALID_HANDLE);
    Key *k = reinterpret_cast<Key *>(ref);
    const PLAT_REGVALUE *v = k ? FindValue(k, lpValueName) : nullptr;
    LSTATUS r = v ? CopyData(*v, lpType, lpData, lpcbData) : ERROR_FILE_NOT_FOUND;
    PLAT_ObjectRelease(ref);
    return Result(r);
}
