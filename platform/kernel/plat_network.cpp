// Redirected devices, kept in the machine root's registry folder so that every process of the
// machine sees the same connections.
#include "platform/kernel/plat_network.h"
#include "platform/kernel/plat_inifile.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_setup.h"
#include "platform/kernel/plat_string.h"

#include <string>

static const char kStore[] = "network.ini";
static const WCHAR kSection[] = u"Connections";

PLATAPI BOOL PLAT_WNetAddConnection(LPCWSTR pszLocalName, LPCWSTR pszRemoteName)
{
    if (!pszLocalName || !*pszLocalName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return PLAT_IniStoreWrite(kStore, kSection, pszLocalName, pszRemoteName);
}

PLATAPI DWORD WINAPI WNetGetConnectionW(LPCWSTR lpLocalName, LPWSTR lpRemoteName,
                                        LPDWORD lpnLength)
{
    DWORD err;
    PLAT_INIFILE ini;
    std::u16string remote;
    if (!lpnLength)
        err = ERROR_INVALID_PARAMETER;
    else if (!lpLocalName || !*lpLocalName)
        err = ERROR_BAD_DEVICE;
    else if (PLAT_IniStoreRead(kStore, &ini) != 0 ||
             !PLAT_IniGet(ini, kSection, lpLocalName, &remote) || remote.empty())
        err = ERROR_NOT_CONNECTED;
    else if (!lpRemoteName || remote.size() + 1 > *lpnLength) {
        *lpnLength = (DWORD)remote.size() + 1;
        err = ERROR_MORE_DATA;
    } else {
        lstrcpynW(lpRemoteName, remote.c_str(), (int)remote.size() + 1);
        err = NO_ERROR;
    }
    SetLastError(err);
    return err;
}
