// Printer and driver information: GetPrinterW, SetPrinterW, GetPrinterDriverW and the driver
// directory.
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_path.h"
#include "platform/spooler/plat_spool.h"
#include "platform/spooler/plat_spoolhandle.h"
#include "platform/spooler/plat_spoolpack.h"
#include "platform/spooler/plat_spoolstore.h"
#include "platform/kernel/plat_string.h"

namespace {

// Timeouts a local printer reports at level 5, in milliseconds.
constexpr DWORD kNotSelectedTimeout = 15000;
constexpr DWORD kRetryTimeout = 45000;

BOOL PackPrinter(const SPL_PRINTER &p, DWORD level, LPBYTE pOut, DWORD cbOut, LPDWORD pcbNeeded)
{
    switch (level) {
    case 1:
        return SPL_PackResult(pOut, cbOut, pcbNeeded, sizeof(PRINTER_INFO_1W), [&](SPL_PACKER &pk) {
            PRINTER_INFO_1W info = {};
            info.Flags = PRINTER_ENUM_ICON8;
            // "name,driver,location"; this machine's printers have no location.
            info.pDescription = SPL_PackStr(pk, p.name + u"," + p.driverName + u",");
            info.pName = SPL_PackStr(pk, p.name);
            info.pComment = SPL_PackStr(pk, u"");
            SPL_PackFixed(pk, 0, &info, sizeof info);
        });
    case 2:
        return SPL_PackResult(pOut, cbOut, pcbNeeded, sizeof(PRINTER_INFO_2W), [&](SPL_PACKER &pk) {
            PRINTER_INFO_2W info = {};
            info.pPrinterName = SPL_PackStr(pk, p.name);
            info.pShareName = SPL_PackStr(pk, u"");
            info.pPortName = SPL_PackStr(pk, p.port);
            info.pDriverName = SPL_PackStr(pk, p.driverName);
            info.pComment = SPL_PackStr(pk, u"");
            info.pLocation = SPL_PackStr(pk, u"");
            info.pSepFile = SPL_PackStr(pk, u"");
            info.pPrintProcessor = SPL_PackStr(pk, u"WinPrint");
            info.pDatatype = SPL_PackStr(pk, u"RAW");
            info.pParameters = SPL_PackStr(pk, u"");
            info.pDevMode = reinterpret_cast<LPDEVMODEW>(SPL_PackBlob(pk, p.devmode));
            info.Attributes = p.attributes;
            info.Priority = 1;
            SPL_PackFixed(pk, 0, &info, sizeof info);
        });
    case 5:
        return SPL_PackResult(pOut, cbOut, pcbNeeded, sizeof(PRINTER_INFO_5W), [&](SPL_PACKER &pk) {
            PRINTER_INFO_5W info = {};
            info.pPrinterName = SPL_PackStr(pk, p.name);
            info.pPortName = SPL_PackStr(pk, p.port);
            info.Attributes = p.attributes;
            info.DeviceNotSelectedTimeout = kNotSelectedTimeout;
            info.TransmissionRetryTimeout = kRetryTimeout;
            SPL_PackFixed(pk, 0, &info, sizeof info);
        });
    }
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
}

BOOL PackDriver(const SPL_PRINTER &p, DWORD level, LPBYTE pOut, DWORD cbOut, LPDWORD pcbNeeded)
{
    switch (level) {
    case 1:
        return SPL_PackResult(pOut, cbOut, pcbNeeded, sizeof(DRIVER_INFO_1W), [&](SPL_PACKER &pk) {
            DRIVER_INFO_1W info = {};
            info.pName = SPL_PackStr(pk, p.driverName);
            SPL_PackFixed(pk, 0, &info, sizeof info);
        });
    case 2:
        return SPL_PackResult(pOut, cbOut, pcbNeeded, sizeof(DRIVER_INFO_2W), [&](SPL_PACKER &pk) {
            DRIVER_INFO_2W info = {};
            info.cVersion = p.driverVersion;
            info.pName = SPL_PackStr(pk, p.driverName);
            info.pEnvironment = SPL_PackStr(pk, PLAT_SPOOL_ENVIRONMENT);
            info.pDriverPath = SPL_PackStr(pk, p.driverPath);
            info.pDataFile = SPL_PackStr(pk, p.dataFile);
            info.pConfigFile = SPL_PackStr(pk, p.configFile);
            SPL_PackFixed(pk, 0, &info, sizeof info);
        });
    }
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
}

// NULL or this machine's environment.
BOOL IsOurEnvironment(LPCWSTR pEnvironment)
{
    std::u16string env;
    return !pEnvironment || (SPL_CopyName(pEnvironment, &env) &&
                             lstrcmpiW(env.c_str(), PLAT_SPOOL_ENVIRONMENT) == 0);
}

// A caller's optional string field: absent (NULL) or a bounded copy.
BOOL OptionalName(LPCWSTR psz, std::u16string *pOut)
{
    return !psz || SPL_CopyName(psz, pOut);
}

// Packs information on a handle's printer as the spooler holds it now; argErr is the error
// of the caller's other arguments, NO_ERROR when they are good.
template <typename F> BOOL QueryPrinter(HANDLE hPrinter, LPDWORD pcbNeeded, DWORD argErr, F pack)
{
    SPL_HANDLE *h = SPL_HandleRef(hPrinter, SPL_NEED_READ);
    if (!h)
        return FALSE;
    BOOL ok = FALSE;
    SPL_STATE state;
    if (!pcbNeeded)
        SetLastError(ERROR_INVALID_PARAMETER);
    else if (argErr != NO_ERROR)
        SetLastError(argErr);
    else if (SPL_StateRead(&state))
        if (const SPL_PRINTER *p = SPL_HandlePrinter(h, state))
            ok = pack(*p);
    SPL_HandleRelease(h);
    return ok;
}

}  // namespace

PLATAPI BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf,
                                LPDWORD pcbNeeded)
{
    return QueryPrinter(hPrinter, pcbNeeded, NO_ERROR, [&](const SPL_PRINTER &p) {
        return PackPrinter(p, Level, pPrinter, cbBuf, pcbNeeded);
    });
}

PLATAPI BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, const BYTE *pPrinter, DWORD Command)
{
    SPL_HANDLE *h = SPL_HandleRef(hPrinter, PRINTER_ACCESS_ADMINISTER);
    if (!h)
        return FALSE;
    DWORD err = NO_ERROR;
    PRINTER_INFO_2W info = {};
    std::u16string name, driver, port;
    std::vector<BYTE> devmode;
    if (Level != 2)
        err = ERROR_INVALID_LEVEL;
    else if (!pPrinter)
        err = ERROR_INVALID_PARAMETER;
    else if (Command != 0)
        err = ERROR_INVALID_PRINTER_COMMAND;
    else {
        memcpy(&info, pPrinter, sizeof info);
        if (!OptionalName(info.pPrinterName, &name) || !OptionalName(info.pDriverName, &driver) ||
            !OptionalName(info.pPortName, &port))
            err = ERROR_INVALID_PARAMETER;
        else if (info.pDevMode) {
            const BYTE *dm = reinterpret_cast<const BYTE *>(info.pDevMode);
            DWORD cb = SPL_DevmodeSize(dm);
            if (cb == 0)
                err = ERROR_INVALID_PARAMETER;
            else
                devmode.assign(dm, dm + cb);
        }
    }
    if (err == NO_ERROR)
        err = SPL_StateChange([&](SPL_STATE &s) -> DWORD {
            SPL_PRINTER *p = SPL_FindPrinter(s, h->printer.c_str());
            if (!p)
                return ERROR_INVALID_PRINTER_NAME;
            // A printer keeps its name and driver; level 2 changes the rest.
            if (info.pPrinterName && lstrcmpiW(name.c_str(), p->name.c_str()) != 0)
                return ERROR_INVALID_PRINTER_NAME;
            if (info.pDriverName && lstrcmpiW(driver.c_str(), p->driverName.c_str()) != 0)
                return ERROR_UNKNOWN_PRINTER_DRIVER;
            if (info.pPortName) {
                const SPL_PORT *sp = SPL_FindPort(s, port.c_str());
                if (!sp)
                    return ERROR_UNKNOWN_PORT;
                p->port = sp->name;
            }
            p->attributes = info.Attributes;
            if (info.pDevMode)
                p->devmode = devmode;
            return NO_ERROR;
        });
    SPL_HandleRelease(h);
    if (err != NO_ERROR) {
        SetLastError(err);
        return FALSE;
    }
    SPL_Count(&PLAT_SPOOLCOUNTS::cSetPrinter);
    return TRUE;
}

PLATAPI BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPCWSTR pEnvironment, DWORD Level,
                                      LPBYTE pDriverInfo, DWORD cbBuf, LPDWORD pcbNeeded)
{
    DWORD argErr = IsOurEnvironment(pEnvironment) ? NO_ERROR : ERROR_INVALID_ENVIRONMENT;
    return QueryPrinter(hPrinter, pcbNeeded, argErr, [&](const SPL_PRINTER &p) {
        return PackDriver(p, Level, pDriverInfo, cbBuf, pcbNeeded);
    });
}

PLATAPI BOOL WINAPI GetPrinterDriverDirectoryW(LPCWSTR pName, LPCWSTR pEnvironment, DWORD Level,
                                               LPBYTE pDriverDirectory, DWORD cbBuf,
                                               LPDWORD pcbNeeded)
{
    // Only the local machine has a spooler.
    if (pName && *pName) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    if (!IsOurEnvironment(pEnvironment)) {
        SetLastError(ERROR_INVALID_ENVIRONMENT);
        return FALSE;
    }
    if (Level != 1) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    if (!pcbNeeded) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return SPL_PackResult(pDriverDirectory, cbBuf, pcbNeeded, 0,
                          [](SPL_PACKER &pk) { SPL_PackStr(pk, PLAT_DRIVER_DIR); });
}
