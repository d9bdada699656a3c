// ktqprint's machine and printers. A printer's port writes to a file of the machine root, as
// the spooler's ports do; the host file the person named is kept beside the platform's own
// state (no Windows path reaches it) and gets a copy of the output after each job.
#include "host/ktqprintsetup.h"
#include "host/hostinstall.h"
#include "host/ktqprintdoc.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/plat_path.h"
#include "platform/spooler/plat_spoolhost.h"
#include "platform/kernel/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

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
// (Its folder is made by the installation that writes the first record.)
BOOL OutputRecord(const std::u16string &printer, std::string *pPath)
{
    const char *root = PLAT_MachineRoot();
    if (!root)
        return FALSE;
    *pPath = std::string(root) + "/ktqprint/" + KTQP_Utf8(PrinterKey(printer)) + ".output";
    return TRUE;
}

std::string Absolute(const std::string &path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

// Stages the sample document's fonts for the machine's fonts folder; a font the host lacks
// is told about, not fatal: only the text page needs it.
BOOL StageFonts(HOST_FILESET *pSet, std::string *pWhy)
{
    for (size_t i = 0; i < KTQP_cFontFiles; i++) {
        std::string from = std::string(kFontSource) + KTQP_kFontFiles[i];
        if (!IsFile(from)) {
            fprintf(stderr, "ktqprint: warning: no font %s for the text page (cannot read %s: %s)\n",
                    KTQP_kFontFiles[i], from.c_str(), strerror(errno));
            continue;
        }
        char to[4096];
        std::u16string win = std::u16string(PLAT_FONTS_DIR u"\\") + Utf16(KTQP_kFontFiles[i]);
        if (!PLAT_MapPath(win.c_str(), to, sizeof to)) {
            *pWhy = "cannot place the font " + std::string(KTQP_kFontFiles[i]) + ": " + KTQP_ErrorText(GetLastError());
            return FALSE;
        }
        if (!HOST_StageCopy(pSet, from.c_str(), to, pWhy))
            return FALSE;
    }
    return TRUE;
}

// The output file must be one the person may write: an existing file opens for writing, a new
// one's folder takes files. Nothing is made here; the first job makes it.
BOOL CheckOutput(const std::string &output, std::string *pWhy)
{
    int fd = open(output.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
        return TRUE;
    }
    int e = errno;
    std::string dir = output.substr(0, output.rfind('/') + 1);
    if (e == ENOENT && access(dir.c_str(), W_OK | X_OK) == 0)
        return TRUE;
    if (e == ENOENT)
        e = errno;
    *pWhy = "cannot write the output file " + output + ": " + strerror(e);
    return FALSE;
}

} // namespace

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

std::string KTQP_ErrorText(DWORD dwError)
{
    return HOST_ErrorText(dwError);
}

std::string KTQP_SpoolerText(DWORD dwError)
{
    char state[4096];
    if (dwError != ERROR_INVALID_DATA || !PLAT_SpoolStateFile(state, sizeof state))
        return KTQP_ErrorText(dwError);
    return "the spooler's state file " + std::string(state) + " is damaged; 'ktqprint install --new-spooler' " +
           "starts the spooler afresh, keeping the damaged file beside it";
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
    // The record holds one absolute path and a line end, as install writes it; anything else
    // is damage, and a damaged record must not send a job to a file nobody named.
    std::string record;
    int fd = OutputRecord(printer, &record) ? open(record.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) {
        *pWhy =
            "the printer " + KTQP_Quoted(printer) + " has no output file: install it with 'ktqprint install'";
        return FALSE;
    }
    char buf[PATH_MAX + 1];
    ssize_t n = 0;
    for (ssize_t got; n < (ssize_t)sizeof buf && (got = read(fd, buf + n, sizeof buf - (size_t)n)) != 0;)
        if (got > 0)
            n += got;
        else if (errno != EINTR)
            break;
    close(fd);
    BNDREAD r;
    BR_Init(&r, buf, (DWORD)n);
    const BYTE *end = n > 1 && n < (ssize_t)sizeof buf ? (const BYTE *)memchr(buf, '\n', (size_t)n) : nullptr;
    DWORD cch = end ? (DWORD)(end - (const BYTE *)buf) : 0;
    const BYTE *path = BR_Take(&r, cch);
    BOOL ok = path && path[0] == '/' && BR_U8(&r) == '\n' && BR_Ok(&r) && r.cbLeft == 0;
    for (DWORD i = 0; ok && i < cch; i++)
        ok = path[i] >= 0x20 && path[i] != 0x7F;
    if (!ok) {
        *pWhy = "the output record " + record + " of the printer " + KTQP_Quoted(printer) +
                " is damaged: install the printer again with 'ktqprint install'";
        return FALSE;
    }
    pPath->assign((const char *)path, cch);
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
    if (!CheckOutput(output, &msg))
        return FALSE;
    if (!HOST_CreateMachine(p->machine.c_str())) {
        msg = "cannot make the machine at " + p->machine + ": " + KTQP_ErrorText(GetLastError());
        return FALSE;
    }
    std::string kept;
    if (p->fNewSpooler) {
        char buf[4096];
        if (!PLAT_SpoolSetAsideDamagedState(buf, sizeof buf)) {
            msg = "cannot start the spooler afresh: " + KTQP_ErrorText(GetLastError());
            return FALSE;
        }
        kept = buf;
    }

    // The fonts and the output record go in with the printer's files, or not at all.
    HOST_FILESET set;
    std::string record, why;
    if (!StageFonts(&set, &why) || !OutputRecord(p->printer, &record) ||
        !HOST_MakeFolders(&set, PLAT_MachineRoot(), record, &why) ||
        !HOST_StageBytes(&set, output + "\n", record.c_str(), &why)) {
        HOST_UndoFiles(&set);
        msg = "cannot install the printer " + KTQP_Quoted(p->printer) + ": " +
              (why.empty() ? "cannot keep its output file's name: " + KTQP_ErrorText(GetLastError()) : why);
        return FALSE;
    }
    // The plug-in of the model, when there is one: the description's name with "DLL" for its
    // last three characters, beside the description or else among the modules.
    std::string plugin = p->pdd.size() >= 3 ? p->pdd.substr(0, p->pdd.size() - 3) + "DLL" : "";
    if (!plugin.empty() && !IsFile(plugin))
        plugin = p->modulesDir + "/" + plugin.substr(plugin.find_last_of('/') + 1);
    const char *more[2] = {IsFile(plugin) && plugin != p->pdd ? plugin.c_str() : nullptr, nullptr};
    std::u16string port = KTQP_PortName(p->printer), portFile = KTQP_PortFile(p->printer);
    HOST_PRINTERSETUP setup = {p->printer.c_str(),
                               KTQP_DRIVER_NAME,
                               graphics.c_str(),
                               modules[1].c_str(),
                               modules[2].c_str(),
                               p->pdd.c_str(),
                               more,
                               port.c_str(),
                               portFile.c_str(),
                               TRUE,
                               &set};
    if (!HOST_InstallPrinter(&setup, &why)) {
        DWORD err = GetLastError();
        if (err == ERROR_PRINTER_ALREADY_EXISTS)
            msg = why + "; give another --name or --machine";
        else if (err == ERROR_INVALID_DATA)
            msg = "cannot install the printer " + KTQP_Quoted(p->printer) + ": " + KTQP_SpoolerText(err);
        else
            msg = "cannot install the printer " + KTQP_Quoted(p->printer) + ": " + why;
        return FALSE;
    }
    msg = "installed the printer " + KTQP_Quoted(p->printer) + " in the machine " + PLAT_MachineRoot() +
          "; its output goes to " + output;
    if (!kept.empty())
        msg += "; the spooler started afresh, its damaged state file kept as " + kept;
    return TRUE;
}
