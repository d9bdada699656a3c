// The output of a printer: WritePrinter appends to the output file of the printer's port.
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_path.h"
#include "platform/spooler/plat_spool.h"
#include "platform/spooler/plat_spoolhandle.h"
#include "platform/spooler/plat_spoolstore.h"
#include "platform/spooler/plat_spooltest.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <mutex>

namespace {

struct Fault {
    std::mutex lock;
    PLAT_WRITEFAULT mode = PLAT_WRITE_NORMAL;
    DWORD cbAllowed = 0;
};

Fault &TheFault()
{
    static Fault *f = new Fault;
    return *f;
}

// How many of cb bytes this write may put out, and whether it fails instead.
DWORD Allowance(DWORD cb, BOOL *pfFail)
{
    Fault &f = TheFault();
    std::lock_guard<std::mutex> g(f.lock);
    *pfFail = FALSE;
    if (f.mode == PLAT_WRITE_NORMAL || cb <= f.cbAllowed) {
        if (f.mode != PLAT_WRITE_NORMAL)
            f.cbAllowed -= cb;
        return cb;
    }
    if (f.mode == PLAT_WRITE_FAIL) {
        *pfFail = TRUE;
        return 0;
    }
    DWORD n = f.cbAllowed;
    f.cbAllowed = 0;
    return n;
}

// Opens the output file of the handle's port for appending, once per handle.
DWORD OpenOutput(SPL_HANDLE *h)
{
    if (h->fdOutput >= 0)
        return NO_ERROR;
    SPL_STATE state;
    if (!SPL_StateRead(&state))
        return GetLastError();
    const SPL_PRINTER *p = SPL_HandlePrinter(h, state);
    if (!p)
        return ERROR_INVALID_PRINTER_NAME;
    const SPL_PORT *port = SPL_FindPort(state, p->port.c_str());
    if (!port)
        return ERROR_UNKNOWN_PORT;
    char host[4096];
    if (!PLAT_MapPath(port->output.c_str(), host, sizeof host))
        return GetLastError();
    h->fdOutput = open(host, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (h->fdOutput < 0)
        return errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
    return NO_ERROR;
}

}  // namespace

PLATAPI void PLAT_SetWritePrinterFault(PLAT_WRITEFAULT mode, DWORD cbAllowed)
{
    Fault &f = TheFault();
    std::lock_guard<std::mutex> g(f.lock);
    f.mode = mode;
    f.cbAllowed = cbAllowed;
}

PLATAPI BOOL WINAPI WritePrinter(HANDLE hPrinter, LPCVOID pBuf, DWORD cbBuf, LPDWORD pcWritten)
{
    SPL_HANDLE *h = SPL_HandleRef(hPrinter, PRINTER_ACCESS_USE);
    if (!h)
        return FALSE;
    DWORD err = NO_ERROR;
    if (!pcWritten || (!pBuf && cbBuf)) {
        SPL_HandleRelease(h);
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *pcWritten = 0;
    BOOL fFail;
    DWORD cb = Allowance(cbBuf, &fFail);
    if (fFail)
        err = ERROR_WRITE_FAULT;
    else {
        std::lock_guard<std::mutex> g(h->lock);
        err = OpenOutput(h);
        const BYTE *p = static_cast<const BYTE *>(pBuf);
        DWORD done = 0;
        while (err == NO_ERROR && done < cb) {
            ssize_t n = write(h->fdOutput, p + done, cb - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                err = errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
            else
                done += (DWORD)n;
        }
        *pcWritten = done;
    }
    SPL_HandleRelease(h);
    if (err != NO_ERROR) {
        SetLastError(err);
        return FALSE;
    }
    SPL_Count(&PLAT_SPOOLCOUNTS::cWritePrinter);
    return TRUE;
}
