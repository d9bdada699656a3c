// What the host installs on the spooler: ports with their output files, and printers.
#include "platform/spooler/plat_spoolhost.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_path.h"
#include "platform/spooler/plat_spool.h"
#include "platform/spooler/plat_spoolstore.h"
#include "platform/kernel/plat_string.h"

static BOOL Done(DWORD err)
{
    if (err != NO_ERROR) {
        SetLastError(err);
        return FALSE;
    }
    return TRUE;
}

PLATAPI BOOL PLAT_SpoolAddPort(LPCWSTR pszPortName, LPCWSTR pszOutputFile)
{
    SPL_PORT port;
    char host[4096];
    if (!SPL_CopyName(pszPortName, &port.name) || port.name.empty() ||
        !SPL_CopyName(pszOutputFile, &port.output))
        return Done(ERROR_INVALID_PARAMETER);
    if (!PLAT_UserIsAdministrator())
        return Done(ERROR_ACCESS_DENIED);
    // The output file must lie in the machine root.
    if (!PLAT_MapPath(port.output.c_str(), host, sizeof host))
        return FALSE;
    return Done(SPL_StateChange([&](SPL_STATE &s) -> DWORD {
        if (const SPL_PORT *old = SPL_FindPort(s, port.name.c_str())) {
            WCHAR a[MAX_PATH], b[MAX_PATH];
            BOOL same = PLAT_FullPath(old->output.c_str(), a, MAX_PATH) &&
                        PLAT_FullPath(port.output.c_str(), b, MAX_PATH) && lstrcmpiW(a, b) == 0;
            return same ? NO_ERROR : ERROR_ALREADY_EXISTS;
        }
        s.ports.push_back(port);
        return NO_ERROR;
    }));
}

PLATAPI BOOL PLAT_SpoolAddPrinter(const PLAT_PRINTERSPEC *pSpec)
{
    if (!pSpec)
        return Done(ERROR_INVALID_PARAMETER);
    SPL_PRINTER p;
    if (!SPL_CopyName(pSpec->pPrinterName, &p.name) || p.name.empty() ||
        p.name.find_first_of(u"\\,") != std::u16string::npos)
        return Done(ERROR_INVALID_PRINTER_NAME);
    if (!SPL_CopyName(pSpec->pDriverName, &p.driverName) || p.driverName.empty() ||
        !SPL_CopyName(pSpec->pDriverPath, &p.driverPath) ||
        !SPL_CopyName(pSpec->pDataFile, &p.dataFile) ||
        !SPL_CopyName(pSpec->pConfigFile, &p.configFile) ||
        !SPL_CopyName(pSpec->pPortName, &p.port))
        return Done(ERROR_INVALID_PARAMETER);
    if (pSpec->pDevMode) {
        DWORD cb = SPL_DevmodeSize(pSpec->pDevMode);
        if (cb == 0)
            return Done(ERROR_INVALID_PARAMETER);
        p.devmode.assign(pSpec->pDevMode, pSpec->pDevMode + cb);
    }
    if (!PLAT_UserIsAdministrator())
        return Done(ERROR_ACCESS_DENIED);
    p.driverVersion = pSpec->cVersion;
    p.attributes = pSpec->Attributes;
    return Done(SPL_StateChange([&](SPL_STATE &s) -> DWORD {
        if (SPL_FindPrinter(s, p.name.c_str()))
            return ERROR_PRINTER_ALREADY_EXISTS;
        const SPL_PORT *port = SPL_FindPort(s, p.port.c_str());
        if (!port)
            return ERROR_UNKNOWN_PORT;
        p.port = port->name;
        s.printers.push_back(p);
        return NO_ERROR;
    }));
}
