// The spooler's state file: a small binary format, read through a bounded reader and replaced
// whole (written beside, then renamed) under a file lock that every process takes.
//
// Layout, little-endian: "KTQSPOOL", version 1; the ports {name, output}; the added forms
// {name, flags, cx, cy, left, top, right, bottom}; the printers {name, driver name, driver
// version, driver path, data file, config file, port, attributes, DEVMODE, values {name, type,
// data}}. A count leads each list; a string is a count of UTF-16 units and the units, a blob a
// byte count and the bytes.
#include "platform/spooler/plat_spoolstore.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/plat_hostfile.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_path.h"
#include "platform/spooler/plat_spool.h"
#include "platform/kernel/plat_string.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace {

const char kMagic[8] = {'K', 'T', 'Q', 'S', 'P', 'O', 'O', 'L'};
constexpr DWORD kVersion = 1;
constexpr size_t kMaxFile = 256u << 20;

// ---- reading, through the bounded reader: a short file fails once

std::u16string Str(BNDREAD &r)
{
    DWORD n = BR_U32(&r);
    std::u16string s;
    if (n > SPL_MAX_NAME || (ULONGLONG)n * 2 > r.cbLeft) {
        BR_Fail(&r);
        return s;
    }
    s.resize(n);
    for (DWORD i = 0; i < n; i++)
        s[i] = (WCHAR)BR_U16(&r);
    return s;
}

std::vector<BYTE> Blob(BNDREAD &r)
{
    DWORD n = BR_U32(&r);
    std::vector<BYTE> v;
    if (n > SPL_MAX_VALUE || n > r.cbLeft) {
        BR_Fail(&r);
        return v;
    }
    v.resize(n);
    BR_Read(&r, v.data(), n);
    return v;
}

// A count of items that each take at least minBytes: more than the file can hold is damage.
DWORD Count(BNDREAD &r, DWORD minBytes)
{
    DWORD n = BR_U32(&r);
    if (n > r.cbLeft / minBytes)
        BR_Fail(&r);
    return BR_Ok(&r) ? n : 0;
}

bool Parse(const std::vector<BYTE> &file, SPL_STATE *s)
{
    BNDREAD r;
    BR_Init(&r, file.data(), (DWORD)file.size());
    const BYTE *magic = BR_Take(&r, sizeof kMagic);
    if (!magic || memcmp(magic, kMagic, sizeof kMagic) != 0 || BR_U32(&r) != kVersion)
        return false;
    for (DWORD n = Count(r, 8); n && BR_Ok(&r); n--) {
        SPL_PORT port;
        port.name = Str(r);
        port.output = Str(r);
        s->ports.push_back(port);
    }
    for (DWORD n = Count(r, 32); n && BR_Ok(&r); n--) {
        SPL_FORM f;
        f.name = Str(r);
        f.flags = BR_U32(&r);
        f.cx = BR_I32(&r);
        f.cy = BR_I32(&r);
        f.left = BR_I32(&r);
        f.top = BR_I32(&r);
        f.right = BR_I32(&r);
        f.bottom = BR_I32(&r);
        s->forms.push_back(f);
    }
    for (DWORD n = Count(r, 44); n && BR_Ok(&r); n--) {
        SPL_PRINTER p;
        p.name = Str(r);
        p.driverName = Str(r);
        p.driverVersion = BR_U32(&r);
        p.driverPath = Str(r);
        p.dataFile = Str(r);
        p.configFile = Str(r);
        p.port = Str(r);
        p.attributes = BR_U32(&r);
        p.devmode = Blob(r);
        if (!p.devmode.empty() && (p.devmode.size() < SPL_DEVMODE_MIN ||
                                   SPL_DevmodeSize(p.devmode.data()) != p.devmode.size()))
            BR_Fail(&r);
        for (DWORD k = Count(r, 12); k && BR_Ok(&r); k--) {
            SPL_VALUE v;
            v.name = Str(r);
            v.type = BR_U32(&r);
            v.data = Blob(r);
            p.values.push_back(v);
        }
        s->printers.push_back(p);
    }
    return BR_Ok(&r) && r.cbLeft == 0;
}

// ---- writer
void PutU32(std::vector<BYTE> &out, DWORD v)
{
    BYTE b[4] = {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)};
    out.insert(out.end(), b, b + 4);
}

void PutStr(std::vector<BYTE> &out, const std::u16string &s)
{
    PutU32(out, (DWORD)s.size());
    for (WCHAR c : s) {
        out.push_back((BYTE)c);
        out.push_back((BYTE)(c >> 8));
    }
}

void PutBlob(std::vector<BYTE> &out, const std::vector<BYTE> &v)
{
    PutU32(out, (DWORD)v.size());
    out.insert(out.end(), v.begin(), v.end());
}

std::vector<BYTE> Serialise(const SPL_STATE &s)
{
    std::vector<BYTE> out(kMagic, kMagic + 8);
    PutU32(out, kVersion);
    PutU32(out, (DWORD)s.ports.size());
    for (const SPL_PORT &port : s.ports) {
        PutStr(out, port.name);
        PutStr(out, port.output);
    }
    PutU32(out, (DWORD)s.forms.size());
    for (const SPL_FORM &f : s.forms) {
        PutStr(out, f.name);
        for (DWORD v : {f.flags, (DWORD)f.cx, (DWORD)f.cy, (DWORD)f.left, (DWORD)f.top,
                        (DWORD)f.right, (DWORD)f.bottom})
            PutU32(out, v);
    }
    PutU32(out, (DWORD)s.printers.size());
    for (const SPL_PRINTER &p : s.printers) {
        PutStr(out, p.name);
        PutStr(out, p.driverName);
        PutU32(out, p.driverVersion);
        PutStr(out, p.driverPath);
        PutStr(out, p.dataFile);
        PutStr(out, p.configFile);
        PutStr(out, p.port);
        PutU32(out, p.attributes);
        PutBlob(out, p.devmode);
        PutU32(out, (DWORD)p.values.size());
        for (const SPL_VALUE &v : p.values) {
            PutStr(out, v.name);
            PutU32(out, v.type);
            PutBlob(out, v.data);
        }
    }
    return out;
}

// ---- files and the lock
struct Store {
    std::string dir;
    int lockFd = -1;

    ~Store()
    {
        if (lockFd >= 0)
            close(lockFd);  // drops the lock
    }
};

DWORD OpenLocked(Store &st, int how)
{
    char dir[4096];
    if (!PLAT_MachineStateDir("spooler", dir, sizeof dir))
        return ERROR_PATH_NOT_FOUND;
    st.dir = dir;
    st.lockFd = open((st.dir + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (st.lockFd < 0)
        return ERROR_ACCESS_DENIED;
    while (flock(st.lockFd, how) != 0)
        if (errno != EINTR)
            return ERROR_ACCESS_DENIED;
    return NO_ERROR;
}

DWORD Load(const Store &st, SPL_STATE *s)
{
    *s = SPL_STATE();
    int fd = open((st.dir + "/state.dat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? NO_ERROR : ERROR_ACCESS_DENIED;
    struct stat sb;
    DWORD err = NO_ERROR;
    std::vector<BYTE> file;
    if (fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode) || (size_t)sb.st_size > kMaxFile)
        err = ERROR_INVALID_DATA;
    else {
        file.resize((size_t)sb.st_size);
        size_t got = 0;
        while (got < file.size()) {
            ssize_t n = read(fd, file.data() + got, file.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += (size_t)n;
        }
        if (got != file.size() || !Parse(file, s))
            err = ERROR_INVALID_DATA;
    }
    close(fd);
    if (err != NO_ERROR)
        *s = SPL_STATE();
    return err;
}

DWORD Save(const Store &st, const SPL_STATE &s)
{
    std::vector<BYTE> file = Serialise(s);
    if (file.size() > kMaxFile)
        return ERROR_DISK_FULL;
    std::string tmp = st.dir + "/state.tmp";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return ERROR_ACCESS_DENIED;
    DWORD err = PLAT_HostWrite(fd, file.data(), file.size());
    if (err != NO_ERROR && err != ERROR_DISK_FULL)
        err = ERROR_WRITE_FAULT;
    if (close(fd) != 0 && err == NO_ERROR)
        err = ERROR_WRITE_FAULT;
    if (err == NO_ERROR && rename(tmp.c_str(), (st.dir + "/state.dat").c_str()) != 0)
        err = ERROR_WRITE_FAULT;
    if (err != NO_ERROR)
        unlink(tmp.c_str());
    return err;
}

}  // namespace

BOOL SPL_StateRead(SPL_STATE *pState)
{
    Store st;
    DWORD err = OpenLocked(st, LOCK_SH);
    if (err == NO_ERROR)
        err = Load(st, pState);
    if (err != NO_ERROR) {
        SetLastError(err);
        return FALSE;
    }
    return TRUE;
}

namespace {

// The first store of a change that failed since the host's mark; NO_ERROR while none has.
std::atomic<DWORD> g_storeFailure{NO_ERROR};

}  // namespace

DWORD SPL_StateChange(const std::function<DWORD(SPL_STATE &)> &change)
{
    Store st;
    SPL_STATE s;
    DWORD err = OpenLocked(st, LOCK_EX);
    if (err == NO_ERROR)
        err = Load(st, &s);
    if (err == NO_ERROR)
        err = change(s);
    if (err == NO_ERROR) {
        err = Save(st, s);
        DWORD none = NO_ERROR;
        if (err != NO_ERROR)
            g_storeFailure.compare_exchange_strong(none, err);
    }
    return err;
}

void SPL_MarkStores(void)
{
    g_storeFailure = NO_ERROR;
}

DWORD SPL_StoreFailure(void)
{
    return g_storeFailure;
}

DWORD SPL_StateFile(std::string *pPath)
{
    char dir[4096];
    if (!PLAT_MachineStateDir("spooler", dir, sizeof dir))
        return ERROR_PATH_NOT_FOUND;
    *pPath = std::string(dir) + "/state.dat";
    return NO_ERROR;
}

DWORD SPL_StateSetAside(std::string *pKept)
{
    pKept->clear();
    Store st;
    SPL_STATE s;
    DWORD err = OpenLocked(st, LOCK_EX);
    if (err != NO_ERROR || Load(st, &s) != ERROR_INVALID_DATA)
        return err;
    std::string file = st.dir + "/state.dat", kept = file + ".damaged";
    struct stat sb;
    for (int n = 2; lstat(kept.c_str(), &sb) == 0; n++) {
        if (n > 999)
            return ERROR_ALREADY_EXISTS;
        kept = file + ".damaged" + std::to_string(n);
    }
    if (rename(file.c_str(), kept.c_str()) != 0)
        return ERROR_ACCESS_DENIED;
    *pKept = kept;
    return NO_ERROR;
}

BOOL SPL_CopyName(LPCWSTR psz, std::u16string *pOut)
{
    size_t n;
    if (!psz || FAILED(StringCchLengthW(psz, SPL_MAX_NAME + 1, &n)))
        return FALSE;
    pOut->assign(psz, n);
    return TRUE;
}

SPL_PRINTER *SPL_FindPrinter(SPL_STATE &state, LPCWSTR pszName)
{
    for (SPL_PRINTER &p : state.printers)
        if (lstrcmpiW(p.name.c_str(), pszName) == 0)
            return &p;
    return nullptr;
}

SPL_PORT *SPL_FindPort(SPL_STATE &state, LPCWSTR pszName)
{
    for (SPL_PORT &p : state.ports)
        if (lstrcmpiW(p.name.c_str(), pszName) == 0)
            return &p;
    return nullptr;
}

DWORD SPL_DevmodeSize(const BYTE *pDevMode)
{
    BNDREAD r;
    BR_InitAt(&r, pDevMode, SPL_DEVMODE_MIN, PLAT_DEVMODE_DMSIZE_OFFSET);
    const WORD dmSize = BR_U16(&r);
    BR_InitAt(&r, pDevMode, SPL_DEVMODE_MIN, PLAT_DEVMODE_DRIVEREXTRA_OFFSET);
    const WORD dmDriverExtra = BR_U16(&r);
    if (dmSize < SPL_DEVMODE_MIN)
        return 0;
    return (DWORD)dmSize + dmDriverExtra;
}
