// What the host installs on the spooler: ports with their output files, and printers.
#include "platform/spooler/plat_spoolhost.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_path.h"
#include "platform/spooler/plat_spool.h"
#include "platform/spooler/plat_spoolstore.h"
#include "platform/kernel/plat_string.h"

#include <string.h>

static BOOL Done(DWORD err)
{
    if (err != NO_ERROR) {
        SetLastError(err);
        return FALSE;
    }
    return TRUE;
}

// A port from the caller's names; an error when they cannot make one.
static DWORD MakePort(LPCWSTR pszPortName, LPCWSTR pszOutputFile, SPL_PORT *pPort)
{
    char host[4096];
    if (!SPL_CopyName(pszPortName, &pPort->name) || pPort->name.empty() ||
        !SPL_CopyName(pszOutputFile, &pPort->output))
        return ERROR_INVALID_PARAMETER;
    if (!PLAT_UserIsAdministrator())
        return ERROR_ACCESS_DENIED;
    // The output file must lie in the machine root.
    if (!PLAT_MapPath(pPort->output.c_str(), host, sizeof host))
        return GetLastError();
    return NO_ERROR;
}

// Adds the port to the state; one of the same name and file is left as it is.
static DWORD AddPort(SPL_STATE &s, const SPL_PORT &port)
{
    if (const SPL_PORT *old = SPL_FindPort(s, port.name.c_str())) {
        WCHAR a[MAX_PATH], b[MAX_PATH];
        BOOL same = PLAT_FullPath(old->output.c_str(), a, MAX_PATH) &&
                    PLAT_FullPath(port.output.c_str(), b, MAX_PATH) && lstrcmpiW(a, b) == 0;
        return same ? NO_ERROR : ERROR_ALREADY_EXISTS;
    }
    s.ports.push_back(port);
    return NO_ERROR;
}

// A printer from the caller's record; an error when it cannot make one.
static DWORD MakePrinter(const PLAT_PRINTERSPEC *pSpec, SPL_PRINTER *p)
{
    if (!pSpec)
        return ERROR_INVALID_PARAMETER;
    if (!SPL_CopyName(pSpec->pPrinterName, &p->name) || p->name.empty() ||
        p->name.find_first_of(u"\\,") != std::u16string::npos)
        return ERROR_INVALID_PRINTER_NAME;
    if (!SPL_CopyName(pSpec->pDriverName, &p->driverName) || p->driverName.empty() ||
        !SPL_CopyName(pSpec->pDriverPath, &p->driverPath) ||
        !SPL_CopyName(pSpec->pDataFile, &p->dataFile) ||
        !SPL_CopyName(pSpec->pConfigFile, &p->configFile) ||
        !SPL_CopyName(pSpec->pPortName, &p->port))
        return ERROR_INVALID_PARAMETER;
    if (pSpec->pDevMode) {
        DWORD cb = SPL_DevmodeSize(pSpec->pDevMode);
        if (cb == 0)
            return ERROR_INVALID_PARAMETER;
        p->devmode.assign(pSpec->pDevMode, pSpec->pDevMode + cb);
    }
    if (!PLAT_UserIsAdministrator())
        return ERROR_ACCESS_DENIED;
    p->driverVersion = pSpec->cVersion;
    p->attributes = pSpec->Attributes;
    return NO_ERROR;
}

static DWORD AddPrinter(SPL_STATE &s, SPL_PRINTER p)
{
    if (SPL_FindPrinter(s, p.name.c_str()))
        return ERROR_PRINTER_ALREADY_EXISTS;
    const SPL_PORT *port = SPL_FindPort(s, p.port.c_str());
    if (!port)
        return ERROR_UNKNOWN_PORT;
    p.port = port->name;
    s.printers.push_back(p);
    return NO_ERROR;
}

PLATAPI BOOL PLAT_SpoolAddPort(LPCWSTR pszPortName, LPCWSTR pszOutputFile)
{
    SPL_PORT port;
    if (DWORD err = MakePort(pszPortName, pszOutputFile, &port))
        return Done(err);
    return Done(SPL_StateChange([&](SPL_STATE &s) { return AddPort(s, port); }));
}

PLATAPI BOOL PLAT_SpoolAddPrinter(const PLAT_PRINTERSPEC *pSpec)
{
    SPL_PRINTER p;
    if (DWORD err = MakePrinter(pSpec, &p))
        return Done(err);
    return Done(SPL_StateChange([&](SPL_STATE &s) { return AddPrinter(s, p); }));
}

PLATAPI BOOL PLAT_SpoolAddPrinterOnPort(const PLAT_PRINTERSPEC *pSpec, LPCWSTR pszOutputFile)
{
    SPL_PRINTER p;
    SPL_PORT port;
    DWORD err = MakePrinter(pSpec, &p);
    if (err == NO_ERROR)
        err = MakePort(pSpec->pPortName, pszOutputFile, &port);
    if (err != NO_ERROR)
        return Done(err);
    return Done(SPL_StateChange([&](SPL_STATE &s) {
        DWORD e = AddPort(s, port);
        return e != NO_ERROR ? e : AddPrinter(s, p);
    }));
}

// Copies a host path out; FALSE with ERROR_FILENAME_EXCED_RANGE when it does not fit.
static BOOL CopyHostPath(const std::string &path, char *pszHost, DWORD cbHost)
{
    if (!pszHost || path.size() + 1 > cbHost)
        return Done(ERROR_FILENAME_EXCED_RANGE);
    memcpy(pszHost, path.c_str(), path.size() + 1);
    return TRUE;
}

PLATAPI void PLAT_SpoolMarkStores(void)
{
    SPL_MarkStores();
}

PLATAPI DWORD PLAT_SpoolStoreFailure(void)
{
    return SPL_StoreFailure();
}

PLATAPI BOOL PLAT_SpoolStateFile(char *pszHost, DWORD cbHost)
{
    std::string path;
    if (DWORD err = SPL_StateFile(&path))
        return Done(err);
    return CopyHostPath(path, pszHost, cbHost);
}

PLATAPI BOOL PLAT_SpoolSetAsideDamagedState(char *pszKept, DWORD cbKept)
{
    if (!PLAT_UserIsAdministrator())
        return Done(ERROR_ACCESS_DENIED);
    std::string kept;
    if (DWORD err = SPL_StateSetAside(&kept))
        return Done(err);
    return CopyHostPath(kept, pszKept, cbKept);
}
