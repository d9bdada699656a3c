// Printer installation into a machine root. Every file is staged beside its place first and
// the spooler's record is added in one change after them, so that a failure (a full disk, a
// damaged file, a name in use) takes back all that was done.
#include "host/hostinstall.h"
#include "host/hosterror.h"
#include "host/hostpdd.h"
#include "platform/kernel/plat_path.h"
#include "platform/spooler/plat_spoolhost.h"
#include "platform/kernel/platform.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

std::string Utf8(const std::u16string &s)
{
    std::vector<char> buf(s.size() * 3 + 1);
    return PLAT_ToUtf8(s.c_str(), buf.data(), (DWORD)buf.size()) ? buf.data() : "?";
}

std::u16string Wide(const std::string &s)
{
    std::vector<WCHAR> w(s.size() + 1);
    return PLAT_FromUtf8(s.c_str(), w.data(), (DWORD)w.size()) ? std::u16string(w.data()) : u"";
}

std::string BaseName(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file to install into the driver folder, and what it is to the driver.
struct DriverFile {
    std::string host;
    std::u16string name;
    const char *role;
    BOOL fMore;  // one of the caller's more files: the plug-in among them
};

// A name the driver derives from the description's: its last three characters replaced.
std::u16string Derived(const std::u16string &description, const char16_t *ending)
{
    return description.size() < 3 ? u"" : description.substr(0, description.size() - 3) + ending;
}

// Two files of one name in the driver folder would replace each other, and a file named as
// the description's compiled cache or plug-in would be taken for it (the cache would even
// overwrite the description). Names compare without case, as the machine's paths do.
BOOL CheckNames(const std::vector<DriverFile> &files, size_t iDescription, std::string *pWhy)
{
    const std::u16string &d = files[iDescription].name;
    struct Derivation {
        std::u16string name;
        const char *role;
        BOOL fPlugin;
    } derived[] = {{Derived(d, u"bdd"), "the description's compiled cache", FALSE},
                   {Derived(d, u"DLL"), "the model's plug-in", TRUE}};
    for (size_t i = 0; i < files.size(); i++)
        for (size_t j = 0; j < i; j++)
            if (lstrcmpiW(files[j].name.c_str(), files[i].name.c_str()) == 0)
                return HOST_Fail(ERROR_FILE_EXISTS, pWhy,
                                 files[i].host + " cannot be installed as " + Utf8(files[i].name) + ": " +
                                     files[j].host + ", the " + files[j].role + ", has that name");
    for (size_t i = 0; i < files.size(); i++) {
        const DriverFile &f = files[i];
        for (const Derivation &x : derived) {
            if (x.name.empty() || lstrcmpiW(x.name.c_str(), f.name.c_str()) != 0)
                continue;
            // The plug-in is installed under its own name, which is the point of it.
            if (x.fPlugin && f.fMore)
                continue;
            if (i == iDescription)
                return HOST_Fail(ERROR_FILE_EXISTS, pWhy,
                                 "the printer description " + f.host + " cannot be installed: its name ends in \"" +
                                     Utf8(d.substr(d.size() - 3)) + "\", so " + x.role +
                                     " would take its name; give it another ending");
            return HOST_Fail(ERROR_FILE_EXISTS, pWhy,
                             f.host + " cannot be installed as " + Utf8(f.name) + ": that is the name of " + x.role);
        }
    }
    return TRUE;
}

// A printer of the name is there: with fRefresh it must have the same files and port.
BOOL SamePrinter(const HOST_PRINTERSETUP *s, const std::u16string *pWin, std::string *pWhy)
{
    HANDLE h = nullptr;
    if (!OpenPrinterW(s->pszPrinterName, &h, nullptr))
        return HOST_Fail(GetLastError(), pWhy, "cannot open the printer: " + HOST_ErrorText(GetLastError()));
    std::vector<BYTE> dbuf, pbuf;
    const DRIVER_INFO_2W *d = HOST_DriverInfo(h, &dbuf);
    const PRINTER_INFO_2W *p = HOST_PrinterInfo(h, &pbuf);
    auto same = [](LPCWSTR a, const std::u16string &b) { return a && lstrcmpiW(a, b.c_str()) == 0; };
    BOOL ok = d && p && same(d->pDriverPath, pWin[0]) && same(d->pConfigFile, pWin[1]) &&
              same(d->pDataFile, pWin[2]) && same(p->pPortName, s->pszPortName);
    ClosePrinter(h);
    if (!ok)
        return HOST_Fail(ERROR_PRINTER_ALREADY_EXISTS, pWhy,
                         "a printer named \"" + Utf8(s->pszPrinterName) + "\" is already installed with other files");
    return TRUE;
}

// What the spooler said when it could not read its own state.
std::string SpoolerFailure(DWORD err)
{
    char state[4096];
    if (err == ERROR_INVALID_DATA && PLAT_SpoolStateFile(state, sizeof state))
        return "the spooler's state file " + std::string(state) + " is damaged";
    if (PLAT_SpoolStateFile(state, sizeof state) && (err == ERROR_DISK_FULL || err == ERROR_WRITE_FAULT))
        return "cannot write the spooler's state file " + std::string(state) + ": " + HOST_ErrorText(err);
    return "the spooler refused the printer: " + HOST_ErrorText(err);
}

BOOL Install(const HOST_PRINTERSETUP *s, HOST_FILESET *set, std::string *pWhy)
{
    // The printer's name: free, or with fRefresh held by this very printer.
    BOOL fRefresh = FALSE;
    HANDLE h = nullptr;
    if (OpenPrinterW(s->pszPrinterName, &h, nullptr)) {
        ClosePrinter(h);
        if (!s->fRefresh)
            return HOST_Fail(ERROR_PRINTER_ALREADY_EXISTS, pWhy,
                             "a printer named \"" + Utf8(s->pszPrinterName) + "\" is already installed");
        fRefresh = TRUE;
    } else if (GetLastError() != ERROR_INVALID_PRINTER_NAME) {
        DWORD err = GetLastError();
        return HOST_Fail(err, pWhy, SpoolerFailure(err));
    }

    std::vector<DriverFile> files = {{s->pszGraphicsModule, u"", "graphics module", FALSE},
                                     {s->pszSpoolModule, u"", "spool-side module", FALSE},
                                     {s->pszInterfaceModule, u"", "interface module", FALSE}};
    std::vector<HOST_PDDFILE> pdd;
    if (!HOST_DescriptionFiles(s->pszDescription, &pdd, pWhy))
        return FALSE;
    for (size_t i = 0; i < pdd.size(); i++)
        files.push_back({pdd[i].host, Wide(pdd[i].name),
                         i ? "file the description includes" : "printer description", FALSE});
    for (const char *const *p = s->ppszMoreFiles; p && *p; p++)
        files.push_back({*p, u"", "driver file", TRUE});
    for (DriverFile &f : files) {
        if (f.name.empty())
            f.name = Wide(BaseName(f.host));
        if (f.name.empty())
            return HOST_Fail(ERROR_INVALID_NAME, pWhy, "not a file name: " + f.host);
    }
    if (!CheckNames(files, 3, pWhy))
        return FALSE;

    const std::u16string dir = std::u16string(PLAT_DRIVER_DIR) + u"\\3\\";
    std::u16string win[3] = {dir + files[0].name, dir + files[2].name, dir + files[3].name};
    if (fRefresh && !SamePrinter(s, win, pWhy))
        return FALSE;
    for (const DriverFile &f : files) {
        char host[4096];
        if (!PLAT_MapPath((dir + f.name).c_str(), host, sizeof host))
            return HOST_Fail(GetLastError(), pWhy, "cannot place " + f.host + " in the driver folder");
        if (!HOST_StageCopy(set, f.host.c_str(), host, pWhy))
            return FALSE;
    }
    // The port's output file, empty, with its folders, when it is not there.
    char out[4096];
    struct stat st;
    if (!PLAT_MapPath(s->pszOutputFile, out, sizeof out))
        return HOST_Fail(GetLastError(), pWhy, "the output file " + Utf8(s->pszOutputFile) + " is not in the machine");
    if (stat(out, &st) != 0 &&
        (!HOST_MakeFolders(set, PLAT_MachineRoot(), out, pWhy) || !HOST_StageBytes(set, "", out, pWhy)))
        return FALSE;

    if (!HOST_PlaceFiles(set, pWhy))
        return FALSE;
    // The spooler's state goes back as it was when the printer cannot be added whole.
    char state[4096];
    if (!PLAT_SpoolStateFile(state, sizeof state))
        return HOST_Fail(GetLastError(), pWhy, SpoolerFailure(GetLastError()));
    if (!HOST_GuardFile(set, state, pWhy))
        return FALSE;
    if (!fRefresh) {
        PLAT_PRINTERSPEC spec = {s->pszPrinterName, s->pszDriverName, 3, win[0].c_str(), win[2].c_str(),
                                 win[1].c_str(), s->pszPortName, PRINTER_ATTRIBUTE_LOCAL, nullptr};
        if (!PLAT_SpoolAddPrinterOnPort(&spec, s->pszOutputFile)) {
            DWORD err = GetLastError();
            return HOST_Fail(err, pWhy, SpoolerFailure(err));
        }
    }
    // The driver installed again over the printer is the spooler's upgrade; a new printer is
    // initialised.
    return fRefresh ? HOST_UpgradePrinter(s->pszPrinterName, pWhy) : HOST_InitialisePrinter(s->pszPrinterName, pWhy);
}

} // namespace

const DRIVER_INFO_2W *HOST_DriverInfo(HANDLE h, std::vector<BYTE> *pBuf)
{
    DWORD needed = 0;
    GetPrinterDriverW(h, nullptr, 2, nullptr, 0, &needed);
    pBuf->assign(needed ? needed : 1, 0);
    if (!needed || !GetPrinterDriverW(h, nullptr, 2, pBuf->data(), needed, &needed))
        return nullptr;
    return reinterpret_cast<const DRIVER_INFO_2W *>(pBuf->data());
}

const PRINTER_INFO_2W *HOST_PrinterInfo(HANDLE h, std::vector<BYTE> *pBuf)
{
    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    pBuf->assign(needed ? needed : 1, 0);
    if (!needed || !GetPrinterW(h, 2, pBuf->data(), needed, &needed))
        return nullptr;
    return reinterpret_cast<const PRINTER_INFO_2W *>(pBuf->data());
}

BOOL HOST_CreateMachine(const char *pszHostDir)
{
    return PLAT_MachineCreate(pszHostDir) && PLAT_SetUser(u"Administrator", TRUE);
}

BOOL HOST_InstallPrinter(const HOST_PRINTERSETUP *pSetup, std::string *pWhy)
{
    std::string why;
    std::string &w = pWhy ? *pWhy : why;
    const HOST_PRINTERSETUP *s = pSetup;
    if (!s || !s->pszPrinterName || !s->pszDriverName || !s->pszGraphicsModule || !s->pszSpoolModule ||
        !s->pszInterfaceModule || !s->pszDescription || !s->pszPortName || !s->pszOutputFile)
        return HOST_Fail(ERROR_INVALID_PARAMETER, &w, "the printer's setup is incomplete");
    if (!PLAT_UserIsAdministrator())
        return HOST_Fail(ERROR_ACCESS_DENIED, &w, "only an administrator installs printers");
    HOST_FILESET own;
    HOST_FILESET *set = s->pAlso ? s->pAlso : &own;
    if (!Install(s, set, &w)) {
        DWORD err = GetLastError();
        HOST_UndoFiles(set);
        SetLastError(err);
        return FALSE;
    }
    HOST_KeepFiles(set);
    return TRUE;
}

namespace {

// The spooler's call of the printer's interface module: what it is, the export, and the call.
struct ModuleCall {
    const char *what;    // "initialisation", "upgrade"
    const char *proc;    // the export called
    BOOL (*call)(FARPROC pfn, LPCWSTR pszPrinterName);
};

BOOL CallInitialise(FARPROC pfn, LPCWSTR pszPrinterName)
{
    typedef BOOL(WINAPI * PFN_Event)(LPCWSTR, INT, DWORD, LPARAM);
    return PLAT_ProcCast<PFN_Event>(pfn)(pszPrinterName, PRINTER_EVENT_INITIALIZE, 0, 0);
}

BOOL CallUpgrade(FARPROC pfn, LPCWSTR pszPrinterName)
{
    typedef BOOL(WINAPI * PFN_Upgrade)(DWORD, LPBYTE);
    std::u16string name = pszPrinterName, dir = std::u16string(PLAT_DRIVER_DIR) + u"\\3";
    DRIVER_UPGRADE_INFO_1W info = {&name[0], &dir[0]};
    return PLAT_ProcCast<PFN_Upgrade>(pfn)(1, (LPBYTE)&info);
}

const ModuleCall kInitialise = {"initialisation", "DrvPrinterEvent", CallInitialise};
const ModuleCall kUpgrade = {"upgrade", "DrvUpgradePrinter", CallUpgrade};

// Loads the printer's interface module (its config file), makes the call and unloads it; FALSE
// with the last error and *pWhy when the module or its export is missing, the call fails, a
// store of the spooler's failed meanwhile, or no default settings were stored.
BOOL RunModuleCall(const ModuleCall &c, LPCWSTR pszPrinterName, std::string *pWhy)
{
    std::string why;
    std::string &w = pWhy ? *pWhy : why;
    HANDLE h = nullptr;
    if (!pszPrinterName || !OpenPrinterW(pszPrinterName, &h, nullptr))
        return HOST_Fail(GetLastError(), &w, "cannot open the printer: " + HOST_ErrorText(GetLastError()));
    std::vector<BYTE> buf;
    const DRIVER_INFO_2W *d = HOST_DriverInfo(h, &buf);
    std::u16string config = d && d->pConfigFile ? d->pConfigFile : u"";
    ClosePrinter(h);
    if (config.empty())
        return HOST_Fail(ERROR_UNKNOWN_PRINTER_DRIVER, &w, "the printer names no interface module");
    const std::string module = Utf8(config);
    HMODULE hm = LoadLibraryExW(config.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!hm)
        return HOST_Fail(GetLastError(), &w, "cannot load the interface module " + module + ": " +
                                            HOST_ErrorText(GetLastError()));
    FARPROC pfn = GetProcAddress(hm, c.proc);
    if (!pfn) {
        FreeLibrary(hm);
        return HOST_Fail(ERROR_PROC_NOT_FOUND, &w, "the interface module " + module + " has no " + c.proc);
    }
    // The spooler's own stores during the call must all reach its state file.
    PLAT_SpoolMarkStores();
    SetLastError(NO_ERROR);
    const BOOL ok = c.call(pfn, pszPrinterName);
    const DWORD err = GetLastError(), store = PLAT_SpoolStoreFailure();
    FreeLibrary(hm);
    if (!ok)
        return HOST_Fail(err ? err : ERROR_GEN_FAILURE, &w,
                    std::string("the interface module built no default settings for the printer at its ") +
                        c.what + " (its description "
                        "must compile and the model's plug-in must be installed beside it): " +
                        HOST_ErrorText(err ? err : ERROR_GEN_FAILURE));
    if (store != NO_ERROR)
        return HOST_Fail(store, &w, SpoolerFailure(store));
    // The printer's default settings are the interface module's own.
    if (!OpenPrinterW(pszPrinterName, &h, nullptr))
        return HOST_Fail(GetLastError(), &w, "cannot open the printer: " + HOST_ErrorText(GetLastError()));
    const PRINTER_INFO_2W *p = HOST_PrinterInfo(h, &buf);
    const BOOL fStored = p && p->pDevMode;
    ClosePrinter(h);
    if (!fStored)
        return HOST_Fail(ERROR_INVALID_DATA, &w, std::string("the printer's ") + c.what + " stored no default settings");
    return TRUE;
}

} // namespace

BOOL HOST_InitialisePrinter(LPCWSTR pszPrinterName, std::string *pWhy)
{
    return RunModuleCall(kInitialise, pszPrinterName, pWhy);
}

BOOL HOST_UpgradePrinter(LPCWSTR pszPrinterName, std::string *pWhy)
{
    return RunModuleCall(kUpgrade, pszPrinterName, pWhy);
}
