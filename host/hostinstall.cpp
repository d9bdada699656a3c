// Printer installation into a machine root.
#include "host/hostinstall.h"
#include "platform/kernel/plat_path.h"
#include "platform/spooler/plat_spoolhost.h"
#include "platform/kernel/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// Copies a host file into the driver directory's version folder 3 under its own name and
// gives its Windows path.
BOOL CopyDriverFile(const char *hostFile, std::u16string *pWinPath)
{
    const char *slash = strrchr(hostFile, '/');
    WCHAR base[MAX_PATH];
    if (!PLAT_FromUtf8(slash ? slash + 1 : hostFile, base, MAX_PATH) || !base[0]) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    *pWinPath = std::u16string(PLAT_DRIVER_DIR) + u"\\3\\" + base;
    char host[4096];
    return PLAT_MapPath(pWinPath->c_str(), host, sizeof host) && HOST_CopyFile(hostFile, host);
}

// Creates the folders of a Windows path and, when missing, an empty file at its end.
BOOL MakeOutputFile(LPCWSTR pszWinPath)
{
    char host[4096];
    if (!PLAT_MapPath(pszWinPath, host, sizeof host))
        return FALSE;
    // The mapped path lies in the root; only what follows the root is created.
    std::string path = host;
    size_t i = strlen(PLAT_MachineRoot()) + 1;
    for (; (i = path.find('/', i)) != std::string::npos; i++)
        if (mkdir(path.substr(0, i).c_str(), 0777) != 0 && errno != EEXIST) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
    int fd = open(host, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    close(fd);
    return TRUE;
}

}  // namespace

BOOL HOST_CopyFile(const char *from, const char *to)
{
    int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    BOOL ok = out >= 0;
    char buf[65536];
    while (ok) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = write(out, buf + done, (size_t)(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    close(in);
    if (out >= 0 && close(out) != 0)
        ok = FALSE;
    if (!ok)
        SetLastError(ERROR_WRITE_FAULT);
    return ok;
}

BOOL HOST_CreateMachine(const char *pszHostDir)
{
    return PLAT_MachineCreate(pszHostDir) && PLAT_SetUser(u"Administrator", TRUE);
}

BOOL HOST_InstallPrinter(const HOST_PRINTERSETUP *pSetup)
{
    const HOST_PRINTERSETUP *s = pSetup;
    if (!s || !s->pszPrinterName || !s->pszDriverName || !s->pszGraphicsModule ||
        !s->pszSpoolModule || !s->pszInterfaceModule || !s->pszDescription || !s->pszPortName ||
        !s->pszOutputFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!PLAT_UserIsAdministrator()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::u16string driverPath, spoolPath, configPath, dataPath, more;
    if (!CopyDriverFile(s->pszGraphicsModule, &driverPath) ||
        !CopyDriverFile(s->pszSpoolModule, &spoolPath) ||
        !CopyDriverFile(s->pszInterfaceModule, &configPath) ||
        !CopyDriverFile(s->pszDescription, &dataPath))
        return FALSE;
    for (const char *const *p = s->ppszMoreFiles; p && *p; p++)
        if (!CopyDriverFile(*p, &more))
            return FALSE;
    if (!MakeOutputFile(s->pszOutputFile) || !PLAT_SpoolAddPort(s->pszPortName, s->pszOutputFile))
        return FALSE;
    PLAT_PRINTERSPEC spec = {s->pszPrinterName, s->pszDriverName, 3, driverPath.c_str(),
                             dataPath.c_str(), configPath.c_str(), s->pszPortName,
                             PRINTER_ATTRIBUTE_LOCAL, nullptr};
    return PLAT_SpoolAddPrinter(&spec) && HOST_InitialisePrinter(s->pszPrinterName);
}

BOOL HOST_InitialisePrinter(LPCWSTR pszPrinterName)
{
    // SEAM: load the printer's config file and call its DrvPrinterEvent(name,
    // PRINTER_EVENT_INITIALIZE, 0, 0) here once the interface module exports it.
    (void)pszPrinterName;
    return TRUE;
}
