// The machine root and the mapping of Windows paths into it.
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_string.h"

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

PLATAPI BOOL PLAT_ToUtf8(LPCWSTR psz, char *pszOut, DWORD cbOut)
{
    if (!psz || !pszOut || cbOut == 0 || cbOut > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int n = WideCharToMultiByte(CP_UTF8, 0, psz, -1, pszOut, (int)cbOut, nullptr, nullptr);
    if (n == 0) {
        pszOut[0] = 0;
        return FALSE;
    }
    return TRUE;
}

PLATAPI BOOL PLAT_FromUtf8(const char *psz, LPWSTR pszOut, DWORD cchOut)
{
    if (!psz || !pszOut || cchOut == 0 || cchOut > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int n = MultiByteToWideChar(CP_UTF8, 0, psz, -1, pszOut, (int)cchOut);
    if (n == 0) {
        pszOut[0] = 0;
        return FALSE;
    }
    return TRUE;
}

PLATAPI const char *PLAT_MachineRoot(void)
{
    const char *root = getenv("KTQ_MACHINE");
    return root && *root ? root : nullptr;
}

static BOOL MakeDirs(const std::string &path)
{
    std::string cur;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos)
            j = path.size();
        cur = path.substr(0, j);
        if (!cur.empty() && mkdir(cur.c_str(), 0777) != 0 && errno != EEXIST)
            return FALSE;
        i = j + 1;
    }
    return TRUE;
}

PLATAPI BOOL PLAT_MachineCreate(const char *pszHostDir)
{
    if (!pszHostDir || !*pszHostDir) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string root = pszHostDir;
    static const char *const kDirs[] = {
        "c/WINDOWS/system32/spool/drivers/w32x86/3",
        "c/WINDOWS/Fonts",
        "c/WINDOWS/Temp",
        "registry",
        "spooler",
    };
    for (const char *d : kDirs)
        if (!MakeDirs(root + "/" + d)) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
    char canon[PATH_MAX];
    if (!realpath(root.c_str(), canon) || setenv("KTQ_MACHINE", canon, 1) != 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

PLATAPI BOOL PLAT_MachineStateDir(const char *pszName, char *pszHost, DWORD cbHost)
{
    const char *root = PLAT_MachineRoot();
    if (!root || !pszName || !pszHost) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string dir = std::string(root) + "/" + pszName;
    if (!MakeDirs(dir)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (dir.size() + 1 > cbHost) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    memcpy(pszHost, dir.c_str(), dir.size() + 1);
    return TRUE;
}

namespace {

BOOL IsSep(WCHAR c)
{
    return c == u'\\' || c == u'/';
}

// Splits a Windows path into its drive letter (upper case) and resolved components.
// Relative paths are taken from the root of drive C:, the emulated current directory.
BOOL Resolve(LPCWSTR p, WCHAR *pDrive, std::vector<std::u16string> *parts)
{
    if (!p || !*p) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // "\\?\C:\..." is a plain path with a long-path prefix; any other "\\" start is a UNC name.
    if (IsSep(p[0]) && IsSep(p[1])) {
        if ((p[2] == u'?' || p[2] == u'.') && IsSep(p[3]) && p[4] && p[5] == u':')
            p += 4;
        else {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
    }
    *pDrive = u'C';
    if (((p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z')) && p[1] == u':') {
        *pDrive = (WCHAR)(p[0] & ~0x20);
        p += 2;
    }
    while (*p) {
        while (IsSep(*p))
            p++;
        const WCHAR *start = p;
        while (*p && !IsSep(*p))
            p++;
        std::u16string c(start, p);
        if (c.empty() || c == u".")
            continue;
        if (c == u"..") {
            if (!parts->empty())
                parts->pop_back();
            continue;
        }
        for (WCHAR ch : c)
            if (ch < 0x20 || ch == u':' || ch == u'*' || ch == u'?' || ch == u'"' || ch == u'<' ||
                ch == u'>' || ch == u'|') {
                SetLastError(ERROR_INVALID_NAME);
                return FALSE;
            }
        parts->push_back(c);
    }
    return TRUE;
}

// The entry of a host directory whose name equals want without regard to case; the exact
// name wins when both exist.
BOOL FindEntry(const std::string &dir, const std::u16string &want, std::string *found)
{
    char exact[PATH_MAX * 4];
    if (!PLAT_ToUtf8(want.c_str(), exact, sizeof exact))
        return FALSE;
    struct stat st;
    if (lstat((dir + "/" + exact).c_str(), &st) == 0) {
        *found = exact;
        return TRUE;
    }
    DIR *d = opendir(dir.c_str());
    if (!d)
        return FALSE;
    BOOL ok = FALSE;
    while (struct dirent *e = readdir(d)) {
        WCHAR name[NAME_MAX + 1];
        if (!PLAT_FromUtf8(e->d_name, name, NAME_MAX + 1))
            continue;
        if (lstrcmpiW(name, want.c_str()) == 0) {
            *found = e->d_name;
            ok = TRUE;
            break;
        }
    }
    closedir(d);
    return ok;
}

}  // namespace

PLATAPI BOOL PLAT_FullPath(LPCWSTR pszPath, LPWSTR pszFull, DWORD cchFull)
{
    WCHAR drive;
    std::vector<std::u16string> parts;
    if (!pszFull || !Resolve(pszPath, &drive, &parts))
        return FALSE;
    std::u16string full;
    full += drive;
    full += u":";
    for (const std::u16string &c : parts)
        full += u"\\" + c;
    if (parts.empty())
        full += u"\\";
    if (full.size() + 1 > cchFull) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    lstrcpynW(pszFull, full.c_str(), (int)cchFull);
    return TRUE;
}

PLATAPI BOOL PLAT_MapPath(LPCWSTR pszPath, char *pszHost, DWORD cbHost)
{
    const char *root = PLAT_MachineRoot();
    WCHAR drive;
    std::vector<std::u16string> parts;
    if (!root) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!pszHost || !Resolve(pszPath, &drive, &parts))
        return FALSE;
    std::string host = root;
    std::string driveDir(1, (char)(drive | 0x20));
    struct stat st;
    if (stat((host + "/" + driveDir).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    host += "/" + driveDir;
    // Each component takes the case of the entry that exists; the rest keep the case given,
    // so a file about to be created gets the name it was asked for.
    BOOL exists = TRUE;
    for (const std::u16string &c : parts) {
        std::string name;
        if (exists && FindEntry(host, c, &name)) {
            host += "/" + name;
            continue;
        }
        exists = FALSE;
        char utf8[PATH_MAX * 4];
        if (!PLAT_ToUtf8(c.c_str(), utf8, sizeof utf8)) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return FALSE;
        }
        host += "/";
        host += utf8;
    }
    if (host.size() + 1 > cbHost) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    memcpy(pszHost, host.c_str(), host.size() + 1);
    return TRUE;
}
