// ktqprint's machine and printers. A printer's port writes to a file of the machine root, as
// the spooler's ports do; the host file the person named is kept beside the platform's own
// state (no Windows path reaches it) and gets a copy of the output after each job.
#include "host/ktqprintsetup.h"
#include "host/hostinstall.h"
#include "host/ktqprintdoc.h"
#include "platform/kernel/plat_path.h"
#include "platform/kernel/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace {

const char kFontSource[] = "/usr/share/fonts/truetype/dejavu/";
const char *const kModules[] = {"KTQLGa3.DLL", "KTQLDSa3.DLL", "KTQLIFa3.DLL"};

std::u16string Utf16(const std::string &s)
{
    std::u16string w;
    KTQP_Utf16(s, &w);
    return w;
}

std::string BaseName(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

BOOL IsFile(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A short name made from the printer's: its letters folded to lower case, what a file name
// may not hold replaced, and a hash of the whole name so that names that read alike differ.
std::u16string PrinterKey(const std::u16string &printer)
{
    std::u16string readable;
    DWORD hash = 2166136261u; // FNV-1a over the folded name
    for (WCHAR c : printer) {
        WCHAR f = PLAT_FoldW(c);
        hash = (hash ^ f) * 16777619u;
        BOOL plain = (f >= u'a' && f <= u'z') || (f >= u'0' && f <= u'9') || f == u'-' || f == u'.';
        if (readable.size() < 40)
            readable += plain ? f : u'_';
    }
    char hex[16];
    snprintf(hex, sizeof hex, "-%08lx", (unsigned long)hash);
    return readable + Utf16(hex);
}

// The host file that holds the output path kept for a printer.
BOOL OutputRecord(const std::u16string &printer, std::string *pPath)
{
    char dir[4096];
    if (!PLAT_MachineStateDir("ktqprint", dir, sizeof dir))
        return FALSE;
    *pPath = std::string(dir) + "/" + KTQP_Utf8(PrinterKey(printer)) + ".output";
    return TRUE;
}

std::string Absolute(const std::string &path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

// The files a description includes by bare name (they are read beside it, so they are installed
// beside it); names with a directory part are left to the reader to refuse.
std::vector<std::string> IncludedFiles(const std::string &pdd)
{
    std::vector<std::string> files;
    std::ifstream in(pdd, std::ios::binary);
    std::string dir = pdd.find('/') == std::string::npos ? "" : pdd.substr(0, pdd.rfind('/') + 1);
    std::string line;
    while (std::getline(in, line) && files.size() < 32) {
        if (line.compare(0, 9, "*Include:") != 0)
            continue;
        size_t a = line.find('"'), b = line.rfind('"');
        if (a == std::string::npos || b <= a + 1)
            continue;
        std::string name = line.substr(a + 1, b - a - 1);
        if (name.find_first_of("/\\:") != std::string::npos || name == "." || name == "..")
            continue;
        if (IsFile(dir + name))
            files.push_back(dir + name);
    }
    return files;
}

BOOL SamePath(LPCWSTR a, const std::u16string &b)
{
    return a && lstrcmpiW(a, b.c_str()) == 0;
}

// A printer of that name is there already: it is reused when it has the same driver files
// and port (their files were refreshed by the installation), and initialised again.
BOOL Reuse(const KTQP_INSTALL *p, const std::u16string *pWinFiles, std::string *pWhy)
{
    HANDLE h = nullptr;
    if (!OpenPrinterW(p->printer.c_str(), &h, nullptr)) {
        *pWhy = "cannot open the printer " + KTQP_Quoted(p->printer) + ": " + KTQP_ErrorText(GetLastError());
        return FALSE;
    }
    std::vector<BYTE> dbuf, pbuf;
    const DRIVER_INFO_2W *d = KTQP_DriverInfo(h, &dbuf);
    const PRINTER_INFO_2W *pi = KTQP_PrinterInfo(h, &pbuf);
    BOOL same = d && pi && SamePath(d->pDriverPath, pWinFiles[0]) && SamePath(d->pConfigFile, pWinFiles[1]) &&
                SamePath(d->pDataFile, pWinFiles[2]) && SamePath(pi->pPortName, KTQP_PortName(p->printer));
    ClosePrinter(h);
    if (!same) {
        *pWhy = "a printer named " + KTQP_Quoted(p->printer) +
                " is already installed with other files; give another --name or --machine";
        return FALSE;
    }
    if (!HOST_InitialisePrinter(p->printer.c_str())) {
        *pWhy = "the printer's initialisation failed: " + KTQP_ErrorText(GetLastError());
        return FALSE;
    }
    return TRUE;
}

// Copies the sample document's fonts into the machine's fonts folder; a font the host lacks
// is told about, not fatal: only the text page needs it.
void CopyFonts()
{
    for (size_t i = 0; i < KTQP_cFontFiles; i++) {
        std::string from = std::string(kFontSource) + KTQP_kFontFiles[i], why;
        char to[4096];
        std::u16string win = std::u16string(PLAT_FONTS_DIR u"\\") + Utf16(KTQP_kFontFiles[i]);
        if (!PLAT_MapPath(win.c_str(), to, sizeof to) || !KTQP_CopyFile(from, to, &why))
            fprintf(stderr, "ktqprint: warning: no font %s for the text page (%s)\n", KTQP_kFontFiles[i],
                    why.c_str());
    }
}

} // namespace

BOOL KTQP_CopyFile(const std::string &from, const std::string &to, std::string *pWhy)
{
    if (HOST_CopyFile(from.c_str(), to.c_str()))
        return TRUE;
    if (GetLastError() == ERROR_FILE_NOT_FOUND)
        *pWhy = "cannot read " + from + ": " + strerror(errno);
    else
        *pWhy = "cannot write " + to;
    return FALSE;
}

std::string KTQP_Utf8(const std::u16string &s)
{
    std::vector<char> buf(s.size() * 3 + 1);
    return PLAT_ToUtf8(s.c_str(), buf.data(), (DWORD)buf.size()) ? buf.data() : "?";
}

BOOL KTQP_Utf16(const std::string &s, std::u16string *pOut)
{
    std::vector<WCHAR> buf(s.size() + 1);
    BOOL ok = PLAT_FromUtf8(s.c_str(), buf.data(), (DWORD)buf.size());
    *pOut = ok ? buf.data() : u"";
    return ok;
}

std::string KTQP_Quoted(const std::u16string &printer)
{
    std::string s = KTQP_Utf8(printer);
    s.insert(s.begin(), '"');
    s += '"';
    return s;
}

const DRIVER_INFO_2W *KTQP_DriverInfo(HANDLE h, std::vector<BYTE> *pBuf)
{
    DWORD needed = 0;
    GetPrinterDriverW(h, nullptr, 2, nullptr, 0, &needed);
    pBuf->assign(needed ? needed : 1, 0);
    if (!needed || !GetPrinterDriverW(h, nullptr, 2, pBuf->data(), needed, &needed))
        return nullptr;
    return reinterpret_cast<const DRIVER_INFO_2W *>(pBuf->data());
}

const PRINTER_INFO_2W *KTQP_PrinterInfo(HANDLE h, std::vector<BYTE> *pBuf)
{
    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    pBuf->assign(needed ? needed : 1, 0);
    if (!needed || !GetPrinterW(h, 2, pBuf->data(), needed, &needed))
        return nullptr;
    return reinterpret_cast<const PRINTER_INFO_2W *>(pBuf->data());
}

std::string KTQP_ErrorText(DWORD dwError)
{
    static const struct {
        DWORD code;
        const char *words;
    } kWords[] = {
        {ERROR_FILE_NOT_FOUND, "file not found"},
        {ERROR_PATH_NOT_FOUND, "path not found"},
        {ERROR_ACCESS_DENIED, "access denied"},
        {ERROR_NOT_ENOUGH_MEMORY, "not enough memory"},
        {ERROR_WRITE_FAULT, "write fault"},
        {ERROR_GEN_FAILURE, "general failure"},
        {ERROR_NOT_SUPPORTED, "not supported"},
        {ERROR_INVALID_PARAMETER, "invalid parameter"},
        {ERROR_DISK_FULL, "disk full"},
        {ERROR_BAD_DRIVER_LEVEL, "engine version not supported"},
        {ERROR_INVALID_NAME, "invalid name"},
        {ERROR_MOD_NOT_FOUND, "module not found"},
        {ERROR_PROC_NOT_FOUND, "entry point not found"},
        {ERROR_ALREADY_EXISTS, "already exists"},
        {ERROR_BAD_EXE_FORMAT, "not a module"},
        {ERROR_FILENAME_EXCED_RANGE, "name too long"},
        {ERROR_DLL_INIT_FAILED, "the module's initialisation failed"},
        {ERROR_UNKNOWN_PORT, "unknown port"},
        {ERROR_INVALID_PRINTER_NAME, "no such printer"},
        {ERROR_PRINTER_ALREADY_EXISTS, "the printer name is in use"},
    };
    std::string n = "error " + std::to_string(dwError);
    for (const auto &w : kWords)
        if (w.code == dwError)
            return std::string(w.words) + " (" + n + ")";
    return n;
}

std::u16string KTQP_PortName(const std::u16string &printer)
{
    return u"KTQ-" + PrinterKey(printer) + u":";
}

std::u16string KTQP_PortFile(const std::u16string &printer)
{
    return u"C:\\OUTPUT\\" + PrinterKey(printer) + u".prn";
}

BOOL KTQP_UseMachine(const std::string &machine, std::string *pWhy)
{
    struct stat st;
    if (stat((machine + "/spooler").c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *pWhy = "no machine at " + machine + " (make one with 'ktqprint install')";
        return FALSE;
    }
    if (!PLAT_MachineCreate(machine.c_str())) {
        *pWhy = "cannot use the machine at " + machine + ": " + KTQP_ErrorText(GetLastError());
        return FALSE;
    }
    return TRUE;
}

BOOL KTQP_ReadOutputPath(const std::u16string &printer, std::string *pPath, std::string *pWhy)
{
    std::string record;
    std::ifstream in;
    if (OutputRecord(printer, &record))
        in.open(record);
    if (!in || !std::getline(in, *pPath) || pPath->empty()) {
        *pWhy =
            "the printer " + KTQP_Quoted(printer) + " has no output file: install it with 'ktqprint install'";
        return FALSE;
    }
    return TRUE;
}

BOOL KTQP_Install(const KTQP_INSTALL *p, std::string *pMessage)
{
    std::string &msg = *pMessage;
    struct stat st;
    int e = stat(p->pdd.c_str(), &st) != 0 ? errno : 0;
    if (e || !S_ISREG(st.st_mode)) {
        msg = "cannot read the printer description " + p->pdd + ": " + (e ? strerror(e) : "not a file");
        return FALSE;
    }
    std::string modules[3];
    for (int i = 0; i < 3; i++) {
        modules[i] = p->modulesDir + "/" + kModules[i];
        if (!IsFile(modules[i])) {
            msg = "cannot find the module " + std::string(kModules[i]) + " in " + p->modulesDir +
                  " (give its folder with --modules DIR)";
            return FALSE;
        }
    }
    std::string graphics = p->driver.empty() ? modules[0] : p->driver;
    if (!IsFile(graphics)) {
        msg = "cannot find the graphics module " + graphics;
        return FALSE;
    }
    std::string output = Absolute(p->output);
    int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        msg = "cannot write the output file " + output + ": " + strerror(errno);
        return FALSE;
    }
    close(fd);
    if (!HOST_CreateMachine(p->machine.c_str())) {
        msg = "cannot make the machine at " + p->machine + ": " + KTQP_ErrorText(GetLastError());
        return FALSE;
    }
    CopyFonts();

    // The plug-in of the model, when there is one: the description's name with "DLL" for its
    // last three characters, beside the description or else among the modules.
    std::string plugin = p->pdd.size() >= 3 ? p->pdd.substr(0, p->pdd.size() - 3) + "DLL" : "";
    if (!plugin.empty() && !IsFile(plugin))
        plugin = p->modulesDir + "/" + BaseName(plugin);
    std::vector<std::string> extra = IncludedFiles(p->pdd);
    if (IsFile(plugin))
        extra.push_back(plugin);
    std::vector<const char *> more;
    for (const std::string &f : extra)
        more.push_back(f.c_str());
    more.push_back(nullptr);
    std::u16string port = KTQP_PortName(p->printer), portFile = KTQP_PortFile(p->printer);
    HOST_PRINTERSETUP setup = {p->printer.c_str(),
                               KTQP_DRIVER_NAME,
                               graphics.c_str(),
                               modules[1].c_str(),
                               modules[2].c_str(),
                               p->pdd.c_str(),
                               more.data(),
                               port.c_str(),
                               portFile.c_str()};
    if (!HOST_InstallPrinter(&setup)) {
        DWORD err = GetLastError();
        const std::u16string dir = PLAT_DRIVER_DIR u"\\3\\";
        const std::u16string files[3] = {dir + Utf16(BaseName(graphics)), dir + Utf16(kModules[2]),
                                         dir + Utf16(BaseName(p->pdd))};
        if (err != ERROR_PRINTER_ALREADY_EXISTS) {
            msg = "cannot install the printer " + KTQP_Quoted(p->printer) + ": " + KTQP_ErrorText(err);
            return FALSE;
        }
        if (!Reuse(p, files, &msg))
            return FALSE;
    }
    std::string record;
    std::ofstream rec;
    if (OutputRecord(p->printer, &record))
        rec.open(record, std::ios::trunc);
    rec << output << "\n";
    rec.flush();
    if (!rec) {
        msg = "cannot keep the output file's name in the machine: " + record;
        return FALSE;
    }
    msg = "installed the printer " + KTQP_Quoted(p->printer) + " in the machine " + PLAT_MachineRoot() +
          "; its output goes to " + output;
    return TRUE;
}
