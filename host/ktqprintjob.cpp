// ktqprint's printing. The printer's record names its graphics module, port and default
// settings; the module is driven through a whole document as the graphics engine does, and
// writes the job to the printer with the spooler's WritePrinter, which appends to the port's
// file in the machine root. That file starts empty for each job; a job that printed replaces
// the printer's output file with it, whole, and a job that failed leaves the output file as
// it was (what it sent stays in the port's file).
#include "host/ktqprintjob.h"
#include "host/hostdocevent.h"
#include "host/hostdrive.h"
#include "host/hostfiles.h"
#include "host/hostinstall.h"
#include "host/ktqprintdoc.h"
#include "host/ktqprintsetup.h"
#include "platform/kernel/plat_path.h"
#include "platform/kernel/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The job's id as the spooler would give it: this spooler queues no jobs, so every job is
// the first.
constexpr DWORD kJobId = 1;

// The module's failure, with the last error when the words do not hold it already.
std::string Stopped(const std::string &failure, DWORD dwError)
{
    std::string s = failure.empty() ? "the graphics module failed" : failure;
    if (s.find("(error ") == std::string::npos && dwError != ERROR_SUCCESS)
        s += ": " + KTQP_ErrorText(dwError);
    return s;
}

std::string ModuleName(LPCWSTR pwszPath)
{
    std::string s = KTQP_Utf8(pwszPath);
    size_t slash = s.find_last_of("\\/");
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

// One line per hook the host called, in order, from enabling the driver to disabling the
// PDEV; a drawing the module did not hook is told as left out.
void Trace(FILE *f, const HOST_DRIVER *pDrv)
{
    fprintf(f, "DrvEnableDriver\n");
    for (const HOST_HOOKCALL &c : pDrv->calls)
        fprintf(f, "%s%s\n", HOST_HookName(c.iFunc).c_str(), c.fSkipped ? " left out (not hooked)" : "");
}

// Empties the port's file for a new job; FALSE with the reason.
BOOL StartOutput(const std::string &portFile, std::string *pWhy)
{
    int fd = open(portFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *pWhy = "cannot empty the port's file " + portFile + ": " + strerror(errno);
        return FALSE;
    }
    close(fd);
    return TRUE;
}

// The size of what reached the port's file; it replaces the output file (unless both are one
// file).
BOOL FinishOutput(const std::string &portFile, const std::string &output, off_t *pcb, std::string *pWhy)
{
    struct stat a, b;
    if (stat(portFile.c_str(), &a) != 0) {
        *pWhy = "cannot read the port's file " + portFile + ": " + strerror(errno);
        return FALSE;
    }
    *pcb = a.st_size;
    if (stat(output.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return TRUE;
    return HOST_CopyFile(portFile.c_str(), output.c_str(), pWhy);
}

// The document through the module; FALSE with the module's failure.
BOOL RunDocument(const KTQP_PRINT *p, HANDLE hPrinter, const PRINTER_INFO_2W *pi, const DRIVER_INFO_2W *di,
                 std::string *pWhy)
{
    HOST_DRIVER *drv = nullptr;
    std::string failure;
    if (!HOST_LoadDriver(di->pDriverPath, &drv, &failure)) {
        *pWhy = Stopped(failure, GetLastError());
        return FALSE;
    }
    // The job's settings are what the interface module makes of the application's, as the
    // engine asks it before making the device: the settings given, else the printer's default
    // ones from the spooler.
    const DEVMODEW *app = p->pDevmode && !p->pDevmode->empty() ? (const DEVMODEW *)p->pDevmode->data() : pi->pDevMode;
    HOST_DOCEVENTS events;
    const DEVMODEW *pdm = nullptr;
    if (!HOST_CreateDCPre(di->pConfigFile, hPrinter, p->printer.c_str(), app, &events, &pdm, pWhy)) {
        HOST_UnloadDriver(drv);
        return FALSE;
    }
    HOST_DCPARAMS params = {pdm, p->printer.c_str(), pi->pPortName, hPrinter, 0, 0};
    HOST_DC *dc = nullptr;
    BOOL ok = HOST_CreateDC(drv, &params, &dc);
    DWORD err = GetLastError();
    HOST_CreateDCPost(&events);
    if (ok) {
        HOST_DOCUMENT sample;
        if (!p->pDocument)
            sample = KTQP_SampleDocument((LONG)dc->gdi.ulLogPixelsX, p->cPages);
        ok = HOST_PrintDocument(dc, p->pDocument ? p->pDocument : &sample, kJobId);
        err = GetLastError();
        HOST_DeleteDC(dc);
    }
    if (!ok)
        *pWhy = Stopped(drv->failure, err);
    if (p->pTrace)
        Trace(p->pTrace, drv);
    HOST_UnloadDriver(drv);
    return ok;
}

// What a job needs of the printer: its record, its driver, its port's file and the output
// file kept for it.
struct Printer {
    std::vector<BYTE> pbuf, dbuf;
    const PRINTER_INFO_2W *pi;
    const DRIVER_INFO_2W *di;
    std::string portFile;
    std::string output;
};

BOOL ReadPrinter(const KTQP_PRINT *p, HANDLE h, Printer *pr, std::string *pWhy)
{
    pr->pi = HOST_PrinterInfo(h, &pr->pbuf);
    pr->di = HOST_DriverInfo(h, &pr->dbuf);
    if (!pr->pi || !pr->di) {
        *pWhy = "cannot read the printer " + KTQP_Quoted(p->printer) + ": " + KTQP_SpoolerText(GetLastError());
        return FALSE;
    }
    if (!pr->pi->pPortName || lstrcmpiW(pr->pi->pPortName, KTQP_PortName(p->printer).c_str()) != 0) {
        *pWhy = "the printer " + KTQP_Quoted(p->printer) + " does not print to the port ktqprint gave it";
        return FALSE;
    }
    char host[4096];
    if (!PLAT_MapPath(KTQP_PortFile(p->printer).c_str(), host, sizeof host)) {
        *pWhy = "cannot find the port's file: " + KTQP_ErrorText(GetLastError());
        return FALSE;
    }
    pr->portFile = host;
    return KTQP_ReadOutputPath(p->printer, &pr->output, pWhy);
}

} // namespace

BOOL KTQP_Print(const KTQP_PRINT *p, std::string *pMessage)
{
    std::string &msg = *pMessage;
    if (!KTQP_UseMachine(p->machine, &msg))
        return FALSE;
    HANDLE h = nullptr;
    if (!OpenPrinterW(p->printer.c_str(), &h, nullptr)) {
        DWORD err = GetLastError();
        msg = err == ERROR_INVALID_PRINTER_NAME
                  ? "no printer named " + KTQP_Quoted(p->printer) + " in the machine " + p->machine
                  : "cannot open the printer " + KTQP_Quoted(p->printer) + ": " + KTQP_SpoolerText(err);
        return FALSE;
    }
    Printer pr = {};
    BOOL ok = ReadPrinter(p, h, &pr, &msg) && StartOutput(pr.portFile, &msg);
    if (ok) {
        std::string why;
        ok = RunDocument(p, h, pr.pi, pr.di, &why);
        off_t cb = 0;
        if (!ok)
            msg = "printing on " + KTQP_Quoted(p->printer) + " stopped in " + ModuleName(pr.di->pDriverPath) +
                  ": " + why + "; " + pr.output + " is left as it was, what the job sent is in " + pr.portFile;
        else if ((ok = FinishOutput(pr.portFile, pr.output, &cb, &msg))) {
            size_t cPages = p->pDocument ? p->pDocument->pages.size() : p->cPages;
            msg = "printed " + std::to_string(cPages) + (cPages == 1 ? " page" : " pages") + " on " +
                  KTQP_Quoted(p->printer) + ": " + std::to_string((long long)cb) + " bytes to " + pr.output;
        }
    }
    ClosePrinter(h);
    return ok;
}
