// Printer data: named values of a printer with a registry value type, read with the two-call
// size protocol.
#include "platform/kernel/plat_kernel.h"
#include "platform/spooler/plat_spool.h"
#include "platform/spooler/plat_spoolhandle.h"
#include "platform/spooler/plat_spoolstore.h"
#include "platform/kernel/plat_string.h"

#include <string.h>

static DWORD Result(DWORD err)
{
    SetLastError(err);
    return err;
}

PLATAPI DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, LPDWORD pType,
                                     LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded)
{
    SPL_HANDLE *h = SPL_HandleRef(hPrinter, SPL_NEED_READ);
    if (!h)
        return GetLastError();
    DWORD err = ERROR_FILE_NOT_FOUND;
    std::u16string name;
    SPL_STATE state;
    if (!pValueName || !pcbNeeded || (!pData && nSize))
        err = ERROR_INVALID_PARAMETER;
    else if (!SPL_StateRead(&state))
        err = GetLastError();
    else if (const SPL_PRINTER *p = SPL_HandlePrinter(h, state)) {
        // A name the spooler could not have stored is simply not there.
        if (SPL_CopyName(pValueName, &name))
            for (const SPL_VALUE &v : p->values) {
                if (lstrcmpiW(v.name.c_str(), name.c_str()) != 0)
                    continue;
                if (pType)
                    *pType = v.type;
                *pcbNeeded = (DWORD)v.data.size();
                err = v.data.size() > nSize ? ERROR_MORE_DATA : NO_ERROR;
                if (err == NO_ERROR && !v.data.empty())
                    memcpy(pData, v.data.data(), v.data.size());
                break;
            }
    } else
        err = GetLastError();
    SPL_HandleRelease(h);
    return Result(err);
}

PLATAPI DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, DWORD Type,
                                     const BYTE *pData, DWORD cbData)
{
    SPL_HANDLE *h = SPL_HandleRef(hPrinter, PRINTER_ACCESS_ADMINISTER);
    if (!h)
        return GetLastError();
    DWORD err;
    SPL_VALUE value;
    if (!SPL_CopyName(pValueName, &value.name) || value.name.empty() || (!pData && cbData) ||
        cbData > SPL_MAX_VALUE)
        err = ERROR_INVALID_PARAMETER;
    else {
        value.type = Type;
        if (cbData)
            value.data.assign(pData, pData + cbData);
        err = SPL_StateChange([&](SPL_STATE &s) -> DWORD {
            SPL_PRINTER *p = SPL_FindPrinter(s, h->printer.c_str());
            if (!p)
                return ERROR_INVALID_PRINTER_NAME;
            for (SPL_VALUE &v : p->values)
                if (lstrcmpiW(v.name.c_str(), value.name.c_str()) == 0) {
                    v.type = value.type;
                    v.data = value.data;
                    return NO_ERROR;
                }
            p->values.push_back(value);
            return NO_ERROR;
        });
    }
    SPL_HandleRelease(h);
    if (err == NO_ERROR)
        SPL_Count(&PLAT_SPOOLCOUNTS::cSetPrinterData);
    return Result(err);
}
